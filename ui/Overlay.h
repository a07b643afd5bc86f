#pragma once

// The HUD drawn over every frame: frame rate, the toured planet's name, the
// diagnostic lines, the closing credits, and the help screen while H is held.
// The scene fills an OverlayInputs each frame; nothing here keeps state.

#include <cstddef>
#include <memory>

#include "math/Vector.h"

class BitmapFont;
class Device;
class VertexBuffer;

inline constexpr std::size_t kFpsTextSize = 104;
inline constexpr float kFpsPeriod = 0.2f; // seconds the frame-rate averages over
inline constexpr float kCreditsTime = 130.0f;

// Planet-name option of the menu ("Nazvy planet").
enum PlanetNameOption : int {
    kPlanetNamesNone = 1,
    kPlanetNamesSlovak = 2,
    kPlanetNamesEnglish = 3
};

struct OverlayInputs {
    int printFps = 0;      // menu "print fps"
    int printVariable = 0; // menu "print variable"
    int planetNames = kPlanetNamesSlovak;
    int demoMode = 1;
    int codePath = 1;
    float demoTime = 0.0f;
    float fpsRate = 0.0f;      // from the scene's FpsMeter
    bool planetToured = false; // set by the demo script in this frame
    int touredPlanet = 0;
    Vector3 cameraPosition;
    Vector3 cameraRight;
    Vector3 cameraUp;
    Vector3 cameraDirection;
};

// The name to show for a planet index under a name option, or null for none.
const char* PlanetDisplayName(int index, int planetNames);
// "per vertex lighting" ... for code paths 1-3, null otherwise.
const char* CodePathName(int codePath);

// Inside Begin2D/End2D. fpsText receives the printed rate (when shown).
void DrawOverlayTexts(Device& device, BitmapFont& font, const OverlayInputs& inputs,
                      char (&fpsText)[kFpsTextSize]);

// Inside Begin2D/End2D, while H is held: the darkened panel and the key list.
void DrawHelpScreen(Device& device, BitmapFont& font, VertexBuffer* helpPanel);

// The panel behind the help text on the current device; false on failure.
bool CreateHelpPanel(std::unique_ptr<VertexBuffer>& out);
