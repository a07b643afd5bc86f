/*
 * Shuffles a permutation table once from the seed, then hashes lattice corners through it to pick
 * gradients. Sample is the single evaluation that the rest builds on: Fbm and Ridged sum it over
 * octaves, and Fbm3 runs Fbm at three shifted points. The sampling methods only read the table, so
 * concurrent calls on one object do not disturb each other.
 */
#include "Noise.h"

#include "Rng.h"

#include <cmath>

namespace datagen {

namespace {

// First and second derivatives vanish at 0 and 1, so neighbouring cells join without creases.
double Fade(double t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

// Dot product with one of the cube's edge directions, done by sign flips; hash 0 gives x + y.
double Grad(int hash, double x, double y, double z) {
    int h = hash & 15;
    double u = h < 8 ? x : y;
    double v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}

// Per-octave offsets keep the layers from sharing their lattice origin.
constexpr Vec3 kOctaveShift{19.19, 7.31, 13.73};

} // namespace

Noise::Noise(std::uint64_t seed) {
    for (int i = 0; i < 256; ++i) {
        perm_[i] = std::uint8_t(i);
    }
    Rng rng(seed);
    for (int i = 255; i > 0; --i) {
        int j = rng.Below(i + 1);
        std::uint8_t t = perm_[i];
        perm_[i] = perm_[j];
        perm_[j] = t;
    }
    // The second copy lets P[A + 1] and P[AA + 1] reach index 511 without another wrap.
    for (int i = 0; i < 256; ++i) {
        perm_[256 + i] = perm_[i];
    }
}

double Noise::Sample(Vec3 p) const {
    // floor, not a cast, keeps negative coordinates continuous; the mask turns cell -1 into 255,
    // so the pattern repeats every 256 units.
    double fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
    int X = int(fx) & 255, Y = int(fy) & 255, Z = int(fz) & 255;
    double x = p.x - fx, y = p.y - fy, z = p.z - fz;
    double u = Fade(x), v = Fade(y), w = Fade(z);
    const auto& P = perm_;
    int A = P[X] + Y, AA = P[A] + Z, AB = P[A + 1] + Z;
    int B = P[X + 1] + Y, BA = P[B] + Z, BB = P[B + 1] + Z;
    double x1 = Lerp(Grad(P[AA], x, y, z), Grad(P[BA], x - 1, y, z), u);
    double x2 = Lerp(Grad(P[AB], x, y - 1, z), Grad(P[BB], x - 1, y - 1, z), u);
    double y1 = Lerp(x1, x2, v);
    double x3 = Lerp(Grad(P[AA + 1], x, y, z - 1), Grad(P[BA + 1], x - 1, y, z - 1), u);
    double x4 = Lerp(Grad(P[AB + 1], x, y - 1, z - 1), Grad(P[BB + 1], x - 1, y - 1, z - 1), u);
    double y2 = Lerp(x3, x4, v);
    return Lerp(y1, y2, w);
}

double Noise::Fbm(Vec3 p, int octaves, double lacunarity, double gain) const {
    double sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * Sample(p);
        norm += amp;
        amp *= gain;
        p = p * lacunarity + kOctaveShift;
    }
    // Dividing by the summed amplitudes keeps the range independent of the octave count, which
    // must be at least 1.
    return sum / norm * 1.4;
}

double Noise::Ridged(Vec3 p, int octaves, double lacunarity, double gain) const {
    double sum = 0, amp = 1, norm = 0, weight = 1;
    for (int i = 0; i < octaves; ++i) {
        double r = 1.0 - std::fabs(Sample(p));
        r = r * r * weight;
        // A layer's strength gates the next one, so fine detail gathers on crests and fades in
        // valleys.
        weight = Clamp01(r * 2.0);
        sum += amp * r;
        norm += amp;
        amp *= gain;
        p = p * lacunarity + kOctaveShift;
    }
    return sum / norm;
}

Vec3 Noise::Fbm3(Vec3 p, int octaves) const {
    return {Fbm(p, octaves), Fbm(p + Vec3{31.7, -11.3, 5.9}, octaves),
            Fbm(p + Vec3{-7.1, 23.9, -41.3}, octaves)};
}

} // namespace datagen
