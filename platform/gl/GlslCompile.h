#pragma once

#include <epoxy/gl.h>

#include <string>
#include <string_view>

#include "platform/gl/GlObjects.h"

// Compiles one shader stage; on failure the name is empty and `error` holds the log.
GlShader CompileGlslStage(GLenum stage, std::string_view source, std::string& error);
// Links a vertex and a fragment stage; on failure the name is empty.
// `retrievable`: the driver keeps the binary for glGetProgramBinary.
GlProgram LinkGlslProgram(GLuint vertex, GLuint fragment, bool retrievable, std::string& error);
