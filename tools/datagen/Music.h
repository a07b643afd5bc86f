#pragma once

#include <cstdint>
#include <vector>

namespace datagen {

// "Ventus": the tour's General MIDI music (format 1, about 135 s).
std::vector<std::uint8_t> MakeVentusMidi();

} // namespace datagen
