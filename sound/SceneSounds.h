#pragma once

// The scene's two sounds as it builds them: the music is made, loaded and
// started; the explosion is made and loaded but waits for its cue. Neither
// result stops the scene from being built, so nothing is returned.

#include "sound/SoundSegment.h"

inline constexpr const char* kMusicFileName = "data/Orvanta/Ventus.mid";
inline constexpr const char* kExplosionFileName = "data/Orvanta/Explode.wav";

void StartSceneSounds(SoundSegment& music, SoundSegment& explosion);
