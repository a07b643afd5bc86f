/*
 * Creates resources whose bytes live in the log reached through link_ instead of on a GPU. A
 * creation first asks InjectFailure, so a refused one adds no record and leaves out as it was;
 * otherwise a buffer or texture gets a new record and is handed its address and index.
 * ReadFrontBuffer fills a surface from the chosen picture function. The link's log must be set
 * while these run, because Log() dereferences it.
 */
#include "platform/recording/RecordingBackend.h"

#include <algorithm>

#include "platform/recording/RecordingResources.h"
#include "platform/recording/RecordingSurface.h"

Result RecordingBackend::CreateVertexBuffer(std::uint32_t length, std::uint32_t usage,
                                            std::uint32_t fvf, Pool pool,
                                            std::unique_ptr<VertexBuffer>& out) {
    if (Log().InjectFailure(FailPoint::CreateVertexBuffer)) {
        return kFail;
    }
    // The records sit in a deque, so the address given to the buffer stays valid when later ones
    // are appended. The index is the size minus one, so the first buffer gets 0.
    RecordedBuffer& record = Log().buffers.emplace_back();
    record.length = length;
    record.usage = usage;
    record.fvf = fvf;
    record.pool = pool;
    record.data.assign(length, 0);
    out = std::make_unique<RecordingVertexBuffer>(link_, &record,
                                                  static_cast<int>(Log().buffers.size() - 1));
    return kOk;
}

Result RecordingBackend::CreateTexture(std::uint32_t width, std::uint32_t height,
                                       std::uint32_t levels, std::uint32_t usage, Format format,
                                       Pool pool, std::unique_ptr<Texture>& out) {
    if (Log().InjectFailure(FailPoint::CreateTexture)) {
        return kFail;
    }
    RecordedTexture& record = Log().textures.emplace_back();
    record.width = width;
    record.height = height;
    record.levels = levels;
    record.usage = usage;
    record.format = format;
    record.pool = pool;
    for (std::uint32_t level = 0; level < levels; ++level) {
        // Both sides halve per level but stop at 1, with 4 bytes per pixel whatever the format: 8
        // x 2 with 4 levels gives 64, 16, 8 and 4 bytes.
        record.levelData.emplace_back(static_cast<std::size_t>(std::max(1u, width >> level)) *
                                          std::max(1u, height >> level) * 4,
                                      0);
    }
    out = std::make_unique<RecordingTexture>(link_, &record,
                                             static_cast<int>(Log().textures.size() - 1));
    return kOk;
}

Result RecordingBackend::CreateImageSurface(std::uint32_t width, std::uint32_t height,
                                            Format format, std::unique_ptr<Surface>& out) {
    if (Log().InjectFailure(FailPoint::CreateImageSurface)) {
        return kFail;
    }
    out = std::make_unique<RecordingSurface>(link_, width, height, format);
    return kOk;
}

Result RecordingBackend::ReadFrontBuffer(Surface& destination) {
    // The cast is unchecked, so the destination must be a RecordingSurface.
    auto& surface = static_cast<RecordingSurface&>(destination);
    if (Log().InjectFailure(FailPoint::GetFrontBuffer)) {
        return kFail;
    }
    std::uint8_t* p = surface.Pixels();
    for (std::uint32_t y = 0; y < surface.Height(); ++y) {
        for (std::uint32_t x = 0; x < surface.Width(); ++x, p += 4) {
            // The low byte goes first: 0xFF112233 is stored as 33, 22, 11, FF, which is B, G, R,
            // A.
            const std::uint32_t argb = frontBuffer_ ? frontBuffer_(x, y) : 0xFF000000u;
            p[0] = static_cast<std::uint8_t>(argb);
            p[1] = static_cast<std::uint8_t>(argb >> 8);
            p[2] = static_cast<std::uint8_t>(argb >> 16);
            p[3] = static_cast<std::uint8_t>(argb >> 24);
        }
    }
    return kOk;
}

Result RecordingBackend::CreateVertexShader(std::uint32_t /*handle*/,
                                            const VertexDeclaration& /*declaration*/,
                                            const ShaderProgram& /*program*/) {
    return Log().InjectFailure(FailPoint::CreateVertexShader) ? kFail : kOk;
}

Result RecordingBackend::CreatePixelShader(std::uint32_t /*handle*/,
                                           const ShaderProgram& /*program*/) {
    return Log().InjectFailure(FailPoint::CreatePixelShader) ? kFail : kOk;
}
