// The presets a song plays, which the synthesizer loads before it plays it.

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

TEST(SongPresets, EverySelectedPresetOnceAndStartupPresetsOnlyWherePlayed) {
    const Bytes selecting = MidiFile({
        // Channel 1: bank 8 program 5, then program 5 again; channel 2: program 7.
        {0x00, 0xB0, 0x00, 0x08, 0x00, 0xC0, 0x05, 0x10, 0xC1, 0x07, 0x10, 0xC0, 0x05},
        // The drum channel: kits 25 and, by running status, 30; its bank select is ignored.
        {0x00, 0xB9, 0x00, 0x05, 0x00, 0xC9, 0x19, 0x20, 0x1E},
    });
    EXPECT_EQ(Of(selecting), (Presets{{8, 5}, {0, 7}, {128, 25}, {128, 30}}));
    EXPECT_EQ(Of(MakeTestSong()), (Presets{{0, 73}}));

    const Bytes playingFirst = MidiFile({
        // Channel 1 plays, then selects program 5; the drum channel only plays.
        {0x00, 0x90, 0x3C, 0x40, 0x10, 0xC0, 0x05, 0x00, 0x99, 0x26, 0x40},
    });
    EXPECT_EQ(Of(playingFirst), (Presets{kDefaultMelodicPreset, kDefaultDrumPreset, {0, 5}}));
}

TEST(SongPresets, NoneForABrokenFile) {
    Bytes cut = MakeMidiFile(kNoProgramChange, {{0, 500, 60}});
    ASSERT_EQ(Of(cut), (Presets{kDefaultMelodicPreset}));
    cut.resize(cut.size() - 3);
    EXPECT_EQ(Of(cut), Presets{});
    EXPECT_EQ(Of({'R', 'I', 'F', 'F'}), Presets{});
    EXPECT_EQ(SongPresets(nullptr, 0), Presets{});
}

// A channel plays its start-up preset when a note reaches it before the
// first program change does, in the order the player sends them: by tick,
// then track, then place in the track.
TEST(StartupPresetChannels, ANoteBeforeTheFirstProgramChange) {
    struct Case {
        const char* name;
        std::vector<Bytes> tracks;
        std::uint16_t channels;
    };
    const Bytes noteOn = {0x00, 0x92, 0x3C, 0x40};      // channel 3, at tick 0
    const Bytes program = {0x00, 0xC2, 0x05};           // channel 3, at tick 0
    const Bytes laterNoteOn = {0x10, 0x92, 0x3C, 0x40}; // channel 3, at tick 16
    const Bytes noteOff = {0x00, 0x92, 0x3C, 0x00};     // a note-on of velocity 0
    const Bytes drumNote = {0x00, 0x99, 0x26, 0x40};    // the drum channel
    auto join = [](Bytes a, const Bytes& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        {"program change first in the track", {join(program, noteOn)}, 0},
        {"note first in the track", {join(noteOn, program)}, 1u << 2},
        {"same tick, program change in an earlier track", {program, noteOn}, 0},
        {"same tick, program change in a later track", {noteOn, program}, 1u << 2},
        {"program change earlier, in a later track", {laterNoteOn, program}, 0},
        {"a note-off before the program change", {join(noteOff, program)}, 0},
        {"no program change", {noteOn, drumNote}, (1u << 2) | (1u << 9)},
        {"no note", {program}, 0},
    };
    for (const Case& c : cases) {
        const Bytes song = MidiFile(c.tracks);
        EXPECT_EQ(StartupPresetChannels(song.data(), song.size()), c.channels) << c.name;
    }
    const Bytes broken = {'M', 'T', 'h', 'd'};
    EXPECT_EQ(StartupPresetChannels(broken.data(), broken.size()), 0) << "broken file";
}

} // namespace
