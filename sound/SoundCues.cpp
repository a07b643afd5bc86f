/*
 * Holds the process-wide start values of the two cue flags.
 */
#include "sound/SoundCues.h"

bool MusicPlaying = true;
bool ExplosionPlaying = false;
