/*
 * Copies the front buffer into a CapturedFrame, shrinks such a frame and encodes it as PNG. The
 * three steps share only the CapturedFrame layout: four bytes per pixel in the order blue, green,
 * red, alpha, with rows pitch bytes apart. Capture and Shrunk both produce tightly packed rows.
 * EncodePng owns the libpng structures and the buffers, while EncodeInto does the calls that can
 * jump out on an error.
 */
#include "benchmark/FrontBuffer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <png.h>

#include "platform/Device.h"
#include "shell/Globals.h"

bool CaptureFrontBuffer(CapturedFrame& frame) {
    Device* device = CurrentDevice();
    DisplayMode mode;
    if (device == nullptr || Failed(device->GetDisplayMode(mode))) {
        return false;
    }
    // The image surface takes the size of the display mode, and the device copies the front buffer
    // into it. `frame` is not touched until the surface is locked, so a failure leaves its old
    // contents.
    std::unique_ptr<Surface> surface;
    if (Failed(device->CreateImageSurface(mode.width, mode.height, Format::A8R8G8B8, surface)) ||
        Failed(device->GetFrontBuffer(surface.get()))) {
        return false;
    }
    SurfaceDesc desc;
    LockedRect rect;
    if (Failed(surface->GetDesc(desc)) || Failed(surface->LockRect(rect, LockFlags::ReadOnly))) {
        return false;
    }
    frame.width = desc.width;
    frame.height = desc.height;
    frame.pitch = static_cast<std::int32_t>(desc.width * 4);
    frame.bgra.resize(static_cast<std::size_t>(frame.pitch) * desc.height);
    // Row by row, because the locked surface's pitch may differ from width * 4, and the padding
    // must not end up in the packed copy.
    for (std::uint32_t y = 0; y < desc.height; ++y) {
        std::memcpy(frame.bgra.data() + static_cast<std::size_t>(y) * frame.pitch,
                    static_cast<const std::uint8_t*>(rect.bits) +
                        static_cast<std::ptrdiff_t>(y) * rect.pitch,
                    static_cast<std::size_t>(frame.pitch));
    }
    surface->UnlockRect();
    return true;
}

// Never enlarges: the width is clamped to 1 up to the source's, and the height follows in
// proportion. 1920x1080 at width 320 gives 1080 * 320 / 1920 = 180 rows. An empty frame gives an
// empty one.
CapturedFrame Shrunk(const CapturedFrame& frame, std::uint32_t width) {
    CapturedFrame out;
    if (frame.width == 0 || frame.height == 0) {
        return out;
    }
    out.width = std::clamp<std::uint32_t>(width, 1, frame.width);
    out.height = std::max<std::uint32_t>(
        1, static_cast<std::uint32_t>(static_cast<std::uint64_t>(frame.height) * out.width /
                                      frame.width));
    out.pitch = static_cast<std::int32_t>(out.width * 4);
    out.bgra.resize(static_cast<std::size_t>(out.pitch) * out.height);
    for (std::uint32_t y = 0; y < out.height; ++y) {
        // Each box ends where the next begins, so no source row is skipped or counted twice: 5
        // rows into 2 give rows 0-1 and 2-4. The columns below work the same way.
        const std::uint32_t y0 = y * frame.height / out.height;
        const std::uint32_t y1 = std::max(y0 + 1, (y + 1) * frame.height / out.height);
        for (std::uint32_t x = 0; x < out.width; ++x) {
            const std::uint32_t x0 = x * frame.width / out.width;
            const std::uint32_t x1 = std::max(x0 + 1, (x + 1) * frame.width / out.width);
            std::uint32_t sum[4] = {0, 0, 0, 0};
            for (std::uint32_t sy = y0; sy < y1; ++sy) {
                const std::uint8_t* row =
                    frame.bgra.data() + static_cast<std::size_t>(sy) * frame.pitch;
                for (std::uint32_t sx = x0; sx < x1; ++sx) {
                    for (int c = 0; c < 4; ++c) {
                        sum[c] += row[4 * sx + c];
                    }
                }
            }
            const std::uint32_t n = (y1 - y0) * (x1 - x0);
            std::uint8_t* pixel = out.bgra.data() + static_cast<std::size_t>(y) * out.pitch + 4 * x;
            for (int c = 0; c < 4; ++c) {
                // Adding n / 2 rounds to nearest: a sum of 11 over 4 pixels gives 13 / 4 = 3,
                // where plain division would give 2.
                pixel[c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
            }
        }
    }
    return out;
}

namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The bytes go straight to a vector, so there is nothing to flush. It is passed all the same,
// since libpng may replace a null flush function with one meant for a FILE.
void NoFlush(png_structp) {}

// libpng reports errors by longjmp: nothing here changes after setjmp.
bool EncodeInto(png_structp png, png_infop info, const CapturedFrame& frame,
                std::vector<std::uint8_t>& row, std::vector<std::uint8_t>& bytes) {
    // Returns 0 on the direct call, and nonzero when a later libpng call fails and jumps back
    // here.
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_write_fn(png, &bytes, AppendBytes, NoFlush);
    png_set_IHDR(png, info, frame.width, frame.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < frame.height; ++y) {
        const std::uint8_t* source = frame.bgra.data() + static_cast<std::size_t>(y) * frame.pitch;
        for (std::uint32_t x = 0; x < frame.width; ++x) {
            // Swaps BGRA to RGB and drops the alpha.
            row[3 * x + 0] = source[4 * x + 2];
            row[3 * x + 1] = source[4 * x + 1];
            row[3 * x + 2] = source[4 * x + 0];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

} // namespace

std::vector<std::uint8_t> EncodePng(const CapturedFrame& frame) {
    std::vector<std::uint8_t> bytes;
    // Both vectors live here rather than in EncodeInto, so that a longjmp does not skip their
    // destructors.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(frame.width) * 3);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    const bool ok = info != nullptr && EncodeInto(png, info, frame, row, bytes);
    // Reached on success and failure alike; libpng accepts the null pointers left by a failed
    // create.
    png_destroy_write_struct(&png, &info);
    if (!ok) {
        // An error midway leaves the start of a PNG in the buffer.
        bytes.clear();
    }
    return bytes;
}
