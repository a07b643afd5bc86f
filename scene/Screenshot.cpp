/*
 * Captures the front buffer and saves it as a BMP file. SaveScreenshot copies the picture into a
 * surface and locks it, EncodeScreenshotBmp turns the pixels into a complete file in memory,
 * NextScreenshotName picks a path and WriteNewFile puts the bytes there. Failures up to the
 * encoding end without a message, while a missing free name or a failed write goes to
 * ReportUnwrittenFile.
 */
#include "scene/Screenshot.h"

#include <cstdio>
#include <memory>
#include <new>
#include <unistd.h>

#include "files/FileLocations.h"
#include "files/PendingFile.h"
#include "platform/Device.h"
#include "scene/UnwrittenFileNotice.h"
#include "shell/Globals.h"

namespace {

// Stores the low 16 bits of v, low byte first as BMP wants. 19778 is 0x4D42, so the bytes are 0x42
// and 0x4D, the letters B and M.
void Put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

bool Exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

} // namespace

// Adding 3 and clearing the two low bits rounds up: width 5 gives 15 + 3 = 18, then 16, and width
// 4 stays at 12.
std::uint32_t ScreenshotStride(std::uint32_t width) {
    return (width * 3 + 3) & ~3u;
}

std::vector<std::uint8_t> EncodeScreenshotBmp(const std::uint8_t* pixels, std::int32_t pitch,
                                              std::uint32_t width, std::uint32_t height) {
    const std::uint32_t stride = ScreenshotStride(width);
    const std::uint32_t imageSize = height * stride;
    // The zero fill matters: row padding and the header fields not set below rely on it.
    std::vector<std::uint8_t> file(54 + static_cast<std::size_t>(imageSize), 0);
    std::uint8_t* h = file.data();
    Put16(h + 0, 19778); // "BM"
    Put32(h + 2, 54 + imageSize);
    Put32(h + 10, 54);
    Put32(h + 14, 40);
    Put32(h + 18, width);
    Put32(h + 22, height);
    Put16(h + 26, 1);
    Put16(h + 28, 24);
    Put32(h + 34, imageSize);
    for (std::uint32_t i = 0; i < height; ++i) {
        // BMP keeps the bottom row first, so with height 3 file row 0 comes from source row 2. The
        // cast makes the product with the signed pitch a signed one.
        const std::uint8_t* source = pixels + static_cast<std::ptrdiff_t>(height - 1 - i) * pitch;
        std::uint8_t* row = h + 54 + static_cast<std::size_t>(i) * stride;
        for (std::uint32_t j = 0; j < width; ++j) {
            row[3 * j + 0] = source[4 * j + 0];
            row[3 * j + 1] = source[4 * j + 1];
            row[3 * j + 2] = source[4 * j + 2];
        }
    }
    return file;
}

std::string NextScreenshotName(const std::string& directory) {
    const std::string prefix = directory.empty() ? std::string() : directory + "/";
    for (int n = 0; n <= 998; ++n) {
        char name[32];
        std::snprintf(name, sizeof(name), "screen%03d.bmp", n);
        const std::string path = prefix + name;
        if (!Exists(path)) {
            return path;
        }
    }
    return {};
}

std::string WriteNewFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    PendingFile file(path, path + ".partial");
    ::unlink(file.Temporary().c_str()); // left over from a crash, never a finished picture
    std::string failure = file.Write({BytesOf(bytes.data(), bytes.size())});
    if (failure.empty()) {
        failure = file.CommitNew();
    }
    return failure;
}

void SaveScreenshot(Device& device) {
    DisplayMode mode;
    if (Failed(device.GetDisplayMode(mode))) {
        return;
    }
    std::unique_ptr<Surface> surface;
    if (Failed(device.CreateImageSurface(mode.width, mode.height, Format::A8R8G8B8, surface)) ||
        Failed(device.GetFrontBuffer(surface.get()))) {
        return;
    }
    // LockRect is the last test, so an early return here leaves no locked surface behind.
    SurfaceDesc desc;
    LockedRect rect;
    if (Failed(surface->GetDesc(desc)) || Failed(surface->LockRect(rect, LockFlags::ReadOnly))) {
        return;
    }
    std::vector<std::uint8_t> bytes;
    // The exception is caught here so that UnlockRect still runs. Empty bytes then mean failure,
    // since even a picture without pixels has 54 header bytes.
    try {
        bytes = EncodeScreenshotBmp(static_cast<const std::uint8_t*>(rect.bits), rect.pitch,
                                    desc.width, desc.height);
    } catch (const std::bad_alloc&) {
        // Like every other failure here: no picture, no message.
    }
    surface->UnlockRect();
    if (bytes.empty()) {
        return;
    }

    const std::string directory = OutputDirectory().string();
    const std::string name = NextScreenshotName(directory);
    const std::string failure =
        name.empty() ? "cannot write a screenshot: screen000.bmp to screen998.bmp all exist in " +
                           (directory.empty() ? std::string(".") : directory)
                     : WriteNewFile(name, bytes);
    if (!failure.empty()) {
        ReportUnwrittenFile(UnwrittenFile::Screenshot, failure);
    }
}
