#pragma once

#include "math/Matrix.h"

// Left-handed off-centre orthographic projection for row vectors: x in [l, r]
// maps to [-1, 1], y in [b, t] to [-1, 1] and z in [zn, zf] to [0, 1].
Matrix4 MatrixOrthoOffCenterLH(float l, float r, float b, float t, float zn, float zf);
