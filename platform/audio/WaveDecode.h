#pragma once

// Decodes a WAV file as the output's mixer does when it loads one (SDL's WAV
// reader, then SDL's converter to the output format), for the video export,
// which mixes the explosion offline.

#include <cstddef>
#include <cstdint>
#include <vector>

// Interleaved signed 16-bit samples at `frequency` with `channels` channels.
// False when SDL cannot read the data as a WAV file or convert it.
bool DecodeWave(const std::uint8_t* data, std::size_t size, int frequency, int channels,
                std::vector<std::int16_t>& samples);
