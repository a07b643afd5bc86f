/*
 * Builds a device's start state: the shared default functions fill the render and stage states,
 * transforms, material diffuse and lights are set by hand, and the other members keep their
 * initialisers.
 */
#include "platform/DeviceState.h"

DeviceState DeviceState::Defaults() {
    DeviceState s;
    for (std::size_t i = 0; i < s.renderStates.size(); ++i) {
        s.renderStates[i] = DefaultRenderState(static_cast<RenderState>(i));
    }
    // The default is asked per stage because it may differ between stages.
    for (std::uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
        for (std::size_t i = 0; i < s.stageStates[stage].size(); ++i) {
            s.stageStates[stage][i] =
                DefaultTextureStageState(stage, static_cast<TextureStageState>(i));
        }
    }
    for (Matrix4& m : s.transforms) {
        m = Matrix4::MakeIdentity();
    }
    s.material.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    for (Light& light : s.lights) {
        light.type = LightType::Directional;
        light.diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
        light.direction = {0.0f, 0.0f, 1.0f};
    }
    return s;
}
