#pragma once

// Small sound files made by the tests themselves, a temporary folder to put
// them in, and a scoped environment variable for choosing SDL's audio driver.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/ScopedEnv.h"

struct TestNote {
    int startMs;
    int lengthMs;
    int key;
    int velocity = 110;
    int channel = 0; // counted from 0; 9 is the drum channel
};

// A format 0 Standard MIDI File timed at exactly one tick per millisecond,
// which first selects `program` on channel 0 (unless kNoProgramChange).
inline constexpr int kNoProgramChange = -1;
std::vector<std::uint8_t> MakeMidiFile(int program, const std::vector<TestNote>& notes);

// A 16-bit PCM WAV file with a sine wave in every channel.
std::vector<std::uint8_t> MakeSineWaveFile(int sampleRate, int channels, double seconds,
                                           double frequency, double amplitude);

// The shape of a SoundFont 2 file (RIFF "sfbk" with empty INFO, sdta and
// pdta lists) but no instruments: found by the search, refused by the
// synthesizer.
std::vector<std::uint8_t> MakeEmptySoundFont();

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadBytes(const std::string& path);

// A fresh folder under the system's temporary folder, removed with its
// contents at the end of the scope.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// Changes the working directory for the scope.
class ScopedWorkingDirectory {
  public:
    explicit ScopedWorkingDirectory(const std::string& path);
    ~ScopedWorkingDirectory();
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

  private:
    std::string old_;
};

// The test song: a flute plays C4 for 0.7 s, then A5 until 6 s. Hearing C4
// means the song is at its beginning; A5 means it has moved on.
inline constexpr double kSongFirstHz = 261.63;
inline constexpr double kSongLaterHz = 880.0;
inline constexpr int kSongFirstNoteMs = 700;
std::vector<std::uint8_t> MakeTestSong();

// The test explosion: a 2.2 kHz sine, 2 s, mono at 22050 Hz (so the mixer
// has to convert it).
inline constexpr double kBoomHz = 2200.0;
std::vector<std::uint8_t> MakeTestBoom();
