/*
 * Turns GLSL text into shader and program names, reporting failure as an empty handle plus the
 * driver's log. A context must be current for both functions.
 */
#include "platform/gl/GlslCompile.h"

GlShader CompileGlslStage(GLenum stage, std::string_view source, std::string& error) {
    GlShader shader(glCreateShader(stage));
    const char* text = source.data();
    const auto length = static_cast<GLint>(source.size());
    // The length is passed because a string_view need not end in a zero byte.
    glShaderSource(shader.Get(), 1, &text, &length);
    glCompileShader(shader.Get());
    GLint ok = GL_FALSE;
    glGetShaderiv(shader.Get(), GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader.Get(), GL_INFO_LOG_LENGTH, &length);
        // GL's log length counts the terminating zero; sizing to at least 1 keeps data() writable
        // and `error` non-empty even without a log.
        error.assign(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetShaderInfoLog(shader.Get(), length, nullptr, error.data());
        shader.Reset();
    }
    return shader;
}

GlProgram LinkGlslProgram(GLuint vertex, GLuint fragment, bool retrievable, std::string& error) {
    GlProgram program(glCreateProgram());
    // The hint takes effect at the next link, so it must be set before glLinkProgram.
    if (retrievable) {
        glProgramParameteri(program.Get(), GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    }
    glAttachShader(program.Get(), vertex);
    glAttachShader(program.Get(), fragment);
    glLinkProgram(program.Get());
    // Detached whether or not the link worked: a linked program no longer needs its stages, and
    // the caller may then delete or reuse them.
    glDetachShader(program.Get(), vertex);
    glDetachShader(program.Get(), fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program.Get(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program.Get(), GL_INFO_LOG_LENGTH, &length);
        error.assign(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(program.Get(), length, nullptr, error.data());
        program.Reset();
    }
    return program;
}
