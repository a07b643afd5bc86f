#pragma once

// The backend of the recording device: it draws nothing. Buffers and textures
// keep their bytes in the log's records, surfaces read a picture the test
// chose, and the creations fail when the log says so.

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>

#include "platform/DeviceBackend.h"
#include "platform/recording/RecordingLog.h"

class RecordingBackend final : public DeviceBackend {
  public:
    using PixelSource = std::function<std::uint32_t(std::uint32_t x, std::uint32_t y)>;

    explicit RecordingBackend(std::shared_ptr<RecordingLink> link) : link_(std::move(link)) {}

    void SetDisplayMode(const DisplayMode& mode) { displayMode_ = mode; }
    void SetFrontBuffer(PixelSource pixel) { frontBuffer_ = std::move(pixel); }
    const RecordingLink* Link() const { return link_.get(); }
    // Pipelines seen while preparing, and draws in frames whose pipeline was not among them.
    std::size_t PreparedPipelines() const { return prepared_.size(); }
    std::uint32_t UnpreparedDraws() const { return unpreparedDraws_; }

    DisplayMode Display() const override { return displayMode_; }
    Result CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf,
                              Pool pool, std::unique_ptr<VertexBuffer>& out) override;
    Result CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                         std::uint32_t usage, Format format, Pool pool,
                         std::unique_ptr<Texture>& out) override;
    Result CreateImageSurface(std::uint32_t width, std::uint32_t height, Format format,
                              std::unique_ptr<Surface>& out) override;
    Result ReadFrontBuffer(Surface& destination) override;
    Result CreateVertexShader(std::uint32_t handle, const VertexDeclaration& declaration,
                              const ShaderProgram& program) override;
    Result CreatePixelShader(std::uint32_t handle, const ShaderProgram& program) override;
    void DeleteShader(std::uint32_t /*handle*/) override {}
    Result PrepareDraw(const DrawCall& draw) override {
        prepared_.insert(draw.key);
        return kOk;
    }
    Result Draw(const DrawCall& draw) override {
        if (prepared_.find(draw.key) == prepared_.end()) {
            ++unpreparedDraws_;
        }
        return kOk;
    }
    Result Clear(std::uint32_t /*flags*/, std::uint32_t /*color*/, float /*z*/) override {
        return kOk;
    }
    Result Present() override { return kOk; }

  private:
    RecordingLog& Log() const { return *link_->log; }

    std::shared_ptr<RecordingLink> link_;
    DisplayMode displayMode_{800, 600, Format::X8R8G8B8};
    PixelSource frontBuffer_;
    std::unordered_set<PipelineKey, PipelineKeyHash> prepared_;
    std::uint32_t unpreparedDraws_ = 0;
};
