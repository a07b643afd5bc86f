#include "solar/PlanetDrawing.h"

#include "platform/RenderPresets.h"
#include "shell/Globals.h"

namespace {

constexpr Vector4 kPackFactors{0.5f, 0.5f, 0.5f, 0.5f};

// The camera's rotation only.
Matrix4 RotationOf(const Matrix4& camera) {
    Matrix4 r = camera;
    r(3, 0) = r(3, 1) = r(3, 2) = 0.0f;
    return r;
}

Vector3 Rotated(const Vector3& v, const Matrix4& rotation) {
    Vector3 out;
    TransformPoint(out, rotation, v);
    return out;
}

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
        texture.BindTexture(0);
        Apply(device, 0, preset::kModulateTexture);
    } else {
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

void DrawPlainPlanets(Device& device, SolarDrawing& solar, const Matrix4& rotation) {
    for (int i = 0; i < kPlanetCount; ++i) {
        PlanetRecord& planet = solar.planets[i];
        if (planet.hasBumpMesh) {
            continue;
        }
        device.SetTransform(TransformState::World, planet.world);
        solar.frustum.Update();
        if (!solar.frustum.SphereVisible({}, planet.plainMesh.Radius())) {
            continue;
        }
        const Vector3 sun{planet.lightVector.x, planet.lightVector.y, planet.lightVector.z};
        SunLight(device, solar.light, Rotated(sun, rotation));
        ColourMapStage(device, planet.texture);
        planet.plainMesh.Draw(Fvf::PlainVertex);
        EndLitDraw(device);
    }
}

void DrawMoon(Device& device, SolarDrawing& solar, const Matrix4& camera, const Matrix4& rotation) {
    const Matrix4 moon = MoonMatrix(solar.time, solar.planets[kEarthIndex].orbit);
    Vector3 position;
    TransformPoint(position, moon, {});
    device.SetTransform(TransformState::World, moon * camera);
    solar.frustum.Update();
    if (!solar.frustum.SphereVisible({}, kMoonRadius)) {
        return;
    }
    SunLight(device, solar.light, Rotated(position, rotation));
    solar.moonTexture.BindTexture(0);
    Apply(device, 0, preset::kModulateTexture);
    solar.moonMesh.Draw(Fvf::PlainVertex);
    EndLitDraw(device);
}

void DrawBumpPerVertex(Device& device, SolarDrawing& solar, PlanetRecord& planet,
                       const Matrix4& rotation) {
    device.SetTransform(TransformState::World, planet.world);
    const Vector3 sun{planet.lightVector.x, planet.lightVector.y, planet.lightVector.z};
    SunLight(device, solar.light, Rotated(sun, rotation));
    ColourMapStage(device, planet.texture);
    solar.frustum.Update();
    if (solar.frustum.SphereVisible({}, planet.bumpMesh.Radius())) {
        planet.bumpMesh.Draw(Fvf::BumpVertex);
    }
    EndLitDraw(device);
}

// Sets c0..c3 and c4 for a vertex-shader path; false when the planet is culled.
bool SetShaderConstants(Device& device, SolarDrawing& solar, PlanetRecord& planet,
                        const Matrix4& projection) {
    const Matrix4 worldProjection = planet.world * projection;
    solar.frustum.SetFromMatrix(worldProjection);
    if (!solar.frustum.SphereVisible({}, planet.bumpMesh.Radius())) {
        return false;
    }
    Matrix4 transposed;
    Transpose(worldProjection, transposed);
    // Undo the tilt: the light in the planet's own frame.
    Vector3 v{planet.lightVector.x, planet.lightVector.y, planet.lightVector.z};
    Rotate2D(v, planet.orbit.axialTilt);
    planet.lightVector = Vector4(v.x, v.y, v.z, 1.0f);
    device.SetVertexShaderConstant(0, transposed.Data(), 4);
    device.SetVertexShaderConstant(4, &planet.lightVector, 1);
    return true;
}

void DrawBumpDot3(Device& device, SolarDrawing& solar, PlanetRecord& planet,
                  const Matrix4& projection) {
    if (!SetShaderConstants(device, solar, planet, projection)) {
        return;
    }
    // Pass 1: dot3 of the normal map and the packed light, times the colour map.
    planet.normalMap.BindTexture(0);
    SetStage(device, 0, TextureStageState::ColorOp, TextureOp::DotProduct3);
    SetStage(device, 0, TextureStageState::ColorArg1, TextureArg::Texture);
    SetStage(device, 0, TextureStageState::ColorArg2, TextureArg::Current);
    planet.texture.BindTexture(1);
    Apply(device, 1, preset::kModulateTexture);
    SetStage(device, 1, TextureStageState::AlphaOp, TextureOp::Disable);
    planet.bumpMesh.Draw(solar.vertexShader);
    SetStage(device, 0, TextureStageState::ColorOp, TextureOp::Disable);
    SetStage(device, 1, TextureStageState::ColorOp, TextureOp::Disable);

    // Pass 2: the ambient share of the colour map, added on top.
    device.SetTransform(TransformState::World, planet.world);
    StateScope states(device);
    states.Set(preset::kAdditiveBlend);
    states.Set(RenderState::ZFunc, CompareFunc::LessEqual);
    states.Set(RenderState::ZBias, 1u);
    states.Set(RenderState::Ambient, kPlanetAmbient);
    states.Set(RenderState::Lighting, true);
    planet.texture.BindTexture(0);
    states.SetStage(0, preset::kModulateTexture);
    planet.bumpMesh.Draw(Fvf::BumpVertex);
}

void DrawBumpPixelShader(Device& device, SolarDrawing& solar, PlanetRecord& planet,
                         const Matrix4& projection) {
    if (!SetShaderConstants(device, solar, planet, projection)) {
        return;
    }
    planet.texture.BindTexture(0);
    planet.normalMap.BindTexture(1);
    device.SetPixelShaderConstant(0, &kAmbientColour, 1);
    device.SetPixelShaderConstant(1, &kSunlightColour, 1);
    device.SetPixelShader(solar.pixelShader);
    planet.bumpMesh.Draw(solar.vertexShader);
    device.SetPixelShader(0);
}

} // namespace

void DrawPlanets(SolarDrawing& solar) {
    Device* device = CurrentDevice();
    if (device == nullptr) {
        return;
    }
    Matrix4 camera = Matrix4::MakeIdentity();
    Matrix4 projection = Matrix4::MakeIdentity();
    device->GetTransform(TransformState::World, camera);
    device->GetTransform(TransformState::Projection, projection);
    const Matrix4 rotation = RotationOf(camera);

    for (int i = 0; i < kPlanetCount; ++i) {
        PlanetRecord& planet = solar.planets[i];
        PlanetMatrices(solar.time, planet.orbit, camera, planet.world, planet.lightVector);
    }
    DrawPlainPlanets(*device, solar, rotation);
    DrawMoon(*device, solar, camera, rotation);

    if (solar.codePath == PerPixelDot3 || solar.codePath == PerPixelShader) {
        device->SetVertexShaderConstant(5, &kPackFactors, 1);
    }
    for (int i = 0; i < kPlanetCount; ++i) {
        PlanetRecord& planet = solar.planets[i];
        if (!planet.hasBumpMesh) {
            continue;
        }
        switch (solar.codePath) {
        case PerPixelDot3:
            DrawBumpDot3(*device, solar, planet, projection);
            break;
        case PerPixelShader:
            DrawBumpPixelShader(*device, solar, planet, projection);
            break;
        default:
            DrawBumpPerVertex(*device, solar, planet, rotation);
            break;
        }
    }
}

void DrawSaturnRings(SolarDrawing& solar, const Matrix4& camera) {
    Device* device = CurrentDevice();
    if (device == nullptr) {
        return;
    }
    SetState(*device, RenderState::CullMode, CullMode::None);
    {
        StateScope states(*device);
        states.Set(RenderState::AlphaBlendEnable, true);
        states.Set(preset::kTranslucentFactors);
        states.SetStage(0, preset::kModulateTexture);
        SetStage(*device, 0, TextureStageState::AlphaOp, TextureOp::Modulate2X);
        SetStage(*device, 0, TextureStageState::AlphaArg1, TextureArg::Texture);
        device->SetTransform(TransformState::World, solar.planets[kSaturnIndex].world);
        solar.ringTexture.BindTexture(0);
        solar.ringMesh.Draw(Fvf::RingVertex);
        SetStage(*device, 0, TextureStageState::AlphaOp, TextureOp::Disable);
    }
    device->SetTransform(TransformState::World, camera);
}
