#pragma once

#include "Picture.h"

namespace datagen {

// Saturn's rings as a radial profile, inner edge (u = 0) to outer edge (u = 1):
// faint C ring, bright B ring, Cassini division, A ring with the Encke gap.
// RGBA; every row is the same; alpha is meant to be doubled when drawn.
Picture MakeRingTexture();

// The Sun's glow disc as a radial profile along each row: white-yellow at the
// centre (u = 0) through orange to black at the rim (u = 1). RGB.
Picture MakeSunTexture();

// A soft round white spot on black for the additive particles and stars. RGB.
Picture MakeParticleTexture();

} // namespace datagen
