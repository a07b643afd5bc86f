/*
 * Encodes sound whose incoming blocks rarely match the encoder's frame size. Convert resamples a
 * block and appends it to a queue; Drain cuts encoder-sized frames from that queue and passes them
 * to VideoFile::Encode. Add runs both for each block, and Finish runs them once more to empty the
 * converter, the queue and the encoder, in that order. Create must succeed first.
 */
#include "VideoSoundStream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>

#include "VideoFile.h"

namespace {

// The source rate when the encoder takes it, else the highest it takes
// (Opus runs at 48 kHz only).
int EncoderRate(const AVCodec* codec, int wanted) {
    // A null list means that the codec states no limits, so the source rate is kept.
    if (codec->supported_samplerates == nullptr) {
        return wanted;
    }
    int best = 0;
    // The list ends with a zero. For a wanted 44100 and a list of 48000 and 24000, the result is
    // 48000.
    for (const int* rate = codec->supported_samplerates; *rate != 0; ++rate) {
        if (*rate == wanted) {
            return wanted;
        }
        best = std::max(best, *rate);
    }
    return best;
}

} // namespace

VideoSoundStream::~VideoSoundStream() {
    // The samples of all channels lie in one block that converted_[0] points to, so that block is
    // freed before the array of pointers.
    if (converted_ != nullptr) {
        av_freep(&converted_[0]);
        av_freep(&converted_);
    }
    if (queue_ != nullptr) {
        av_audio_fifo_free(queue_);
    }
    swr_free(&converter_);
    av_frame_free(&frame_);
    avcodec_free_context(&encoder_);
}

bool VideoSoundStream::Create(VideoFile& file, const SoundSettings& s, int maxFrames) {
    encoder_ = file.MakeEncoder(s.encoder, {AV_CODEC_ID_AAC, AV_CODEC_ID_OPUS}, "AAC or Opus");
    frame_ = av_frame_alloc();
    if (encoder_ == nullptr || frame_ == nullptr) {
        return file.Fail("out of memory");
    }
    const AVCodec* codec = encoder_->codec;
    // The encoder's first listed format is taken, with planar float as the fallback; the
    // converter, queue and frame below all follow this choice.
    encoder_->sample_fmt =
        codec->sample_fmts != nullptr ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    encoder_->sample_rate = EncoderRate(codec, s.frequency);
    av_channel_layout_default(&encoder_->ch_layout, s.channels);
    encoder_->bit_rate = 192000;
    // One tick is one sample, which lets Drain use its running sample count as the timestamp.
    encoder_->time_base = AVRational{1, encoder_->sample_rate};
    if (file.Format()->oformat->flags & AVFMT_GLOBALHEADER) {
        encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    int result = avcodec_open2(encoder_, codec, nullptr);
    if (result < 0) {
        return file.Fail("cannot open the " + s.encoder + " encoder", result);
    }
    // Known only once the encoder is open. Zero means that it accepts any frame length, and the
    // default of 1024 then stays.
    if (encoder_->frame_size > 0) {
        frameSize_ = encoder_->frame_size;
    }

    AVChannelLayout sourceLayout;
    av_channel_layout_default(&sourceLayout, s.channels);
    result = swr_alloc_set_opts2(&converter_, &encoder_->ch_layout, encoder_->sample_fmt,
                                 encoder_->sample_rate, &sourceLayout, AV_SAMPLE_FMT_S16,
                                 s.frequency, 0, nullptr);
    av_channel_layout_uninit(&sourceLayout);
    if (result < 0 || (result = swr_init(converter_)) < 0) {
        return file.Fail("cannot make the sound converter", result);
    }
    // Room for the most one call converts, the converter's delay included.
    convertedCapacity_ = swr_get_out_samples(converter_, maxFrames) + frameSize_;
    result = av_samples_alloc_array_and_samples(&converted_, nullptr, s.channels,
                                                convertedCapacity_, encoder_->sample_fmt, 0);
    // Drain leaves less than one encoder frame behind, so that remainder and a full conversion fit
    // together.
    queue_ = av_audio_fifo_alloc(encoder_->sample_fmt, s.channels, convertedCapacity_ + frameSize_);
    if (result < 0 || queue_ == nullptr) {
        return file.Fail("cannot make a sound buffer", result < 0 ? result : AVERROR(ENOMEM));
    }

    frame_->format = encoder_->sample_fmt;
    frame_->sample_rate = encoder_->sample_rate;
    // The buffer is allocated for a full encoder frame; Drain may later lower this count but never
    // raises it above that.
    frame_->nb_samples = frameSize_;
    result = av_channel_layout_copy(&frame_->ch_layout, &encoder_->ch_layout);
    if (result < 0 || (result = av_frame_get_buffer(frame_, 0)) < 0) {
        return file.Fail("cannot make a sound buffer", result);
    }
    stream_ = file.AddStream(encoder_);
    return stream_ != nullptr;
}

// The converter can hold samples back for its filter, so `got` may be less than the rate ratio
// suggests, even zero. Counts are per channel.
bool VideoSoundStream::Convert(VideoFile& file, const std::uint8_t* const* source, int frames) {
    const int got = swr_convert(converter_, converted_, convertedCapacity_,
                                const_cast<const std::uint8_t**>(source), frames);
    if (got < 0) {
        return file.Fail("cannot convert the sound", got);
    }
    if (av_audio_fifo_write(queue_, reinterpret_cast<void**>(converted_), got) < got) {
        return file.Fail("out of memory");
    }
    return true;
}

bool VideoSoundStream::Add(VideoFile& file, const std::int16_t* samples, int frames) {
    const std::uint8_t* source[1] = {reinterpret_cast<const std::uint8_t*>(samples)};
    return Convert(file, source, frames) && Drain(file, false);
}

bool VideoSoundStream::Drain(VideoFile& file, bool last) {
    // With 2500 samples queued and a frame size of 1024, two frames go out and 452 samples wait
    // for the next call. With `last`, they become a third, short frame.
    while (av_audio_fifo_size(queue_) >= frameSize_ || (last && av_audio_fifo_size(queue_) > 0)) {
        // The encoder may still refer to the previous frame's buffer, which must not be
        // overwritten.
        const int result = av_frame_make_writable(frame_);
        if (result < 0) {
            return file.Fail("cannot make a sound buffer", result);
        }
        frame_->nb_samples = std::min(frameSize_, av_audio_fifo_size(queue_));
        av_audio_fifo_read(queue_, reinterpret_cast<void**>(frame_->data), frame_->nb_samples);
        // The timestamp is the position of the frame's first sample: 0, 1024, 2048 and so on.
        frame_->pts = next_;
        next_ += frame_->nb_samples;
        if (!file.Encode(encoder_, stream_, frame_)) {
            return false;
        }
    }
    return true;
}

// The order matters: the converter's held-back samples must reach the queue before the short last
// frame is cut, and the encoder accepts no sound after the null frame.
bool VideoSoundStream::Finish(VideoFile& file) {
    return Convert(file, nullptr, 0) && Drain(file, true) &&
           file.Encode(encoder_, stream_, nullptr);
}
