#pragma once

#include "Vec3.h"

#include <array>
#include <cstdint>

namespace datagen {

// Seeded 3D gradient noise (Perlin's improved noise) and the fractal sums built
// on it. Sampled on the unit sphere it has no seam and no polar pinching.
class Noise {
  public:
    explicit Noise(std::uint64_t seed);

    // About -1..1, zero on the integer lattice.
    double Sample(Vec3 p) const;
    // Fractal sum of `octaves` layers, each `lacunarity` times finer and `gain`
    // times weaker; normalised to about -1..1.
    double Fbm(Vec3 p, int octaves, double lacunarity = 2.0, double gain = 0.5) const;
    // Ridged multifractal: sharp crests (mountain chains), about 0..1.
    double Ridged(Vec3 p, int octaves, double lacunarity = 2.0, double gain = 0.5) const;
    // Three decorrelated Fbm values, used to warp the domain of another sample.
    Vec3 Fbm3(Vec3 p, int octaves) const;

  private:
    std::array<std::uint8_t, 512> perm_{};
};

} // namespace datagen
