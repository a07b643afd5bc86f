// The synthesizer starts every song alike: a channel the song plays without
// selecting a program sounds its start-up preset, on the first start and on
// every start after a Stop, and nothing of the previous start rings on.

#include <gtest/gtest.h>

#include "platform/audio/MidiRenderer.h"
#include "platform/audio/SoundFontSearch.h"
#include "tests/sound/AudioCapture.h"
#include "tests/sound/SoundTestFiles.h"

namespace {

constexpr int kRate = 44100;
constexpr double kC4Hz = 261.63;
constexpr int kSnare = 38;

Recording Render(MidiRenderer& renderer, double seconds) {
    Recording r;
    r.samples.assign(static_cast<std::size_t>(seconds * kRate) * 2, 0);
    renderer.RenderAdd(r.samples.data(), static_cast<int>(r.Frames()), 2);
    return r;
}

int LargestDifference(const Recording& a, const Recording& b) {
    int largest = 0;
    for (std::size_t i = 0; i < a.samples.size(); ++i) {
        largest = std::max(largest, std::abs(a.samples[i] - b.samples[i]));
    }
    return largest;
}

TEST(MidiRenderer, AChannelWithoutProgramChangeSoundsAlikeOnEveryStart) {
    struct Case {
        const char* name;
        TestNote note;
        double hz; // a tone to find in the first start, or 0
    };
    const Case cases[] = {
        {"piano on channel 1", {0, 600, 60}, kC4Hz},
        {"drum kit on channel 10", {0, 200, kSnare, 110, 9}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> song = MakeMidiFile(kNoProgramChange, {c.note});
        auto renderer = LoadMidiRenderer(kRate, {}, DefaultSoundFontFolders());
        ASSERT_NE(renderer, nullptr);
        renderer->PrepareSong(song.data(), song.size());
        int owner = 0;

        renderer->Play(&owner, song.data(), song.size());
        const Recording first = Render(*renderer, 0.5);
        renderer->Stop(&owner);
        renderer->Play(&owner, song.data(), song.size());
        const Recording second = Render(*renderer, 0.5);

        EXPECT_GT(Loudness(first, 0, kRate / 4), 300.0);
        if (c.hz > 0) {
            EXPECT_GT(ToneAmplitude(first, 0, kRate / 4, c.hz), 400.0);
        }
        // The same samples but for the synthesizer's dither (one step).
        EXPECT_LE(LargestDifference(first, second), 1);
    }
}

} // namespace
