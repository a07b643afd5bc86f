/*
 * Fills a handle by obtaining a prepared picture and then uploading it to the current device. File
 * loads go through the prefetch-aware path, while in-memory images are prepared on the spot. All
 * of them meet in one upload step, which drops the old texture first.
 */
#include "assets/TextureHandle.h"

#include "assets/AssetMessages.h"
#include "assets/PicturePrefetch.h"
#include "image/Image.h"
#include "platform/StartupClock.h"
#include "shell/Globals.h"

bool TextureHandle::Fill(const PreparedPicture& picture) {
    texture_.reset();
    Device* device = CurrentDevice();
    // The order matters: the device is dereferenced only after the null test, and levels that
    // failed to build are not uploaded.
    if (device == nullptr || Failed(picture.made) ||
        Failed(UploadTexture(*device, picture.texture, 0, Pool::Default, texture_))) {
        texture_.reset();
        return false;
    }
    return true;
}

bool TextureHandle::LoadFromFile(const char* fileName, Format format) {
    const StartupStepScope step(StartupStep::Pictures);
    // The old texture goes first; it is not kept if the new one fails.
    texture_.reset();
    // Without a device the file is not even read. An unreadable picture keeps its initial failed
    // result, so Fill rejects it and the message below appears.
    if (CurrentDevice() != nullptr && fileName != nullptr &&
        Fill(ObtainPicture({fileName, format, PictureUse::Texture}))) {
        return true;
    }
    ShowMissingFile(fileName);
    return false;
}

bool TextureHandle::LoadNormalMap(const char* fileName, float strength, Format format) {
    const StartupStepScope step(StartupStep::NormalMaps);
    if (fileName == nullptr) {
        ShowMissingFile(fileName);
        return false;
    }
    const PreparedPicture picture =
        ObtainPicture({fileName, format, PictureUse::NormalMap, strength});
    if (!picture.read) {
        ShowMissingFile(fileName);
        return false;
    }
    // A picture no texture can take leaves the handle as it was.
    return picture.converted && Fill(picture);
}

bool TextureHandle::CreateFromImage(const Image& image, Format format) {
    if (!image.HasPixels()) {
        return false;
    }
    const PreparedPicture picture = PrepareImage(image, format);
    return picture.converted && Fill(picture);
}

void TextureHandle::BindTexture(Device& device, std::uint32_t stage) const {
    device.SetTexture(stage, texture_.get());
}
