#pragma once

// One MIDI file held in memory, played by the output's synthesizer.

#include <cstddef>
#include <cstdint>
#include <vector>

class MidiSynth;

class MidiSong {
  public:
    MidiSong() = default;
    ~MidiSong();
    MidiSong(const MidiSong&) = delete;
    MidiSong& operator=(const MidiSong&) = delete;

    // Keeps a copy of a complete MIDI file. False (and silent) when the
    // output is closed, no soundfont could be loaded, or the file is not a
    // well-formed Standard MIDI File.
    bool Load(const std::uint8_t* data, std::size_t size);
    // From the beginning, once; a song already playing starts over.
    void Play();
    // Stops at once; nothing when another song is playing.
    void Stop();
    bool IsPlaying() const;

  private:
    // The synthesizer while the output the song was loaded for is still open.
    MidiSynth* Synth() const;

    std::vector<std::uint8_t> bytes_;
    std::uint32_t generation_ = 0;
};
