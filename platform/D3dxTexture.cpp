/*
 * Turns a decoded picture into a finished mip chain on the CPU, then copies that chain into a
 * device texture. The two creators differ only in how they decode; both pass the picture to
 * PrepareTexture, which keys, scales, filters and lastly settles alpha, and then to UploadTexture,
 * which creates the texture and fills its levels. Levels must be made in order, because each one
 * below the top is filtered from the one before. The caller's texture pointer is cleared first and
 * set only once the last level is uploaded.
 */
#include "platform/D3dxTexture.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "platform/DeviceRules.h"

namespace {

// Allocates without throwing, so running out of memory becomes a false result that the callers can
// turn into kOutOfMemory. The pixels start uninitialised and the resamplers write them all.
bool MakeLevel(std::uint32_t width, std::uint32_t height, TextureLevel& level) {
    level.width = width;
    level.height = height;
    level.pixels.reset(new (std::nothrow) std::uint8_t[std::size_t{width} * height * 4]);
    return level.pixels != nullptr;
}

// The box filter where every block is alike: 1 or 2 source texels in each
// direction. The same sums and rounding as ResampleLevelByBlocks.
template <std::uint32_t StepX, std::uint32_t StepY>
void BoxReduce(const TextureLevel& source, TextureLevel& out) {
    // Texels per block: 1, 2 or 4. Adding half of this before dividing rounds to nearest with
    // halves going up: 10, 10, 11 and 11 sum to 42, and (42 + 2) / 4 is 11.
    constexpr std::uint32_t kCount = StepX * StepY;
    const std::size_t sourceRow = std::size_t{source.width} * 4;
    for (std::uint32_t y = 0; y < out.height; ++y) {
        const std::uint8_t* top = source.pixels.get() + sourceRow * (std::size_t{y} * StepY);
        // With StepY 1 there is no second row; bottom then shadows top and is not summed, which
        // avoids forming a pointer past the last row.
        const std::uint8_t* bottom = StepY == 2 ? top + sourceRow : top;
        std::uint8_t* o = out.pixels.get() + std::size_t{y} * out.width * 4;
        for (std::uint32_t x = 0; x < out.width; ++x, top += 4 * StepX, bottom += 4 * StepX) {
            for (int c = 0; c < 4; ++c) {
                std::uint32_t sum = top[c];
                if constexpr (StepX == 2) {
                    sum += top[4 + c];
                }
                if constexpr (StepY == 2) {
                    sum += bottom[c];
                    if constexpr (StepX == 2) {
                        sum += bottom[4 + c];
                    }
                }
                *o++ = static_cast<std::uint8_t>((sum + kCount / 2) / kCount);
            }
        }
    }
}

// 1 when `to` takes every source texel once, 2 when it halves, else 0.
std::uint32_t EvenStep(std::uint32_t from, std::uint32_t to) {
    // Halving must be exact: 4 to 2 gives 2, but 5 to 2 gives 0 and sends ResampleLevel to the
    // general path. A side already at 1 gives step 1 while the other side still halves.
    return from == to ? 1 : (from == 2 * to ? 2 : 0);
}

// Both steps are 1 or 2.
void ReduceEvenly(const TextureLevel& source, TextureLevel& out) {
    const std::uint32_t sx = EvenStep(source.width, out.width);
    const std::uint32_t sy = EvenStep(source.height, out.height);
    if (sx == 2 && sy == 2) {
        BoxReduce<2, 2>(source, out);
    } else if (sx == 2) {
        BoxReduce<2, 1>(source, out);
    } else if (sy == 2) {
        BoxReduce<1, 2>(source, out);
    } else {
        BoxReduce<1, 1>(source, out);
    }
}

} // namespace

bool ResampleLevel(const TextureLevel& source, std::uint32_t width, std::uint32_t height, bool box,
                   TextureLevel& out) {
    // Point sampling takes the general path too, since BoxReduce can only average.
    if (!box || EvenStep(source.width, width) == 0 || EvenStep(source.height, height) == 0) {
        return ResampleLevelByBlocks(source, width, height, box, out);
    }
    if (!MakeLevel(width, height, out)) {
        return false;
    }
    ReduceEvenly(source, out);
    return true;
}

bool ResampleLevelByBlocks(const TextureLevel& source, std::uint32_t width, std::uint32_t height,
                           bool box, TextureLevel& out) {
    if (!MakeLevel(width, height, out)) {
        return false;
    }
    // Finds the half-open source range [a, b) for target index i, with a 64-bit product so that i
    // * from cannot overflow. Reducing 5 to 2 gives [0, 2) and [2, 5), so blocks may differ in
    // size. Enlarging 2 to 4 gives a = b = 0 for i = 0; the range is then widened to [0, 1), which
    // also keeps the divisor below from being zero.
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
        // Point sampling cuts the block to its first row here and to its first column below; count
        // is then 1 and the texel is copied unchanged.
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
            // Counted per target texel because neighbouring blocks can differ in size.
            const std::uint32_t count = (y1 - y0) * (x1 - x0);
            std::uint8_t* o = out.pixels.get() + (std::size_t{y} * width + x) * 4;
            for (int c = 0; c < 4; ++c) {
                o[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
            }
        }
    }
    return true;
}

namespace {

// Texels exactly equal to the key (as A8R8G8B8) become transparent black.
void ApplyColorKey(TextureLevel& level, std::uint32_t colorKey) {
    if (colorKey == 0) {
        return;
    }
    // Split low byte first to match the B, G, R, A order in memory: 0xFFFF00FF becomes the bytes
    // FF, 00, FF, FF. Alpha takes part in the comparison, so a texel with the key's colour but
    // another alpha is kept.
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

// The texel values a texture of this format holds: formats without alpha
// read it as opaque. The chain is filtered before this, from the texels as
// they were.
void StoreAsFormat(TextureLevel& level, Format format) {
    if (format == Format::A8R8G8B8) {
        return;
    }
    // Starts at the first texel's alpha byte and steps a whole texel at a time, leaving the colour
    // alone.
    std::uint8_t* p = level.pixels.get() + 3;
    for (std::size_t i = 0, n = std::size_t{level.width} * level.height; i < n; ++i, p += 4) {
        *p = 255;
    }
}

Result Upload(Texture& texture, std::uint32_t levelIndex, const TextureLevel& level) {
    LockedRect rect;
    if (Failed(texture.LockRect(levelIndex, rect, 0)) || rect.bits == nullptr) {
        return kFail;
    }
    const std::size_t rowBytes = std::size_t{level.width} * 4;
    // Rows would overlap at a pitch smaller than their length. The signed comparison rejects a
    // negative pitch as well, and the level is unlocked before failing.
    if (rect.pitch < static_cast<std::int32_t>(rowBytes)) {
        texture.UnlockRect(levelIndex);
        return kFail;
    }
    // With equal pitch both sides are packed and one copy does; otherwise each row is placed by
    // the pitch and the padding between rows is left untouched.
    if (rect.pitch == static_cast<std::int32_t>(rowBytes)) {
        std::memcpy(rect.bits, level.pixels.get(), rowBytes * level.height);
    } else {
        for (std::uint32_t y = 0; y < level.height; ++y) {
            std::memcpy(static_cast<std::uint8_t*>(rect.bits) +
                            static_cast<std::size_t>(rect.pitch) * y,
                        level.pixels.get() + rowBytes * y, rowBytes);
        }
    }
    return texture.UnlockRect(levelIndex);
}

} // namespace

Result PrepareTexture(BgraPicture& picture, std::uint32_t width, std::uint32_t height,
                      std::uint32_t mipLevels, Format format, std::uint32_t filter,
                      std::uint32_t mipFilter, std::uint32_t colorKey, PreparedTexture& out) {
    out = {};
    // Unknown is resolved before the format check, which would otherwise reject it.
    if (format == Format::Unknown) {
        format = picture.hasAlpha ? Format::A8R8G8B8 : Format::R8G8B8;
    }
    if (format != Format::R8G8B8 && format != Format::X8R8G8B8 && format != Format::A8R8G8B8) {
        return kInvalidCall;
    }
    // The picture's sizes are signed, so they are checked before the casts to unsigned below.
    if (picture.pixels == nullptr || picture.width <= 0 || picture.height <= 0) {
        return kFail;
    }
    TextureLevel source;
    source.width = static_cast<std::uint32_t>(picture.width);
    source.height = static_cast<std::uint32_t>(picture.height);
    // Takes the pixels away from the caller's picture, which cannot be prepared a second time.
    source.pixels = std::move(picture.pixels);
    // Keying must precede scaling: averaging would blend the key colour into its neighbours, and
    // the exact comparison would then miss it. Keyed texels enter later averages as zeros.
    ApplyColorKey(source, colorKey);

    const auto own = [](std::uint32_t asked, std::uint32_t size) {
        return asked == 0 || asked == kD3dxDefault ? size : asked;
    };
    const std::uint32_t w = own(width, source.width);
    const std::uint32_t h = own(height, source.height);
    out.format = format;
    out.requestedLevels = mipLevels == kD3dxDefault ? 0 : mipLevels;
    // Only the low byte selects the filter. Linear, triangle and box all average, while none and
    // point take the first texel; kD3dxDefault masks to 255 and so averages.
    out.boxMips = (mipFilter & 0xFF) >= kD3dxFilterLinear;
    const std::uint32_t chain = FullChainLength(w, h);
    // A request beyond the full chain is cut to it here, but requestedLevels keeps the number
    // asked for, and that is what the device is given.
    const std::uint32_t levels =
        out.requestedLevels == 0 || out.requestedLevels > chain ? chain : out.requestedLevels;
    out.levels.resize(levels);
    // At the picture's own size the pixels are moved into level 0 without a copy.
    if (w == source.width && h == source.height) {
        out.levels[0] = std::move(source);
    } else if (!ResampleLevel(source, w, h, (filter & 0xFF) >= kD3dxFilterLinear, out.levels[0])) {
        out = {};
        return kOutOfMemory;
    }
    // The shorter side stops at 1 while the longer goes on halving: 8 x 2 is followed by 4 x 1, 2
    // x 1 and 1 x 1.
    for (std::uint32_t i = 1; i < levels; ++i) {
        if (!ResampleLevel(out.levels[i - 1], std::max(1u, w >> i), std::max(1u, h >> i),
                           out.boxMips, out.levels[i])) {
            out = {};
            return kOutOfMemory;
        }
    }
    // In the formats without alpha, keyed texels end up as opaque black, because this pass sets
    // their alpha back to 255.
    for (TextureLevel& level : out.levels) {
        StoreAsFormat(level, format);
    }
    return kOk;
}

Result UploadTexture(Device& device, const PreparedTexture& prepared, std::uint32_t usage,
                     Pool pool, std::unique_ptr<Texture>& out) {
    out.reset();
    if (prepared.levels.empty()) {
        return kInvalidCall;
    }
    const TextureLevel& top = prepared.levels[0];
    std::unique_ptr<Texture> texture;
    const Result created = device.CreateTexture(top.width, top.height, prepared.requestedLevels,
                                                usage, prepared.format, pool, texture);
    if (Failed(created) || !texture) {
        // Success without a texture is treated as a failure too, since the loop below dereferences
        // it.
        return Failed(created) ? created : kFail;
    }
    // A device that sizes its chain otherwise gets its levels filtered from
    // the one before, as the chain was.
    const TextureLevel* current = &top;
    // Holds the latest level filtered here. It lives outside the loop because current may point to
    // it in the next round.
    TextureLevel made;
    for (std::uint32_t i = 0; i < texture->LevelCount(); ++i) {
        SurfaceDesc desc;
        if (Failed(texture->GetLevelDesc(i, desc))) {
            return kFail;
        }
        const TextureLevel* level = i < prepared.levels.size() ? &prepared.levels[i] : nullptr;
        // A prepared level is used only if its size matches the device's. If the chain starts at 8
        // x 8 but the device's at 4 x 4, level 0 is filtered down from 8 x 8, and a 2 x 2 level 1
        // then from that 4 x 4 result.
        if (level == nullptr || desc.width != level->width || desc.height != level->height) {
            if (desc.width != current->width || desc.height != current->height) {
                // Filtered into a separate object because current may point to made, whose pixels
                // would be released while still needed as the source.
                TextureLevel next;
                if (!ResampleLevel(*current, desc.width, desc.height, prepared.boxMips, next)) {
                    return kOutOfMemory;
                }
                made = std::move(next);
                current = &made;
            }
            level = current;
        }
        const Result uploaded = Upload(*texture, i, *level);
        if (Failed(uploaded)) {
            return uploaded;
        }
        // The level just uploaded becomes the source for the next one, should that have to be
        // filtered.
        current = level;
    }
    // Handed over only now; the earlier returns destroy the partly filled texture and leave out
    // empty.
    out = std::move(texture);
    return kOk;
}

namespace {

// The shared second half of both creators. The prepared levels live only for this call and are
// freed once the upload has finished or failed.
Result CreateFromPicture(Device& device, BgraPicture& picture, std::uint32_t width,
                         std::uint32_t height, std::uint32_t mipLevels, std::uint32_t usage,
                         Format format, Pool pool, std::uint32_t filter, std::uint32_t mipFilter,
                         std::uint32_t colorKey, std::unique_ptr<Texture>& out) {
    PreparedTexture prepared;
    const Result result = PrepareTexture(picture, width, height, mipLevels, format, filter,
                                         mipFilter, colorKey, prepared);
    return Failed(result) ? result : UploadTexture(device, prepared, usage, pool, out);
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
    // Null data is caught before the decoder runs and gives kFail, whereas a null path in the file
    // creator gives kInvalidCall.
    if (data == nullptr || !DecodeBmpMemory(data, length, picture)) {
        return kFail;
    }
    return CreateFromPicture(device, picture, width, height, mipLevels, usage, format, pool, filter,
                             mipFilter, colorKey, out);
}
