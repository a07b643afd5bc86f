// Every draw the scene can make, prepared on the device while the scene is
// built, so that no frame has to build a GPU program. The frame's own drawing
// code runs with the device preparing instead of drawing, in each code path
// the menu offers, with nothing culled and with the parts that come and go
// (asteroid, explosion, planet name, credits, help screen, menu) on and off.
// A state one draw leaves behind can change the program of the next, so each
// code path starts from the state the first frame will find and goes through
// every change of the optional parts.

#include "platform/Device.h"
#include "scene/SceneObject.h"
#include "shell/Globals.h"
#include "ui/BitmapFont.h"

namespace {

// The optional parts of each prepared frame: on, again on (what the second
// frame finds), off, again off, and on (the frames where they appear and
// where they go).
constexpr bool kExtrasInTurn[] = {true, true, false, false, true};

} // namespace

void SceneObject::PrepareEveryDraw() {
    Device* device = CurrentDevice();
    if (device == nullptr || camera_ == nullptr || font_ == nullptr) {
        return;
    }
    // What the drawing code reads or changes, put back afterwards.
    const SceneOptions options = options_;
    const DemoOutputs outputs = outputs_;
    const Light light = defaultLight_;
    const int codePath = codePath_;
    const float clock = demoClock_;

    // The menu open and paused: the particle effects keep their state.
    options_.menuOpen = 1;
    options_.pauseDemo = 1;
    options_.demoMode = 1;
    options_.printFps = 1;
    options_.printVariable = 1;
    demoClock_ = kCreditsTime + 1.0f;
    frustum_.SetSeesEverything(true);

    const CodePathsOffered offered = OfferedCodePaths();
    for (const int path : {1, 2, 3}) {
        if ((path == 2 && !offered.dot3) || (path == 3 && !offered.pixelShader)) {
            continue;
        }
        codePath_ = path;
        if (Failed(device->BeginPrepare())) {
            break;
        }
        for (const bool extras : kExtrasInTurn) {
            PrepareFrame(extras);
        }
        device->EndPrepare();
    }

    frustum_.SetSeesEverything(false);
    options_ = options;
    outputs_ = outputs;
    defaultLight_ = light;
    codePath_ = codePath;
    demoClock_ = clock;
}

void SceneObject::PrepareFrame(bool extras) {
    outputs_.asteroidInFlight = extras;
    outputs_.explosionActive = extras;
    outputs_.touredPlanet = extras;
    options_.demoMode = extras ? 1 : 0; // the credits
    DrawWorld();
    font_->Begin2D();
    DrawTexts(extras);
    font_->End2D();
    if (extras) {
        menu_.Draw();
    }
}
