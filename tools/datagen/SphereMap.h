#pragma once

#include "Picture.h"
#include "Vec3.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace datagen {

inline constexpr double kPiD = 3.14159265358979323846;

// Where a texel of an equirectangular sphere map lies on the unit sphere, with
// the sphere meshes' mapping: v = 0 at the north pole (+Y), u = 0 at the seam on
// the -Z side, u growing westward-to-eastward as the longitude angle grows.
struct SpherePoint {
    Vec3 dir;
    double latitude;  // radians, +pi/2 at the north pole
    double longitude; // radians, 0 .. 2 pi from the seam
};

inline SpherePoint SphereAt(double u, double v) {
    double lat = kPiD * (0.5 - v);
    double lon = 2.0 * kPiD * u;
    double c = std::cos(lat);
    return {{-c * std::sin(lon), std::sin(lat), -c * std::cos(lon)}, lat, lon};
}

// Texel (x, y) of a width x height map, sampled at the texel centre.
inline SpherePoint SphereTexel(int x, int y, int width, int height) {
    return SphereAt((x + 0.5) / width, (y + 0.5) / height);
}

inline std::uint8_t ToByte(double v) {
    return std::uint8_t(std::lround(Clamp01(v) * 255.0));
}

// A float field over an equirectangular map (row 0 = north), e.g. heights.
struct Field {
    int width = 0, height = 0;
    std::vector<float> values;
    Field(int w, int h) : width(w), height(h), values(size_t(w) * h, 0.0f) {}
    float& At(int x, int y) { return values[size_t(y) * width + x]; }
    float At(int x, int y) const { return values[size_t(y) * width + x]; }
};

// Fills a field by evaluating fn at every texel's sphere point (in parallel).
void FillField(Field& field, const std::function<double(const SpherePoint&)>& fn);

// Renders a colour map: colour(x, y, point) -> RGB in 0..1 (in parallel).
Picture RenderColour(int width, int height,
                     const std::function<Vec3(int, int, const SpherePoint&)>& colour);

// Renders a grey map: value(x, y, point) -> 0..1 (in parallel).
Picture RenderGrey(int width, int height,
                   const std::function<double(int, int, const SpherePoint&)>& value);

// Slope shading of a height field on a sphere map: 1 for flat ground, more on
// slopes facing the light from the north-west, less on the others. `scale` turns
// height units per texel into slope.
double HillShade(const Field& h, int x, int y, double scale);

} // namespace datagen
