/*
 * Answers both translation requests with false: glsl is emptied, so no text of an earlier call
 * remains, and error tells a program of the wrong kind from one of the right kind.
 */
#include "platform/shader/ShaderTranslate.h"

// First cut: the real translation follows in the next commits.
bool TranslateVertexShader(const ShaderProgram& program, std::string& glsl, std::string& error) {
    glsl.clear();
    error = program.kind == ShaderKind::Vertex ? "vertex shader translation not available yet"
                                               : "not a vertex shader";
    return false;
}

bool TranslatePixelShader(const ShaderProgram& program, std::string& glsl, std::string& error) {
    glsl.clear();
    error = program.kind == ShaderKind::Pixel ? "pixel shader translation not available yet"
                                              : "not a pixel shader";
    return false;
}
