#pragma once

// The buffers, textures and surfaces the front end hands out: each wraps the
// backend's own object and forwards every call to it. Buffers and textures
// tell the front end when they go away so that no binding (and no
// prepare-mode snapshot) outlives them; a surface knows what a read-back
// checks: its device, its size and whether it is locked.

#include <cstdint>
#include <memory>

#include "platform/Device.h"

// The device that made the resources: told when one goes away.
class ResourceOwner {
  public:
    virtual void Forget(const VertexBuffer* buffer) = 0;
    virtual void Forget(const Texture* texture) = 0;

  protected:
    ~ResourceOwner() = default;
};

// Shared by a device and its resources; a resource that outlives its device
// (a caller's mistake) finds `owner` null.
struct DeviceFrontLink {
    ResourceOwner* owner = nullptr;
};

class FrontVertexBuffer final : public VertexBuffer {
  public:
    FrontVertexBuffer(std::shared_ptr<DeviceFrontLink> link, std::unique_ptr<VertexBuffer> backend)
        : link_(std::move(link)), backend_(std::move(backend)), length_(backend_->Length()) {}
    ~FrontVertexBuffer() override;

    Result Lock(std::uint32_t offset, std::uint32_t size, std::uint8_t** data,
                std::uint32_t flags) override;
    Result Unlock() override;
    std::uint32_t Length() const override { return length_; }
    std::uint32_t FvfCode() const override { return backend_->FvfCode(); }

    const DeviceFrontLink* Link() const { return link_.get(); }
    VertexBuffer* Backend() const { return backend_.get(); }
    bool Locked() const { return locked_; }

  private:
    std::shared_ptr<DeviceFrontLink> link_;
    std::unique_ptr<VertexBuffer> backend_;
    std::uint32_t length_;
    bool locked_ = false;
};

class FrontTexture final : public Texture {
  public:
    FrontTexture(std::shared_ptr<DeviceFrontLink> link, std::unique_ptr<Texture> backend)
        : link_(std::move(link)), backend_(std::move(backend)) {}
    ~FrontTexture() override;

    std::uint32_t LevelCount() const override { return backend_->LevelCount(); }
    Result GetLevelDesc(std::uint32_t level, SurfaceDesc& desc) const override {
        return backend_->GetLevelDesc(level, desc);
    }
    Result LockRect(std::uint32_t level, LockedRect& rect, std::uint32_t flags) override {
        return backend_->LockRect(level, rect, flags);
    }
    Result UnlockRect(std::uint32_t level) override { return backend_->UnlockRect(level); }

    const DeviceFrontLink* Link() const { return link_.get(); }
    Texture* Backend() const { return backend_.get(); }

  private:
    std::shared_ptr<DeviceFrontLink> link_;
    std::unique_ptr<Texture> backend_;
};

class FrontSurface final : public Surface {
  public:
    FrontSurface(std::shared_ptr<DeviceFrontLink> link, std::unique_ptr<Surface> backend,
                 std::uint32_t width, std::uint32_t height)
        : link_(std::move(link)), backend_(std::move(backend)), width_(width), height_(height) {}

    Result GetDesc(SurfaceDesc& desc) const override { return backend_->GetDesc(desc); }
    Result LockRect(LockedRect& rect, std::uint32_t flags) override;
    Result UnlockRect() override;

    const DeviceFrontLink* Link() const { return link_.get(); }
    Surface* Backend() const { return backend_.get(); }
    std::uint32_t Width() const { return width_; }
    std::uint32_t Height() const { return height_; }
    bool Locked() const { return locked_; }

  private:
    std::shared_ptr<DeviceFrontLink> link_;
    std::unique_ptr<Surface> backend_;
    std::uint32_t width_;
    std::uint32_t height_;
    bool locked_ = false;
};
