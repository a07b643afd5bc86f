/*
 * Builds the four-vertex quad in a local buffer and hands it to the caller only once it is filled,
 * so a failure at any step leaves the caller with an empty pointer.
 */
#include "ui/PanelQuad.h"

#include <cstring>

#include "platform/Device.h"

bool BuildPanelQuad(Device& device, float left, float top, float right, float bottom, float opacity,
                    std::unique_ptr<VertexBuffer>& out) {
    // Releases any earlier buffer before the new one is requested.
    out.reset();
    std::unique_ptr<VertexBuffer> buffer;
    if (Failed(device.CreateVertexBuffer(kPanelVertexCount * sizeof(ColoredVertex),
                                         Usage::WriteOnly, Fvf::ColoredVertex, Pool::Default,
                                         buffer)) ||
        buffer == nullptr) {
        return false;
    }
    const std::uint32_t color = PackArgb(0.0f, 0.0f, 0.0f, opacity);
    // In this order the strip's two triangles share the diagonal from bottom right to top left.
    const ColoredVertex quad[kPanelVertexCount] = {
        {left, bottom, 0.0f, color},
        {right, bottom, 0.0f, color},
        {left, top, 0.0f, color},
        {right, top, 0.0f, color},
    };
    std::uint8_t* data = nullptr;
    if (Failed(buffer->Lock(0, 0, &data, 0)) || data == nullptr) {
        return false;
    }
    std::memcpy(data, quad, sizeof quad);
    buffer->Unlock();
    out = std::move(buffer);
    return true;
}
