#pragma once

// The process's one audio output: SDL's audio subsystem with SDL_mixer on
// top. The first sound that needs it opens it; it then stays open until the
// process ends, so rebuilding the scene (the full-screen switch) neither
// reopens the device nor reloads the MIDI synthesizer and its soundfont, and
// sound goes on without a gap or a click from a device restart.
//
// Without an audio device the output stays closed and every sound is silent;
// nothing is reported. All calls come from the main thread (the soundfont may
// load on a worker thread of the output's own, see below).

#include <cstdint>
#include <vector>

#include "platform/audio/MidiPresets.h"

class MidiSynth;

// The format the output asks the device for: 44.1 kHz stereo, signed 16-bit
// samples in native byte order. The video export renders its soundtrack in it.
inline constexpr int kAudioOutputFrequency = 44100;
inline constexpr int kAudioOutputChannels = 2;

// Opens the output on the first call. Later calls return the first call's
// result without trying again (a failed open is not retried until
// CloseAudioOutput).
bool OpenAudioOutput();

// Closes the output and the MIDI synthesizer (waiting for a soundfont still
// loading). Called once at the end of the
// process by its Session, after scene and display, before SDL_Quit; nothing
// closes it at exit otherwise. Sounds that still exist afterwards stay
// silent. A later OpenAudioOutput starts afresh (tests use this to switch
// SDL's audio driver).
void CloseAudioOutput();

bool AudioOutputIsOpen();

// Counts successful opens; 0 while closed. Sounds remember the generation
// they were made in and stay silent once it is gone.
std::uint32_t AudioOutputGeneration();

// The device's sample rate and channel count (0 while closed). Samples are
// always signed 16-bit in native byte order.
int AudioOutputFrequency();
int AudioOutputChannels();

// A mixer channel for one sound's own use, so that sounds can be started and
// stopped independently. -1 when the output is closed.
int AcquireMixChannel();
void ReleaseMixChannel(int channel, std::uint32_t generation);

// The synthesizer for MIDI songs, made when first asked for: the first
// soundfont that loads (see SoundFontSearch.h) is loaded once and kept while
// the output is open. Null while the
// output is closed or when no soundfont could be loaded (MIDI then stays
// silent; the attempt is not repeated until the output is closed). Waits for
// a load that PreloadAudioOutputMidiSynth started.
MidiSynth* AudioOutputMidiSynth();

// Starts loading the synthesizer's soundfont, with these presets, on a
// worker thread, so that the first AudioOutputMidiSynth finds it ready or
// nearly so. Nothing when the output is closed or the synthesizer was
// already asked for or is loading.
void PreloadAudioOutputMidiSynth(const std::vector<MidiPreset>& presets);
