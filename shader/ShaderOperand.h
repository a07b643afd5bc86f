#pragma once

// Operand syntax of shader 1.x assembly: registers, relative constant
// addressing (c[a0.x + n]), write masks, swizzles and source modifiers.
// Only the syntax is checked here; the assembler checks what the shader
// model allows.

#include <string>
#include <string_view>

#include "shader/ShaderProgram.h"

// "r0.xyz": register and write mask.
bool ParseDestOperand(std::string_view text, DestOperand& dest, std::string& error);

// "-c[a0.x + 2].zyxw", "1-r0.a", "t1_bx2": register, swizzle, modifier.
bool ParseSourceOperand(std::string_view text, SourceOperand& source, std::string& error);

// A def value: [+-]digits[.digits][e[+-]digits][f]. False for anything else
// and for values a float cannot hold.
bool ParseFloatLiteral(std::string_view text, float& value);

// Register name as written in assembly ("c12", "oT3", "oPos").
std::string RegisterName(RegisterType type, int index);
