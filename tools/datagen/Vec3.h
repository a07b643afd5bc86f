/*
 * Small value-type arithmetic shared by geometry, noise and colour code. Everything works on
 * copies and keeps no state. Clamp01 and SmoothStep limit their results, while the operators, Rgb
 * and both Lerp overloads do not, so colours can leave 0..1 until something clamps them.
 */
#pragma once

#include <cmath>

namespace datagen {

// Double-precision 3-vector for geometry and noise, and colours in 0..1.
struct Vec3 {
    double x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline Vec3 operator*(double s, Vec3 a) {
    return a * s;
}
inline Vec3 Mul(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline double Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Order matters: X cross Y gives +Z, and swapping the arguments flips the sign.
inline Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(Vec3 a) {
    return std::sqrt(Dot(a, a));
}
inline Vec3 Normalize(Vec3 a) {
    double l = Length(a);
    // A zero vector comes back as zero instead of dividing by zero.
    return l > 0 ? a * (1.0 / l) : Vec3{0, 0, 0};
}
inline Vec3 Lerp(Vec3 a, Vec3 b, double t) {
    return a + (b - a) * t;
}

inline double Clamp01(double v) {
    // NaN fails both comparisons and is returned unchanged.
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
inline double Lerp(double a, double b, double t) {
    return a + (b - a) * t;
}
inline double SmoothStep(double e0, double e1, double v) {
    // The edges must differ. Example: edges 0.30 and 0.5 with v = 0.35 give t = 0.25 and a result
    // of about 0.156.
    double t = Clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// A colour from 0..255 components.
inline Vec3 Rgb(double r, double g, double b) {
    return {r / 255.0, g / 255.0, b / 255.0};
}

} // namespace datagen
