/*
 * Moves whole mip levels between CPU memory and a GL texture, binding it through the device's
 * caches before each transfer. The link tells whether the device still exists.
 */
#include "platform/gl/GlTexture.h"

#include "platform/gl/GlDeviceLink.h"

GlTexture::GlTexture(std::shared_ptr<GlDeviceLink> link, GlTextureName texture, std::uint32_t width,
                     std::uint32_t height, std::uint32_t levels, Format format)
    : HostTexture(width, height, levels, format), link_(std::move(link)),
      texture_(std::move(texture)) {}

GlTexture::~GlTexture() {
    if (link_->device == nullptr) {
        texture_.Abandon();
        return;
    }
    // The name itself is deleted after this body, when texture_ is destroyed, so the device lets
    // go of it first.
    link_->device->ForgetTexture(this);
}

void GlTexture::Bind() {
    link_->device->MakeCurrent();
    link_->device->BindTextureForTransfer(texture_.Get());
}

bool GlTexture::ReadLevel(std::uint32_t level, std::uint8_t* pixels) {
    Bind();
    // Rows at GL's default alignment of 4 (nothing changes it).
    glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    return true;
}

// `pixels` holds the full level, 4 bytes per pixel in B, G, R, A order; a 3-pixel row takes 12
// bytes, so alignment adds no padding.
bool GlTexture::WriteLevel(std::uint32_t level, const std::uint8_t* pixels) {
    Bind();
    glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0,
                    static_cast<GLsizei>(LevelWidth(level)),
                    static_cast<GLsizei>(LevelHeight(level)), GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    return true;
}
