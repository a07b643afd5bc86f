/*
 * Copies the window's pixels into pixel-pack buffers and later out to main memory. Create must run
 * first; after that Start queues a read into one buffer, and Finish with the same index collects
 * it. ReadBindings lets each call change the OpenGL bindings and leave them as found.
 */
#include "PixelReadback.h"

#include <cstring>

namespace {

// Restores the read framebuffer and pixel-pack buffer the device had bound.
class ReadBindings {
  public:
    ReadBindings() {
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &framebuffer_);
        glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &buffer_);
    }
    ~ReadBindings() {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(framebuffer_));
        glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(buffer_));
    }
    ReadBindings(const ReadBindings&) = delete;
    ReadBindings& operator=(const ReadBindings&) = delete;

  private:
    GLint framebuffer_ = 0;
    GLint buffer_ = 0;
};

} // namespace

PixelReadback::~PixelReadback() {
    // One glGenBuffers call makes both names, so the first stands for the pair.
    if (buffers_[0] != 0) {
        glDeleteBuffers(2, buffers_);
    }
}

bool PixelReadback::Create(int width, int height) {
    width_ = width;
    height_ = height;
    ReadBindings keep;
    glGenBuffers(2, buffers_);
    for (GLuint buffer : buffers_) {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
        glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(FrameBytes()), nullptr,
                     GL_STREAM_READ);
    }
    return glGetError() == GL_NO_ERROR && buffers_[0] != 0 && buffers_[1] != 0;
}

void PixelReadback::Start(int index) {
    ReadBindings keep;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffers_[index]);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // With a pack buffer bound, the null pointer means offset 0 in that buffer, so the call can
    // return before the pixels arrive.
    glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
}

bool PixelReadback::Finish(int index, std::uint8_t* pixels) {
    ReadBindings keep;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffers_[index]);
    // Mapping waits if the read is still under way.
    const void* mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0,
                                          static_cast<GLsizeiptr>(FrameBytes()), GL_MAP_READ_BIT);
    if (mapped == nullptr) {
        return false;
    }
    std::memcpy(pixels, mapped, FrameBytes());
    // A false unmap means the buffer's contents were lost, so the copied pixels don't count.
    return glUnmapBuffer(GL_PIXEL_PACK_BUFFER) == GL_TRUE;
}
