#pragma once

// One piece of sound the scene plays whole: the background music (a MIDI
// file) or the explosion (a WAV file). The kind follows the file's contents.
//
// Every failure leaves the segment silent and is reported only through the
// boolean results: no audio device, no soundfont for MIDI, a missing or
// unreadable file. Play and Stop then do nothing.
//
// The audio output the segment plays through is opened by the first Create
// and stays open for the rest of the process (see platform/audio/AudioOutput.h),
// so destroying the segment stops its sound but keeps the device.

#include <optional>
#include <string>

#include "platform/audio/MidiSong.h"
#include "platform/audio/WaveSound.h"

// Takes the place of the audio output for the segments it is handed to (the
// video export, which renders the scene's sound offline): Create then
// succeeds without a device, Load only checks that the file can be read and
// is a MIDI or WAV file, and every Play and Stop of a segment so loaded is
// handed to the sink with the segment's file name. Main thread only, like
// the segments.
class SoundSink {
  public:
    virtual ~SoundSink() = default;
    virtual void SegmentPlayed(const std::string& fileName) = 0;
    virtual void SegmentStopped(const std::string& fileName) = 0;
};

class SoundSegment {
  public:
    SoundSegment() = default;
    // Stops this segment's sound and releases it.
    ~SoundSegment();
    SoundSegment(const SoundSegment&) = delete;
    SoundSegment& operator=(const SoundSegment&) = delete;

    // Makes the audio output ready, or with a `sink` plays into it from now
    // on (it must outlive the segment). False without an audio device.
    bool Create(SoundSink* sink = nullptr);
    // Reads a MIDI or WAV file (path relative to the working directory),
    // replacing what was loaded before. False when Create did not succeed,
    // the file is missing or unreadable, or it is neither a well-formed MIDI
    // file (with a soundfont to play it) nor a WAV file.
    bool Load(const char* fileName);
    // Starts the loaded sound from its beginning, once (no repeat); a sound
    // that is already playing starts over.
    void Play();
    // Stops the sound at once.
    void Stop();

    // Whether the sound is audible right now (it may have ended by itself).
    bool IsPlaying() const;

  private:
    bool created_ = false;
    SoundSink* sink_ = nullptr;
    std::string recordedFile_; // loaded for the sink
    std::optional<MidiSong> song_;
    std::optional<WaveSound> wave_;
};
