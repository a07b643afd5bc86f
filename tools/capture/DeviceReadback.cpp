/*
 * Copies the front buffer through one reused surface into the frame buffer of the given index,
 * turning the rows bottom first. Create must have succeeded before Start, and Finish gives out
 * what the last Start for the same index stored.
 */
#include "DeviceReadback.h"

#include <cstring>

#include "shell/Globals.h"

bool DeviceReadback::Create(int width, int height) {
    width_ = width;
    height_ = height;
    Device* device = CurrentDevice();
    if (device == nullptr || Failed(device->CreateImageSurface(static_cast<std::uint32_t>(width),
                                                               static_cast<std::uint32_t>(height),
                                                               Format::A8R8G8B8, surface_))) {
        return false;
    }
    for (std::vector<std::uint8_t>& frame : frames_) {
        frame.resize(FrameBytes());
    }
    return true;
}

void DeviceReadback::Start(int index) {
    Device* device = CurrentDevice();
    LockedRect rect;
    // The chain stops at the first failure, so the surface is locked only after a successful copy;
    // the stored flag then tells Finish whether there is a frame.
    read_[index] = device != nullptr && Succeeded(device->GetFrontBuffer(surface_.get())) &&
                   Succeeded(surface_->LockRect(rect, LockFlags::ReadOnly));
    if (!read_[index]) {
        return;
    }
    // The surface's rows come top first.
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y) {
        // At height 600, surface row 0 lands in row 599. The source advances by pitch, which may
        // be larger than the packed row of width * 4 bytes.
        std::memcpy(frames_[index].data() + static_cast<std::size_t>(height_ - 1 - y) * row,
                    static_cast<const std::uint8_t*>(rect.bits) +
                        static_cast<std::ptrdiff_t>(y) * rect.pitch,
                    row);
    }
    surface_->UnlockRect();
}

bool DeviceReadback::Finish(int index, std::uint8_t* pixels) {
    if (!read_[index]) {
        return false;
    }
    std::memcpy(pixels, frames_[index].data(), FrameBytes());
    return true;
}
