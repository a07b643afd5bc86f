/*
 * Fills a zeroed matrix with per-axis scales and a translation, so that x = l lands on -1.
 */
#include "platform/D3dxMath.h"

Matrix4 MatrixOrthoOffCenterLH(float l, float r, float b, float t, float zn, float zf) {
    Matrix4 m;
    m.m[0][0] = 2.0f / (r - l);
    m.m[1][1] = 2.0f / (t - b);
    m.m[2][2] = 1.0f / (zf - zn);
    m.m[3][0] = (l + r) / (l - r);
    m.m[3][1] = (t + b) / (b - t);
    m.m[3][2] = zn / (zn - zf);
    m.m[3][3] = 1.0f;
    return m;
}
