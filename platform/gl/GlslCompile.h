#pragma once

#include <epoxy/gl.h>

#include <string>

#include "platform/gl/GlObjects.h"

// Compiles one shader stage; on failure the name is empty and `error` holds the log.
GlShader CompileGlslStage(GLenum stage, const std::string& source, std::string& error);
// Links a vertex and a fragment stage; on failure the name is empty.
GlProgram LinkGlslProgram(GLuint vertex, GLuint fragment, std::string& error);
