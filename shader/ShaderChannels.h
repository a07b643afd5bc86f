#pragma once

// Which register components an instruction reads and writes, for the
// "read before written" rule and the pixel shader swizzle rules.

#include <cstdint>
#include <string>

#include "shader/ShaderOpcodes.h"
#include "shader/ShaderProgram.h"

// "xzw" for mask 0xD.
std::string ComponentLetters(std::uint8_t mask);

// Components an instruction reads from source `index` before swizzling.
std::uint8_t ChannelsRead(const OpcodeInfo& info, int index, std::uint8_t destMask);

// The register components behind `channels` after the source's swizzle.
std::uint8_t SwizzledMask(const SourceOperand& src, std::uint8_t channels);

bool IsReplicate(const SourceOperand& src, std::uint8_t component);
bool IsIdentity(const SourceOperand& src);
