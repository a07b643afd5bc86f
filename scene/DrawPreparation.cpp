// Every draw the scene can make, prepared on the device while the scene is
// built, so that no frame has to build a GPU program. The frame's own drawing
// code runs with the device preparing instead of drawing, on frame states
// made up for each code path the menu offers and each combination of the
// parts of the picture that come and go, with nothing culled. A state one
// draw leaves behind can change the program of a later one, so every
// combination is prepared as the first frame after construction and after
// every other combination.

#include "platform/Device.h"
#include "scene/SceneObject.h"
#include "ui/Camera.h"

namespace {

// The parts that come and go, as bits.
constexpr int kWorldParts = 1;  // the asteroid and the explosion
constexpr int kScreenParts = 2; // planet name, credits, help screen, menu
constexpr int kPartCombinations = 4;
// Each combination after each other one (every ordered pair once).
constexpr int kEveryChange[] = {0, 0, 1, 0, 2, 0, 3, 1, 1, 2, 1, 3, 2, 2, 3, 3, 0};

// `from` made up to draw `parts` in `codePath`: the menu open and paused (the
// particle effects keep their state) and every text shown. The light carries
// over from `from` as it would from frame to frame.
SceneFrameState MadeUpState(const SceneFrameState& from, int codePath, int parts) {
    SceneFrameState state = from;
    const bool world = (parts & kWorldParts) != 0;
    const bool screen = (parts & kScreenParts) != 0;
    state.codePath = codePath;
    state.options.menuOpen = 1;
    state.options.pauseDemo = 1;
    state.options.printFps = 1;
    state.options.printVariable = 1;
    state.options.demoMode = screen ? 1 : 0; // the credits
    state.demoClock = kCreditsTime + 1.0f;
    state.outputs.asteroidInFlight = world;
    state.outputs.explosionActive = world;
    state.outputs.touredPlanet = screen;
    return state;
}

} // namespace

void SceneObject::PrepareEveryDraw() {
    Device& device = *device_;
    const Matrix4 view = camera_->ViewMatrix();
    SceneFrameState state = state_;
    const auto prepare = [&](int codePath, int parts) {
        state = MadeUpState(state, codePath, parts);
        PrepareFrame(state, MakeFrameContext(device, view, state, true),
                     (parts & kScreenParts) != 0);
    };
    const auto prepareCodePath = [&](int codePath) {
        for (int first = 0; first < kPartCombinations; ++first) {
            if (Failed(device.BeginPrepare())) {
                return;
            }
            if (first == 0) {
                for (const int parts : kEveryChange) {
                    prepare(codePath, parts);
                }
            } else {
                prepare(codePath, first);
            }
            device.EndPrepare();
        }
    };
    prepareCodePath(PerVertex);
    if (assets_.offered.dot3) {
        prepareCodePath(PerPixelDot3);
    }
    if (assets_.offered.pixelShader) {
        prepareCodePath(PerPixelShader);
    }
}

void SceneObject::PrepareFrame(SceneFrameState& state, const FrameContext& frame, bool screen) {
    DrawWorld(assets_, effects_, state, frame);
    assets_.font->Begin2D(frame);
    DrawScreenTexts(assets_, state, camera_->Pose(), frame, screen);
    assets_.font->End2D();
    if (screen) {
        menu_.Draw(frame);
    }
}
