/*
 * Wraps a GL name in a move-only handle whose delete function is a template argument, so each kind
 * of object is a distinct type and the handle stores just the number. Zero means empty and is
 * never passed to the delete function. Deleting needs the owning context to be current; once that
 * context is gone, Abandon must come before destruction.
 */
#pragma once

// Owners of OpenGL object names: each deletes its name once, on destruction.

#include <epoxy/gl.h>

#include <utility>

template <void (*Delete)(GLuint)> class GlName {
  public:
    GlName() = default;
    explicit GlName(GLuint name) : name_(name) {}
    ~GlName() { Reset(); }
    GlName(GlName&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
    GlName& operator=(GlName&& other) noexcept {
        // Without this test a self-move would delete the name and leave the handle empty.
        if (this != &other) {
            Reset();
            name_ = std::exchange(other.name_, 0);
        }
        return *this;
    }
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;

    GLuint Get() const { return name_; }
    explicit operator bool() const { return name_ != 0; }
    // Takes ownership of `name`. Passing the name already held would delete it and keep a dead
    // number.
    void Reset(GLuint name = 0) {
        if (name_ != 0) {
            Delete(name_);
        }
        name_ = name;
    }
    // Gives up ownership without deleting (the context is already gone).
    void Abandon() { name_ = 0; }

  private:
    GLuint name_ = 0;
};

namespace gldelete {
inline void Buffer(GLuint n) {
    glDeleteBuffers(1, &n);
}
inline void Texture(GLuint n) {
    glDeleteTextures(1, &n);
}
inline void VertexArray(GLuint n) {
    glDeleteVertexArrays(1, &n);
}
inline void Framebuffer(GLuint n) {
    glDeleteFramebuffers(1, &n);
}
inline void Renderbuffer(GLuint n) {
    glDeleteRenderbuffers(1, &n);
}
inline void Sampler(GLuint n) {
    glDeleteSamplers(1, &n);
}
inline void Program(GLuint n) {
    glDeleteProgram(n);
}
// GL keeps a deleted shader alive while it is still attached to a program.
inline void Shader(GLuint n) {
    glDeleteShader(n);
}
} // namespace gldelete

using GlBuffer = GlName<gldelete::Buffer>;
using GlTextureName = GlName<gldelete::Texture>;
using GlVertexArray = GlName<gldelete::VertexArray>;
using GlFramebuffer = GlName<gldelete::Framebuffer>;
using GlRenderbuffer = GlName<gldelete::Renderbuffer>;
using GlSampler = GlName<gldelete::Sampler>;
using GlProgram = GlName<gldelete::Program>;
using GlShader = GlName<gldelete::Shader>;
