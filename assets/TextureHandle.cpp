#include "assets/TextureHandle.h"

#include "assets/AssetMessages.h"
#include "image/Image.h"
#include "platform/D3dxTexture.h"
#include "platform/StartupClock.h"
#include "shell/Globals.h"

namespace {

// Every texture of the program is requested the same way: the source's own
// size, a full box-filtered mip chain, opaque black keyed to transparent.
constexpr std::uint32_t kColorKey = 0xFF000000;

} // namespace

bool TextureHandle::LoadFromFile(const char* fileName, Format format) {
    const StartupStepScope step(StartupStep::Pictures);
    // The old texture goes first; it is not kept if the new one fails.
    texture_.reset();
    Device* device = CurrentDevice();
    const Result result = device != nullptr && fileName != nullptr
                              ? CreateTextureFromFileEx(*device, fileName, 0, 0, kD3dxDefault, 0,
                                                        format, Pool::Default, kD3dxFilterBox,
                                                        kD3dxFilterBox, kColorKey, texture_)
                              : kInvalidCall;
    if (Succeeded(result)) {
        return true;
    }
    texture_.reset();
    ShowMissingFile(fileName);
    return false;
}

bool TextureHandle::CreateFromImage(const Image& image, Format format) {
    if (!image.HasPixels()) {
        return false;
    }
    std::size_t length = 0;
    const std::unique_ptr<std::uint8_t[]> file = image.ToBmpFile(length);
    if (!file) {
        return false;
    }
    texture_.reset();
    Device* device = CurrentDevice();
    const Result result =
        device != nullptr
            ? CreateTextureFromFileInMemoryEx(*device, file.get(), length, 0, 0, kD3dxDefault, 0,
                                              format, Pool::Default, kD3dxFilterBox, kD3dxFilterBox,
                                              kColorKey, texture_)
            : kInvalidCall;
    if (Failed(result)) {
        texture_.reset();
        return false;
    }
    return true;
}

void TextureHandle::BindTexture(std::uint32_t stage) const {
    if (Device* device = CurrentDevice()) {
        device->SetTexture(stage, texture_.get());
    }
}
