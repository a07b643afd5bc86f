/*
 * Mixes MIDI songs and WAV sounds into 16-bit sample blocks on request. Play and Stop look a file
 * up by name through Find, which loads it on first use, and Render produces the next block. Songs
 * go to one shared synthesizer, while each WAV keeps its own position and playing flag. A file
 * that cannot be used is reported and then ignored by Play and Stop.
 */
#include "sound/OfflineSoundtrack.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/MidiRenderer.h"
#include "platform/audio/SoundFileCheck.h"
#include "platform/audio/SoundFontSearch.h"
#include "platform/audio/WaveDecode.h"
#include "sound/SoundFileRead.h"

namespace {

std::string FolderList() {
    std::string list;
    for (const std::string& folder : SoundFontFolders()) {
        list += (list.empty() ? "" : ", ") + folder;
    }
    return list.empty() ? "no folders" : list;
}

} // namespace

OfflineSoundtrack::OfflineSoundtrack(Report report) : report_(std::move(report)) {}

OfflineSoundtrack::~OfflineSoundtrack() = default;

int OfflineSoundtrack::Frequency() {
    return kAudioOutputFrequency;
}

int OfflineSoundtrack::Channels() {
    return kAudioOutputChannels;
}

MidiRenderer* OfflineSoundtrack::Synth() {
    if (!synthTried_) {
        // Set before loading, so a failed attempt is not repeated for each further song; later
        // calls just return null.
        synthTried_ = true;
        synth_ = LoadMidiRenderer(Frequency());
    }
    return synth_.get();
}

void OfflineSoundtrack::LoadSound(const std::string& fileName, Sound& sound) {
    std::vector<std::uint8_t> bytes;
    if (!ReadSoundFile(fileName.c_str(), bytes)) {
        report_(fileName + " stays silent (it cannot be read)");
        return;
    }
    // The kind comes from the file's bytes, not from its name.
    switch (DetectSoundFileKind(bytes.data(), bytes.size())) {
    case SoundFileKind::Midi:
        sound.midi = true;
        if (!IsWellFormedMidiFile(bytes.data(), bytes.size())) {
            report_(fileName + " stays silent (no well-formed MIDI file)");
            return;
        }
        sound.usable = Synth() != nullptr;
        if (!sound.usable) {
            report_(fileName + " stays silent (no soundfont could be loaded from " + FolderList() +
                    ")");
            return;
        }
        // Must come before the move below, which takes the contents out of bytes. The Sound keeps
        // them because Play passes them to the synthesizer again.
        synth_->PrepareSong(bytes.data(), bytes.size());
        sound.song = std::move(bytes);
        return;
    case SoundFileKind::Wave:
        // Decoding straight to the output's rate and channel count lets Render add samples one to
        // one.
        sound.usable = DecodeWave(bytes.data(), bytes.size(), Frequency(), Channels(), sound.wave);
        if (!sound.usable) {
            report_(fileName + " stays silent (no WAV file SDL can read)");
        }
        return;
    case SoundFileKind::Unknown:
        break;
    }
    report_(fileName + " stays silent (neither a MIDI nor a WAV file)");
}

OfflineSoundtrack::Sound& OfflineSoundtrack::Find(const std::string& fileName) {
    auto found = sounds_.find(fileName);
    if (found == sounds_.end()) {
        // The entry is stored before loading and stays even if that fails, so a bad file is read
        // and reported only once.
        found = sounds_.emplace(fileName, Sound{}).first;
        LoadSound(fileName, found->second);
    }
    return found->second;
}

void OfflineSoundtrack::Play(const std::string& fileName) {
    Sound& sound = Find(fileName);
    if (!sound.usable) {
        return;
    }
    if (sound.midi) {
        // The Sound's address identifies the song, and Stop passes the same address to end it.
        synth_->Play(&sound, sound.song.data(), sound.song.size());
    } else {
        sound.position = 0;
        sound.playing = true;
    }
}

// Stopping a file that has not been used yet loads it too, since the lookup goes through Find.
void OfflineSoundtrack::Stop(const std::string& fileName) {
    Sound& sound = Find(fileName);
    if (!sound.usable) {
        return;
    }
    if (sound.midi) {
        synth_->Stop(&sound);
    } else {
        sound.playing = false;
    }
}

void OfflineSoundtrack::Render(std::int16_t* out, int frames) {
    const std::size_t count = static_cast<std::size_t>(frames) * Channels();
    // Music and sounds are both added to the buffer, so it has to start as silence.
    std::memset(out, 0, count * sizeof(std::int16_t));
    // Tests the member instead of calling Synth(), so rendering does not set off a soundfont load.
    if (synth_ != nullptr) {
        synth_->RenderAdd(out, frames, Channels());
    }
    // The mixer adds its channels after the music, clamping at full volume.
    for (auto& [name, sound] : sounds_) {
        if (!sound.playing) {
            continue;
        }
        // Near the end of a sound only the remaining samples are added: with 3 left and a count of
        // 8, the last 5 keep what was already mixed, and the sound then stops.
        const std::size_t n = std::min(count, sound.wave.size() - sound.position);
        const std::int16_t* from = sound.wave.data() + sound.position;
        for (std::size_t i = 0; i < n; ++i) {
            // The sum is formed as int so it cannot wrap: 30000 + 10000 gives 40000, which is held
            // at 32767.
            out[i] = static_cast<std::int16_t>(
                std::clamp(static_cast<int>(out[i]) + from[i], -32768, 32767));
        }
        sound.position += n;
        sound.playing = sound.position < sound.wave.size();
    }
}
