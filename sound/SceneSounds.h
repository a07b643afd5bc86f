#pragma once

// The scene's two sounds as it builds them: the music is made, loaded and
// started; the explosion is made and loaded but waits for its cue. Neither
// result stops the scene from being built, so nothing is returned.

#include "sound/SoundSegment.h"

inline constexpr const char* kMusicFileName = "data/Orvanta/Ventus.mid";
inline constexpr const char* kExplosionFileName = "data/Orvanta/Explode.wav";

// Called first thing when a scene is built: opens the audio output and starts
// loading the soundfont, with the music's presets, on the output's worker
// thread, so that the rest of the scene is built meanwhile. The music's Load
// (in StartSceneSounds) waits for that load to end. Nothing when the sounds
// go to a `sink` or when the music is no MIDI file.
void PrepareSceneSounds(const SoundSink* sink);

// `sink`: where both segments play (SoundSegment::Create); null for the
// audio output.
void StartSceneSounds(SoundSegment& music, SoundSegment& explosion, SoundSink* sink);
