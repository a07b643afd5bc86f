#pragma once

// Reading what SDL's disk audio driver wrote, and marking moments in it.

#include <SDL.h>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// Counts the frames the mixer has produced, through SDL_mixer's post-mix
// hook. The disk driver writes every mixed buffer in order, so the count at
// a moment is the file position (in frames) from which on a change made at
// that moment can be heard, give or take the one buffer being mixed then.
class MixedFrameCounter {
  public:
    explicit MixedFrameCounter(int channels);
    ~MixedFrameCounter();
    MixedFrameCounter(const MixedFrameCounter&) = delete;
    MixedFrameCounter& operator=(const MixedFrameCounter&) = delete;
    long Frames() const { return frames_.load(); }

  private:
    static void SDLCALL Count(void* self, Uint8* stream, int length);
    std::atomic<long> frames_{0};
    int frameBytes_;
};

// Signed 16-bit interleaved samples, as the output writes them.
struct Recording {
    std::vector<std::int16_t> samples;
    int channels = 2;
    int rate = 44100;
    long Frames() const { return static_cast<long>(samples.size()) / channels; }
};

Recording ReadRecording(const std::string& path, int channels, int rate);

// Amplitude (in sample units) of a sine of the given frequency in the left
// channel over frames [start, start + length), by a Hann-windowed Goertzel
// filter. A full-scale sine reads about 32767.
double ToneAmplitude(const Recording& recording, long start, int length, double hz);

// Root mean square of the left channel over the same span.
double Loudness(const Recording& recording, long start, int length);
