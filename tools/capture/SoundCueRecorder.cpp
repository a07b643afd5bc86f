/*
 * Queues play and stop cues until Take hands them over. Each distinct file name is stored once and
 * the cues point at it.
 */
#include "SoundCueRecorder.h"

#include <algorithm>

namespace {
constexpr std::size_t kCuesPerFrame = 16; // the cue rules make at most three calls a frame
} // namespace

SoundCueRecorder::SoundCueRecorder() {
    heard_.reserve(kCuesPerFrame);
}

const std::string* SoundCueRecorder::Name(const std::string& fileName) {
    const auto found = std::find(names_.begin(), names_.end(), fileName);
    if (found != names_.end()) {
        return &*found;
    }
    return &names_.emplace_back(fileName);
}

void SoundCueRecorder::SegmentPlayed(const std::string& fileName) {
    heard_.push_back({Name(fileName), true});
}

void SoundCueRecorder::SegmentStopped(const std::string& fileName) {
    heard_.push_back({Name(fileName), false});
}

void SoundCueRecorder::Take(std::vector<SoundCue>& cues) {
    cues.clear();
    // The swap gives the caller's emptied storage to heard_, so two vectors trade places each
    // frame without allocating; the reserve covers a caller's small first vector.
    cues.swap(heard_);
    if (heard_.capacity() < kCuesPerFrame) {
        heard_.reserve(kCuesPerFrame);
    }
}
