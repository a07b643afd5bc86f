/*
 * Turns shader assembly into GLSL, links it with a small helper stage, draws a quad covering an
 * 8x8 float target and reads back one pixel. The constructor leaves the framebuffer, viewport and
 * vertex array bound, and every later draw relies on those bindings, so Ok() must be true before a
 * run and other code must not change them in between. A run makes its program current, uploads
 * uniforms and inputs, then hands over to Draw. Assembling, translating, linking and drawing can
 * each end a run early, with false and a message.
 */
#include "tests/shader/ShaderRender.h"

#include <epoxy/gl.h>

#include <vector>

#include "shader/GlslInterface.h"
#include "shader/ShaderAssembler.h"
#include "shader/ShaderTranslate.h"

namespace {

constexpr int kSize = 8;

// Owns one GL shader name. Copying is disabled because two owners would delete the same name. The
// context must be current both when it is created and when it is destroyed.
class ShaderObject {
  public:
    explicit ShaderObject(GLenum type) : id_(glCreateShader(type)) {}
    ~ShaderObject() { glDeleteShader(id_); }
    ShaderObject(const ShaderObject&) = delete;
    ShaderObject& operator=(const ShaderObject&) = delete;
    GLuint id() const { return id_; }

  private:
    GLuint id_;
};

class ProgramObject {
  public:
    ProgramObject() : id_(glCreateProgram()) {}
    ~ProgramObject() { glDeleteProgram(id_); }
    ProgramObject(const ProgramObject&) = delete;
    ProgramObject& operator=(const ProgramObject&) = delete;
    GLuint id() const { return id_; }

  private:
    GLuint id_;
};

// On failure the log gets GL's message, cut at 4095 characters, followed by the whole source, so
// generated GLSL can be read beside the error. On success the log is left untouched.
bool Compile(const ShaderObject& shader, const std::string& source, std::string& log) {
    const char* text = source.c_str();
    glShaderSource(shader.id(), 1, &text, nullptr);
    glCompileShader(shader.id());
    GLint ok = 0;
    glGetShaderiv(shader.id(), GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) {
        return true;
    }
    char buffer[4096] = {};
    glGetShaderInfoLog(shader.id(), sizeof buffer, nullptr, buffer);
    log = std::string("compile: ") + buffer + "\n" + source;
    return false;
}

bool LinkInto(const ProgramObject& program, const std::string& vertex, const std::string& fragment,
              std::string& log) {
    // Both shaders are deleted when this function returns. GL only marks an attached shader for
    // deletion, so the program stays usable and the shaders go away along with it.
    ShaderObject vs(GL_VERTEX_SHADER);
    ShaderObject fs(GL_FRAGMENT_SHADER);
    // Stops at the first failure, so the log describes the vertex stage alone if that one does not
    // compile.
    if (!Compile(vs, vertex, log) || !Compile(fs, fragment, log)) {
        return false;
    }
    glAttachShader(program.id(), vs.id());
    glAttachShader(program.id(), fs.id());
    glLinkProgram(program.id());
    GLint ok = 0;
    glGetProgramiv(program.id(), GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) {
        return true;
    }
    char buffer[4096] = {};
    glGetProgramInfoLog(program.id(), sizeof buffer, nullptr, buffer);
    log = std::string("link: ") + buffer;
    return false;
}

// Acts on the current program, so glUseProgram must come first. A uniform the linker dropped as
// unused has location -1 and is skipped. The values are read as one run of 4 * count floats, so
// the pointer must lead to at least count vectors.
void SetVec4Array(GLuint program, const char* name, const Vec4* values, int count) {
    const GLint location = glGetUniformLocation(program, name);
    if (location >= 0) {
        glUniform4fv(location, count, values->data());
    }
}

} // namespace

// The uShow numbers follow the order of VertexRun::Show, with Specular, 3, handled by the last
// else. Reordering the enum would silently show the wrong value.
const char* ShaderRender::ShowFragmentStage() {
    return R"(#version 330 core
in vec4 vDiffuse;
in vec4 vSpecular;
in vec4 vTexCoord[8];
uniform int uShow;
out vec4 fragColor;
void main() {
    if (uShow == 0) fragColor = vTexCoord[0];
    else if (uShow == 1) fragColor = vTexCoord[1];
    else if (uShow == 2) fragColor = vDiffuse;
    else fragColor = vSpecular;
}
)";
}

// Every vertex outputs the same values and w is 1, so interpolation leaves them unchanged and each
// pixel receives exactly what was fed in.
const char* ShaderRender::FeedVertexStage() {
    return R"(#version 330 core
layout(location = 0) in vec4 position;
uniform vec4 uFeedDiffuse;
uniform vec4 uFeedSpecular;
uniform vec4 uFeedCoord[8];
out vec4 vDiffuse;
out vec4 vSpecular;
out vec4 vTexCoord[8];
void main() {
    gl_Position = position;
    vDiffuse = uFeedDiffuse;
    vSpecular = uFeedSpecular;
    vTexCoord = uFeedCoord;
}
)";
}

ShaderRender::ShaderRender() : gl_(kSize, kSize) {
    if (!gl_.Ok()) {
        error_ = gl_.Error();
        return;
    }
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &colorBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA32F, kSize, kSize);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error_ = "float render target not available";
        return;
    }
    glViewport(0, 0, kSize, kSize);
    glGenVertexArrays(1, &vertexArray_);
    // A core profile context cannot draw without a bound vertex array. This one stays bound for
    // the lifetime of the object.
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glGenTextures(4, textures_.data());
    for (GLuint texture : textures_) {
        glBindTexture(GL_TEXTURE_2D, texture);
        // The default minifying filter expects mipmaps, and a texture with only level 0 would then
        // be incomplete and not sample its texel. GL_NEAREST avoids that.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
}

// Without a context no GL call may be made. If only the framebuffer check failed, the names
// created after it are still 0, which the delete calls ignore.
ShaderRender::~ShaderRender() {
    if (!gl_.Ok()) {
        return;
    }
    glDeleteTextures(4, textures_.data());
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteRenderbuffers(1, &colorBuffer_);
    glDeleteFramebuffers(1, &framebuffer_);
}

bool ShaderRender::Link(const std::string& vertex, const std::string& fragment, std::string& log) {
    ProgramObject program;
    return LinkInto(program, vertex, fragment, log);
}

bool ShaderRender::Draw(unsigned program, float quadZ, Vec4& pixel) {
    // Four corners in strip order, each x, y, quadZ, 1. With w at 1, clip space equals normalised
    // device space and the quad fills the viewport.
    const float quad[] = {-1, -1, quadZ, 1, 1, -1, quadZ, 1, -1, 1, quadZ, 1, 1, 1, quadZ, 1};
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    glClearColor(-9.0f, -9.0f, -9.0f, -9.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glUseProgram(0);
    glReadPixels(kSize / 2, kSize / 2, 1, 1, GL_RGBA, GL_FLOAT, pixel.data());
    // Errors stay recorded until they are fetched, so this also catches one raised by the uniform,
    // attribute or texture calls made before Draw.
    return glGetError() == GL_NO_ERROR;
}

bool ShaderRender::RunVertex(const std::string& assembly, const VertexRun& run, Vec4& pixel,
                             std::string& error) {
    ShaderProgram assembled;
    std::string glsl;
    if (!AssembleShader(assembly, "test", assembled, error) ||
        !TranslateVertexShader(assembled, glsl, error)) {
        return false;
    }
    ProgramObject program;
    if (!LinkInto(program, glsl, ShowFragmentStage(), error)) {
        return false;
    }
    glUseProgram(program.id());
    SetVec4Array(program.id(), glsl::kVsConst, run.constants.data(), glsl::kVsConstCount);
    glUniform1i(glGetUniformLocation(program.id(), "uShow"), static_cast<int>(run.show));
    // No array is enabled for these locations, so each holds one constant value for all four
    // vertices. Location 0 comes from the quad buffer, and inputs[0] is therefore ignored.
    for (GLuint i = 1; i < 16; ++i) {
        glVertexAttrib4fv(i, run.inputs[i].data());
    }
    if (!Draw(program.id(), run.quadZ, pixel)) {
        error = "GL error while drawing";
        return false;
    }
    return true;
}

bool ShaderRender::RunPixel(const std::string& assembly, const PixelRun& run, Vec4& pixel,
                            std::string& error) {
    ShaderProgram assembled;
    std::string glsl;
    if (!AssembleShader(assembly, "test", assembled, error) ||
        !TranslatePixelShader(assembled, glsl, error)) {
        return false;
    }
    ProgramObject program;
    if (!LinkInto(program, FeedVertexStage(), glsl, error)) {
        return false;
    }
    glUseProgram(program.id());
    SetVec4Array(program.id(), glsl::kPsConst, run.constants.data(), glsl::kPsConstCount);
    SetVec4Array(program.id(), "uFeedDiffuse", &run.diffuse, 1);
    SetVec4Array(program.id(), "uFeedSpecular", &run.specular, 1);
    SetVec4Array(program.id(), "uFeedCoord", run.texCoords.data(), 8);
    for (int i = 0; i < 4; ++i) {
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, textures_[i]);
        // A single texel gives the same colour for any coordinate. The bytes are normalised, so
        // 255 reads as 1.0 and 128 as about 0.502.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     run.texels[i].data());
        const std::string name = std::string(glsl::kSamplerPrefix) + std::to_string(i);
        // A shader that does not sample stage i has no such active uniform, so the location is -1
        // and only the texture upload matters.
        const GLint location = glGetUniformLocation(program.id(), name.c_str());
        if (location >= 0) {
            glUniform1i(location, i);
        }
    }
    if (!Draw(program.id(), 0.5f, pixel)) {
        error = "GL error while drawing";
        return false;
    }
    return true;
}
