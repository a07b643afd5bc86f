#pragma once

#include "platform/Device.h"

#include <cstdint>

struct DisplayFormats {
    Format backBuffer = Format::Unknown;
    Format depth = Format::Unknown;
};

// Back-buffer and depth formats for the configured colour bits. Full screen:
// 16 -> R5G6B5, 24 -> R8G8B8, 32 -> X8R8G8B8, anything else the desktop
// format; windowed always the desktop format. Depth is D16 for 16 and 24
// bits, D24X8 otherwise.
DisplayFormats ChooseDisplayFormats(int colorBits, bool fullscreen, Format desktopFormat);

// The device format that matches an SDL desktop pixel format.
Format FormatFromSdlPixelFormat(std::uint32_t sdlPixelFormat);
