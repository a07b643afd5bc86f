#pragma once

// Named groups of device states, and a scope that puts the switches a draw
// turned back at rest. The rule: the draw that needs a state sets it (blend
// factors, stage arguments, ambient are always set before use, never
// restored); the switches it turned (blending, depth writes, depth bias, depth
// test, lighting, normalisation, stage colour operations) are back at rest when it is done.

#include <array>
#include <cstdint>
#include <span>

#include "platform/Device.h"

struct StateValue {
    RenderState state;
    std::uint32_t value;
};

struct StageValue {
    TextureStageState state;
    std::uint32_t value;
};

// Every stage samples with this filter (minification, magnification and
// between mip levels) unless a draw sets another and puts it back.
inline constexpr TextureFilter kSceneTextureFilter = TextureFilter::Linear;

namespace preset {
constexpr std::uint32_t V(auto e) {
    return static_cast<std::uint32_t>(e);
}

// Light adds up: glows, flames, stars and the ambient pass of the bump maps.
inline constexpr StateValue kAdditiveBlend[] = {{RenderState::AlphaBlendEnable, 1},
                                                {RenderState::SrcBlend, V(Blend::One)},
                                                {RenderState::DestBlend, V(Blend::One)}};
// Blend factors of see-through panels: source alpha over the frame.
inline constexpr StateValue kTranslucentFactors[] = {
    {RenderState::SrcBlend, V(Blend::SrcAlpha)}, {RenderState::DestBlend, V(Blend::InvSrcAlpha)}};
// Blend factors of the text: inverts what lies under the glyphs' alpha.
inline constexpr StateValue kTextFactors[] = {{RenderState::SrcBlend, V(Blend::InvDestColor)},
                                              {RenderState::DestBlend, V(Blend::SrcAlpha)}};

// Stage colour = texture x the colour coming in from the stage before.
inline constexpr StageValue kModulateTexture[] = {
    {TextureStageState::ColorOp, V(TextureOp::Modulate)},
    {TextureStageState::ColorArg1, V(TextureArg::Texture)},
    {TextureStageState::ColorArg2, V(TextureArg::Current)}};
// Stage colour = texture x the vertex colour.
inline constexpr StageValue kModulateTextureByDiffuse[] = {
    {TextureStageState::ColorOp, V(TextureOp::Modulate)},
    {TextureStageState::ColorArg1, V(TextureArg::Texture)},
    {TextureStageState::ColorArg2, V(TextureArg::Diffuse)}};
// Stage colour = the vertex colour alone.
inline constexpr StageValue kDiffuseOnly[] = {
    {TextureStageState::ColorOp, V(TextureOp::SelectArg1)},
    {TextureStageState::ColorArg1, V(TextureArg::Diffuse)}};
} // namespace preset

void Apply(Device& device, std::span<const StateValue> states);
void Apply(Device& device, std::uint32_t stage, std::span<const StageValue> states);

// The value a switch rests at between draws; false for a state that has none
// (set by every draw that needs it).
bool RestingValue(RenderState state, std::uint32_t& value);
// Stage colour operations rest at Disable.
inline constexpr std::uint32_t kRestingColorOp = static_cast<std::uint32_t>(TextureOp::Disable);

// Sets states through the device and, when it goes, puts every switch it
// changed back at rest, the last changed first. No allocation.
class StateScope {
  public:
    explicit StateScope(Device& device) : device_(device) {}
    ~StateScope();
    StateScope(const StateScope&) = delete;
    StateScope& operator=(const StateScope&) = delete;

    void Set(RenderState state, std::uint32_t value);
    void Set(RenderState state, bool value) { Set(state, value ? 1u : 0u); }
    template <typename E> void Set(RenderState state, E value) {
        Set(state, static_cast<std::uint32_t>(value));
    }
    void Set(std::span<const StateValue> states);
    void SetStage(std::uint32_t stage, std::span<const StageValue> states);
    void SetStage(std::uint32_t stage, TextureStageState state, std::uint32_t value);
    template <typename E> void SetStage(std::uint32_t stage, TextureStageState state, E value) {
        SetStage(stage, state, static_cast<std::uint32_t>(value));
    }
    // Puts a stage's colour operation at rest now rather than at the end.
    void RestStage(std::uint32_t stage);

  private:
    struct Turned {
        bool isStage;
        std::uint32_t index; // RenderState or stage number
    };
    void Remember(bool isStage, std::uint32_t index);
    void Forget(bool isStage, std::uint32_t index);

    Device& device_;
    std::array<Turned, 16> turned_{};
    std::size_t count_ = 0;
};
