#pragma once

// Test helper: writes an assembled program as the Direct3D 8 shader token
// stream (version token, defs, instructions, end token), so assembler output
// can be compared with published token vectors.

#include <cstdint>
#include <vector>

#include "shader/ShaderProgram.h"

std::vector<std::uint32_t> EncodeShaderTokens(const ShaderProgram& program);
