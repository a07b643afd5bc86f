#pragma once

// The soundfont presets a song selects, so that the synthesizer can load
// their samples ahead of time instead of when the song reaches them (which
// would read the soundfont file on the audio thread).

#include <cstddef>
#include <cstdint>
#include <vector>

struct MidiPreset {
    int bank = 0;
    int program = 0;
    bool operator==(const MidiPreset&) const = default;
};

// The synthesizer's start-up presets (piano, and the standard drum kit on
// the drum channel): every reset selects them again.
inline constexpr MidiPreset kDefaultMelodicPreset{0, 0};
inline constexpr MidiPreset kDefaultDrumPreset{128, 0};

// The defaults plus every (bank, program) the song's program changes select:
// the bank from the channel's last bank select (controller 0) before it, the
// drum bank on the drum channel (10). No duplicates, in order of appearance.
// Only the defaults for a file that is not a well-formed MIDI file.
std::vector<MidiPreset> SongPresets(const std::uint8_t* song, std::size_t size);
