#include "scene/SceneObject.h"

#include "shell/DeviceDefaults.h"
#include "shell/Globals.h"

SceneObject::SceneObject() {
    ApplyDefaultDeviceState(defaultMaterial_, defaultLight_);
}

SceneObject::~SceneObject() = default;

void SceneObject::RenderFrame() {
    Device* device = CurrentDevice();
    if (device == nullptr) {
        return;
    }
    device->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000u, 1.0f, 0);
    device->BeginScene();
    device->EndScene();
    device->Present();
}
