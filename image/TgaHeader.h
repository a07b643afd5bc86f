#pragma once

// The 18-byte header of a Truevision TGA file.

#include <cstdint>
#include <cstdio>

struct TgaHeader {
    std::uint8_t idLength = 0;
    std::uint8_t colorMapType = 0;
    std::uint8_t imageType = 0;
    std::uint16_t colorMapLength = 0;
    std::uint8_t colorMapEntryBits = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t depth = 0;
    std::uint8_t descriptor = 0;

    // Origin bits of the descriptor: rows stored top first, pixels right first.
    bool TopToBottom() const { return (descriptor & 0x20) != 0; }
    bool RightToLeft() const { return (descriptor & 0x10) != 0; }
};

bool ReadTgaHeader(std::FILE* file, TgaHeader& header);
bool ReadTgaHeader(const char* fileName, TgaHeader& header);
