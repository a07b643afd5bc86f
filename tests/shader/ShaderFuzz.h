#pragma once

// Test helper: deterministic pseudo-random shader texts built from pieces of
// real assembly (instructions, registers, masks, swizzles, modifiers), right
// and wrong, to drive the assembler and translator down every path.

#include <random>
#include <string>

std::string RandomShaderText(std::mt19937& random);

// Random programs that keep every rule of the shader model (registers
// written before read, limits, masks): the assembler must accept them all.
std::string RandomValidVertexShader(std::mt19937& random);
std::string RandomValidPixelShader(std::mt19937& random);
