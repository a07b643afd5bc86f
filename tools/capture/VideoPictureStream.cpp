/*
 * Turns BGRA pictures into encoded video in three phases. Create sets up the encoder, one reusable
 * frame and the colour converter, then registers the stream with the file; Add converts into that
 * frame, numbers it and passes it to VideoFile::Encode; Finish drains the encoder. Create must
 * have succeeded before Add or Finish, since neither checks its pointers.
 */
#include "VideoPictureStream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "VideoFile.h"

// Also runs after a Create that failed halfway: these free functions accept null. The stream is
// left alone, as it belongs to the file's format context.
VideoPictureStream::~VideoPictureStream() {
    sws_freeContext(scaler_);
    av_frame_free(&frame_);
    avcodec_free_context(&encoder_);
}

bool VideoPictureStream::Create(VideoFile& file, const PictureSettings& s) {
    encoder_ = file.MakeEncoder(s.encoder, {AV_CODEC_ID_H264}, "H.264");
    frame_ = av_frame_alloc();
    if (encoder_ == nullptr || frame_ == nullptr) {
        return file.Fail("out of memory");
    }
    encoder_->width = s.width;
    encoder_->height = s.height;
    encoder_->pix_fmt = AV_PIX_FMT_YUV420P;
    // Timestamps count whole frames: at 30 fps, pts 45 is shown at 1.5 s.
    encoder_->time_base = AVRational{1, s.fps};
    encoder_->framerate = AVRational{s.fps, 1};
    encoder_->gop_size = 2 * s.fps;
    encoder_->color_range = AVCOL_RANGE_MPEG;
    encoder_->colorspace = AVCOL_SPC_BT709;
    encoder_->color_primaries = AVCOL_PRI_BT709;
    encoder_->color_trc = AVCOL_TRC_BT709;
    // Such containers keep the codec headers once, outside the packets. The flag has to be set
    // before avcodec_open2, which produces those headers.
    if (file.Format()->oformat->flags & AVFMT_GLOBALHEADER) {
        encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    // An encoder without this private option is refused here, because the quality setting would
    // otherwise have no effect.
    int result = av_opt_set_int(encoder_->priv_data, "crf", s.quality, 0);
    if (result < 0) {
        return file.Fail(s.encoder + " takes no constant rate factor (--quality)", result);
    }
    // Leaves most of two cores to the renderer, which needs about 60% of
    // them: at 1280x720 "ultrafast" costs about 5 ms of CPU a frame,
    // "superfast" 9 ms (for files a sixth smaller).
    av_opt_set(encoder_->priv_data, "preset", "ultrafast", 0);
    result = avcodec_open2(encoder_, encoder_->codec, nullptr);
    if (result < 0) {
        return file.Fail("cannot open the " + s.encoder + " encoder", result);
    }

    // av_frame_get_buffer sizes the planes from these three fields, so they come first.
    frame_->format = AV_PIX_FMT_YUV420P;
    frame_->width = s.width;
    frame_->height = s.height;
    result = av_frame_get_buffer(frame_, 0);
    if (result < 0) {
        return file.Fail("cannot make a picture buffer", result);
    }
    scaler_ = sws_getContext(s.width, s.height, AV_PIX_FMT_BGRA, s.width, s.height,
                             AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (scaler_ == nullptr) {
        return file.Fail("cannot make the colour converter");
    }
    // RGB in full range to BT.709 YUV in limited range.
    sws_setColorspaceDetails(scaler_, sws_getCoefficients(SWS_CS_ITU709), 1,
                             sws_getCoefficients(SWS_CS_ITU709), 0, 0, 1 << 16, 1 << 16);
    stream_ = file.AddStream(encoder_);
    return stream_ != nullptr;
}

bool VideoPictureStream::Add(VideoFile& file, const std::uint8_t* rows, int pitch) {
    int result = av_frame_make_writable(frame_); // the encoder may still hold the last one
    if (result < 0) {
        return file.Fail("cannot make a picture buffer", result);
    }
    // BGRA is packed, so one plane and one pitch describe the whole picture.
    const std::uint8_t* const source[1] = {rows};
    const int sourcePitch[1] = {pitch};
    sws_scale(scaler_, source, sourcePitch, 0, encoder_->height, frame_->data, frame_->linesize);
    frame_->pts = next_++;
    return file.Encode(encoder_, stream_, frame_);
}

// A null frame tells the encoder that no more pictures follow, so Add must not be called
// afterwards.
bool VideoPictureStream::Finish(VideoFile& file) {
    return file.Encode(encoder_, stream_, nullptr);
}
