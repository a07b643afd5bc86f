#pragma once

// Translation of an assembled program to GLSL following the interface of
// GlslInterface.h ("#version 330 core" for OpenGL, Vulkan GLSL for SPIR-V), so a translated vertex
// shader links with the device's fixed-function fragment stage or with a translated pixel shader.

#include <string>

#include "shader/GlslInterface.h"
#include "shader/ShaderProgram.h"

// Both return false with a one-line reason in `error` when the program cannot
// be expressed (wrong kind, unsupported instruction); `glsl` is then empty.
bool TranslateVertexShader(const ShaderProgram& program, std::string& glsl, std::string& error,
                           glsl::Api api = glsl::Api::OpenGl);
bool TranslatePixelShader(const ShaderProgram& program, std::string& glsl, std::string& error,
                          glsl::Api api = glsl::Api::OpenGl);
