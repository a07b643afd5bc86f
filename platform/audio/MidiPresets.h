#pragma once

// The soundfont presets a song plays, so that the synthesizer can load their
// samples ahead of time instead of when the song reaches them (which would
// read the soundfont file on the audio thread), and only theirs.

#include <cstddef>
#include <cstdint>
#include <vector>

struct MidiPreset {
    int bank = 0;
    int program = 0;
    bool operator==(const MidiPreset&) const = default;
};

// The preset a channel plays until a program change reaches it: piano, and
// the standard drum kit on the drum channel (10).
inline constexpr MidiPreset kDefaultMelodicPreset{0, 0};
inline constexpr MidiPreset kDefaultDrumPreset{128, 0};
inline constexpr int kMidiChannels = 16;
inline constexpr int kDrumChannel = 9; // counted from 0
MidiPreset StartupPreset(int channel);

// The channels (bit n for channel n, counted from 0) on which the song plays
// a note before any program change reaches that channel: they play their
// start-up preset. Messages count in the order the synthesizer's player
// sends them: by tick, then track, then place in the track. None for a file
// that is not a well-formed MIDI file.
std::uint16_t StartupPresetChannels(const std::uint8_t* song, std::size_t size);

// The start-up presets of those channels, then every (bank, program) the
// song's program changes select: the bank from the channel's last bank
// select (controller 0) before it, the drum bank on the drum channel. No
// duplicates, in order of appearance. None for a file that is not a
// well-formed MIDI file.
std::vector<MidiPreset> SongPresets(const std::uint8_t* song, std::size_t size);
