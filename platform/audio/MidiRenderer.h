#pragma once

// FluidSynth with one General MIDI soundfont, rendering one MIDI song at a
// time into 16-bit samples on demand. The live output (MidiSynth) renders it
// from the mixer's thread; the video export renders it offline, so both get
// the same synthesizer settings, gain, start and stop behaviour and levels.
//
// The soundfont's samples are loaded per preset, only for the presets the
// songs use (the whole General MIDI set is 148 MB; a song needs a tenth of
// it). Those presets are loaded before their song plays and kept, so that
// rendering never reads the soundfont file.
//
// Not thread-safe: the caller serialises all calls.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <fluidsynth.h>

#include "platform/audio/MidiPresets.h"

class MidiRenderer {
  public:
    // Creates the synthesizer at `frequency` and loads the soundfont. Ready()
    // tells whether that worked; otherwise the object renders nothing.
    MidiRenderer(const std::string& soundFont, int frequency);
    virtual ~MidiRenderer();
    MidiRenderer(const MidiRenderer&) = delete;
    MidiRenderer& operator=(const MidiRenderer&) = delete;

    bool Ready() const { return ready_; }

    // Loads the samples of these presets and keeps them (see SongPresets).
    void LoadPresets(const std::vector<MidiPreset>& presets);
    // Loads the presets of a song (a complete MIDI file) ahead of its Play.
    // A preset a song reaches unprepared is loaded then, while rendering.
    void PrepareSong(const std::uint8_t* song, std::size_t size);

    // Starts the song (a complete MIDI file, copied) from its beginning, once,
    // replacing whatever was playing. The owner identifies the song for Stop.
    void Play(const void* owner, const std::uint8_t* song, std::size_t size);
    // Stops the song at once if the owner's song is the one playing.
    void Stop(const void* owner);
    // The owner's song is playing and has not reached its end.
    bool IsPlaying(const void* owner) const;

    // Adds the next `frames` frames of the song (and the ring of its last
    // notes once it has ended) into `out`, `outputChannels` (1 or 2) samples
    // per frame, clamped to 16 bits. Leaves `out` as it is while nothing
    // sounds.
    void RenderAdd(std::int16_t* out, int frames, int outputChannels);

  private:
    void DropPlayer();
    // Silences everything at once, effects included, and leaves the synthesizer
    // as a song's start finds it: controllers reset, no preset selected but the
    // start-up one on these channels (see StartupPresetChannels).
    void Silence(std::uint16_t startupChannels);

    static constexpr int kScratchFrames = 512;
    static constexpr int kResetFrames = 64; // one internal block of the synthesizer

    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_player_t* player_ = nullptr;
    int soundFontId_ = FLUID_FAILED;
    const void* owner_ = nullptr;
    int frequency_ = 44100;
    long tailFrames_ = 0; // frames still rendered after the song ended (releases, reverb)
    bool ready_ = false;
    std::int16_t scratch_[kScratchFrames * 2] = {};
};

// A renderer at `frequency` with the first soundfont found in `folders` (see
// SoundFontSearch.h) that loads, with these presets loaded; null when none
// does.
std::unique_ptr<MidiRenderer> LoadMidiRenderer(int frequency,
                                               const std::vector<MidiPreset>& presets,
                                               const std::vector<std::string>& folders);
// The same from the folders of SoundFontFolders(), with no presets loaded.
std::unique_ptr<MidiRenderer> LoadMidiRenderer(int frequency);
