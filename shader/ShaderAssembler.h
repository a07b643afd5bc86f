#pragma once

// The shader assembler: Direct3D 8 vertex shader 1.0/1.1 and pixel shader
// 1.0-1.3 assembly text in, an assembled ShaderProgram or error text out.

#include <string>
#include <string_view>

#include "shader/ShaderProgram.h"

struct AssembleOptions {
    // Check only syntax and register ranges, not the rules of the shader
    // model (reads before writes, oPos and r0 written, instruction limits,
    // pixel shader masks, swizzles and ordering).
    bool skipValidation = false;
};

// `fileName` is used in the messages: "file(line): error: text", one per
// line. Returns false (with at least one message) when the text is refused;
// `program` is then left empty.
bool AssembleShader(std::string_view text, std::string_view fileName, ShaderProgram& program,
                    std::string& errors, const AssembleOptions& options = {});
