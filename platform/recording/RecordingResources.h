/*
 * Pairs each resource object with a record it does not own: the object holds the index and the
 * lock state, the record holds the sizes, format and bytes. Each object also shares ownership of a
 * RecordingLink, through which it reaches the log, so the link lasts at least as long as the
 * object.
 */
#pragma once

// The buffers, textures and surfaces of RecordingDevice. Their memory lives in
// the device's records, so tests can read what was written after the owner is gone.

#include <cstdint>
#include <memory>

#include "platform/recording/RecordingLog.h"

class RecordingVertexBuffer final : public VertexBuffer {
  public:
    RecordingVertexBuffer(std::shared_ptr<RecordingLink> shared, RecordedBuffer* record, int index)
        : shared_(std::move(shared)), record_(record), index_(index) {}
    ~RecordingVertexBuffer() override;

    Result Lock(std::uint32_t offset, std::uint32_t size, std::uint8_t** data,
                std::uint32_t flags) override;
    Result Unlock() override;
    std::uint32_t Length() const override { return record_->length; }
    std::uint32_t FvfCode() const override { return record_->fvf; }
    int Index() const { return index_; }
    bool Locked() const { return locked_; }
    const RecordingLink* Owner() const { return shared_.get(); }

  private:
    std::shared_ptr<RecordingLink> shared_;
    // Must outlive this object: the accessors read through it without a null test, and the
    // destructor writes to it.
    RecordedBuffer* record_;
    int index_;
    bool locked_ = false;
};

class RecordingTexture final : public Texture {
  public:
    RecordingTexture(std::shared_ptr<RecordingLink> shared, RecordedTexture* record, int index)
        : shared_(std::move(shared)), record_(record), index_(index) {}
    ~RecordingTexture() override;

    std::uint32_t LevelCount() const override { return record_->levels; }
    Result GetLevelDesc(std::uint32_t level, SurfaceDesc& desc) const override;
    Result LockRect(std::uint32_t level, LockedRect& rect, std::uint32_t flags) override;
    Result UnlockRect(std::uint32_t level) override;
    int Index() const { return index_; }
    const RecordingLink* Owner() const { return shared_.get(); }

  private:
    std::shared_ptr<RecordingLink> shared_;
    RecordedTexture* record_;
    int index_;
    // The level now locked, or -1 for none, since 0 is a real level. One number is enough because
    // only one level can be locked at a time.
    int lockedLevel_ = -1;
};
