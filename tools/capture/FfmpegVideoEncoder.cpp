// The video module's entry point: the encoder on FFmpeg's libraries.

extern "C" {
#include <libavutil/log.h>
}

#include "VideoEncoder.h"
#include "VideoFile.h"
#include "VideoPictureStream.h"
#include "VideoSoundStream.h"

namespace {

// Forwards sound and pictures to their streams, handing both the same file_, which is also where
// Error reads the message.
class FfmpegVideoEncoder final : public VideoEncoder {
  public:
    bool Open(const std::string& path, const PictureSettings& picture, const SoundSettings& sound,
              int maxSoundFrames) override {
        // Failures come back as error codes and are reported once, by the tool.
        av_log_set_level(AV_LOG_QUIET);
        // Both streams are created on the file, so it comes first, and file_.Open runs only once
        // both exist.
        return file_.Create(path) && picture_.Create(file_, picture) &&
               sound_.Create(file_, sound, maxSoundFrames) && file_.Open();
    }
    bool AddSound(const std::int16_t* samples, int frames) override {
        return sound_.Add(file_, samples, frames);
    }
    bool AddPicture(const std::uint8_t* rows, int pitch) override {
        return picture_.Add(file_, rows, pitch);
    }
    bool Finish() override {
        // The file is finished last, after both streams have had their chance to add to it.
        return sound_.Finish(file_) && picture_.Finish(file_) && file_.Finish();
    }
    const std::string& Error() const override { return file_.Error(); }

  private:
    // Declared before the streams, so it is destroyed after them.
    VideoFile file_;
    VideoPictureStream picture_;
    VideoSoundStream sound_;
};

} // namespace

// C linkage keeps the symbol name unmangled and default visibility exports it, so it can be looked
// up by name. The caller owns the new object.
extern "C" __attribute__((visibility("default"))) VideoEncoder* OrvantaMakeVideoEncoderV1() {
    return new FfmpegVideoEncoder;
}
