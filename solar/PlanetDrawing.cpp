/*
 * Places the planets for one frame and draws them, the Moon and Saturn's rings, with sunlight
 * travelling outward from the origin. DrawPlanets fills the placements that the later draws read,
 * so DrawSaturnRings has to come after it. The World transform given to the device already
 * contains the camera, so fixed-function light directions are turned by the camera's rotation as
 * well. The two per-pixel paths instead take the light into the planet's own frame and pass it as
 * a shader constant. Light 0, the lighting switch and stage 0 are shared, and EndLitDraw switches
 * them off after a draw that used SunLight.
 */
#include "solar/PlanetDrawing.h"

#include "platform/RenderPresets.h"

namespace {

constexpr Vector4 kPackFactors{0.5f, 0.5f, 0.5f, 0.5f};

// The camera's rotation only.
Matrix4 RotationOf(const Matrix4& camera) {
    Matrix4 r = camera;
    // Row 3 holds the translation, which would shift a direction as if it were a point.
    r(3, 0) = r(3, 1) = r(3, 2) = 0.0f;
    return r;
}

// TransformPoint applies the matrix's translation too, so a direction comes out right only with a
// matrix from RotationOf.
Vector3 Rotated(const Vector3& v, const Matrix4& rotation) {
    Vector3 out;
    TransformPoint(out, rotation, v);
    return out;
}

// Rewrites type, diffuse and direction in the scene's own light record and keeps its other fields.
// The direction is the way the light travels, in the space the World transform leads to. Pair it
// with EndLitDraw.
void SunLight(Device& device, Light& light, const Vector3& direction) {
    light.type = LightType::Directional;
    light.diffuse.r = kSunlightColour.r;
    light.diffuse.g = kSunlightColour.g;
    light.diffuse.b = kSunlightColour.b;
    light.direction = direction;
    device.SetLight(0, light);
    device.LightEnable(0, true);
    SetState(device, RenderState::Ambient, kPlanetAmbient);
    SetState(device, RenderState::Lighting, true);
}

void ColourMapStage(Device& device, const TextureHandle& texture) {
    if (texture.Get() != nullptr) {
        texture.BindTexture(device, 0);
        Apply(device, 0, preset::kModulateTexture);
    } else {
        // With no texture the stage passes on Current, which at stage 0 is the lit vertex colour,
        // so the planet appears untextured but still shaded.
        SetStage(device, 0, TextureStageState::ColorOp, TextureOp::SelectArg2);
        SetStage(device, 0, TextureStageState::ColorArg1, TextureArg::Texture);
        SetStage(device, 0, TextureStageState::ColorArg2, TextureArg::Current);
    }
}

void EndLitDraw(Device& device) {
    SetStage(device, 0, TextureStageState::ColorOp, TextureOp::Disable);
    device.LightEnable(0, false);
    SetState(device, RenderState::Lighting, false);
}

void DrawPlainPlanets(const FrameContext& frame, const SolarBodies& bodies, SolarFrame& solar,
                      const Matrix4& rotation) {
    Device& device = frame.device;
    for (int i = 0; i < kPlanetCount; ++i) {
        const PlanetRecord& planet = bodies.planets[i];
        if (planet.hasBumpMesh) {
            continue;
        }
        const PlanetPlacement& placement = solar.placements[i];
        device.SetTransform(TransformState::World, placement.world);
        // The empty centre is the body's own origin, because the frustum is built from the same
        // matrix that places the mesh.
        if (!frame.BodyFrustum(placement.world).SphereVisible({}, planet.plainMesh.Radius())) {
            continue;
        }
        const Vector4& light = placement.lightVector;
        SunLight(device, solar.light, Rotated({light.x, light.y, light.z}, rotation));
        ColourMapStage(device, planet.texture);
        planet.plainMesh.Draw(device, Fvf::PlainVertex);
        EndLitDraw(device);
    }
}

void DrawMoon(const FrameContext& frame, const SolarBodies& bodies, SolarFrame& solar,
              const Matrix4& rotation) {
    Device& device = frame.device;
    // This matrix leaves the camera out, so the transformed origin is the Moon's position relative
    // to the Sun. It serves directly as the light direction, which Direct3D does not require to be
    // of unit length.
    const Matrix4 moon = MoonMatrix(solar.time, bodies.planets[kEarthIndex].orbit);
    Vector3 position;
    TransformPoint(position, moon, {});
    const Matrix4 world = moon * frame.view;
    device.SetTransform(TransformState::World, world);
    if (!frame.BodyFrustum(world).SphereVisible({}, kMoonRadius)) {
        return;
    }
    SunLight(device, solar.light, Rotated(position, rotation));
    bodies.moonTexture.BindTexture(device, 0);
    Apply(device, 0, preset::kModulateTexture);
    bodies.moonMesh.Draw(device, Fvf::PlainVertex);
    EndLitDraw(device);
}

void DrawBumpPerVertex(const FrameContext& frame, SolarFrame& solar, const PlanetRecord& planet,
                       const PlanetPlacement& placement, const Matrix4& rotation) {
    Device& device = frame.device;
    device.SetTransform(TransformState::World, placement.world);
    const Vector4& light = placement.lightVector;
    SunLight(device, solar.light, Rotated({light.x, light.y, light.z}, rotation));
    ColourMapStage(device, planet.texture);
    // Only the draw depends on the cull test; the light and stage setup runs either way, so
    // EndLitDraw always has its matching SunLight.
    if (frame.BodyFrustum(placement.world).SphereVisible({}, planet.bumpMesh.Radius())) {
        planet.bumpMesh.Draw(device, Fvf::BumpVertex);
    }
    EndLitDraw(device);
}

// Sets c0..c3 and c4 for a vertex-shader path; false when the planet is culled.
bool SetShaderConstants(const FrameContext& frame, const PlanetRecord& planet,
                        PlanetPlacement& placement) {
    const Matrix4 worldProjection = placement.world * frame.projection;
    if (!Frustum(worldProjection, frame.frustum.SeesEverything())
             .SphereVisible({}, planet.bumpMesh.Radius())) {
        return false;
    }
    Matrix4 transposed;
    // The matrices work on row vectors, so after transposing, each of c0 to c3 holds one column
    // and a single dot product gives one clip coordinate.
    Transpose(worldProjection, transposed);
    // Undo the tilt: the light in the planet's own frame.
    Vector3 v{placement.lightVector.x, placement.lightVector.y, placement.lightVector.z};
    Rotate2D(v, planet.orbit.axialTilt);
    // The turned vector replaces the one in the placement. A second call on the same placement
    // would turn it by the tilt again, so PlanetMatrices must refill it before the next frame's
    // draw.
    placement.lightVector = Vector4(v.x, v.y, v.z, 1.0f);
    frame.device.SetVertexShaderConstant(0, transposed.Data(), 4);
    frame.device.SetVertexShaderConstant(4, &placement.lightVector, 1);
    return true;
}

void DrawBumpDot3(const FrameContext& frame, const SolarBodies& bodies, const PlanetRecord& planet,
                  PlanetPlacement& placement) {
    if (!SetShaderConstants(frame, planet, placement)) {
        return;
    }
    Device& device = frame.device;
    // Pass 1: dot3 of the normal map and the packed light, times the colour map.
    planet.normalMap.BindTexture(device, 0);
    SetStage(device, 0, TextureStageState::ColorOp, TextureOp::DotProduct3);
    SetStage(device, 0, TextureStageState::ColorArg1, TextureArg::Texture);
    // At stage 0 Current is the diffuse colour put out by the vertex shader, which is how the
    // light vector reaches the dot product.
    SetStage(device, 0, TextureStageState::ColorArg2, TextureArg::Current);
    planet.texture.BindTexture(device, 1);
    Apply(device, 1, preset::kModulateTexture);
    SetStage(device, 1, TextureStageState::AlphaOp, TextureOp::Disable);
    planet.bumpMesh.Draw(device, bodies.vertexShader);
    SetStage(device, 0, TextureStageState::ColorOp, TextureOp::Disable);
    SetStage(device, 1, TextureStageState::ColorOp, TextureOp::Disable);

    // Pass 2: the ambient share of the colour map, added on top.
    device.SetTransform(TransformState::World, placement.world);
    StateScope states(device);
    states.Set(preset::kAdditiveBlend);
    // Pass 2 draws the same surface again, so equal depths must pass. The bias covers small
    // differences between the depths of the shader and the fixed pipeline.
    states.Set(RenderState::ZFunc, CompareFunc::LessEqual);
    states.Set(RenderState::ZBias, 1u);
    states.Set(RenderState::Ambient, kPlanetAmbient);
    // SunLight is not called here: with light 0 off, as EndLitDraw leaves it, lighting yields the
    // ambient term alone and the sunlight is not counted twice.
    states.Set(RenderState::Lighting, true);
    planet.texture.BindTexture(device, 0);
    states.SetStage(0, preset::kModulateTexture);
    planet.bumpMesh.Draw(device, Fvf::BumpVertex);
}

void DrawBumpPixelShader(const FrameContext& frame, const SolarBodies& bodies,
                         const PlanetRecord& planet, PlanetPlacement& placement) {
    if (!SetShaderConstants(frame, planet, placement)) {
        return;
    }
    Device& device = frame.device;
    // The stages are the other way round from DrawBumpDot3: here the colour map is in stage 0 and
    // the normal map in stage 1.
    planet.texture.BindTexture(device, 0);
    planet.normalMap.BindTexture(device, 1);
    // Ambient and sunlight both go in as constants, so one pass does the work of the two in
    // DrawBumpDot3.
    device.SetPixelShaderConstant(0, &kAmbientColour, 1);
    device.SetPixelShaderConstant(1, &kSunlightColour, 1);
    device.SetPixelShader(bodies.pixelShader);
    planet.bumpMesh.Draw(device, bodies.vertexShader);
    // Handle 0 gives pixel processing back to the texture stages that the other draws set up.
    device.SetPixelShader(0);
}

} // namespace

void DrawPlanets(const FrameContext& frame, const SolarBodies& bodies, SolarFrame& solar) {
    for (int i = 0; i < kPlanetCount; ++i) {
        PlanetPlacement& placement = solar.placements[i];
        PlanetMatrices(solar.time, bodies.planets[i].orbit, frame.view, placement.world,
                       placement.lightVector);
    }
    const Matrix4 rotation = RotationOf(frame.view);
    DrawPlainPlanets(frame, bodies, solar, rotation);
    DrawMoon(frame, bodies, solar, rotation);
    DrawBumpPlanets(frame, bodies, solar);
}

void DrawBumpPlanets(const FrameContext& frame, const SolarBodies& bodies, SolarFrame& solar) {
    if (frame.codePath == PerPixelDot3 || frame.codePath == PerPixelShader) {
        // Once before the loop is enough, since SetShaderConstants writes only c0 to c4.
        frame.device.SetVertexShaderConstant(5, &kPackFactors, 1);
    }
    const Matrix4 rotation = RotationOf(frame.view);
    for (int i = 0; i < kPlanetCount; ++i) {
        const PlanetRecord& planet = bodies.planets[i];
        if (!planet.hasBumpMesh) {
            continue;
        }
        PlanetPlacement& placement = solar.placements[i];
        switch (frame.codePath) {
        case PerPixelDot3:
            DrawBumpDot3(frame, bodies, planet, placement);
            break;
        case PerPixelShader:
            DrawBumpPixelShader(frame, bodies, planet, placement);
            break;
        // PerVertex lands here, and so does any value outside the enum.
        default:
            DrawBumpPerVertex(frame, solar, planet, placement, rotation);
            break;
        }
    }
}

void DrawSaturnRings(const FrameContext& frame, const SolarBodies& bodies,
                     const SolarFrame& solar) {
    Device& device = frame.device;
    // Set outside the scope below so that it outlasts this call. The ring is a single flat strip
    // and would vanish from one side with culling on.
    SetState(device, RenderState::CullMode, CullMode::None);
    {
        StateScope states(device);
        states.Set(RenderState::AlphaBlendEnable, true);
        states.Set(preset::kTranslucentFactors);
        states.SetStage(0, preset::kModulateTexture);
        SetStage(device, 0, TextureStageState::AlphaOp, TextureOp::Modulate2X);
        SetStage(device, 0, TextureStageState::AlphaArg1, TextureArg::Texture);
        device.SetTransform(TransformState::World, solar.placements[kSaturnIndex].world);
        bodies.ringTexture.BindTexture(device, 0);
        bodies.ringMesh.Draw(device, Fvf::RingVertex);
        // The alpha settings went straight to the device and not through the scope, so the alpha
        // operation is switched off by hand.
        SetStage(device, 0, TextureStageState::AlphaOp, TextureOp::Disable);
    }
    device.SetTransform(TransformState::World, frame.view);
}
