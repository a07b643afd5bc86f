#pragma once

// The lexical shape of one assembly statement: an optional co-issue '+', the
// instruction word ("mul_x2_sat") and comma-separated operand texts.

#include <string>
#include <string_view>
#include <vector>

#include "shader/ShaderProgram.h"

struct ShaderStatement {
    bool coissue = false;
    std::string word;                       // lower case
    std::vector<std::string_view> operands; // trimmed; may be empty strings
};

// The views in `operands` point into `text`.
ShaderStatement SplitStatement(std::string_view text);

// "mul_x2_sat" -> "mul" and {"x2", "sat"}.
void SplitInstructionWord(std::string_view word, std::string& base,
                          std::vector<std::string>& modifiers);

// "vs.1.1", "vs_1_1", "ps.1.3", "vs_2_0" ...: the kind and the version parts
// as written; false when the word is no version.
bool ParseVersionWord(const std::string& word, ShaderKind& kind, std::string& major,
                      std::string& minor);

std::string LowerCase(std::string_view s);
std::string_view TrimSpaces(std::string_view s);
