/*
 * Builds small MIDI, WAV and SoundFont files in memory, moves bytes to and from disk, and ties a
 * temporary folder and the working directory to a scope. The Make functions only return bytes;
 * WriteBytes puts them on disk. MIDI numbers go out high byte first through Put32 and PutVarLen,
 * RIFF numbers low byte first through PutLe. Failing to write or to make the folder throws, while
 * cleanup in the destructors ignores errors.
 */
#include "tests/sound/SoundTestFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <stdexcept>

#include <unistd.h>

namespace {

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

void PutLe(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

// Seven bits per byte, high group first, with the top bit set on every byte but the last. 200
// splits into 0x48 and 0x01 and is written as 0x81 0x48. Five groups are enough for 32 bits, and
// zero still yields one byte.
void PutVarLen(std::vector<std::uint8_t>& out, std::uint32_t v) {
    std::uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = v & 0x7F;
        v >>= 7;
    } while (v != 0);
    while (n-- > 0) {
        out.push_back(static_cast<std::uint8_t>(groups[n] | (n > 0 ? 0x80 : 0)));
    }
}

struct TimedEvent {
    int ms;
    int order; // note-offs before note-ons at the same time
    std::vector<std::uint8_t> bytes;
};

} // namespace

std::vector<std::uint8_t> MakeMidiFile(int program, const std::vector<TestNote>& notes) {
    std::vector<TimedEvent> events;
    for (const TestNote& n : notes) {
        // The channel is merged into the low four bits of the status byte, so it must be 0 to 15;
        // key and velocity must stay below 128.
        events.push_back(
            {n.startMs,
             1,
             {static_cast<std::uint8_t>(0x90 | n.channel), static_cast<std::uint8_t>(n.key),
              static_cast<std::uint8_t>(n.velocity)}});
        events.push_back({n.startMs + n.lengthMs,
                          0,
                          {static_cast<std::uint8_t>(0x80 | n.channel),
                           static_cast<std::uint8_t>(n.key), 0x40}});
    }
    // When a key ends and starts again at the same millisecond, the note-off has to come first, or
    // it would silence the new note.
    std::stable_sort(events.begin(), events.end(), [](const TimedEvent& a, const TimedEvent& b) {
        return a.ms != b.ms ? a.ms < b.ms : a.order < b.order;
    });

    std::vector<std::uint8_t> track;
    // 480 ticks per quarter note at 480000 us per quarter note: 1 tick = 1 ms.
    PutVarLen(track, 0);
    track.insert(track.end(), {0xFF, 0x51, 0x03, 0x07, 0x53, 0x00});
    // The program change goes to channel 0 only; notes on other channels are not affected by it.
    if (program != kNoProgramChange) {
        PutVarLen(track, 0);
        track.insert(track.end(), {0xC0, static_cast<std::uint8_t>(program)});
    }
    int now = 0;
    for (const TimedEvent& e : events) {
        // Events carry absolute times but the track stores gaps, so the list must be sorted by
        // now. Events at 0, 500 and 500 ms are written with gaps 0, 500 and 0.
        PutVarLen(track, static_cast<std::uint32_t>(e.ms - now));
        track.insert(track.end(), e.bytes.begin(), e.bytes.end());
        now = e.ms;
    }
    PutVarLen(track, 0);
    track.insert(track.end(), {0xFF, 0x2F, 0x00});

    // The header chunk is 6 bytes long: format 0, one track, and 0x01E0 = 480 ticks per quarter
    // note, which the tempo above relies on.
    std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd',  0,    0,   0,   6,   0,
                                      0,   0,   1,   0x01, 0xE0, 'M', 'T', 'r', 'k'};
    Put32(file, static_cast<std::uint32_t>(track.size()));
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

std::vector<std::uint8_t> MakeSineWaveFile(int sampleRate, int channels, double seconds,
                                           double frequency, double amplitude) {
    const int frames = static_cast<int>(seconds * sampleRate);
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames * channels * 2);
    std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36.
    PutLe(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe(out, 16, 4);
    PutLe(out, 1, 2); // PCM
    PutLe(out, static_cast<std::uint32_t>(channels), 2);
    PutLe(out, static_cast<std::uint32_t>(sampleRate), 4);
    PutLe(out, static_cast<std::uint32_t>(sampleRate * channels * 2), 4);
    PutLe(out, static_cast<std::uint32_t>(channels * 2), 2);
    PutLe(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLe(out, dataBytes, 4);
    for (int i = 0; i < frames; ++i) {
        // The amplitude is in sample units, so it must not exceed 32767 or the 16-bit cast no
        // longer holds the value.
        const double v = amplitude * std::sin(2.0 * std::numbers::pi * frequency * i / sampleRate);
        const auto sample = static_cast<std::int16_t>(std::lround(v));
        for (int c = 0; c < channels; ++c) {
            PutLe(out, static_cast<std::uint16_t>(sample), 2);
        }
    }
    return out;
}

std::vector<std::uint8_t> MakeEmptySoundFont() {
    std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F'};
    // Four bytes for the form type plus three lists of 12 bytes each: tag, size and list type.
    // Each list therefore declares a size of 4 and has no content.
    PutLe(out, 4 + 3 * 12, 4);
    out.insert(out.end(), {'s', 'f', 'b', 'k'});
    for (const char* list : {"INFO", "sdta", "pdta"}) {
        out.insert(out.end(), {'L', 'I', 'S', 'T'});
        PutLe(out, 4, 4);
        out.insert(out.end(), list, list + 4);
    }
    return out;
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this one check covers it too.
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    // A file that can't be opened gives an empty vector, not an exception.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TempFolder::TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "orvanta-sound-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the pattern holds the real folder name
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::string& path)
    : old_(std::filesystem::current_path().string()) {
    // The old directory is stored before this changes it for the whole process, so relative paths
    // elsewhere are affected until the destructor runs.
    std::filesystem::current_path(path);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
}

std::vector<std::uint8_t> MakeTestSong() {
    constexpr int kFlute = 73;
    // The second note starts at the moment the first ends and lasts until 6000 ms, so the keys 60
    // and 81 never overlap.
    return MakeMidiFile(
        kFlute, {{0, kSongFirstNoteMs, 60}, {kSongFirstNoteMs, 6000 - kSongFirstNoteMs, 81}});
}

std::vector<std::uint8_t> MakeTestBoom() {
    // Two seconds of mono at 22050 Hz: 44100 frames, 88200 bytes of samples.
    return MakeSineWaveFile(22050, 1, 2.0, kBoomHz, 16000);
}
