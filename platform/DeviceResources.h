#pragma once

// The buffers and textures the front end hands out: each wraps the backend's
// own object, forwards every call to it, and tells the front end when it goes
// away so that no binding (and no prepare-mode snapshot) outlives it.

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
