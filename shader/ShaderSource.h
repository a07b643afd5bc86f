#pragma once

// First stage of the assembler: the text split into logical lines with
// comments (';', '//', '/* */') removed, '\'-continued lines joined and the
// small C preprocessor subset shader files use applied (#define, #undef,
// #line). Every line keeps the number it had in the file for messages.

#include <string>
#include <string_view>
#include <vector>

#include "shader/ShaderDiagnostics.h"

struct SourceLine {
    int line = 0;
    std::string text; // trimmed, never empty
};

std::vector<SourceLine> PrepareShaderSource(std::string_view text, ShaderDiagnostics& diagnostics);
