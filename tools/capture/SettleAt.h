#pragma once

// Renders the frames that lead up to demo time `t` at a fixed step, the last
// of them showing exactly `t`: the particles and trails of a picture at `t`
// have then moved the same way in every run.

#include "ClockBefore.h"
#include "scene/SceneObject.h"

// `frame` renders one frame (and whatever the caller does with each).
template <typename RenderFrame>
void SettleAt(SceneObject& scene, float t, int settleFrames, float step, RenderFrame frame) {
    scene.SetFixedFrameTime(step);
    // The clock advances before the script runs, so the last frame shows t.
    scene.SetDemoClock(t - static_cast<float>(settleFrames) * step * scene.Options().speed);
    for (int i = 0; i < settleFrames; ++i) {
        if (i == settleFrames - 1) {
            scene.SetDemoClock(ClockBefore(t, scene.FrameTime() * scene.Options().speed));
        }
        frame();
    }
}
