/*
 * Builds the offscreen framebuffers that frames are drawn into, blits the finished one to the
 * window and reads the last shown one back. Create must succeed before the other methods are of
 * use; FollowWindow runs it again when the window's size changes, which discards the contents of
 * both colour targets. The index back_ links the methods: drawing goes to back_, and ReadPresented
 * takes the other. Present and ReadPresented change the framebuffer bindings and end by binding
 * the back buffer again.
 */
#include "platform/gl/FrameTargets.h"

#include <algorithm>
#include <vector>

#include "platform/FrameSize.h"
#include "platform/PresentClock.h"

namespace {
GLuint NewRenderbuffer(GLenum format, std::uint32_t width, std::uint32_t height) {
    GLuint name = 0;
    glGenRenderbuffers(1, &name);
    glBindRenderbuffer(GL_RENDERBUFFER, name);
    glRenderbufferStorage(GL_RENDERBUFFER, format, static_cast<GLsizei>(width),
                          static_cast<GLsizei>(height));
    return name;
}

// Leaves the new framebuffer bound, which Complete and the clears in Create rely on. A depth name
// of 0 gives a framebuffer with colour only.
GLuint NewFramebuffer(GLuint color, GLuint depth) {
    GLuint name = 0;
    glGenFramebuffers(1, &name);
    glBindFramebuffer(GL_FRAMEBUFFER, name);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    if (depth != 0) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    return name;
}

bool Complete() {
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}
} // namespace

bool FrameTargets::Create(std::uint32_t width, std::uint32_t height, Format colorFormat,
                          Format depthFormat) {
    width_ = width;
    height_ = height;
    colorFormat_ = colorFormat;
    depthFormat_ = depthFormat;
    depthBits_ = depthFormat == Format::D16 ? 16 : 24;
    depth_.Reset(NewRenderbuffer(depthBits_ == 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24,
                                 width, height));
    // Without an alpha channel destination alpha reads as 1, as on an
    // X8R8G8B8 back buffer; RGBA8 is the fallback where RGB8 cannot be drawn to.
    const GLenum wanted = colorFormat == Format::R5G6B5 ? GL_RGB565 : GL_RGB8;
    for (int i = 0; i < 2; ++i) {
        colors_[i].Reset(NewRenderbuffer(wanted, width, height));
        framebuffers_[i].Reset(NewFramebuffer(colors_[i].Get(), depth_.Get()));
        if (!Complete()) {
            colors_[i].Reset(NewRenderbuffer(GL_RGBA8, width, height));
            framebuffers_[i].Reset(NewFramebuffer(colors_[i].Get(), depth_.Get()));
            if (!Complete()) {
                return false;
            }
        }
        // Cleared without touching the clear values, which the device keeps.
        const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        const GLfloat farthest = 1.0f;
        // glClearBufferfv obeys the depth mask, so depth writes must be on here. The mask stays on
        // afterwards, and the caller has to put its own value back.
        glDepthMask(GL_TRUE);
        glClearBufferfv(GL_COLOR, 0, black);
        glClearBufferfv(GL_DEPTH, 0, &farthest);
    }
    back_ = 0;
    BindBackBuffer();
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    return true;
}

void FrameTargets::BindBackBuffer() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers_[back_].Get());
}

bool FrameTargets::FollowWindow(SDL_Window* window) {
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    // A copy taken before Create runs: Create overwrites width_ and height_, and the second
    // attempt below needs the old size.
    const FrameSize current{width_, height_};
    const FrameSize wanted = FrameSizeAtBegin(drawableWidth, drawableHeight, current);
    if (wanted == current) {
        return true;
    }
    return Create(wanted.width, wanted.height, colorFormat_, depthFormat_) ||
           Create(current.width, current.height, colorFormat_, depthFormat_);
}

void FrameTargets::Present(SDL_Window* window) {
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    // The back buffer is bound for reading already (BindBackBuffer binds both).
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // At equal sizes nearest filtering copies each pixel exactly; a 1280x720 frame on a 2560x1440
    // window is stretched with linear filtering instead.
    const bool sameSize =
        drawableWidth == static_cast<int>(width_) && drawableHeight == static_cast<int>(height_);
    glBlitFramebuffer(0, 0, static_cast<GLint>(width_), static_cast<GLint>(height_), 0, 0,
                      drawableWidth, drawableHeight, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    StampPresent();
    SDL_GL_SwapWindow(window);
    // Turns 0 into 1 and 1 into 0, so the frame just shown is found at back_ ^ 1 until the next
    // Present.
    back_ ^= 1;
    BindBackBuffer();
}

// The caller provides at least width * height * 4 bytes. After the targets were made again this
// yields black until the next Present.
void FrameTargets::ReadPresented(std::uint8_t* pixels) {
    const std::uint32_t width = width_;
    const std::uint32_t height = height_;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers_[back_ ^ 1].Get());
    // Rows are packed at GL's default alignment of 4, which nothing changes.
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_BGRA,
                 GL_UNSIGNED_BYTE, pixels);
    // GL's first row is the bottom one.
    const std::size_t pitch = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> row(pitch);
    // Each step swaps two rows, so half the height is enough: of 5 rows, 0 swaps with 4 and 1 with
    // 3, while row 2 stays in place.
    for (std::uint32_t y = 0; y < height / 2; ++y) {
        std::uint8_t* top = pixels + pitch * y;
        std::uint8_t* bottom = pixels + pitch * (height - 1 - y);
        std::copy(top, top + pitch, row.data());
        std::copy(bottom, bottom + pitch, top);
        std::copy(row.data(), row.data() + pitch, bottom);
    }
    for (std::size_t i = 3; i < pitch * height; i += 4) {
        pixels[i] = 255;
    }
    BindBackBuffer();
}
