// The Sun glow and the explosion: a glowing disc and its particle
// billboards, additive, rebuilt each frame while the effects run.

#include <algorithm>

#include "platform/RenderPresets.h"
#include "scene/SceneDrawing.h"

namespace {

// The half-size from which a particle billboard at `centre` is magnified on
// screen (see MagnifiedHalfSize).
float MagnifiedParticleSize(const SceneAssets& assets, const FrameContext& frame,
                            const Vector3& centre) {
    DisplayMode viewport;
    SurfaceDesc texture;
    const Texture* particles = assets.particleTexture.Get();
    // Without a display mode or a first texture level there is no size to work from, so the
    // particles are treated as never magnified and drawing goes on.
    if (Failed(frame.device.GetDisplayMode(viewport)) || particles == nullptr ||
        Failed(particles->GetLevelDesc(0, texture))) {
        return ParticleEmitter::kNeverMagnified;
    }
    return MagnifiedHalfSize(frame.view, frame.projection, viewport.width, viewport.height, centre,
                             std::max(texture.width, texture.height));
}

} // namespace

void DrawSunGlow(const SceneAssets& assets, ParticleEmitter& glow, const SceneFrameState& state,
                 const FrameContext& frame) {
    // The glow is centred on the origin. Leaving here skips Update as well, so its particles stand
    // still while the Sun is out of view.
    if (!frame.frustum.SphereVisible({}, glow.Radius())) {
        return;
    }
    // Taken outside the EffectsRun block because DrawBillboards needs it in paused frames too,
    // when nothing is rebuilt and the buffers keep their last contents.
    const float magnifiedSize = MagnifiedParticleSize(assets, frame, {});
    if (state.EffectsRun()) {
        const Vector3 axis = -frame.Direction();
        glow.BuildFan({}, axis, frame.Right(), frame.demoTime);
        // The particles move before their billboards are built, so the billboards show this
        // frame's positions. The step scales with the speed option: a 0.02 s frame at speed 2
        // advances them by 0.04 s.
        glow.Update(frame.frameTime * state.options.speed);
        glow.BuildBillboards({}, axis, frame.Right(), frame.Up(), magnifiedSize);
    }
    Device& device = frame.device;
    StateScope states(device);
    states.Set(preset::kAdditiveBlend);
    states.SetStage(0, preset::kModulateTexture);
    assets.sunTexture.BindTexture(device, 0);
    glow.DrawFan(device, kEffectFvf);
    // Set only after the disc is drawn: the billboards share its centre and facing axis, so they
    // leave depth alone and are biased towards the viewer to show over it.
    states.Set(RenderState::ZWriteEnable, false);
    states.Set(RenderState::ZBias, 1u);
    assets.particleTexture.BindTexture(device, 0);
    glow.DrawBillboards(device, kEffectFvf, magnifiedSize);
}

void DrawExplosion(const SceneAssets& assets, ParticleEmitter& explosion,
                   const SceneFrameState& state, const FrameContext& frame) {
    const DemoOutputs& outputs = state.outputs;
    const float magnifiedSize = MagnifiedParticleSize(assets, frame, outputs.explosionPoint);
    if (state.EffectsRun()) {
        const Vector3 axis = -frame.Direction();
        explosion.BuildFan(outputs.explosionPoint, axis, frame.Right(), outputs.explosionAge);
        explosion.Update(frame.frameTime * state.options.speed);
        explosion.BuildBillboards(outputs.explosionPoint, axis, frame.Right(), frame.Up(),
                                  magnifiedSize);
    }
    Device& device = frame.device;
    StateScope states(device);
    // Unlike in the Sun glow, depth writes go off before the disc as well. The disc therefore
    // cannot hide the particles drawn after it, and no depth bias is set.
    states.Set(RenderState::ZWriteEnable, false);
    states.Set(preset::kAdditiveBlend);
    states.SetStage(0, preset::kModulateTexture);
    assets.sunTexture.BindTexture(device, 0);
    explosion.DrawFan(device, kEffectFvf);
    assets.particleTexture.BindTexture(device, 0);
    explosion.DrawBillboards(device, kEffectFvf, magnifiedSize);
}
