#pragma once

// Helpers shared by the effects tests: a RecordingDevice installed as the
// current device, and typed views of the vertices written into its buffers.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "effects/ColoredTexturedVertex.h"
#include "platform/recording/RecordingDevice.h"
#include "shell/Globals.h"

class RecordingDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override { SetCurrentDevice(&device_); }
    void TearDown() override { SetCurrentDevice(nullptr); }

    // The vertices last written into the buffer made by the index-th
    // CreateVertexBuffer call.
    std::vector<ColoredTexturedVertex> Vertices(std::size_t index) const {
        const RecordedBuffer& buffer = device_.VertexBuffers().at(index);
        std::vector<ColoredTexturedVertex> out(buffer.data.size() / sizeof(ColoredTexturedVertex));
        std::memcpy(out.data(), buffer.data.data(), out.size() * sizeof(ColoredTexturedVertex));
        return out;
    }

    RecordingDevice device_;
};

inline Vector3 Position(const ColoredTexturedVertex& v) {
    return {v.x, v.y, v.z};
}

// Packed ARGB the way the device expects it: each channel trunc(value * 255).
inline std::uint32_t ExpectedArgb(float r, float g, float b, float a) {
    const auto channel = [](float v) { return static_cast<std::uint32_t>(v * 255.0f) & 0xFFu; };
    return channel(a) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
}

inline void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// rnd of the shared generator for a raw draw.
inline float Unit(int raw) {
    return static_cast<float>(raw) / 32767.0f;
}
