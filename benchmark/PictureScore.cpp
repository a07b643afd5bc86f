/*
 * Compares two pictures pixel by pixel and judges the result. ScorePictures gathers the squared
 * error and a map of the pixels that are off in one pass, then PatchPixels searches the map for
 * solid areas. Passes holds the three figures against their limits, and all must be met.
 * AmplifiedDifference makes the same comparison visible as a picture. Sizes are taken from `a`, so
 * a smaller `b` would be read past its end.
 */
#include "benchmark/PictureScore.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

const std::uint8_t* Pixel(const CapturedFrame& f, std::uint32_t x, std::uint32_t y) {
    return f.bgra.data() + static_cast<std::size_t>(y) * f.pitch + 4 * static_cast<std::size_t>(x);
}

// Pixels off whose eight neighbours are all off too (the border has fewer
// than eight and never counts).
std::uint64_t PatchPixels(const std::vector<bool>& off, std::uint32_t width, std::uint32_t height) {
    std::uint64_t patch = 0;
    // Written as y + 1 < height because height - 1 would wrap around for an empty picture.
    // Starting at 1 keeps y - 1 valid as well.
    for (std::uint32_t y = 1; y + 1 < height; ++y) {
        for (std::uint32_t x = 1; x + 1 < width; ++x) {
            bool all = true;
            for (std::uint32_t ny = y - 1; ny <= y + 1 && all; ++ny) {
                for (std::uint32_t nx = x - 1; nx <= x + 1 && all; ++nx) {
                    all = off[static_cast<std::size_t>(ny) * width + nx];
                }
            }
            patch += all ? 1 : 0;
        }
    }
    return patch;
}

} // namespace

PictureScore ScorePictures(const CapturedFrame& a, const CapturedFrame& b, int channelTolerance) {
    PictureScore score;
    const std::uint64_t pixels = static_cast<std::uint64_t>(a.width) * a.height;
    if (pixels == 0) {
        return score;
    }
    std::uint64_t squares = 0;
    std::uint64_t off = 0;
    // Kept for a second pass: a pixel's neighbours to the right and below are not yet compared
    // when the pixel itself is.
    std::vector<bool> offAt(pixels);
    for (std::uint32_t y = 0; y < a.height; ++y) {
        for (std::uint32_t x = 0; x < a.width; ++x) {
            const std::uint8_t* pa = Pixel(a, x, y);
            const std::uint8_t* pb = Pixel(b, x, y);
            int worst = 0;
            for (int c = 0; c < 3; ++c) { // blue, green, red; alpha is not shown
                const int d = std::abs(pa[c] - pb[c]);
                squares += static_cast<std::uint64_t>(d * d);
                worst = std::max(worst, d);
            }
            // The worst channel decides, so an error in one colour is not thinned out by the other
            // two.
            offAt[static_cast<std::size_t>(y) * a.width + x] = worst > channelTolerance;
            off += worst > channelTolerance ? 1 : 0;
        }
    }
    // A share of all pixels, not of those off: a 3x3 picture wholly off has one such pixel, so
    // patchOff is 1/9 while shareOff is 1.
    score.patchOff =
        static_cast<double>(PatchPixels(offAt, a.width, a.height)) / static_cast<double>(pixels);
    score.shareOff = static_cast<double>(off) / static_cast<double>(pixels);
    // Identical pictures skip this and keep the infinite default, avoiding a division by zero. A
    // difference of 5 in every channel gives an mse of 25 and about 34.2 dB.
    if (squares > 0) {
        const double mse = static_cast<double>(squares) / static_cast<double>(pixels * 3);
        score.psnr = 10.0 * std::log10(255.0 * 255.0 / mse);
    }
    return score;
}

bool Passes(const PictureScore& score, const PictureTolerance& tolerance) {
    return score.psnr >= tolerance.minPsnr && score.shareOff <= tolerance.maxShareOff &&
           score.patchOff <= tolerance.maxPatchOff;
}

CapturedFrame AmplifiedDifference(const CapturedFrame& a, const CapturedFrame& b, int gain) {
    CapturedFrame out;
    out.width = a.width;
    out.height = a.height;
    out.pitch = static_cast<std::int32_t>(a.width * 4);
    out.bgra.resize(static_cast<std::size_t>(out.pitch) * out.height);
    for (std::uint32_t y = 0; y < a.height; ++y) {
        for (std::uint32_t x = 0; x < a.width; ++x) {
            const std::uint8_t* pa = Pixel(a, x, y);
            const std::uint8_t* pb = Pixel(b, x, y);
            std::uint8_t* po = out.bgra.data() + static_cast<std::size_t>(y) * out.pitch + 4 * x;
            for (int c = 0; c < 3; ++c) {
                // Clipped before the cast: a difference of 40 at gain 8 is 320, which would wrap
                // to 64 in a byte.
                po[c] = static_cast<std::uint8_t>(std::min(255, std::abs(pa[c] - pb[c]) * gain));
            }
            po[3] = 255;
        }
    }
    return out;
}
