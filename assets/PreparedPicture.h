#pragma once

// A picture file read and made into a texture's levels with the standard
// texture request (the source's own size, a full box-filtered mip chain,
// opaque black keyed to transparent), ready for the device. Needs no device:
// runs on any thread.

#include <string>

#include "platform/D3dxTexture.h"

class Image;

enum class PictureUse : std::uint8_t {
    Texture,   // the picture itself
    NormalMap, // a normal map made from its first channel
};

struct PictureRequest {
    std::string path; // as the caller names it (and as messages show it)
    Format format = Format::R8G8B8;
    PictureUse use = PictureUse::Texture;
    float normalStrength = 0.0f; // NormalMap only

    bool operator==(const PictureRequest&) const = default;
};

struct PreparedPicture {
    bool read = false;          // the file was read and decoded
    bool converted = false;     // and turned into a picture a texture can take
    Result made = kFail;        // the levels, once converted
    std::string readerMessages; // what the readers said, not yet printed
    PreparedTexture texture;
};

PreparedPicture PreparePicture(const PictureRequest& request);

// The standard request for an Image in memory (no reader involved).
PreparedPicture PrepareImage(const Image& image, Format format);
