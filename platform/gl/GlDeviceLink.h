#pragma once

// What the GL resources need of the backend that made them: its context and
// its caches of what GL has bound. An interface, so that the resources and
// the backend do not depend on each other's files.

#include <cstdint>

class GlVertexBuffer;
class GlTexture;
class GlGpuFrameTimer;

class GlContextOwner {
  public:
    // Makes the context current (resources call it before GL work).
    virtual void MakeCurrent() const = 0;
    // Bind for a transfer through the caches of what is bound, so that no
    // call repeats a binding GL has and the next draw restores its own.
    virtual void BindArrayBuffer(std::uint32_t name) = 0;
    virtual void BindTextureForTransfer(std::uint32_t name) = 0;
    // A resource goes away: nothing may stay bound to it.
    virtual void ForgetVertexBuffer(const GlVertexBuffer* buffer) = 0;
    virtual void ForgetTexture(const GlTexture* texture) = 0;
    virtual void ForgetFrameTimer(const GlGpuFrameTimer* timer) = 0;

  protected:
    ~GlContextOwner() = default;
};

// Shared by a backend and the resources it made: a resource that outlives its
// device (a caller's mistake) finds `device` null and only frees memory.
struct GlDeviceLink {
    GlContextOwner* device = nullptr;
};
