/*
 * Sends groups of states to the device and keeps track of the switches that a StateScope has
 * turned away from rest. Its setters call the device first, then record the switch, or drop it
 * when the value is the resting one; the destructor works through what is left. A switch goes back
 * to its fixed resting value, not to the one the scope found, so an inner scope that turns the
 * same switch as an outer one leaves it at rest.
 */
#include "platform/RenderPresets.h"

void Apply(Device& device, std::span<const StateValue> states) {
    for (const StateValue& s : states) {
        device.SetRenderState(s.state, s.value);
    }
}

void Apply(Device& device, std::uint32_t stage, std::span<const StageValue> states) {
    for (const StageValue& s : states) {
        device.SetTextureStageState(stage, s.state, s.value);
    }
}

bool RestingValue(RenderState state, std::uint32_t& value) {
    switch (state) {
    case RenderState::AlphaBlendEnable:
    case RenderState::ZBias:
    case RenderState::Lighting:
    case RenderState::NormalizeNormals:
        value = 0;
        return true;
    case RenderState::ZWriteEnable:
        value = 1;
        return true;
    case RenderState::ZFunc:
        value = static_cast<std::uint32_t>(CompareFunc::Less);
        return true;
    default:
        return false;
    }
}

StateScope::~StateScope() {
    while (count_ > 0) {
        const Turned t = turned_[--count_];
        if (t.isStage) {
            device_.SetTextureStageState(t.index, TextureStageState::ColorOp, kRestingColorOp);
        } else {
            std::uint32_t value = 0;
            // The result needs no check: Set records only states that have a resting value.
            RestingValue(static_cast<RenderState>(t.index), value);
            device_.SetRenderState(static_cast<RenderState>(t.index), value);
        }
    }
}

void StateScope::Remember(bool isStage, std::uint32_t index) {
    for (std::size_t i = 0; i < count_; ++i) {
        // A switch turned twice keeps one entry. The kind is compared too, as a stage and a render
        // state can have the same number.
        if (turned_[i].isStage == isStage && turned_[i].index == index) {
            return;
        }
    }
    // Six render states have resting values, which leaves ten of the 16 slots for stages.
    if (count_ < turned_.size()) {
        turned_[count_++] = {isStage, index};
    }
}

void StateScope::Forget(bool isStage, std::uint32_t index) {
    for (std::size_t i = 0; i < count_; ++i) {
        if (turned_[i].isStage == isStage && turned_[i].index == index) {
            // Closing the gap keeps the order: forgetting the first of three entries moves the
            // other two down by one.
            for (std::size_t j = i + 1; j < count_; ++j) {
                turned_[j - 1] = turned_[j];
            }
            --count_;
            return;
        }
    }
}

void StateScope::Set(RenderState state, std::uint32_t value) {
    device_.SetRenderState(state, value);
    std::uint32_t rest = 0;
    if (RestingValue(state, rest)) {
        if (value != rest) {
            Remember(false, static_cast<std::uint32_t>(state));
        } else {
            Forget(false, static_cast<std::uint32_t>(state));
        }
    }
}

void StateScope::Set(std::span<const StateValue> states) {
    for (const StateValue& s : states) {
        Set(s.state, s.value);
    }
}

void StateScope::SetStage(std::uint32_t stage, TextureStageState state, std::uint32_t value) {
    device_.SetTextureStageState(stage, state, value);
    // Only the colour operation is tracked; arguments stay as set.
    if (state == TextureStageState::ColorOp) {
        if (value != kRestingColorOp) {
            Remember(true, stage);
        } else {
            Forget(true, stage);
        }
    }
}

void StateScope::SetStage(std::uint32_t stage, std::span<const StageValue> states) {
    for (const StageValue& s : states) {
        SetStage(stage, s.state, s.value);
    }
}

void StateScope::RestStage(std::uint32_t stage) {
    SetStage(stage, TextureStageState::ColorOp, kRestingColorOp);
}
