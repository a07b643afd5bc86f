#pragma once

// Records what the scene's sound segments are told to play and stop (by the
// scene while it is built, and by the cue rules the frame driver runs every
// frame), so that the video's soundtrack follows exactly those decisions.
// The scene is handed it as its sound sink; segments that play into it open
// no audio device (see SoundSegment.h).

#include <deque>
#include <string>
#include <vector>

#include "sound/SoundSegment.h"

struct SoundCue {
    const std::string* fileName; // stays valid while the recorder lives
    bool play;                   // else stop
};

class SoundCueRecorder : public SoundSink {
  public:
    SoundCueRecorder();
    SoundCueRecorder(const SoundCueRecorder&) = delete;
    SoundCueRecorder& operator=(const SoundCueRecorder&) = delete;

    void SegmentPlayed(const std::string& fileName) override;
    void SegmentStopped(const std::string& fileName) override;

    // Moves the cues heard since the last call, in order, into `cues`.
    void Take(std::vector<SoundCue>& cues);

  private:
    const std::string* Name(const std::string& fileName);

    std::deque<std::string> names_; // elements never move, so cues may point at them
    std::vector<SoundCue> heard_;
};
