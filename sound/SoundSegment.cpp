#include "sound/SoundSegment.h"

#include <cstdint>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/SoundFileCheck.h"
#include "sound/SoundFileRead.h"

namespace {

SoundSegmentRecorder* Recorder = nullptr;

} // namespace

void RecordSoundSegments(SoundSegmentRecorder* recorder) {
    Recorder = recorder;
}

bool RecordingSoundSegments() {
    return Recorder != nullptr;
}

SoundSegment::~SoundSegment() {
    Stop();
}

bool SoundSegment::Create() {
    created_ = Recorder != nullptr || OpenAudioOutput();
    return created_;
}

bool SoundSegment::Load(const char* fileName) {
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
    if (Recorder != nullptr) {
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
    if (Recorder != nullptr && !recordedFile_.empty()) {
        Recorder->SegmentPlayed(recordedFile_);
    } else if (song_) {
        song_->Play();
    } else if (wave_) {
        wave_->Play();
    }
}

void SoundSegment::Stop() {
    if (Recorder != nullptr && !recordedFile_.empty()) {
        Recorder->SegmentStopped(recordedFile_);
    } else if (song_) {
        song_->Stop();
    } else if (wave_) {
        wave_->Stop();
    }
}

bool SoundSegment::IsPlaying() const {
    if (song_) {
        return song_->IsPlaying();
    }
    return wave_ && wave_->IsPlaying();
}
