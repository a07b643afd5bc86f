/*
 * Computes three small pictures from formulas. Each maker allocates a Picture, finds a texel's
 * position along a radius, evaluates a brightness or colour profile there and stores it through
 * ToByte, which clamps to 0..1 before rounding. The ring and sun profiles depend on x alone, so
 * their rows are copies; the particle is a true 2D spot. The ring noise has a constant seed.
 */
#include "SmallPictures.h"

#include "Noise.h"
#include "SphereMap.h"
#include "Vec3.h"

#include <cmath>

namespace datagen {

namespace {

// A band between a and b with soft edges `soft` wide.
double Band(double u, double a, double b, double soft) {
    // Each edge is a ramp from edge - soft to edge + soft that passes 0.5 on the edge itself.
    // Neighbouring bands sharing an edge and softness therefore add up to 1 there: at u = 0.30 the
    // c and b bands are both 0.5. soft must be above zero, or SmoothStep divides by zero.
    return SmoothStep(a - soft, a + soft, u) * (1.0 - SmoothStep(b - soft, b + soft, u));
}

struct RingSample {
    Vec3 colour;
    double alpha; // 0..1, before the drawing doubles it
};

RingSample RingAt(double u, const Noise& noise) {
    const double s = 0.003;
    // Fine ringlets: a few octaves of 1D noise along the radius.
    double fine = noise.Fbm({u * 180.0, 0.5, 0.5}, 4);
    double coarse = noise.Fbm({u * 25.0, 3.5, 1.5}, 3);

    double c = Band(u, 0.045, 0.30, s);
    double b = Band(u, 0.30, 0.665, s);
    double cassini = Band(u, 0.665, 0.74, s);
    // The inner band cuts a narrow gap: at u = 0.908 it is 1, leaving 1 - 0.93 = 0.07 of the ring.
    double a = Band(u, 0.74, 0.955, s) * (1.0 - 0.93 * Band(u, 0.904, 0.912, 0.0015));
    double f = Band(u, 0.974, 0.979, 0.002);
    double d = Band(u, 0.01, 0.045, s);

    // B ring: denser toward its outer part.
    double bDensity = 0.75 + 0.25 * SmoothStep(0.30, 0.5, u);
    // Example: at u = 0.6 with both noises at 0, only b is 1 and bDensity is 1, so alpha is 0.44,
    // or 0.88 once doubled.
    double alpha = d * 0.02 + c * (0.15 + 0.06 * fine + 0.04 * coarse) +
                   b * (0.44 * bDensity + 0.05 * fine + 0.03 * coarse) +
                   cassini * (0.035 + 0.015 * fine) + a * (0.36 + 0.04 * fine + 0.03 * coarse) +
                   f * 0.16;

    Vec3 cCol = Rgb(128, 116, 102), bCol = Rgb(226, 206, 168), aCol = Rgb(204, 190, 164);
    Vec3 gapCol = Rgb(110, 102, 94);
    // Colour changes gradually across the gaps (transparent texels keep a
    // neighbour's colour, so filtering does not darken the edges).
    Vec3 col = cCol;
    // The blends must stay in order of rising u: past its ramp each one fully replaces the colour
    // before it, so at u = 0.7 the result is gapCol and at 0.8 it is aCol.
    col = Lerp(col, bCol, SmoothStep(0.28, 0.33, u));
    col = Lerp(col, gapCol, SmoothStep(0.655, 0.675, u));
    col = Lerp(col, aCol, SmoothStep(0.73, 0.75, u));
    col = col * (1.0 + 0.08 * fine + 0.05 * coarse);
    return {col, Clamp01(alpha)};
}

} // namespace

Picture MakeRingTexture() {
    const int width = 1024, height = 8;
    Noise noise(0x52494E47);
    Picture pic(width, height, 4);
    for (int x = 0; x < width; ++x) {
        // One sample serves the whole column. The half-texel offset samples at texel centres, so u
        // stays strictly between 0 and 1.
        RingSample s = RingAt((x + 0.5) / width, noise);
        for (int y = 0; y < height; ++y) {
            std::uint8_t* p = pic.At(x, y);
            p[0] = ToByte(s.colour.x);
            p[1] = ToByte(s.colour.y);
            p[2] = ToByte(s.colour.z);
            p[3] = ToByte(s.alpha);
        }
    }
    return pic;
}

Picture MakeSunTexture() {
    const int width = 256, height = 8;
    struct Stop {
        double u;
        Vec3 colour;
    };
    // Stops must rise strictly in u and span 0 to 1: the search divides by the distance between
    // neighbours, and a u outside every segment would keep the first colour.
    const Stop stops[] = {
        {0.00, Rgb(255, 253, 240)}, {0.18, Rgb(255, 246, 200)}, {0.32, Rgb(255, 222, 120)},
        {0.46, Rgb(255, 160, 45)},  {0.60, Rgb(215, 85, 12)},   {0.74, Rgb(110, 30, 2)},
        {0.86, Rgb(35, 8, 0)},      {0.95, Rgb(0, 0, 0)},       {1.00, Rgb(0, 0, 0)},
    };
    Picture pic(width, height, 3);
    for (int x = 0; x < width; ++x) {
        double u = (x + 0.5) / width;
        Vec3 c = stops[0].colour;
        for (size_t i = 0; i + 1 < std::size(stops); ++i) {
            if (u >= stops[i].u && u <= stops[i + 1].u) {
                double t = (u - stops[i].u) / (stops[i + 1].u - stops[i].u);
                // The eased t flattens the slope at each stop, hiding the joints. At u = 0.25,
                // halfway from 0.18 to 0.32, t is 0.5 and the colour is about (255, 234, 160).
                c = Lerp(stops[i].colour, stops[i + 1].colour, t * t * (3 - 2 * t));
            }
        }
        for (int y = 0; y < height; ++y) {
            std::uint8_t* p = pic.At(x, y);
            p[0] = ToByte(c.x);
            p[1] = ToByte(c.y);
            p[2] = ToByte(c.z);
        }
    }
    return pic;
}

Picture MakeParticleTexture() {
    const int size = 64;
    Picture pic(size, size, 3);
    // For 64 texels this is 31.5, between the two middle texels, which keeps the spot symmetric.
    const double centre = (size - 1) / 2.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double r = std::hypot(x - centre, y - centre) / (size / 2.0);
            // Corners reach r of about 1.39, where 1 - r * r is negative and pow with exponent 2.5
            // would give NaN.
            double falloff = r < 1.0 ? std::pow(1.0 - r * r, 2.5) : 0.0;
            // A brighter core over a wide soft halo.
            double v = 0.75 * falloff + 0.25 * std::exp(-r * r * 30.0);
            // The two weights add up to 1 at the centre; at the picture's border both terms are
            // small enough to round to black.
            std::uint8_t b = ToByte(v);
            std::uint8_t* p = pic.At(x, y);
            p[0] = p[1] = p[2] = b;
        }
    }
    return pic;
}

} // namespace datagen
