#pragma once

// Everything a device remembers between calls: the values the Set* calls
// leave behind, as a draw sees them. One value, so that preparing can take a
// copy and put it back whole.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/Device.h"
#include "platform/DeviceRules.h"

struct DeviceState {
    std::array<std::uint32_t, static_cast<std::size_t>(RenderState::Count)> renderStates{};
    std::array<std::array<std::uint32_t, static_cast<std::size_t>(TextureStageState::Count)>,
               kMaxTextureStages>
        stageStates{};
    std::array<Texture*, kMaxTextureStages> textures{};
    std::array<Matrix4, 3> transforms;
    Material material;
    std::array<Light, kMaxLights> lights;
    std::array<bool, kMaxLights> lightEnabled{};
    std::uint32_t vertexShader = 0; // FVF code or handle; 0 = none yet
    std::uint32_t pixelShader = 0;
    VertexBuffer* streamBuffer = nullptr;
    std::uint32_t streamStride = 0;
    std::array<float, kVertexShaderConstants * 4> vsConstants{};
    std::array<float, kPixelShaderConstants * 4> psConstants{};

    // The start values: DefaultRenderState and DefaultTextureStageState,
    // identity transforms, a white diffuse material and white directional
    // lights shining along +z, all lights off, no shaders, no bindings.
    static DeviceState Defaults();

    std::uint32_t Render(RenderState s) const { return renderStates[static_cast<std::size_t>(s)]; }
    std::uint32_t Stage(std::uint32_t stage, TextureStageState s) const {
        return stageStates[stage][static_cast<std::size_t>(s)];
    }
    const Matrix4& Transform(TransformState s) const {
        return transforms[static_cast<std::size_t>(s)];
    }
};
