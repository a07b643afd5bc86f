// Tangent-space normal maps from height pictures: 3 x 3 Sobel gradients of one
// channel, columns wrapping around, rows clamped at the top and bottom.
//
// The integer Sobel sums are exact whatever the order of their additions; the
// float steps follow the single-precision formula exactly, in scalar code or
// in AVX2 lanes (which round like scalar float operations), so every path
// gives the same bytes. Works through a window of three channel rows.

#include <cmath>
#include <cstring>
#include <new>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "image/Image.h"

namespace {

constexpr float kInv255 = 1.0f / 255.0f;

inline std::uint8_t EncodeComponent(float c) {
    return static_cast<std::uint8_t>(static_cast<int>((c + 1.0f) * 0.5f * 255.0f));
}

// One pixel from its integer gradients, packed as red | green << 8 | blue << 16.
std::uint32_t EncodePixel(int gx, int gy, float strength) {
    const float dx = static_cast<float>(gx) * kInv255 * strength;
    const float dy = static_cast<float>(gy) * kInv255 * strength;
    const float inv = 1.0f / std::sqrt(dx * dx + dy * dy + 1.0f);
    return EncodeComponent(dx * inv) | static_cast<std::uint32_t>(EncodeComponent(dy * inv)) << 8 |
           static_cast<std::uint32_t>(EncodeComponent(inv)) << 16;
}

// Pixels from..width of one row, one at a time.
void EncodePixels(const std::uint8_t* up, const std::uint8_t* mid, const std::uint8_t* down,
                  int from, int width, float strength, std::uint8_t* out) {
    for (int x = from; x < width; ++x) {
        const int gx = (up[x] + 2 * mid[x] + down[x]) - (up[x + 2] + 2 * mid[x + 2] + down[x + 2]);
        const int gy =
            (up[x] - down[x]) + 2 * (up[x + 1] - down[x + 1]) + (up[x + 2] - down[x + 2]);
        const std::uint32_t rgb = EncodePixel(gx, gy, strength);
        out[3 * x] = static_cast<std::uint8_t>(rgb);
        out[3 * x + 1] = static_cast<std::uint8_t>(rgb >> 8);
        out[3 * x + 2] = static_cast<std::uint8_t>(rgb >> 16);
    }
}

#if defined(__x86_64__) || defined(__i386__)
#define ORVANTA_NORMAL_MAP_AVX2 1

#define ORVANTA_AVX2 __attribute__((target("avx2"), always_inline)) inline

ORVANTA_AVX2 __m256i Load8(const std::uint8_t* p) {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

ORVANTA_AVX2 __m256i Encode8(__m256 c) {
    return _mm256_cvttps_epi32(
        _mm256_mul_ps(_mm256_mul_ps(_mm256_add_ps(c, _mm256_set1_ps(1.0f)), _mm256_set1_ps(0.5f)),
                      _mm256_set1_ps(255.0f)));
}

// Most height pictures change slowly: their gradients fall in a small range,
// for which the encoded pixels are computed once per picture (by the same
// scalar steps) and looked up. Index: (gy + reach) * 64 + (gx + reach).
constexpr int kTableReach = 31;
constexpr int kTableStride = 64;
constexpr int kTableSize = (2 * kTableReach + 1) * kTableStride;

void FillGradientTable(float strength, std::uint32_t* table) {
    for (int gy = -kTableReach; gy <= kTableReach; ++gy) {
        for (int gx = -kTableReach; gx <= kTableReach; ++gx) {
            table[(gy + kTableReach) * kTableStride + gx + kTableReach] =
                EncodePixel(gx, gy, strength);
        }
    }
}

// Eight pixels at a time straight from the three plane rows around row y
// (each with its wrapped column on either side). The integer sums are exact
// and the float lanes round like the scalar steps, so the bytes are the same.
__attribute__((target("avx2"))) void EncodeRowAvx2(const std::uint8_t* up, const std::uint8_t* mid,
                                                   const std::uint8_t* down, int width,
                                                   float strength, const std::uint32_t* table,
                                                   std::uint8_t* out) {
    const __m256 k = _mm256_set1_ps(kInv255);
    const __m256 s = _mm256_set1_ps(strength);
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256i reach = _mm256_set1_epi32(kTableReach);
    const __m256i span = _mm256_set1_epi32(2 * kTableReach);
    // Per 128-bit lane: the low three bytes of each 32-bit pixel, packed.
    const __m256i compact =
        _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6,
                         8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    // Five and a third flat pixels, (127, 127, 255) each.
    const __m128i flat =
        _mm_setr_epi8(127, 127, -1, 127, 127, -1, 127, 127, -1, 127, 127, -1, 127, 127, -1, 127);
    int x = 0;
    // Each step stores 28 bytes for 24: the 4 extra bytes are overwritten by
    // the next step or, at the end, by the scalar pixels (at least two).
    for (; x + 10 <= width; x += 8) {
        const __m256i ul = Load8(up + x), uc = Load8(up + x + 1), ur = Load8(up + x + 2);
        const __m256i ml = Load8(mid + x), mr = Load8(mid + x + 2);
        const __m256i dl = Load8(down + x), dc = Load8(down + x + 1), dr = Load8(down + x + 2);
        const __m256i left = _mm256_add_epi32(_mm256_add_epi32(ul, dl), _mm256_add_epi32(ml, ml));
        const __m256i right = _mm256_add_epi32(_mm256_add_epi32(ur, dr), _mm256_add_epi32(mr, mr));
        const __m256i gx = _mm256_sub_epi32(left, right);
        const __m256i dc2 = _mm256_sub_epi32(uc, dc);
        const __m256i gy =
            _mm256_add_epi32(_mm256_add_epi32(_mm256_sub_epi32(ul, dl), _mm256_sub_epi32(ur, dr)),
                             _mm256_add_epi32(dc2, dc2));
        std::uint8_t* o = out + 3 * x;
        const __m256i any = _mm256_or_si256(gx, gy);
        if (_mm256_testz_si256(any, any)) {
            // Level ground (seas, plains) is common: every pixel (127, 127, 255).
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), flat);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 12), flat);
            continue;
        }
        // Offsets into the table; negative ones read as huge unsigned values.
        const __m256i ix = _mm256_add_epi32(gx, reach);
        const __m256i iy = _mm256_add_epi32(gy, reach);
        const __m256i most = _mm256_max_epu32(ix, iy);
        const __m256i inside = _mm256_cmpeq_epi32(_mm256_min_epu32(most, span), most);
        __m256i rgb;
        if (_mm256_movemask_epi8(inside) == -1) {
            const __m256i index = _mm256_add_epi32(_mm256_slli_epi32(iy, 6), ix);
            rgb = _mm256_i32gather_epi32(reinterpret_cast<const int*>(table), index, 4);
        } else {
            const __m256 dx = _mm256_mul_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(gx), k), s);
            const __m256 dy = _mm256_mul_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(gy), k), s);
            const __m256 sum =
                _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy)), one);
            const __m256 inv = _mm256_div_ps(one, _mm256_sqrt_ps(sum));
            const __m256i r = Encode8(_mm256_mul_ps(dx, inv));
            const __m256i g = Encode8(_mm256_mul_ps(dy, inv));
            const __m256i b = Encode8(inv);
            rgb = _mm256_or_si256(
                r, _mm256_or_si256(_mm256_slli_epi32(g, 8), _mm256_slli_epi32(b, 16)));
        }
        const __m256i packed = _mm256_shuffle_epi8(rgb, compact);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm256_castsi256_si128(packed));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 12), _mm256_extracti128_si256(packed, 1));
    }
    EncodePixels(up, mid, down, x, width, strength, out);
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

} // namespace

std::uint8_t Image::SampleWrapped(int x, int y, int channel) const {
    if (!pixels_ || width_ <= 0 || height_ <= 0) {
        return 0;
    }
    const int xw = ((x % width_) + width_) % width_;
    const int yc = y < 0 ? 0 : (y >= height_ ? height_ - 1 : y);
    const int c = channel < 0 ? 0 : (channel >= bytesPerPixel_ ? bytesPerPixel_ - 1 : channel);
    const std::size_t pixel = static_cast<std::size_t>(yc) * static_cast<std::size_t>(width_) +
                              static_cast<std::size_t>(xw);
    return pixels_[pixel * static_cast<std::size_t>(bytesPerPixel_) + static_cast<std::size_t>(c)];
}

namespace {

// One row of the channel with a wrapped column on either side: out[0] is
// column width - 1, out[width + 1] is column 0.
template <int B> void GatherRow(const std::uint8_t* in, std::size_t width, std::uint8_t* out) {
    if constexpr (B == 1) {
        std::memcpy(out + 1, in, width);
    } else {
        for (std::size_t x = 0; x < width; ++x) {
            out[x + 1] = in[x * B];
        }
    }
    out[0] = out[width];
    out[width + 1] = out[1];
}

void GatherRow(int bpp, const std::uint8_t* in, std::size_t width, std::uint8_t* out) {
    switch (bpp) {
    case 1:
        GatherRow<1>(in, width, out);
        break;
    case 2:
        GatherRow<2>(in, width, out);
        break;
    case 3:
        GatherRow<3>(in, width, out);
        break;
    default:
        GatherRow<4>(in, width, out);
        break;
    }
}

} // namespace

void Image::MakeNormalMap(int channel, float strength) {
    if (!pixels_ || width_ <= 0 || height_ <= 0 || bytesPerPixel_ <= 0) {
        return;
    }
    const std::size_t w = static_cast<std::size_t>(width_);
    const std::size_t h = static_cast<std::size_t>(height_);
    std::unique_ptr<std::uint8_t[]> result(new (std::nothrow) std::uint8_t[w * h * 3]);
    // Three padded channel rows in turn: above, at and below the row being
    // encoded.
    const std::size_t stride = w + 2;
    std::unique_ptr<std::uint8_t[]> window(new (std::nothrow) std::uint8_t[stride * 3]);
    if (!result || !window) {
        return;
    }
    const int bpp = bytesPerPixel_;
    if (channel >= bpp) {
        channel = bpp - 1;
    }
    if (channel < 0) {
        channel = 0;
    }
    const auto source = [&](std::size_t row) {
        return pixels_.get() + row * w * static_cast<std::size_t>(bpp) + channel;
    };
    const auto slot = [&](std::size_t row) { return window.get() + (row % 3) * stride; };
    GatherRow(bpp, source(0), w, slot(0));
    if (h > 1) {
        GatherRow(bpp, source(1), w, slot(1));
    }
#if defined(ORVANTA_NORMAL_MAP_AVX2)
    std::unique_ptr<std::uint32_t[]> table;
    if (HasAvx2()) {
        table.reset(new (std::nothrow) std::uint32_t[kTableSize]);
        if (table) {
            FillGradientTable(strength, table.get());
        }
    }
#endif
    for (std::size_t y = 0; y < h; ++y) {
        // Rows outside the picture repeat its first or last row.
        const std::uint8_t* up = slot(y == 0 ? 0 : y - 1);
        const std::uint8_t* mid = slot(y);
        const std::uint8_t* down = slot(y + 1 == h ? y : y + 1);
        std::uint8_t* out = result.get() + y * w * 3;
#if defined(ORVANTA_NORMAL_MAP_AVX2)
        if (table) {
            EncodeRowAvx2(up, mid, down, width_, strength, table.get(), out);
        } else {
            EncodePixels(up, mid, down, 0, width_, strength, out);
        }
#else
        EncodePixels(up, mid, down, 0, width_, strength, out);
#endif
        // Row y - 1 is no longer needed: its slot takes row y + 2.
        if (y + 2 < h) {
            GatherRow(bpp, source(y + 2), w, slot(y + 2));
        }
    }

    pixels_ = std::move(result);
    bytesPerPixel_ = 3;
    channelOrder_ = ChannelOrder::Rgb;
}
