#pragma once

// The instruction table of vertex shader 1.x and pixel shader 1.0-1.3.

#include <cstdint>
#include <string_view>

#include "shader/ShaderProgram.h"

struct OpcodeInfo {
    std::string_view name;
    Opcode opcode;
    std::uint8_t sources;
    bool vertex;             // available in vertex shaders
    std::uint8_t pixelMinor; // lowest ps.1.x minor version, kNotInPixel if none
    bool texture;            // pixel shader texture-addressing instruction
    std::uint8_t matrixRows; // macro rows (m4x3 = 3), 0 for other instructions
    std::uint8_t matrixSize; // components per row (m4x3 = 4)

    static constexpr std::uint8_t kNotInPixel = 0xFF;
};

// `name` in lower case; null when the name is no instruction of ours.
const OpcodeInfo* FindOpcode(std::string_view name);

// For a name that is a known instruction of another shader model (texbem,
// texld, dcl_*, ...) a message saying why it is refused; empty otherwise.
std::string_view RefusedInstructionReason(std::string_view name);

// Components (bit 0 = x) an instruction writes at most: m3x2 -> xy.
std::uint8_t OpcodeWriteLimit(const OpcodeInfo& info);
