#include "sound/SceneSounds.h"

void StartSceneSounds(SoundSegment& music, SoundSegment& explosion) {
    if (music.Create() && music.Load(kMusicFileName)) {
        music.Play();
    }
    if (explosion.Create()) {
        explosion.Load(kExplosionFileName);
    }
}
