#pragma once

// What every draw of one frame needs, built once per frame by the scene and
// handed down: the device to draw on, the camera and the projection, the
// frustum they make, the lighting code path and the frame's times. Draw code
// takes the camera from here and never reads it back from the device.

#include "math/Frustum.h"
#include "math/Matrix.h"
#include "math/Vector.h"
#include "platform/Device.h"

struct FrameContext {
    Device& device;
    Matrix4 view = Matrix4::MakeIdentity(); // world to camera
    Matrix4 projection = Matrix4::MakeIdentity();
    // Of view * projection: tests spheres given in world coordinates. Sees
    // everything while the scene prepares its draws.
    Frustum frustum{view * projection};
    int codePath = 1;       // 1 per-vertex, 2 dot3 per-pixel, 3 pixel shader
    float demoTime = 0.0f;  // the demo clock, seconds
    float frameTime = 0.0f; // the previous frame's duration, seconds

    // The camera's axes in world coordinates, as the view matrix holds them.
    Vector3 Right() const { return {view(0, 0), view(1, 0), view(2, 0)}; }
    Vector3 Up() const { return {view(0, 1), view(1, 1), view(2, 1)}; }
    Vector3 Direction() const { return {view(0, 2), view(1, 2), view(2, 2)}; }

    // The frustum of a body whose own coordinates `toView` maps to the camera's.
    Frustum BodyFrustum(const Matrix4& toView) const {
        return Frustum(toView * projection, frustum.SeesEverything());
    }
};
