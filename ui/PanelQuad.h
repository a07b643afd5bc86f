#pragma once

// A flat translucent black quad (triangle strip of four position-colour
// vertices) that darkens whatever lies behind text: the help screen's panel
// and, as a unit square scaled by the world matrix, the option menu's box.

#include <cstdint>
#include <memory>

class Device;
class VertexBuffer;

struct ColoredVertex {
    float x;
    float y;
    float z;
    std::uint32_t color; // ARGB
};
static_assert(sizeof(ColoredVertex) == 16);

inline constexpr std::uint32_t kPanelVertexCount = 4;

// Vertex order: (left, bottom), (right, bottom), (left, top), (right, top),
// z = 0, colour black with alpha trunc(opacity * 255). False, with out empty,
// when the buffer cannot be created or filled.
bool BuildPanelQuad(Device& device, float left, float top, float right, float bottom, float opacity,
                    std::unique_ptr<VertexBuffer>& out);
