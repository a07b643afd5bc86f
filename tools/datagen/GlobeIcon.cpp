/*
 * Renders a globe by orthographic projection. MakeGlobeIcon takes several points per pixel, lifts
 * those inside the disc onto a unit sphere, rotates them into the map's frame and lets SampleMap
 * fetch the colour there. Light and haze use the point before rotation, so changing the tilt or
 * longitude leaves them fixed to the viewer. Colour is averaged over covered points only while
 * coverage goes to alpha, so edge pixels are not darkened.
 */
#include "GlobeIcon.h"

#include <algorithm>
#include <cmath>

namespace datagen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTilt = 0.35;     // radians the globe leans towards the viewer
constexpr double kLongitude = 1.1; // radians turned, to face land rather than ocean
constexpr int kSamples = 4;        // per axis, for the edge

// Bilinear sample of the map at longitude u in [0, 1) and latitude v in [0, 1].
void SampleMap(const Picture& map, double u, double v, double rgb[3]) {
    // Texel centres lie at half-integers, so u = 0 gives x = -0.5: columns -1 and 0 are blended
    // half and half, and the wrap below turns -1 into the last column, hiding the seam.
    const double x = u * map.width - 0.5;
    // Rows do not wrap: past the outermost texel centres the edge row repeats. The clamp also
    // keeps y non-negative, so a plain cast rounds it down.
    const double y = std::clamp(v * map.height - 0.5, 0.0, map.height - 1.0);
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(y);
    const double fx = x - x0;
    const double fy = y - y0;
    const int y1 = std::min(y0 + 1, map.height - 1);
    for (int c = 0; c < 3; ++c) {
        const auto at = [&](int px, int py) {
            px = ((px % map.width) + map.width) % map.width;
            // Maps with one or two channels give their first channel to all three colours.
            const int channel = map.channels >= 3 ? c : 0;
            return static_cast<double>(map.At(px, py)[channel]);
        };
        rgb[c] = (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) +
                 (at(x0, y1) * (1 - fx) + at(x0 + 1, y1) * fx) * fy;
    }
}

} // namespace

Picture MakeGlobeIcon(const Picture& map, int size) {
    Picture icon(size, size, 4);
    // The disc stays 3% of the size away from each side; at size 100 it spans 3 to 97.
    const double radius = size * 0.47;
    const double centre = size * 0.5;
    // Light from the upper left and a little in front.
    const double light[3] = {-0.55, 0.5, 0.67};
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            double sum[3] = {0, 0, 0};
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double x = (px + (sx + 0.5) / kSamples - centre) / radius;
                    const double y = (centre - (py + (sy + 0.5) / kSamples)) / radius;
                    const double r2 = x * x + y * y;
                    if (r2 > 1.0) {
                        continue;
                    }
                    const double z = std::sqrt(1.0 - r2);
                    // Tip the globe's north pole towards the viewer.
                    const double ny = y * std::cos(kTilt) + z * std::sin(kTilt);
                    const double nz = z * std::cos(kTilt) - y * std::sin(kTilt);
                    // Rounding can push ny just past 1, where asin would return NaN.
                    const double latitude = std::asin(std::clamp(ny, -1.0, 1.0));
                    const double longitude = std::atan2(x, nz) + kLongitude;
                    double rgb[3];
                    // Subtracting the floor wraps any turn into range: -0.1 becomes 0.9.
                    SampleMap(map, longitude / (2 * kPi) - std::floor(longitude / (2 * kPi)),
                              0.5 - latitude / kPi, rgb);
                    const double diffuse =
                        std::max(0.0, x * light[0] + y * light[1] + z * light[2]);
                    // Full light gives about 1.07, which is why the result is clamped to 255
                    // below.
                    const double shade = 0.12 + 0.95 * diffuse;
                    // A thin blue haze towards the rim.
                    const double haze = std::pow(1.0 - z, 3.0) * 0.6;
                    const double hazeColour[3] = {90, 150, 255};
                    for (int c = 0; c < 3; ++c) {
                        sum[c] += (rgb[c] * (1 - haze) + hazeColour[c] * haze) * shade;
                    }
                    ++covered;
                }
            }
            std::uint8_t* out = icon.At(px, py);
            // Skips the division by zero for pixels wholly outside the disc.
            if (covered == 0) {
                out[0] = out[1] = out[2] = out[3] = 0;
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                out[c] = static_cast<std::uint8_t>(std::clamp(sum[c] / covered, 0.0, 255.0));
            }
            // Half coverage, 8 of 16 points, gives 255 * 8 / 16 = 127.
            out[3] = static_cast<std::uint8_t>(255 * covered / (kSamples * kSamples));
        }
    }
    return icon;
}

} // namespace datagen
