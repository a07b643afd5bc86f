// The presets a song selects, which the synthesizer loads before it plays.

#include <gtest/gtest.h>

#include "platform/audio/MidiPresets.h"
#include "tests/sound/SoundTestFiles.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Presets = std::vector<MidiPreset>;

Bytes Track(const Bytes& events) {
    Bytes track = {'M', 'T', 'r', 'k', 0, 0, 0, static_cast<std::uint8_t>(events.size() + 4)};
    track.insert(track.end(), events.begin(), events.end());
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    return track;
}

// A format 1 file of these tracks (each event list with delta times).
Bytes MidiFile(const std::vector<Bytes>& tracks) {
    Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, static_cast<std::uint8_t>(tracks.size()),
                  0,   96};
    for (const Bytes& events : tracks) {
        const Bytes track = Track(events);
        file.insert(file.end(), track.begin(), track.end());
    }
    return file;
}

Presets Of(const Bytes& song) {
    return SongPresets(song.data(), song.size());
}

TEST(SongPresets, TheDefaultsAndEverySelectedPresetOnce) {
    const Bytes song = MidiFile({
        // Channel 1: bank 8 program 5, then program 5 again; channel 2: program 7.
        {0x00, 0xB0, 0x00, 0x08, 0x00, 0xC0, 0x05, 0x10, 0xC1, 0x07, 0x10, 0xC0, 0x05},
        // The drum channel: kits 25 and, by running status, 30; its bank select is ignored.
        {0x00, 0xB9, 0x00, 0x05, 0x00, 0xC9, 0x19, 0x20, 0x1E},
    });
    EXPECT_EQ(Of(song), (Presets{{0, 0}, {128, 0}, {8, 5}, {0, 7}, {128, 25}, {128, 30}}));
    EXPECT_EQ(Of(MakeTestSong()), (Presets{{0, 0}, {128, 0}, {0, 73}}));
}

TEST(SongPresets, OnlyTheDefaultsForABrokenFile) {
    const Presets defaults = {kDefaultMelodicPreset, kDefaultDrumPreset};
    Bytes cut = MakeTestSong();
    cut.resize(30);
    EXPECT_EQ(Of(cut), defaults);
    EXPECT_EQ(Of({'R', 'I', 'F', 'F'}), defaults);
    EXPECT_EQ(SongPresets(nullptr, 0), defaults);
}

} // namespace
