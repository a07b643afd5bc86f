#pragma once

// The MP4 file of a video export: the muxer, written under a temporary name
// next to the final one ("FILE.part") and renamed at the end, so that an
// export that fails or is interrupted leaves no file behind. The index (the
// moov atom) is moved to the front when the file is finished, so that the
// video streams.
//
// Every call reports failure once, as one sentence in Error(); later calls
// after a failure do nothing and return false.

#include <initializer_list>
#include <optional>
#include <string>

#include "files/PendingFile.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

class VideoFile {
  public:
    VideoFile() = default;
    virtual ~VideoFile(); // removes the temporary file unless Finish succeeded
    VideoFile(const VideoFile&) = delete;
    VideoFile& operator=(const VideoFile&) = delete;

    // Makes the muxer for `path`. Nothing is written yet.
    bool Create(const std::string& path);
    AVFormatContext* Format() const { return format_; }
    // A context for libavcodec's encoder `name` when it makes one of the
    // codecs `ids` (AVCodecID values, called `kind` in the message); null
    // after recording why not. The caller frees it.
    AVCodecContext* MakeEncoder(const std::string& name, std::initializer_list<int> ids,
                                const char* kind);
    // A stream for an encoder that will write into this file.
    AVStream* AddStream(AVCodecContext* encoder);
    // Opens the temporary file and writes the header.
    bool Open();
    // Sends one frame (or, with null, the end) to the encoder and writes
    // every packet it gives back into the stream.
    bool Encode(AVCodecContext* encoder, AVStream* stream, const AVFrame* frame);
    // Writes the index, closes the file and gives it its final name.
    bool Finish();

    // Records the first failure: "what: FFmpeg's reason".
    bool Fail(const std::string& what, int averror);
    bool Fail(const std::string& sentence);
    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }

  private:
    void Discard();

    std::string path_;
    std::optional<PendingFile> file_; // written by the muxer, under its temporary name
    AVFormatContext* format_ = nullptr;
    AVPacket* packet_ = nullptr;
    std::string error_;
};

// FFmpeg's text for an error code.
std::string AvErrorText(int averror);
