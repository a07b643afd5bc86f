#pragma once

// FluidSynth playing one MIDI song at a time into SDL_mixer's music stream.
//
// SDL_mixer's own MIDI music (Mix_Music over FluidSynth) cannot start a song
// again from its beginning once it has been halted: the next Mix_PlayMusic
// resumes the stopped player where it was, and reloading the music object
// reloads the whole soundfont (a quarter of a second even when cached). So
// the synthesizer is ours (MidiRenderer): it loads the soundfont once,
// renders through Mix_HookMusic, and every Play starts a fresh player at the
// song's first tick. WAV sounds keep using SDL_mixer's channels on top of it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include <SDL.h>

#include "platform/audio/MidiRenderer.h"

class MidiSynth {
  public:
    // Hooks a ready renderer (made at the output's sample rate) into the
    // mixer's music stream. Ready() tells whether that worked; otherwise the
    // object does nothing.
    MidiSynth(std::unique_ptr<MidiRenderer> renderer, int outputChannels);
    ~MidiSynth();
    MidiSynth(const MidiSynth&) = delete;
    MidiSynth& operator=(const MidiSynth&) = delete;

    bool Ready() const { return hooked_; }

    // Loads the song's presets (see MidiRenderer::PrepareSong).
    void PrepareSong(const std::uint8_t* song, std::size_t size);
    // Starts the song (a complete MIDI file, copied) from its beginning, once,
    // replacing whatever was playing. The owner identifies the song for Stop.
    void Play(const void* owner, const std::uint8_t* song, std::size_t size);
    // Stops the song at once if the owner's song is the one playing.
    void Stop(const void* owner);
    // The owner's song is playing and has not reached its end.
    bool IsPlaying(const void* owner);

  private:
    static void SDLCALL MixCallback(void* self, Uint8* stream, int length);

    std::unique_ptr<MidiRenderer> renderer_;
    int outputChannels_ = 2;
    bool hooked_ = false;
    std::mutex mutex_; // the audio thread renders while the main thread starts and stops
};
