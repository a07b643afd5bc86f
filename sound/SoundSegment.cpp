/*
 * Routes one sound to a sink, a MIDI song or a wave, depending on what Create and Load left
 * behind. Create must come first, since Load refuses without it. A successful Load fills one of
 * recordedFile_, song_ and wave_, and Play and Stop act on the one that is set.
 */
#include "sound/SoundSegment.h"

#include <cstdint>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/SoundFileCheck.h"
#include "sound/SoundFileRead.h"

SoundSegment::~SoundSegment() {
    // A sink hears this stop even if the segment never played.
    Stop();
}

bool SoundSegment::Create(SoundSink* sink) {
    sink_ = sink;
    created_ = sink_ != nullptr || OpenAudioOutput();
    return created_;
}

bool SoundSegment::Load(const char* fileName) {
    // Emptied before any check, so a failed Load leaves nothing of the previous sound to play.
    song_.reset();
    wave_.reset();
    recordedFile_.clear();
    if (!created_ || fileName == nullptr) {
        return false;
    }
    std::vector<std::uint8_t> bytes;
    if (!ReadSoundFile(fileName, bytes)) {
        return false;
    }
    const SoundFileKind kind = DetectSoundFileKind(bytes.data(), bytes.size());
    if (sink_ != nullptr) {
        if (kind != SoundFileKind::Unknown) {
            recordedFile_ = fileName;
        }
        return !recordedFile_.empty();
    }
    switch (kind) {
    case SoundFileKind::Midi:
        song_.emplace();
        if (!song_->Load(bytes.data(), bytes.size())) {
            song_.reset();
            return false;
        }
        return true;
    case SoundFileKind::Wave:
        wave_.emplace();
        if (!wave_->Load(bytes.data(), bytes.size())) {
            wave_.reset();
            return false;
        }
        return true;
    case SoundFileKind::Unknown:
        break;
    }
    return false;
}

void SoundSegment::Play() {
    if (sink_ != nullptr && !recordedFile_.empty()) {
        sink_->SegmentPlayed(recordedFile_);
    } else if (song_) {
        song_->Play();
    } else if (wave_) {
        wave_->Play();
    }
}

void SoundSegment::Stop() {
    if (sink_ != nullptr && !recordedFile_.empty()) {
        sink_->SegmentStopped(recordedFile_);
    } else if (song_) {
        song_->Stop();
    } else if (wave_) {
        wave_->Stop();
    }
}

bool SoundSegment::IsPlaying() const {
    // After a Load for a sink both optionals are empty, so the answer is false even after Play.
    if (song_) {
        return song_->IsPlaying();
    }
    return wave_ && wave_->IsPlaying();
}
