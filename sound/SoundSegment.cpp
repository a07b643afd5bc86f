#include "sound/SoundSegment.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/SoundFileCheck.h"
#include "platform/files/FileLocations.h"

namespace {

// Far above any music or sound effect; keeps a wrong path (a disk image, a
// device file) from being read whole.
constexpr std::uintmax_t kMaxSoundFileBytes = 64u * 1024u * 1024u;

bool ReadSoundFile(const char* name, std::vector<std::uint8_t>& bytes) {
    const std::string fileName = DataFilePath(name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec)) {
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(fileName, ec);
    if (ec || size == 0 || size > kMaxSoundFileBytes) {
        return false;
    }
    std::ifstream in(fileName, std::ios::binary);
    bytes.resize(static_cast<std::size_t>(size));
    return static_cast<bool>(
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())));
}

} // namespace

SoundSegment::~SoundSegment() {
    Stop();
}

bool SoundSegment::Create() {
    created_ = OpenAudioOutput();
    return created_;
}

bool SoundSegment::Load(const char* fileName) {
    song_.reset();
    wave_.reset();
    if (!created_ || fileName == nullptr) {
        return false;
    }
    std::vector<std::uint8_t> bytes;
    if (!ReadSoundFile(fileName, bytes)) {
        return false;
    }
    switch (DetectSoundFileKind(bytes.data(), bytes.size())) {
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
    if (song_) {
        song_->Play();
    } else if (wave_) {
        wave_->Play();
    }
}

void SoundSegment::Stop() {
    if (song_) {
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
