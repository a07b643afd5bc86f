// Tangent-space normal maps from height pictures: 3 x 3 Sobel gradients of one
// channel, columns wrapping around, rows clamped at the top and bottom.
//
// The Sobel sums are separable: with V = s(y-1) + 2 s(y) + s(y+1) and
// D = s(y-1) - s(y+1) per column, gx = V(x-1) - V(x+1) and
// gy = D(x-1) + 2 D(x) + D(x+1). Integer sums are exact, so the order of the
// additions does not change them; the float steps follow the single-precision
// formula exactly (SSE lanes round like scalar float operations).

#include <cmath>
#include <cstring>
#include <new>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "assets/image/Image.h"

namespace {

constexpr float kInv255 = 1.0f / 255.0f;

inline std::uint8_t EncodeComponent(float c) {
    return static_cast<std::uint8_t>(static_cast<int>((c + 1.0f) * 0.5f * 255.0f));
}

// One output row from the integer gradients of its pixels.
void EncodeRow(const std::int32_t* gx, const std::int32_t* gy, int width, float strength,
               std::int32_t* scratch, std::uint8_t* out) {
    int x = 0;
#if defined(__SSE2__)
    std::int32_t* r = scratch;
    std::int32_t* g = scratch + width;
    std::int32_t* b = scratch + 2 * width;
    const __m128 k = _mm_set1_ps(kInv255);
    const __m128 s = _mm_set1_ps(strength);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 full = _mm_set1_ps(255.0f);
    for (; x + 4 <= width; x += 4) {
        const __m128i ix = _mm_loadu_si128(reinterpret_cast<const __m128i*>(gx + x));
        const __m128i iy = _mm_loadu_si128(reinterpret_cast<const __m128i*>(gy + x));
        const __m128 dx = _mm_mul_ps(_mm_mul_ps(_mm_cvtepi32_ps(ix), k), s);
        const __m128 dy = _mm_mul_ps(_mm_mul_ps(_mm_cvtepi32_ps(iy), k), s);
        const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), one);
        const __m128 inv = _mm_div_ps(one, _mm_sqrt_ps(sum));
        const auto encode = [&](__m128 c) {
            return _mm_cvttps_epi32(_mm_mul_ps(_mm_mul_ps(_mm_add_ps(c, one), half), full));
        };
        _mm_storeu_si128(reinterpret_cast<__m128i*>(r + x), encode(_mm_mul_ps(dx, inv)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(g + x), encode(_mm_mul_ps(dy, inv)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(b + x), encode(inv));
    }
    for (int i = 0; i < x; ++i) {
        out[3 * i] = static_cast<std::uint8_t>(r[i]);
        out[3 * i + 1] = static_cast<std::uint8_t>(g[i]);
        out[3 * i + 2] = static_cast<std::uint8_t>(b[i]);
    }
#else
    (void)scratch;
#endif
    for (; x < width; ++x) {
        const float dx = static_cast<float>(gx[x]) * kInv255 * strength;
        const float dy = static_cast<float>(gy[x]) * kInv255 * strength;
        const float inv = 1.0f / std::sqrt(dx * dx + dy * dy + 1.0f);
        out[3 * x] = EncodeComponent(dx * inv);
        out[3 * x + 1] = EncodeComponent(dy * inv);
        out[3 * x + 2] = EncodeComponent(inv);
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

// Eight pixels at a time straight from the three plane rows around row y
// (each with its wrapped column on either side). The integer sums are exact
// and the float lanes round like the scalar steps, so the bytes are the same.
__attribute__((target("avx2"))) void EncodeRowAvx2(const std::uint8_t* up, const std::uint8_t* mid,
                                                   const std::uint8_t* down, int width,
                                                   float strength, std::uint8_t* out) {
    const __m256 k = _mm256_set1_ps(kInv255);
    const __m256 s = _mm256_set1_ps(strength);
    const __m256 one = _mm256_set1_ps(1.0f);
    // Per 128-bit lane: the low three bytes of each 32-bit pixel, packed.
    const __m256i compact =
        _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6,
                         8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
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
            // Flat: every pixel is (127, 127, 255), as the formula gives for 0, 0.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), flat);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 12), flat);
            continue;
        }
        const __m256 dx = _mm256_mul_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(gx), k), s);
        const __m256 dy = _mm256_mul_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(gy), k), s);
        const __m256 sum =
            _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy)), one);
        const __m256 inv = _mm256_div_ps(one, _mm256_sqrt_ps(sum));
        const __m256i r = Encode8(_mm256_mul_ps(dx, inv));
        const __m256i g = Encode8(_mm256_mul_ps(dy, inv));
        const __m256i b = Encode8(inv);
        const __m256i rgb =
            _mm256_or_si256(r, _mm256_or_si256(_mm256_slli_epi32(g, 8), _mm256_slli_epi32(b, 16)));
        const __m256i packed = _mm256_shuffle_epi8(rgb, compact);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm256_castsi256_si128(packed));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 12), _mm256_extracti128_si256(packed, 1));
    }
    for (; x < width; ++x) {
        const int gx = (up[x] + 2 * mid[x] + down[x]) - (up[x + 2] + 2 * mid[x + 2] + down[x + 2]);
        const int gy =
            (up[x] - down[x]) + 2 * (up[x + 1] - down[x + 1]) + (up[x + 2] - down[x + 2]);
        const float dx = static_cast<float>(gx) * kInv255 * strength;
        const float dy = static_cast<float>(gy) * kInv255 * strength;
        const float inv = 1.0f / std::sqrt(dx * dx + dy * dy + 1.0f);
        out[3 * x] = EncodeComponent(dx * inv);
        out[3 * x + 1] = EncodeComponent(dy * inv);
        out[3 * x + 2] = EncodeComponent(inv);
    }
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

// The generic path: gradients of one row into arrays, then encoded.
void EncodeRowGeneric(const std::uint8_t* up, const std::uint8_t* mid, const std::uint8_t* down,
                      int width, float strength, std::int32_t* work, std::uint8_t* out) {
    const std::size_t w = static_cast<std::size_t>(width);
    std::int32_t* gx = work;
    std::int32_t* gy = gx + w;
    std::int32_t* scratch = gy + w;
    for (std::size_t x = 0; x < w; ++x) {
        gx[x] = (up[x] + 2 * mid[x] + down[x]) - (up[x + 2] + 2 * mid[x + 2] + down[x + 2]);
        gy[x] = (up[x] - down[x]) + 2 * (up[x + 1] - down[x + 1]) + (up[x + 2] - down[x + 2]);
    }
    EncodeRow(gx, gy, width, strength, scratch, out);
}

} // namespace

void Image::MakeNormalMap(int channel, float strength) {
    if (!pixels_ || width_ <= 0 || height_ <= 0 || bytesPerPixel_ <= 0) {
        return;
    }
    const std::size_t w = static_cast<std::size_t>(width_);
    const std::size_t h = static_cast<std::size_t>(height_);
    std::unique_ptr<std::uint8_t[]> result(new (std::nothrow) std::uint8_t[w * h * 3]);
    // Three padded channel rows in turn (above, at and below the row being
    // encoded) and the generic path's work arrays.
    const std::size_t stride = w + 2;
    std::unique_ptr<std::uint8_t[]> window(new (std::nothrow) std::uint8_t[stride * 3]);
    std::unique_ptr<std::int32_t[]> work(new (std::nothrow) std::int32_t[w * 5]);
    if (!result || !window || !work) {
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
    const bool avx2 = HasAvx2();
#endif
    for (std::size_t y = 0; y < h; ++y) {
        // Rows outside the picture repeat its first or last row.
        const std::uint8_t* up = slot(y == 0 ? 0 : y - 1);
        const std::uint8_t* mid = slot(y);
        const std::uint8_t* down = slot(y + 1 == h ? y : y + 1);
        std::uint8_t* out = result.get() + y * w * 3;
#if defined(ORVANTA_NORMAL_MAP_AVX2)
        if (avx2) {
            EncodeRowAvx2(up, mid, down, width_, strength, out);
        } else {
            EncodeRowGeneric(up, mid, down, width_, strength, work.get(), out);
        }
#else
        EncodeRowGeneric(up, mid, down, width_, strength, work.get(), out);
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
