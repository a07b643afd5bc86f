// Tangent-space normal maps from height pictures: 3 x 3 Sobel gradients of one
// channel, columns wrapping around, rows clamped at the top and bottom.
//
// The Sobel sums are separable: with V = s(y-1) + 2 s(y) + s(y+1) and
// D = s(y-1) - s(y+1) per column, gx = V(x-1) - V(x+1) and
// gy = D(x-1) + 2 D(x) + D(x+1). Integer sums are exact, so the order of the
// additions does not change them; the float steps follow the single-precision
// formula exactly (SSE lanes round like scalar float operations).

#include <cmath>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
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

void Image::MakeNormalMap(int channel, float strength) {
    if (!pixels_ || width_ <= 0 || height_ <= 0) {
        return;
    }
    const std::size_t w = static_cast<std::size_t>(width_);
    const std::size_t h = static_cast<std::size_t>(height_);
    std::unique_ptr<std::uint8_t[]> result(new (std::nothrow) std::uint8_t[w * h * 3]);
    // The channel plane with one wrapped column on either side, and per-row
    // work arrays.
    const std::size_t stride = w + 2;
    std::unique_ptr<std::uint8_t[]> plane(new (std::nothrow) std::uint8_t[stride * h]);
    std::unique_ptr<std::int32_t[]> work(new (std::nothrow) std::int32_t[stride * 2 + w * 5]);
    if (!result || !plane || !work) {
        return;
    }
    const int bpp = bytesPerPixel_;
    if (channel >= bpp) {
        channel = bpp - 1;
    }
    if (channel < 0) {
        channel = 0;
    }
    for (std::size_t y = 0; y < h; ++y) {
        const std::uint8_t* in = pixels_.get() + y * w * bpp + channel;
        std::uint8_t* row = plane.get() + y * stride;
        for (std::size_t x = 0; x < w; ++x) {
            row[x + 1] = in[x * bpp];
        }
        row[0] = row[w];
        row[w + 1] = row[1];
    }

    std::int32_t* vertical = work.get();          // V(x) for x = -1 .. w
    std::int32_t* difference = vertical + stride; // D(x) for x = -1 .. w
    std::int32_t* gx = difference + stride;
    std::int32_t* gy = gx + w;
    std::int32_t* scratch = gy + w;
    for (std::size_t y = 0; y < h; ++y) {
        const std::uint8_t* up = plane.get() + (y == 0 ? 0 : y - 1) * stride;
        const std::uint8_t* mid = plane.get() + y * stride;
        const std::uint8_t* down = plane.get() + (y + 1 == h ? y : y + 1) * stride;
        for (std::size_t i = 0; i < stride; ++i) {
            vertical[i] = up[i] + 2 * mid[i] + down[i];
            difference[i] = up[i] - down[i];
        }
        for (std::size_t x = 0; x < w; ++x) {
            gx[x] = vertical[x] - vertical[x + 2];
            gy[x] = difference[x] + 2 * difference[x + 1] + difference[x + 2];
        }
        EncodeRow(gx, gy, width_, strength, scratch, result.get() + y * w * 3);
    }

    pixels_ = std::move(result);
    bytesPerPixel_ = 3;
    channelOrder_ = ChannelOrder::Rgb;
}
