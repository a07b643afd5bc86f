#pragma once

// Translation of an assembled program to GLSL "#version 330 core" following
// the interface of GlslInterface.h, so a translated vertex shader links with
// the device's fixed-function fragment stage or with a translated pixel shader.

#include <string>

#include "shader/ShaderProgram.h"

// Both return false with a one-line reason in `error` when the program cannot
// be expressed (wrong kind, unsupported instruction); `glsl` is then empty.
bool TranslateVertexShader(const ShaderProgram& program, std::string& glsl, std::string& error);
bool TranslatePixelShader(const ShaderProgram& program, std::string& glsl, std::string& error);
