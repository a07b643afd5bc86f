/*
 * Builds the perspective matrix and remembers its size in the global ProjectionSize, from which
 * CurrentProjection computes the same matrix again without asking the device.
 */
#include "shell/Projection.h"

#include "platform/Device.h"
#include "shell/Globals.h"

#include <cmath>

Matrix4 MakeProjectionMatrix(std::int32_t width, std::int32_t height) {
    const float halfFov = 0.3926991f; // pi / 8
    // The cotangent of the half angle, about 2.414. At 800x600 y is scaled by 2.414 and x by 2.414
    // / 1.333, about 1.811.
    const float c = std::cos(halfFov) / std::sin(halfFov);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    Matrix4 m;
    m(0, 0) = c / aspect;
    m(1, 1) = c;
    m(2, 2) = static_cast<float>(100.0 / 99.9); // far / (far - near)
    // Puts view z into w, so that after the divide depth is 0 at z = 0.1 and 1 at z = 100.
    m(2, 3) = 1.0f;
    m(3, 2) = static_cast<float>(-10.0 / 99.9); // -near * far / (far - near)
    return m;
}

Matrix4 CurrentProjection() {
    if (ProjectionSize.width <= 0 || ProjectionSize.height <= 0) {
        return Matrix4::MakeIdentity();
    }
    return MakeProjectionMatrix(ProjectionSize.width, ProjectionSize.height);
}

void SetProjection(std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0) {
        return;
    }
    ProjectionSize.width = width;
    ProjectionSize.height = height;
    // Without a device the size is still stored, and CurrentProjection already answers with it.
    if (Device* device = CurrentDevice()) {
        device->SetTransform(TransformState::Projection, MakeProjectionMatrix(width, height));
    }
}
