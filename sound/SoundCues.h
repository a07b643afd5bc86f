#pragma once

// The switch from the music to the explosion sound around the collision,
// run by the frame driver every frame right after the demo clock has moved,
// in demo and in interactive mode alike.
//
// The two flags belong to the process, not to the scene: a full-screen switch
// rebuilds the scene (and its segments) but keeps them, so the first frame of
// the new scene sees what the old one left.

// Set from the start: the scene starts the music while it is built.
extern bool MusicPlaying;
// Clear from the start.
extern bool ExplosionPlaying;

// The explosion sounds while the demo clock lies strictly between these.
// Compared as floats, like the clock itself, so that a clock of exactly
// 123.8 or 127.0 triggers neither edge.
inline constexpr float kExplosionSoundStart = 123.8f;
inline constexpr float kExplosionSoundEnd = 127.0f;

// Segment is SoundSegment in the program; anything with Play() and Stop()
// will do (tests record the calls).
template <class Segment> void RunSoundCues(float demoTime, Segment& music, Segment& explosion) {
    const float t = demoTime;
    if (kExplosionSoundStart < t && t < kExplosionSoundEnd && MusicPlaying) {
        music.Stop();
        explosion.Play();
        MusicPlaying = false;
        ExplosionPlaying = true;
    }
    if ((t > kExplosionSoundEnd || t < kExplosionSoundStart) && ExplosionPlaying) {
        explosion.Stop();
        ExplosionPlaying = false;
    }
    // After the explosion (or when the clock is wound back out of it) the
    // music starts again from its beginning.
    if (!MusicPlaying && !ExplosionPlaying) {
        music.Play();
        MusicPlaying = true;
    }
}
