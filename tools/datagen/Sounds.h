#pragma once

#include <cstdint>
#include <vector>

namespace datagen {

// The impact explosion: 16-bit stereo PCM at 44.1 kHz, 3.5 s, peak near -1 dBFS.
std::vector<std::uint8_t> MakeExplosionWav();

// The explosion's samples (interleaved stereo) before encoding.
std::vector<float> SynthesizeExplosion(int sampleRate);

} // namespace datagen
