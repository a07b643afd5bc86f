/*
 * Turns a picture file, or an image already in memory, into texture levels without a device. Both
 * entry points end in the same conversion step, and the result records how far each request got,
 * so a caller can tell an unreadable file from an unusable picture.
 */
#include "assets/PreparedPicture.h"

#include "image/Image.h"
#include "image/ReaderMessages.h"

namespace {

constexpr std::uint32_t kColorKey = 0xFF000000;

void Prepare(BgraPicture& picture, Format format, PreparedPicture& out) {
    // Set before the levels are made: converted stays true when PrepareTexture fails, and only
    // made tells that failure.
    out.converted = true;
    out.made = PrepareTexture(picture, 0, 0, kD3dxDefault, format, kD3dxFilterBox, kD3dxFilterBox,
                              kColorKey, out.texture);
}

} // namespace

PreparedPicture PreparePicture(const PictureRequest& request) {
    PreparedPicture out;
    ReaderMessageCapture messages;
    BgraPicture picture;
    if (request.use == PictureUse::Texture) {
        out.read = DecodePictureFile(request.path.c_str(), picture);
        if (out.read) {
            Prepare(picture, request.format, out);
        }
    } else {
        Image heights;
        out.read = heights.TryLoad(request.path.c_str());
        if (out.read) {
            heights.MakeNormalMap(0, request.normalStrength);
            if (PictureFromImage(heights, picture)) {
                heights.Clear();
                Prepare(picture, request.format, out);
            }
        }
    }
    // Taken on success and failure alike, so the caller can print them later on its own thread.
    out.readerMessages = messages.Take();
    return out;
}

PreparedPicture PrepareImage(const Image& image, Format format) {
    PreparedPicture out;
    out.read = true;
    BgraPicture picture;
    if (PictureFromImage(image, picture)) {
        Prepare(picture, format, out);
    }
    return out;
}
