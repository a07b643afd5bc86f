#pragma once

// What changes from frame to frame and what the scene's draw code reads and
// writes of it: the option values (bound to the menu), the script's outputs,
// the demo clock, the code path in use, the light 0 record, the frame time
// and the frame rate. A plain value: the prepare pass draws copies made up for
// every code path and part of the picture, and the scene's own state stays as
// it was.

#include "platform/Device.h"
#include "scene/DemoScript.h"
#include "ui/FpsMeter.h"
#include "ui/Overlay.h"
#include "ui/SceneMenu.h"

struct SceneFrameState {
    SceneOptions options;
    DemoOutputs outputs;
    float demoClock = 0.0f;
    int codePath = 1;
    // The previous frame's duration until it is measured in the 2D part.
    float frameTime = 0.0f;
    FpsMeter fpsMeter;
    char fpsText[kFpsTextSize] = {};
    // The scene's light 0; the planets and the asteroid change it as they draw.
    Light light;

    // The particle effects move unless the open menu pauses the demo.
    bool EffectsRun() const { return options.menuOpen == 0 || options.pauseDemo == 0; }
};
