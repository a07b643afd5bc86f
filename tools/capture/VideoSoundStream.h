#pragma once

// The sound stream of a video export: interleaved signed 16-bit samples are
// resampled and converted (libswresample) to what an AAC or Opus encoder of
// libavcodec takes, and encoded in the encoder's frame size.

#include <cstdint>

#include "VideoEncoder.h"

struct AVCodecContext;
struct AVFrame;
struct AVAudioFifo;
struct AVStream;
struct SwrContext;
class VideoFile;

class VideoSoundStream {
  public:
    VideoSoundStream() = default;
    virtual ~VideoSoundStream();
    VideoSoundStream(const VideoSoundStream&) = delete;
    VideoSoundStream& operator=(const VideoSoundStream&) = delete;

    // Opens the encoder and adds its stream to the file (before file.Open()).
    bool Create(VideoFile& file, const SoundSettings& settings, int maxFrames);
    // The next `frames` frames of sound, at most `maxFrames` of Create.
    bool Add(VideoFile& file, const std::int16_t* samples, int frames);
    // Encodes what is left (the last frame may be short) and ends the stream.
    bool Finish(VideoFile& file);

  private:
    // Converts (null: flushes the converter) into the queue of samples.
    bool Convert(VideoFile& file, const std::uint8_t* const* source, int frames);
    // Encodes whole encoder frames while the queue holds enough; with `last`,
    // also the short remainder.
    bool Drain(VideoFile& file, bool last);

    AVCodecContext* encoder_ = nullptr;
    AVStream* stream_ = nullptr;
    AVFrame* frame_ = nullptr;
    SwrContext* converter_ = nullptr;
    std::uint8_t** converted_ = nullptr; // one call's converted samples
    int convertedCapacity_ = 0;
    AVAudioFifo* queue_ = nullptr;
    int frameSize_ = 1024;
    std::int64_t next_ = 0; // in samples at the encoder's rate
};
