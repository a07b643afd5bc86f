#pragma once

// Pieces of GLSL shared by the vertex and pixel shader translations.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "shader/ShaderProgram.h"

// A float as a GLSL literal that reads back to the same value ("1.0", "-0.5",
// "1e+30"); independent of the C locale.
std::string GlslFloat(float value);
std::string GlslVec4(const std::array<float, 4>& value);

// ".xyz" for mask 0x7; empty for 0xF when `omitFull`.
std::string GlslMask(std::uint8_t mask);

// The source operand's register expression (from `base`) with swizzle and
// modifier applied.
std::string GlslSource(const SourceOperand& source, const std::string& base);

// The vec4 result of an arithmetic instruction (not tex*, not mov a0.x).
// `source(i, row)` gives the GLSL of source i (row > 0 only for the matrix
// operand of m4x4 and friends). Empty when the opcode has no such form.
using SourceText = std::function<std::string(int index, int row)>;
std::string GlslOperation(const Instruction& instruction, const SourceText& source);

// Components an instruction writes: its mask limited by the macro's rows.
std::uint8_t EffectiveWriteMask(const Instruction& instruction);
