// Every draw the scene can make, prepared on the device while the scene is
// built, so that no frame has to build a GPU program. The frame's own drawing
// code runs with the device preparing instead of drawing, in each code path
// the menu offers and with nothing culled. A state one draw leaves behind can
// change the program of a later one, so the parts of the picture that come
// and go are prepared in every combination, as the first frame after
// construction and after every other combination.

#include "platform/Device.h"
#include "scene/SceneObject.h"
#include "shell/Globals.h"
#include "ui/BitmapFont.h"

namespace {

// The parts that come and go, as bits.
constexpr int kWorldParts = 1;  // the asteroid and the explosion
constexpr int kScreenParts = 2; // planet name, credits, help screen, menu
constexpr int kPartCombinations = 4;
// Each combination after each other one (every ordered pair once).
constexpr int kEveryChange[] = {0, 0, 1, 0, 2, 0, 3, 1, 1, 2, 1, 3, 2, 2, 3, 3, 0};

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
    options_.printFps = 1;
    options_.printVariable = 1;
    demoClock_ = kCreditsTime + 1.0f;
    frustum_.SetSeesEverything(true);

    const CodePathsOffered offered = OfferedCodePaths();
    const auto prepareCodePath = [&](int path) {
        codePath_ = path;
        for (int first = 0; first < kPartCombinations; ++first) {
            if (Failed(device->BeginPrepare())) {
                return;
            }
            if (first == 0) {
                for (const int parts : kEveryChange) {
                    PrepareFrame(parts);
                }
            } else {
                PrepareFrame(first);
            }
            device->EndPrepare();
        }
    };
    prepareCodePath(1);
    if (offered.dot3) {
        prepareCodePath(2);
    }
    if (offered.pixelShader) {
        prepareCodePath(3);
    }

    frustum_.SetSeesEverything(false);
    options_ = options;
    outputs_ = outputs;
    defaultLight_ = light;
    codePath_ = codePath;
    demoClock_ = clock;
}

void SceneObject::PrepareFrame(int parts) {
    const bool world = (parts & kWorldParts) != 0;
    const bool screen = (parts & kScreenParts) != 0;
    outputs_.asteroidInFlight = world;
    outputs_.explosionActive = world;
    outputs_.touredPlanet = screen;
    options_.demoMode = screen ? 1 : 0; // the credits
    DrawWorld();
    font_->Begin2D();
    DrawTexts(screen);
    font_->End2D();
    if (screen) {
        menu_.Draw();
    }
}
