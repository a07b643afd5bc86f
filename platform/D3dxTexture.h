#pragma once

// Texture creation from picture files, in the shape of the D3DX texture
// creators: decode (BMP, JPEG or TGA by the file's extension; BMP for a file
// held in memory), convert to the requested format, key one colour to
// transparent black, build the mip chain and upload every level through
// Device::CreateTexture and Texture::LockRect.
//
// File names are matched without regard to case when the exact name does not
// exist, as on the file systems the data was made for.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "image/BgraPicture.h"
#include "platform/Device.h"

// Width, height: 0 = the picture's own size. mipLevels: 0 or kD3dxDefault =
// the full chain down to 1 x 1.
inline constexpr std::uint32_t kD3dxDefault = 0xFFFFFFFF;

// Filters for scaling and for the mip chain.
inline constexpr std::uint32_t kD3dxFilterNone = 1;
inline constexpr std::uint32_t kD3dxFilterPoint = 2;
inline constexpr std::uint32_t kD3dxFilterLinear = 3;
inline constexpr std::uint32_t kD3dxFilterTriangle = 4;
inline constexpr std::uint32_t kD3dxFilterBox = 5;

// One level of a texture being made: B, G, R, A bytes, top row first, packed.
struct TextureLevel {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::unique_ptr<std::uint8_t[]> pixels;
};

// A texture's levels made on the CPU, ready for a device: level 0 at the
// requested size, each next one filtered from the one before, every texel
// as the format holds it.
struct PreparedTexture {
    Format format = Format::Unknown;
    std::uint32_t requestedLevels = 0; // 0: the full chain
    bool boxMips = true;
    std::vector<TextureLevel> levels;
};

// Each target texel covers a block of source texels: their average (box) or
// the first of them (point). Blocks never come out empty: enlarging repeats.
bool ResampleLevelByBlocks(const TextureLevel& source, std::uint32_t width, std::uint32_t height,
                           bool box, TextureLevel& out);
// The same bytes, made faster where every block is alike (a level halved).
bool ResampleLevel(const TextureLevel& source, std::uint32_t width, std::uint32_t height, bool box,
                   TextureLevel& out);

// The creators below in two halves. The first needs no device and may run on
// any thread; it takes the picture's pixels. The second runs where the device
// does: CreateTexture, then every level locked and filled. A device that
// sizes a level otherwise gets it filtered from the level before.
Result PrepareTexture(BgraPicture& picture, std::uint32_t width, std::uint32_t height,
                      std::uint32_t mipLevels, Format format, std::uint32_t filter,
                      std::uint32_t mipFilter, std::uint32_t colorKey, PreparedTexture& out);
Result UploadTexture(Device& device, const PreparedTexture& prepared, std::uint32_t usage,
                     Pool pool, std::unique_ptr<Texture>& out);

// Supported formats: R8G8B8, X8R8G8B8, A8R8G8B8 (the texture formats devices
// hold), and Unknown (the picture's own: A8R8G8B8 when it has alpha, else
// R8G8B8). colorKey: texels
// whose ARGB value equals it become 0 (transparent black); 0 = no key.
// Failure results: kInvalidCall for impossible requests, kFail for a file
// that cannot be read or decoded; `out` is then empty.
Result CreateTextureFromFileEx(Device& device, const char* path, std::uint32_t width,
                               std::uint32_t height, std::uint32_t mipLevels, std::uint32_t usage,
                               Format format, Pool pool, std::uint32_t filter,
                               std::uint32_t mipFilter, std::uint32_t colorKey,
                               std::unique_ptr<Texture>& out);

Result CreateTextureFromFileInMemoryEx(Device& device, const void* data, std::size_t length,
                                       std::uint32_t width, std::uint32_t height,
                                       std::uint32_t mipLevels, std::uint32_t usage, Format format,
                                       Pool pool, std::uint32_t filter, std::uint32_t mipFilter,
                                       std::uint32_t colorKey, std::unique_ptr<Texture>& out);
