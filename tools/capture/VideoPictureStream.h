#pragma once

// The picture stream of a video export: frames of 32-bit BGRA pixels become
// 4:2:0 YUV (BT.709, limited range, as players assume for HD video) and are
// encoded by an H.264 encoder of libavcodec at a constant rate factor, one
// key frame every two seconds (the first frame is one), so that players can
// seek.

#include <cstdint>

#include "VideoEncoder.h"

struct AVCodecContext;
struct AVFrame;
struct AVStream;
struct SwsContext;
class VideoFile;

class VideoPictureStream {
  public:
    VideoPictureStream() = default;
    virtual ~VideoPictureStream();
    VideoPictureStream(const VideoPictureStream&) = delete;
    VideoPictureStream& operator=(const VideoPictureStream&) = delete;

    // Opens the encoder and adds its stream to the file (before file.Open()).
    bool Create(VideoFile& file, const PictureSettings& settings);
    // Encodes the next frame: `rows` points at the top row, `pitch` bytes
    // from one row to the next (negative for pictures stored bottom row first).
    bool Add(VideoFile& file, const std::uint8_t* rows, int pitch);
    // Sends the end of the stream and writes the encoder's last packets.
    bool Finish(VideoFile& file);

  private:
    AVCodecContext* encoder_ = nullptr;
    AVStream* stream_ = nullptr;
    AVFrame* frame_ = nullptr;
    SwsContext* scaler_ = nullptr;
    std::int64_t next_ = 0; // frame number
};
