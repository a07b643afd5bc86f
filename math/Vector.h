#pragma once

// Three- and four-component single-precision vectors. Row-vector convention:
// points are transformed as p' = p * M (see Matrix.h).

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
};

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // A point: w = 1.
    constexpr explicit Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z), w(1.0f) {}
};

// Degrees to radians and back, as single-precision constants.
inline constexpr float kDegToRad = 0.017453292f;
inline constexpr float kRadToDeg = 57.29578f;
inline constexpr float kPi = 3.1415927f;

constexpr Vector3 operator+(const Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3 operator-(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector3 operator-(const Vector3& a) {
    return {-a.x, -a.y, -a.z};
}
constexpr Vector3 operator*(float s, const Vector3& a) {
    return {s * a.x, s * a.y, s * a.z};
}
constexpr Vector3 operator*(const Vector3& a, float s) {
    return {s * a.x, s * a.y, s * a.z};
}
// One reciprocal, three multiplications.
constexpr Vector3 operator/(const Vector3& a, float s) {
    const float inv = 1.0f / s;
    return {a.x * inv, a.y * inv, a.z * inv};
}
constexpr Vector3& operator+=(Vector3& a, const Vector3& b) {
    return a = a + b;
}
constexpr Vector3& operator-=(Vector3& a, const Vector3& b) {
    return a = a - b;
}
constexpr bool operator==(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

constexpr float Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Length(const Vector3& a);
// No zero guard: callers pass non-zero vectors.
Vector3 Normalize(const Vector3& a);
// In place; a vector of length exactly 0 becomes (0, 0, 0).
void NormalizeOrZero(Vector3& a);
// Rotation in the xy plane (about z) by degrees, in place.
void Rotate2D(Vector3& a, float degrees);
// Rotation about the world y axis by radians: (x cos a + z sin a, y, z cos a - x sin a).
// A positive angle turns +z toward +x.
Vector3 TurnAboutY(const Vector3& v, float radians);
// Rotation about an arbitrary axis by degrees, in place (upper 3x3 of
// RotationAxisMatrix). A zero axis scales the vector by cos(angle).
void RotateAboutAxis(Vector3& a, float degrees, const Vector3& axis);
// v turned toward q's direction by the fraction t of the angle between them.
Vector3 TurnToward(Vector3 v, const Vector3& q, float t);
// Parameters t at which P + t D meets the sphere (C, r); returns 0, 1 or 2.
int RaySphere(const Vector3& p, const Vector3& d, const Vector3& c, float r, double& t1,
              double& t2);
