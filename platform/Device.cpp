#include "platform/Device.h"

namespace {
// Bits the device understands; any other bit makes a code undrawable.
constexpr std::uint32_t kKnownBits =
    Fvf::Xyz | Fvf::Normal | Fvf::Diffuse | Fvf::Specular | Fvf::TexCountMask | 0xFFFF0000u;
constexpr std::uint32_t kMaxTexSets = 8;

std::uint32_t TexCoordFloats(std::uint32_t fvf, std::uint32_t set) {
    switch ((fvf >> (set * 2 + 16)) & 3u) {
    case 0:
        return 2;
    case 1:
        return 3;
    case 2:
        return 4;
    default:
        return 1;
    }
}

std::uint32_t ChannelByte(float value) {
    // Out-of-range values saturate instead of wrapping into other channels.
    if (!(value > 0.0f)) {
        return 0;
    }
    if (value >= 1.0f) {
        return 255;
    }
    return static_cast<std::uint32_t>(value * 255.0f);
}
} // namespace

std::uint32_t FvfStride(std::uint32_t fvf) {
    if ((fvf & ~kKnownBits) != 0 || (fvf & 0x00Eu) != Fvf::Xyz) {
        return 0;
    }
    const std::uint32_t sets = (fvf & Fvf::TexCountMask) >> Fvf::TexCountShift;
    if (sets > kMaxTexSets) {
        return 0;
    }
    // Size codes of sets that do not exist must be zero.
    const std::uint32_t usedSizeBits = sets >= 8 ? 0xFFFF0000u : ((1u << (sets * 2)) - 1u) << 16;
    if ((fvf & 0xFFFF0000u & ~usedSizeBits) != 0) {
        return 0;
    }
    std::uint32_t bytes = 12;
    if (fvf & Fvf::Normal) {
        bytes += 12;
    }
    if (fvf & Fvf::Diffuse) {
        bytes += 4;
    }
    if (fvf & Fvf::Specular) {
        bytes += 4;
    }
    for (std::uint32_t set = 0; set < sets; ++set) {
        bytes += 4 * TexCoordFloats(fvf, set);
    }
    return bytes;
}

std::uint32_t PackArgb(float r, float g, float b, float a) {
    return (ChannelByte(a) << 24) | (ChannelByte(r) << 16) | (ChannelByte(g) << 8) | ChannelByte(b);
}
