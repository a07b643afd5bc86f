#include "platform/D3dxTexture.h"

#include <cstring>
#include <new>
#include <string>

#include "image/BgraPicture.h"

namespace {

// A level being built: B, G, R, A bytes, top row first, packed.
struct Level {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::unique_ptr<std::uint8_t[]> pixels;
};

bool MakeLevel(std::uint32_t width, std::uint32_t height, Level& level) {
    level.width = width;
    level.height = height;
    level.pixels.reset(new (std::nothrow) std::uint8_t[std::size_t{width} * height * 4]);
    return level.pixels != nullptr;
}

// Each target texel covers a block of source texels: their average (box) or
// the first of them (point). Blocks never come out empty: enlarging repeats.
bool Resample(const Level& source, std::uint32_t width, std::uint32_t height, bool box,
              Level& out) {
    if (!MakeLevel(width, height, out)) {
        return false;
    }
    const auto span = [](std::uint32_t i, std::uint32_t from, std::uint32_t to, std::uint32_t& a,
                         std::uint32_t& b) {
        a = static_cast<std::uint32_t>(std::uint64_t{i} * from / to);
        b = static_cast<std::uint32_t>(std::uint64_t{i + 1} * from / to);
        if (b <= a) {
            b = a + 1;
        }
    };
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint32_t y0 = 0;
        std::uint32_t y1 = 0;
        span(y, source.height, height, y0, y1);
        if (!box) {
            y1 = y0 + 1;
        }
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint32_t x0 = 0;
            std::uint32_t x1 = 0;
            span(x, source.width, width, x0, x1);
            if (!box) {
                x1 = x0 + 1;
            }
            std::uint32_t sum[4] = {};
            for (std::uint32_t sy = y0; sy < y1; ++sy) {
                const std::uint8_t* p =
                    source.pixels.get() + (std::size_t{sy} * source.width + x0) * 4;
                for (std::uint32_t sx = x0; sx < x1; ++sx, p += 4) {
                    for (int c = 0; c < 4; ++c) {
                        sum[c] += p[c];
                    }
                }
            }
            const std::uint32_t count = (y1 - y0) * (x1 - x0);
            std::uint8_t* o = out.pixels.get() + (std::size_t{y} * width + x) * 4;
            for (int c = 0; c < 4; ++c) {
                o[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
            }
        }
    }
    return true;
}

// Texels exactly equal to the key (as A8R8G8B8) become transparent black.
void ApplyColorKey(Level& level, std::uint32_t colorKey) {
    if (colorKey == 0) {
        return;
    }
    const std::uint8_t key[4] = {
        static_cast<std::uint8_t>(colorKey), static_cast<std::uint8_t>(colorKey >> 8),
        static_cast<std::uint8_t>(colorKey >> 16), static_cast<std::uint8_t>(colorKey >> 24)};
    std::uint8_t* p = level.pixels.get();
    for (std::size_t i = 0, n = std::size_t{level.width} * level.height; i < n; ++i, p += 4) {
        if (std::memcmp(p, key, 4) == 0) {
            std::memset(p, 0, 4);
        }
    }
}

// The texel values a texture of this format can hold.
void Store(const std::uint8_t* in, std::uint8_t* out, std::size_t count, Format format) {
    for (std::size_t i = 0; i < count; ++i, in += 4, out += 4) {
        switch (format) {
        case Format::A8R8G8B8:
            std::memcpy(out, in, 4);
            break;
        default: // no alpha channel
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = 255;
            break;
        }
    }
}

Result Upload(Texture& texture, std::uint32_t levelIndex, const Level& level, Format format) {
    LockedRect rect;
    if (Failed(texture.LockRect(levelIndex, rect, 0)) || rect.bits == nullptr) {
        return kFail;
    }
    const std::size_t rowBytes = std::size_t{level.width} * 4;
    if (rect.pitch < static_cast<std::int32_t>(rowBytes)) {
        texture.UnlockRect(levelIndex);
        return kFail;
    }
    for (std::uint32_t y = 0; y < level.height; ++y) {
        Store(level.pixels.get() + rowBytes * y,
              static_cast<std::uint8_t*>(rect.bits) + static_cast<std::size_t>(rect.pitch) * y,
              level.width, format);
    }
    return texture.UnlockRect(levelIndex);
}

Result CreateFromPicture(Device& device, BgraPicture& picture, std::uint32_t width,
                         std::uint32_t height, std::uint32_t mipLevels, std::uint32_t usage,
                         Format format, Pool pool, std::uint32_t filter, std::uint32_t mipFilter,
                         std::uint32_t colorKey, std::unique_ptr<Texture>& out) {
    if (format == Format::Unknown) {
        format = picture.hasAlpha ? Format::A8R8G8B8 : Format::R8G8B8;
    }
    if (format != Format::R8G8B8 && format != Format::X8R8G8B8 && format != Format::A8R8G8B8) {
        return kInvalidCall;
    }
    Level source;
    source.width = static_cast<std::uint32_t>(picture.width);
    source.height = static_cast<std::uint32_t>(picture.height);
    source.pixels = std::move(picture.pixels);
    ApplyColorKey(source, colorKey);

    const auto own = [](std::uint32_t asked, std::uint32_t size) {
        return asked == 0 || asked == kD3dxDefault ? size : asked;
    };
    const std::uint32_t w = own(width, source.width);
    const std::uint32_t h = own(height, source.height);
    Level top;
    if (w == source.width && h == source.height) {
        top = std::move(source);
    } else if (!Resample(source, w, h, (filter & 0xFF) >= kD3dxFilterLinear, top)) {
        return kOutOfMemory;
    }

    const std::uint32_t levels = mipLevels == kD3dxDefault ? 0 : mipLevels;
    std::unique_ptr<Texture> texture;
    const Result created = device.CreateTexture(w, h, levels, usage, format, pool, texture);
    if (Failed(created) || !texture) {
        return Failed(created) ? created : kFail;
    }
    const bool boxMips = (mipFilter & 0xFF) >= kD3dxFilterLinear;
    Level current = std::move(top);
    for (std::uint32_t i = 0; i < texture->LevelCount(); ++i) {
        SurfaceDesc desc;
        if (Failed(texture->GetLevelDesc(i, desc))) {
            return kFail;
        }
        if (desc.width != current.width || desc.height != current.height) {
            Level next;
            if (!Resample(current, desc.width, desc.height, boxMips, next)) {
                return kOutOfMemory;
            }
            current = std::move(next);
        }
        const Result uploaded = Upload(*texture, i, current, format);
        if (Failed(uploaded)) {
            return uploaded;
        }
    }
    out = std::move(texture);
    return kOk;
}

} // namespace

Result CreateTextureFromFileEx(Device& device, const char* path, std::uint32_t width,
                               std::uint32_t height, std::uint32_t mipLevels, std::uint32_t usage,
                               Format format, Pool pool, std::uint32_t filter,
                               std::uint32_t mipFilter, std::uint32_t colorKey,
                               std::unique_ptr<Texture>& out) {
    out.reset();
    if (path == nullptr) {
        return kInvalidCall;
    }
    BgraPicture picture;
    if (!DecodePictureFile(path, picture)) {
        return kFail;
    }
    return CreateFromPicture(device, picture, width, height, mipLevels, usage, format, pool, filter,
                             mipFilter, colorKey, out);
}

Result CreateTextureFromFileInMemoryEx(Device& device, const void* data, std::size_t length,
                                       std::uint32_t width, std::uint32_t height,
                                       std::uint32_t mipLevels, std::uint32_t usage, Format format,
                                       Pool pool, std::uint32_t filter, std::uint32_t mipFilter,
                                       std::uint32_t colorKey, std::unique_ptr<Texture>& out) {
    out.reset();
    BgraPicture picture;
    if (data == nullptr || !DecodeBmpMemory(data, length, picture)) {
        return kFail;
    }
    return CreateFromPicture(device, picture, width, height, mipLevels, usage, format, pool, filter,
                             mipFilter, colorKey, out);
}
