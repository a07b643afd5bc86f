/*
 * Counts frames as SDL_mixer mixes them and measures stretches of the raw 16-bit output read back
 * from disk. A position from the counter can serve as the start passed to ToneAmplitude or
 * Loudness, once ReadRecording has loaded the file. Both measures return 0 for a span that doesn't
 * fit inside the recording.
 */
#include "tests/sound/AudioCapture.h"

#include <SDL_mixer.h>
#include <cmath>
#include <numbers>

#include "tests/sound/SoundTestFiles.h"

MixedFrameCounter::MixedFrameCounter(int channels)
    : frameBytes_(static_cast<int>(sizeof(std::int16_t)) * channels) {
    Mix_SetPostMix(&MixedFrameCounter::Count, this);
}

MixedFrameCounter::~MixedFrameCounter() {
    // SDL_mixer holds a single post-mix hook and this clears it, so two counters must not be alive
    // at once.
    Mix_SetPostMix(nullptr, nullptr);
}

// Runs on the audio thread, hence the atomic total. The length is in bytes: 4096 bytes of stereo
// make 1024 frames.
void SDLCALL MixedFrameCounter::Count(void* self, Uint8*, int length) {
    auto* counter = static_cast<MixedFrameCounter*>(self);
    counter->frames_ += length / counter->frameBytes_;
}

Recording ReadRecording(const std::string& path, int channels, int rate) {
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    Recording r;
    r.channels = channels;
    r.rate = rate;
    r.samples.resize(bytes.size() / 2);
    for (std::size_t i = 0; i < r.samples.size(); ++i) {
        // Low byte first: 0x00, 0x80 becomes -32768. An odd last byte is dropped by the halved
        // size.
        r.samples[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return r;
}

double ToneAmplitude(const Recording& recording, long start, int length, double hz) {
    if (start < 0 || length <= 1 || start + length > recording.Frames()) {
        return 0.0;
    }
    const double w = 2.0 * std::numbers::pi * hz / recording.rate;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0.0;
    double s2 = 0.0;
    double windowSum = 0.0;
    for (int i = 0; i < length; ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (length - 1));
        const double x = recording.samples[(start + i) * recording.channels] * hann;
        const double s0 = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
        windowSum += hann;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // A sine of amplitude A gives a magnitude near A * windowSum / 2, which this scaling undoes.
    // Rounding can push the power just below zero, so it is clamped before the root.
    return 2.0 * std::sqrt(std::max(power, 0.0)) / windowSum;
}

double Loudness(const Recording& recording, long start, int length) {
    if (start < 0 || length <= 0 || start + length > recording.Frames()) {
        return 0.0;
    }
    double sum = 0.0;
    for (int i = 0; i < length; ++i) {
        const double x = recording.samples[(start + i) * recording.channels];
        sum += x * x;
    }
    return std::sqrt(sum / length);
}
