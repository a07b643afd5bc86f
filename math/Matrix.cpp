/*
 * Does 4 x 4 matrix arithmetic for row vectors: a point multiplies from the left, translation sits
 * in row 3, and in a * b the factor a acts first. The Pre functions change m in place as if their
 * own transform were multiplied in on the left, so it acts before what m already holds.
 */
#include "math/Matrix.h"

#include <cmath>

// Exact comparison without tolerance: a NaN element makes a matrix unequal even to itself.
bool operator==(const Matrix4& a, const Matrix4& b) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (a.m[r][c] != b.m[r][c]) {
                return false;
            }
        }
    }
    return true;
}

void Identity(Matrix4& m) {
    m = Matrix4::MakeIdentity();
}

// Each four values of n fill one column: n[7] lands in row 3, column 1, the y translation.
Matrix4 MatrixFromColumns(const float n[16]) {
    Matrix4 m;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            m.m[r][c] = n[4 * c + r];
        }
    }
    return m;
}

// Row 3 and column 3 keep their values, so the caller must have set them.
void SetBasisColumns(Matrix4& m, const Vector3& r, const Vector3& u, const Vector3& d) {
    m.m[0][0] = r.x;
    m.m[1][0] = r.y;
    m.m[2][0] = r.z;
    m.m[0][1] = u.x;
    m.m[1][1] = u.y;
    m.m[2][1] = u.z;
    m.m[0][2] = d.x;
    m.m[1][2] = d.y;
    m.m[2][2] = d.z;
}

void MatrixAdd(Matrix4& out, const Matrix4& a, const Matrix4& b) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            out.m[r][c] = a.m[r][c] + b.m[r][c];
        }
    }
}

void MatrixScale(Matrix4& out, float s, const Matrix4& a) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            out.m[r][c] = s * a.m[r][c];
        }
    }
}

Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                        a.m[i][3] * b.m[3][j];
        }
    }
    return r;
}

// The operands are swapped: b acts first on a point. The product is a temporary, so out may be a
// or b.
Matrix4& MatrixMultiply(Matrix4& out, const Matrix4& a, const Matrix4& b) {
    out = b * a;
    return out;
}

Matrix4& Transpose(const Matrix4& m, Matrix4& out) {
    // Built apart so that out may be m itself.
    Matrix4 t;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            t.m[c][r] = m.m[r][c];
        }
    }
    out = t;
    return out;
}

// Row 3 is left alone, so the translation is not scaled.
void PreScale(Matrix4& m, const Vector3& v) {
    for (int c = 0; c < 4; ++c) {
        m.m[0][c] *= v.x;
        m.m[1][c] *= v.y;
        m.m[2][c] *= v.z;
    }
}

// The shift is measured along m's own axes: if row 0 is (2, 0, 0, 0), x = 3 adds 6 to the x
// translation.
void PreTranslate(Matrix4& m, float x, float y, float z) {
    for (int c = 0; c < 4; ++c) {
        m.m[3][c] += x * m.m[0][c] + y * m.m[1][c] + z * m.m[2][c];
    }
}

void PreTranslate(Matrix4& m, const Vector3& v) {
    PreTranslate(m, v.x, v.y, v.z);
}

Matrix4& PreRotateY(Matrix4& m, float degrees) {
    const float angle = degrees * kDegToRad;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    for (int k = 0; k < 4; ++k) {
        // Both old values are needed for both new ones, so they are saved before either row is
        // written.
        const float r0 = m.m[0][k];
        const float r2 = m.m[2][k];
        m.m[0][k] = c * r0 - s * r2;
        m.m[2][k] = s * r0 + c * r2;
    }
    return m;
}

void RotationAxisMatrix(Matrix4& out, const Vector3& axis, float degrees) {
    const float length = Length(axis);
    // A zero axis stays zero instead of dividing by zero.
    const Vector3 u = length == 0.0f ? Vector3{} : axis / length;
    const float angle = degrees * kDegToRad;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float o = 1.0f - c;
    out = Matrix4{};
    out.m[0][0] = c + o * u.x * u.x;
    // The sign of s sets the direction: 90 degrees about z turns the x axis into y.
    out.m[0][1] = o * u.x * u.y + s * u.z;
    out.m[0][2] = o * u.x * u.z - s * u.y;
    out.m[1][0] = o * u.x * u.y - s * u.z;
    out.m[1][1] = c + o * u.y * u.y;
    out.m[1][2] = o * u.y * u.z + s * u.x;
    out.m[2][0] = o * u.x * u.z + s * u.y;
    out.m[2][1] = o * u.y * u.z - s * u.x;
    out.m[2][2] = c + o * u.z * u.z;
    out.m[3][3] = 1.0f;
}

// Column 3 is ignored and nothing is divided by w, so this suits affine matrices. The locals let
// out be p itself.
void TransformPoint(Vector3& out, const Matrix4& m, const Vector3& p) {
    const float x = p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0];
    const float y = p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1];
    const float z = p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2];
    out = {x, y, z};
}

Matrix4 TranslationMatrix(float x, float y, float z) {
    Matrix4 m = Matrix4::MakeIdentity();
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

Matrix4 ScalingMatrix(float x, float y, float z) {
    Matrix4 m;
    m.m[0][0] = x;
    m.m[1][1] = y;
    m.m[2][2] = z;
    m.m[3][3] = 1.0f;
    return m;
}
