/*
 * Resets the scene's material and light records and puts the current device into the state that
 * drawing starts from. The records are filled first, because the device is then given those same
 * records. The projection follows, from the drawable size or else the configured one, and is set
 * even without a device. Whatever remains needs a device, so a null one ends the work there with
 * both records filled.
 */
#include "shell/DeviceDefaults.h"

#include "platform/Device.h"
#include "platform/RenderPresets.h"
#include "platform/window/MainWindow.h"
#include "shell/Globals.h"
#include "shell/Projection.h"

namespace {

void FillDefaultMaterial(Material& m) {
    // Starts from a fresh record, so fields not set below do not keep values from earlier use.
    m = Material{};
    m.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    m.ambient = {1.0f, 1.0f, 1.0f, 1.0f};
}

void FillDefaultLight(Light& l) {
    l = Light{};
    l.type = LightType::Point;
    l.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    l.ambient = {0.0f, 0.0f, 0.0f, 1.0f};
    l.position = {0.0f, 0.0f, -10.0f};
    l.direction = {0.0f, 0.0f, 1.0f};
    l.range = 1000.0f;
    l.attenuation0 = 1.0f;
}

// The size the window really has, in both modes (a full-screen mode may differ
// from the configured size); the configured size where no window exists.
void DisplaySize(int& width, int& height) {
    if (!GetDrawableSize(width, height)) {
        width = StartupSettings.width;
        height = StartupSettings.height;
    }
}

} // namespace

void ApplyDefaultDeviceState(Material& defaultMaterial, Light& defaultLight) {
    FillDefaultMaterial(defaultMaterial);
    FillDefaultLight(defaultLight);

    int width = 0;
    int height = 0;
    DisplaySize(width, height);
    SetProjection(width, height);

    Device* device = CurrentDevice();
    if (device == nullptr) {
        return;
    }
    SetState(*device, RenderState::CullMode, CullMode::CW);
    SetState(*device, RenderState::ZEnable, true);
    SetState(*device, RenderState::ZFunc, CompareFunc::Less);

    device->SetTransform(TransformState::View, Matrix4::MakeIdentity());
    Matrix4 world = Matrix4::MakeIdentity();
    // A point at z = 5 lands at z = -5. A mirror also reverses the winding of triangles, so this
    // entry and the cull mode above have to change together.
    world(2, 2) = -1.0f; // mirror z
    device->SetTransform(TransformState::World, world);

    device->SetMaterial(defaultMaterial);
    device->SetLight(0, defaultLight);
    device->LightEnable(0, false);

    device->SetRenderState(RenderState::Ambient, 0xFF000000u);

    Caps caps;
    device->GetDeviceCaps(caps);
    for (std::uint32_t stage = 0; stage < caps.maxSimultaneousTextures; ++stage) {
        SetStage(*device, stage, TextureStageState::MinFilter, kSceneTextureFilter);
        SetStage(*device, stage, TextureStageState::MagFilter, kSceneTextureFilter);
        SetStage(*device, stage, TextureStageState::MipFilter, kSceneTextureFilter);
    }
    SetState(*device, RenderState::Lighting, false);
}
