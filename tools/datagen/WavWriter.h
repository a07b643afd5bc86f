#pragma once

#include <cstdint>
#include <vector>

namespace datagen {

// 16-bit PCM RIFF/WAVE file from interleaved samples in -1..1. Samples outside
// that range are clamped; the rest round to the nearest 16-bit step.
std::vector<std::uint8_t> EncodeWav16(const std::vector<float>& interleaved, int channels,
                                      int sampleRate);

// One sample's 16-bit value, as EncodeWav16 writes it.
std::int16_t ToPcm16(float sample);

} // namespace datagen
