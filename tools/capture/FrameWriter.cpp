#include "FrameWriter.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <png.h>

#include "platform/Device.h"
#include "scene/Screenshot.h"
#include "shell/Globals.h"

bool CaptureFrontBuffer(CapturedFrame& frame) {
    Device* device = CurrentDevice();
    DisplayMode mode;
    if (device == nullptr || Failed(device->GetDisplayMode(mode))) {
        return false;
    }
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
    for (std::uint32_t y = 0; y < desc.height; ++y) {
        std::memcpy(frame.bgra.data() + static_cast<std::size_t>(y) * frame.pitch,
                    static_cast<const std::uint8_t*>(rect.bits) +
                        static_cast<std::ptrdiff_t>(y) * rect.pitch,
                    static_cast<std::size_t>(frame.pitch));
    }
    surface->UnlockRect();
    return true;
}

bool WritePng(const std::string& path, const CapturedFrame& frame) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(frame.width) * 3);
    bool ok = png != nullptr && info != nullptr;
    if (ok && setjmp(png_jmpbuf(png)) != 0) {
        ok = false;
    } else if (ok) {
        png_init_io(png, file);
        png_set_IHDR(png, info, frame.width, frame.height, 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (std::uint32_t y = 0; y < frame.height; ++y) {
            const std::uint8_t* source =
                frame.bgra.data() + static_cast<std::size_t>(y) * frame.pitch;
            for (std::uint32_t x = 0; x < frame.width; ++x) {
                row[3 * x + 0] = source[4 * x + 2];
                row[3 * x + 1] = source[4 * x + 1];
                row[3 * x + 2] = source[4 * x + 0];
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    const bool closed = std::fclose(file) == 0;
    if (!ok || !closed) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}

bool WriteBmp(const std::string& path, const CapturedFrame& frame) {
    const std::vector<std::uint8_t> bytes =
        EncodeScreenshotBmp(frame.bgra.data(), frame.pitch, frame.width, frame.height);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}
