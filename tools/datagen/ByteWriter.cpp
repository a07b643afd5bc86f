/*
 * Writes floats by bit pattern and overwrites numbers already in the buffer.
 */
#include "ByteWriter.h"

#include <cstring>

namespace datagen {

void ByteWriter::F32(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    U32(bits);
}

// Lowest byte first. All four bytes must already exist, as the buffer doesn't grow here.
void ByteWriter::PatchU32(size_t offset, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        bytes_[offset + i] = std::uint8_t(v >> (8 * i));
    }
}

void ByteWriter::PatchU32Be(size_t offset, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        bytes_[offset + i] = std::uint8_t(v >> (24 - 8 * i));
    }
}

} // namespace datagen
