/*
 * Evaluates callbacks over an equirectangular grid and derives slope shading from a finished
 * height field. The fill and render functions hand rows to ParallelFor, and each row writes just
 * its own texels, so callbacks must tolerate concurrent calls. HillShade reads neighbouring rows,
 * so its field has to be filled first.
 */
#include "SphereMap.h"

#include "Parallel.h"

#include <algorithm>

namespace datagen {

void FillField(Field& field, const std::function<double(const SpherePoint&)>& fn) {
    ParallelFor(field.height, [&](int y) {
        for (int x = 0; x < field.width; ++x) {
            // Values are narrowed to float but not clamped, so heights may be negative or above 1.
            field.At(x, y) = float(fn(SphereTexel(x, y, field.width, field.height)));
        }
    });
}

Picture RenderColour(int width, int height,
                     const std::function<Vec3(int, int, const SpherePoint&)>& colour) {
    Picture pic(width, height, 3);
    ParallelFor(height, [&](int y) {
        for (int x = 0; x < width; ++x) {
            Vec3 c = colour(x, y, SphereTexel(x, y, width, height));
            std::uint8_t* p = pic.At(x, y);
            p[0] = ToByte(c.x);
            p[1] = ToByte(c.y);
            p[2] = ToByte(c.z);
        }
    });
    return pic;
}

Picture RenderGrey(int width, int height,
                   const std::function<double(int, int, const SpherePoint&)>& value) {
    Picture pic(width, height, 1);
    ParallelFor(height, [&](int y) {
        for (int x = 0; x < width; ++x) {
            *pic.At(x, y) = ToByte(value(x, y, SphereTexel(x, y, width, height)));
        }
    });
    return pic;
}

double HillShade(const Field& h, int x, int y, double scale) {
    const int w = h.width;
    // Longitude wraps at the seam: with w = 1024, x = 0 reads columns 1023 and 1. Adding w before
    // the modulo avoids a negative index.
    const int xl = (x + w - 1) % w, xr = (x + 1) % w;
    // Latitude does not wrap; the first and last rows reuse themselves as the missing neighbour.
    const int yu = y > 0 ? y - 1 : y, yd = y + 1 < h.height ? y + 1 : y;
    // Texels shrink toward the poles in x; correct the east-west slope for it.
    const double lat = kPiD * (0.5 - (y + 0.5) / h.height);
    // The floor stops the division below from blowing up near the poles, limiting the stretch to
    // 20 times.
    const double cosLat = std::max(0.05, std::cos(lat));
    double dx = (h.At(xr, y) - h.At(xl, y)) * scale / (2.0 * cosLat);
    double dy = (h.At(x, yd) - h.At(x, yu)) * scale / 2.0;
    // Light from the upper left: slopes rising to the right or downward face away.
    double shade = 1.0 - 0.7 * (dx + dy) / std::sqrt(1.0 + dx * dx + dy * dy);
    // Stays between about 0.01 and 1.99, since the slope term is below the square root of 2. With
    // dx = 1 and dy = 0 it is about 0.505.
    return shade;
}

} // namespace datagen
