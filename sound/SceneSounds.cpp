/*
 * Starts the synthesizer's set-up early and later brings up the two segments, each step giving up
 * quietly when one before it fails.
 */
#include "sound/SceneSounds.h"

#include <cstdint>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/MidiPresets.h"
#include "platform/audio/SoundFileCheck.h"
#include "sound/SoundFileRead.h"

void PrepareSceneSounds(const SoundSink* sink) {
    std::vector<std::uint8_t> song;
    // The output is opened last, so a sink or an unreadable song never opens a device here.
    if (sink != nullptr || !ReadSoundFile(kMusicFileName, song) ||
        DetectSoundFileKind(song.data(), song.size()) != SoundFileKind::Midi ||
        !OpenAudioOutput()) {
        return;
    }
    PreloadAudioOutputMidiSynth(SongPresets(song.data(), song.size()));
}

void StartSceneSounds(SoundSegment& music, SoundSegment& explosion, SoundSink* sink) {
    if (music.Create(sink) && music.Load(kMusicFileName)) {
        music.Play();
    }
    if (explosion.Create(sink)) {
        explosion.Load(kExplosionFileName);
    }
}
