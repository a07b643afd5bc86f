#pragma once

// Stand-in for the D3DX shader assembler: assembles shader 1.x assembly text
// from a file or from memory into a program the device can create shaders
// from.

#include <memory>
#include <string>
#include <string_view>

#include "platform/Device.h"
#include "shader/ShaderProgram.h"

// File that cannot be opened or read: failure, `compiled` empty, no error
// text. Assembly errors: failure, `compiled` empty, the assembler's messages
// ("path(line): error: ...") in *errors when `errors` is given.
Result AssembleShaderFromFile(const char* path, std::unique_ptr<ShaderProgram>& compiled,
                              std::string* errors);

// The same for text in memory; `name` stands for the file name in messages.
Result AssembleShaderFromText(std::string_view text, const char* name,
                              std::unique_ptr<ShaderProgram>& compiled, std::string* errors);
