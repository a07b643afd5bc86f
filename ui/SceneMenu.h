#pragma once

// The scene's option values and the menu items bound to them. The scene and
// the menu tests both register the items through AddSceneMenuItems.

#include "ui/OptionMenu.h"
#include "ui/Overlay.h"

// Planetary time of the tour, and where the menu's "time" slider starts.
inline constexpr float kTourTime = 5.064f;

// The values the option menu writes directly.
struct SceneOptions {
    int menuOpen = 0;
    int printVariable = 0;
    int printFps = 0;
    int lines = 0;
    int cullFace = 1;
    int demoMode = 1;
    int pauseDemo = 1;
    int repeatDemo = 0;
    int planetNames = kPlanetNamesSlovak;
    float speed = 1.0f;
    float time = kTourTime;
};

// Code paths the device can run besides per-vertex lighting.
struct CodePathsOffered {
    bool dot3 = false;
    bool pixelShader = false;
};

// Appends the scene's eleven items, writing each start value into `options`;
// the Codepath item writes `codePath`, whose value on entry selects its start.
void AddSceneMenuItems(OptionMenu& menu, SceneOptions& options, int& codePath,
                       CodePathsOffered offered);
