/*
 * Works out vector lengths, rotations and a ray test against a sphere. Rotations run in single
 * precision and take degrees, except TurnAboutY, which takes radians; the sphere test runs in
 * double. TurnToward finds an angle and an axis and leaves the turning to RotateAboutAxis, which
 * scales its axis to unit length itself.
 */
#include "math/Vector.h"

#include <cmath>

float Length(const Vector3& a) {
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

Vector3 Normalize(const Vector3& a) {
    return a * (1.0f / Length(a));
}

void NormalizeOrZero(Vector3& a) {
    const float length = Length(a);
    if (length == 0.0f) {
        a = Vector3{};
        return;
    }
    a = a / length;
}

void Rotate2D(Vector3& a, float degrees) {
    const float angle = degrees * kDegToRad;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Both old coordinates are saved because a.x is overwritten before a.y is computed; (1, 0)
    // turned by 90 degrees gives about (0, 1).
    const float x = a.x;
    const float y = a.y;
    a.x = c * x - s * y;
    a.y = c * y + s * x;
}

Vector3 TurnAboutY(const Vector3& v, float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {v.x * c + v.z * s, v.y, v.z * c - v.x * s};
}

void RotateAboutAxis(Vector3& a, float degrees, const Vector3& axis) {
    const float length = Length(axis);
    const Vector3 u = length == 0.0f ? Vector3{} : axis / length;
    const float angle = degrees * kDegToRad;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float o = 1.0f - c;
    const float x = a.x;
    const float y = a.y;
    const float z = a.z;
    a.x = x * (c + o * u.x * u.x) + y * (o * u.x * u.y - s * u.z) + z * (o * u.x * u.z + s * u.y);
    a.y = y * (c + o * u.y * u.y) + z * (o * u.y * u.z - s * u.x) + x * (o * u.x * u.y + s * u.z);
    a.z = z * (c + o * u.z * u.z) + y * (o * u.y * u.z + s * u.x) + x * (o * u.x * u.z - s * u.y);
}

Vector3 TurnToward(Vector3 v, const Vector3& q, float t) {
    if (v.x == q.x && v.y == q.y && v.z == q.z) {
        return v;
    }
    const float lengthQ = Length(q);
    const float lengthV = Length(v);
    const float cosPhi = Dot(v, q) / (lengthQ * lengthV);
    float phi = std::acos(cosPhi);
    // Rounding can push the cosine of nearly parallel vectors just past 1, and a zero vector gives
    // 0 / 0. Either way acos yields NaN, and a zero angle then leaves v as it was.
    if (!std::isfinite(phi)) {
        phi = 0.0f;
    }
    RotateAboutAxis(v, phi * t * kRadToDeg, Cross(v, q));
    return v;
}

int RaySphere(const Vector3& p, const Vector3& d, const Vector3& c, float r, double& t1,
              double& t2) {
    const double px = p.x, py = p.y, pz = p.z;
    const double dx = d.x, dy = d.y, dz = d.z;
    const double cx = c.x, cy = c.y, cz = c.z;
    const double a = dx * dx + dy * dy + dz * dz;
    const double b = 2.0 * ((px - cx) * dx + (py - cy) * dy + (pz - cz) * dz);
    // This is |p - c|^2 - r^2 multiplied out.
    const double cc = (cx * cx + cy * cy + cz * cz) + (px * px + py * py + pz * pz) -
                      2.0 * (px * cx + py * cy + pz * cz) - static_cast<double>(r) * r;
    const double disc = b * b - 4.0 * a * cc;
    // The negated comparison also catches a NaN discriminant.
    if (!(disc >= 0.0) || a == 0.0) {
        t1 = t2 = 0.0;
        return 0;
    }
    if (disc == 0.0) {
        t1 = t2 = -b / (2.0 * a);
        return 1;
    }
    const double root = std::sqrt(disc);
    // Since a is positive, t1 is the far hit: p = (0, 0, -5), d = (0, 0, 1), c = 0, r = 1 gives b
    // = -10, disc = 4, t1 = 6, t2 = 4.
    t1 = (root - b) / (2.0 * a);
    t2 = (-b - root) / (2.0 * a);
    return 2;
}
