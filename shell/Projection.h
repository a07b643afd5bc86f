#pragma once

#include "math/Matrix.h"

#include <cstdint>

// Left-handed perspective projection: vertical field of view 45 degrees,
// aspect width / height, near plane 0.1, far plane 100.
Matrix4 MakeProjectionMatrix(std::int32_t width, std::int32_t height);

// The projection SetProjection last set: of ProjectionSize, or the identity
// before any size.
Matrix4 CurrentProjection();

// Stores ProjectionSize and sets the projection transform of the current
// device. A size without area (a minimised window) changes nothing: the
// next real size sets the projection again.
void SetProjection(std::int32_t width, std::int32_t height);
