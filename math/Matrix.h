#pragma once

#include "math/Vector.h"

// Row-major 4x4 single-precision matrix: element [r][c] at index 4r + c.
// Row vectors: p' = p * M, translation in row 3, so the product A * B (the
// usual matrix product) applies A first, then B: world * view * projection.
// This is the layout the graphics device consumes directly.
struct Matrix4 {
    float m[4][4] = {};

    constexpr float& operator()(int r, int c) { return m[r][c]; }
    constexpr float operator()(int r, int c) const { return m[r][c]; }
    const float* Data() const { return &m[0][0]; }
    float* Data() { return &m[0][0]; }

    static constexpr Matrix4 MakeIdentity() {
        Matrix4 r;
        r.m[0][0] = r.m[1][1] = r.m[2][2] = r.m[3][3] = 1.0f;
        return r;
    }
};

bool operator==(const Matrix4& a, const Matrix4& b);
// The matrix product: a is applied first, then b.
Matrix4 operator*(const Matrix4& a, const Matrix4& b);

void Identity(Matrix4& m);
// The 16 values fill column 0, then 1, 2, 3: given a matrix's elements in
// storage order it yields the transpose.
Matrix4 MatrixFromColumns(const float n[16]);
// Upper 3x3 columns: 0 = r, 1 = u, 2 = d. Other elements untouched.
void SetBasisColumns(Matrix4& m, const Vector3& r, const Vector3& u, const Vector3& d);
void MatrixAdd(Matrix4& out, const Matrix4& a, const Matrix4& b);
void MatrixScale(Matrix4& out, float s, const Matrix4& a);
// out = b * a: the second operand is applied first, then the first (the
// operand order of the classic signature). New code reads better with
// operator*. out may alias a or b.
Matrix4& MatrixMultiply(Matrix4& out, const Matrix4& a, const Matrix4& b);
Matrix4& Transpose(const Matrix4& m, Matrix4& out);
// Pre-operations: the new transform is applied before the old one.
void PreScale(Matrix4& m, const Vector3& v);
void PreTranslate(Matrix4& m, const Vector3& v);
void PreTranslate(Matrix4& m, float x, float y, float z);
Matrix4& PreRotateY(Matrix4& m, float degrees);
void RotationAxisMatrix(Matrix4& out, const Vector3& axis, float degrees);
// (p, 1) * M, first three components, no division by w.
void TransformPoint(Vector3& out, const Matrix4& m, const Vector3& p);

// Conveniences built on the above.
Matrix4 TranslationMatrix(float x, float y, float z);
Matrix4 ScalingMatrix(float x, float y, float z);
