#pragma once

// What draws the scene: functions of the loaded assets, a frame state and the
// frame context. The frame driver calls them once per frame with the scene's
// own state; the prepare pass calls them with made-up states.

#include "effects/ParticleEmitter.h"
#include "platform/FrameContext.h"
#include "scene/SceneAssets.h"
#include "scene/SceneFrameState.h"
#include "ui/CameraPose.h"

// The vertex format the stars, the glows and the particles draw with.
inline constexpr std::uint32_t kEffectFvf = Fvf::ColoredTexturedVertex;

// The particle effects: their buffers and particles move only while the
// frame state lets the effects run.
struct SceneEffects {
    ParticleEmitter sunGlow{EmitterVariant::SunGlow};
    ParticleEmitter explosion{EmitterVariant::Explosion};
};

// The frame's context for `state` seen through `view`; `prepare` makes its
// frustum see everything.
FrameContext MakeFrameContext(Device& device, const Matrix4& view, const SceneFrameState& state,
                              bool prepare);

// The 3D picture: planets, asteroid, stars, Sun glow, rings, explosion.
void DrawWorld(const SceneAssets& assets, SceneEffects& effects, SceneFrameState& state,
               const FrameContext& frame);
// Inside 2D mode: the overlay texts of `pose` and, when asked, the help screen.
void DrawScreenTexts(const SceneAssets& assets, SceneFrameState& state, const CameraPose& pose,
                     const FrameContext& frame, bool help);

// The particle effects of DrawWorld, each with its pictures.
void DrawSunGlow(const SceneAssets& assets, ParticleEmitter& glow, const SceneFrameState& state,
                 const FrameContext& frame);
void DrawExplosion(const SceneAssets& assets, ParticleEmitter& explosion,
                   const SceneFrameState& state, const FrameContext& frame);
