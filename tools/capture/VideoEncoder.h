#pragma once

// The boundary between orvanta-capture and its video module
// (liborvanta-video.so): everything that touches FFmpeg lives in the module,
// which the tool opens only for --video, so that every other run loads none
// of FFmpeg's libraries. Both sides are built from these sources by the same
// compiler; the entry point's name carries the version of this interface.

#include <cstdint>
#include <string>

struct PictureSettings {
    int width = 0;
    int height = 0;
    int fps = 60;
    int quality = 20; // constant rate factor
    std::string encoder = "libx264";
};

struct SoundSettings {
    int frequency = 44100; // of the samples given to AddSound
    int channels = 2;
    std::string encoder = "aac";
};

// Encodes pictures and sound into one MP4 file. Every call reports failure
// once, as one sentence in Error(); later calls after a failure return false.
class VideoEncoder {
  public:
    virtual ~VideoEncoder() = default; // an unfinished file is removed
    // Opens the file (under a temporary name) and both encoders.
    virtual bool Open(const std::string& path, const PictureSettings& picture,
                      const SoundSettings& sound, int maxSoundFrames) = 0;
    // The next `frames` frames of interleaved 16-bit sound, at most
    // `maxSoundFrames` of Open.
    virtual bool AddSound(const std::int16_t* samples, int frames) = 0;
    // The next picture of 32-bit BGRA pixels: `rows` points at the top row,
    // `pitch` bytes from one row to the next (negative: bottom row first).
    virtual bool AddPicture(const std::uint8_t* rows, int pitch) = 0;
    // Ends both streams, writes the index and gives the file its name.
    virtual bool Finish() = 0;
    virtual const std::string& Error() const = 0;
};

// The module's one exported function: a new encoder, owned by the caller.
using MakeVideoEncoderFunction = VideoEncoder* (*)();
inline constexpr const char* kMakeVideoEncoderSymbol = "OrvantaMakeVideoEncoderV1";
