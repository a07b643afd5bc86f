/*
 * Picks back-buffer and depth formats from the configured colour bits, and maps SDL's desktop
 * format to a device format that can serve as the windowed choice.
 */
#include "shell/DisplayFormats.h"

#include <SDL.h>

DisplayFormats ChooseDisplayFormats(int colorBits, bool fullscreen, Format desktopFormat) {
    DisplayFormats f;
    f.depth = (colorBits == 16 || colorBits == 24) ? Format::D16 : Format::D24X8;
    f.backBuffer = desktopFormat;
    if (fullscreen) {
        switch (colorBits) {
        case 16:
            f.backBuffer = Format::R5G6B5;
            break;
        case 24:
            f.backBuffer = Format::R8G8B8;
            break;
        case 32:
            f.backBuffer = Format::X8R8G8B8;
            break;
        default:
            break;
        }
    }
    return f;
}

Format FormatFromSdlPixelFormat(std::uint32_t sdlPixelFormat) {
    if (SDL_BITSPERPIXEL(sdlPixelFormat) <= 16) {
        return Format::R5G6B5;
    }
    // Bytes are tested, not bits: SDL's XRGB8888 has 24 significant bits but takes 4 bytes, and
    // must not pass for packed R8G8B8.
    if (SDL_BYTESPERPIXEL(sdlPixelFormat) == 3) {
        return Format::R8G8B8;
    }
    // A desktop has no use for alpha: 32-bit desktops are X8R8G8B8.
    return Format::X8R8G8B8;
}
