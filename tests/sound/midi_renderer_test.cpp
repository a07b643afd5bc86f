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

// Whole blocks of the synthesizer (64 frames), as the mixer asks for them:
// each start then falls on the same place in the synthesizer's block.
constexpr int kFrames = 22 * 1024; // half a second

Recording Render(MidiRenderer& renderer) {
    Recording r;
    r.samples.assign(static_cast<std::size_t>(kFrames) * 2, 0);
    renderer.RenderAdd(r.samples.data(), static_cast<int>(r.Frames()), 2);
    return r;
}

// The reverb's modulation runs on across starts, so the samples of two
// starts differ; their loudness, window by window, does not.
void ExpectSameLoudness(const Recording& first, const Recording& second) {
    constexpr int kWindow = 1024;
    for (long at = 0; at + kWindow <= first.Frames(); at += kWindow) {
        const double expected = Loudness(first, at, kWindow);
        EXPECT_NEAR(Loudness(second, at, kWindow), expected, 0.15 * expected + 25.0) << at;
    }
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
        const Recording first = Render(*renderer);
        renderer->Stop(&owner);
        renderer->Play(&owner, song.data(), song.size());
        const Recording second = Render(*renderer);

        EXPECT_GT(Loudness(first, 0, kRate / 4), 300.0);
        if (c.hz > 0) {
            EXPECT_GT(ToneAmplitude(first, 0, kRate / 4, c.hz), 400.0);
        }
        ExpectSameLoudness(first, second);
    }
}

} // namespace
