#pragma once

// The one object that owns the demo's resources. For now it only sets the
// starting device state and clears each frame to black.

#include "platform/Device.h"

class SceneObject {
  public:
    SceneObject();
    virtual ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    void RenderFrame();

  private:
    Light defaultLight_;
    Material defaultMaterial_;
};
