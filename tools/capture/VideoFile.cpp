/*
 * Puts encoded packets into an MP4 file with libavformat. The calls build on each other: Create,
 * then MakeEncoder and AddStream for each stream, then Open, Encode for each frame, and Finish.
 * They share one muxer, one reused packet and one error text that, once set, makes the later steps
 * give up. Discard releases everything when the object goes, whether or not Finish was reached.
 */
#include "VideoFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include <cerrno>
#include <filesystem>
#include <system_error>

std::string AvErrorText(int averror) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(averror, text, sizeof text);
    return text;
}

VideoFile::~VideoFile() {
    Discard();
}

bool VideoFile::Fail(const std::string& what, int averror) {
    return Fail(what + ": " + AvErrorText(averror));
}

bool VideoFile::Fail(const std::string& sentence) {
    // The first error is kept because later ones tend to follow from it. The false result lets
    // callers write "return Fail(...)" or "ok || Fail(...)".
    if (error_.empty()) {
        error_ = sentence;
    }
    return false;
}

bool VideoFile::Create(const std::string& path) {
    path_ = path;
    file_.emplace(path);
    std::error_code ec;
    // Caught here because the rename onto a folder would otherwise fail only after the whole
    // export. A path that doesn't exist yet is fine: the error code is ignored.
    if (std::filesystem::is_directory(path, ec)) {
        return Fail("cannot write " + path + ": it is a folder");
    }
    const int result =
        avformat_alloc_output_context2(&format_, nullptr, "mp4", file_->Temporary().c_str());
    if (result < 0 || format_ == nullptr) {
        return Fail("cannot make an MP4 muxer", result < 0 ? result : AVERROR(ENOMEM));
    }
    packet_ = av_packet_alloc();
    return packet_ != nullptr || Fail("out of memory");
}

AVCodecContext* VideoFile::MakeEncoder(const std::string& name, std::initializer_list<int> ids,
                                       const char* kind) {
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    if (codec == nullptr) {
        Fail("this FFmpeg has no encoder named " + name + " (ffmpeg -encoders lists them)");
        return nullptr;
    }
    // The lookup by name finds encoders of any kind, so "aac" given as the picture encoder exists
    // but is refused here.
    for (int id : ids) {
        if (codec->id == id) {
            AVCodecContext* encoder = avcodec_alloc_context3(codec);
            if (encoder == nullptr) {
                Fail("out of memory");
            }
            return encoder;
        }
    }
    Fail(name + " is no " + kind + " encoder");
    return nullptr;
}

AVStream* VideoFile::AddStream(AVCodecContext* encoder) {
    if (Failed()) {
        return nullptr;
    }
    AVStream* stream = avformat_new_stream(format_, nullptr);
    if (stream == nullptr) {
        Fail("out of memory");
        return nullptr;
    }
    // Only a wish: the muxer may choose another time base when the header is written, which is why
    // Encode converts every packet's times.
    stream->time_base = encoder->time_base;
    // Copies the codec's settings and extra data, so the encoder has to be opened before this.
    const int result = avcodec_parameters_from_context(stream->codecpar, encoder);
    if (result < 0) {
        Fail("cannot describe the " + std::string(avcodec_get_name(encoder->codec_id)) + " stream",
             result);
        return nullptr;
    }
    return stream;
}

bool VideoFile::Open() {
    if (Failed()) {
        return false;
    }
    int result = avio_open(&format_->pb, file_->Temporary().c_str(), AVIO_FLAG_WRITE);
    if (result < 0) {
        return Fail("cannot write " + path_, result);
    }
    file_->Adopt();
    AVDictionary* options = nullptr;
    // Makes the muxer move the index to the front in a second pass when the trailer is written.
    av_dict_set(&options, "movflags", "+faststart", 0);
    result = avformat_write_header(format_, &options);
    // avformat_write_header leaves the options it didn't use in the dictionary, so it is freed on
    // success and failure alike.
    av_dict_free(&options);
    return result >= 0 || Fail("cannot write the header of " + path_, result);
}

bool VideoFile::Encode(AVCodecContext* encoder, AVStream* stream, const AVFrame* frame) {
    if (Failed()) {
        return false;
    }
    const char* name = avcodec_get_name(encoder->codec_id);
    int result = avcodec_send_frame(encoder, frame);
    if (result < 0) {
        return Fail(std::string("the ") + name + " encoder refused a frame", result);
    }
    for (;;) {
        result = avcodec_receive_packet(encoder, packet_);
        // Both are normal ends: the encoder wants more input, or it has been drained after a null
        // frame. One frame may therefore yield no packet or several, and emptying the encoder each
        // time leaves it ready for the next.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
            return true;
        }
        if (result < 0) {
            return Fail(std::string("the ") + name + " encoder failed", result);
        }
        // An encoder with no frame rate set, as is usual for sound, skips this. At 60 fps and a
        // time base of 1/60 the duration becomes 1.
        if (packet_->duration == 0 && encoder->framerate.num > 0) {
            // The H.264 encoder leaves it out; without it the file's length
            // ends at the last frame's start and players drop that frame.
            packet_->duration = av_rescale_q(1, av_inv_q(encoder->framerate), encoder->time_base);
        }
        // For example, time 3 in units of 1/60 becomes 768 in units of 1/15360.
        av_packet_rescale_ts(packet_, encoder->time_base, stream->time_base);
        packet_->stream_index = stream->index;
        result = av_interleaved_write_frame(format_, packet_); // takes the packet's data
        if (result < 0) {
            return Fail("cannot write " + path_, result);
        }
    }
}

// Each encoder must have been drained with a null frame first. The trailer needs the open file,
// and closing can still report a failed write, so the rename comes last.
bool VideoFile::Finish() {
    if (Failed()) {
        return false;
    }
    int result = av_write_trailer(format_);
    if (result < 0) {
        return Fail("cannot finish " + path_, result);
    }
    result = avio_closep(&format_->pb);
    if (result < 0) {
        return Fail("cannot write " + path_, result);
    }
    const std::string failure = file_->Commit();
    return failure.empty() || Fail(failure);
}

void VideoFile::Discard() {
    if (format_ != nullptr) {
        // Freeing the muxer doesn't close its file, so that is done first, and before the
        // temporary file is removed. After Finish pb is already null.
        if (format_->pb != nullptr) {
            avio_closep(&format_->pb);
        }
        avformat_free_context(format_);
        format_ = nullptr;
    }
    av_packet_free(&packet_);
    file_.reset(); // the temporary file goes unless it was renamed
}
