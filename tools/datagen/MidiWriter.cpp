/*
 * Collects events at absolute ticks and serialises them as a Standard MIDI File. The MidiTrack
 * methods may be called in any time order, since Sorted orders a copy when EncodeSmf asks for it.
 * EncodeSmf then turns ticks into deltas and builds each track in its own buffer, because the
 * length is written before the body.
 */
#include "MidiWriter.h"

#include "ByteWriter.h"

#include <algorithm>
#include <cmath>

namespace datagen {

namespace {

constexpr int kRankMeta = 0;
constexpr int kRankControl = 1;
// Note-offs precede note-ons so that a repeated key sounds again: if one note ends at tick 480 and
// the next starts there, the reverse order would silence the new one.
constexpr int kRankNoteOff = 2;
constexpr int kRankNoteOn = 3;

// Data bytes must keep the high bit clear, or a reader would take them for status bytes.
std::uint8_t Clamp7(int v) {
    return std::uint8_t(v < 0 ? 0 : (v > 127 ? 127 : v));
}

} // namespace

void MidiTrack::Add(std::uint32_t tick, int rank, std::vector<std::uint8_t> data) {
    events_.push_back({tick, rank, std::move(data)});
}

void MidiTrack::Tempo(std::uint32_t tick, double beatsPerMinute) {
    // Microseconds per beat, stored in 24 bits: 80 beats per minute gives 750000, written as 0B 71
    // B0.
    auto micros = std::uint32_t(std::lround(60000000.0 / beatsPerMinute));
    Add(tick, kRankMeta,
        {0xFF, 0x51, 3, std::uint8_t(micros >> 16), std::uint8_t(micros >> 8),
         std::uint8_t(micros)});
}

void MidiTrack::TimeSignature(std::uint32_t tick, int numerator, int denominatorPower) {
    Add(tick, kRankMeta,
        {0xFF, 0x58, 4, std::uint8_t(numerator), std::uint8_t(denominatorPower), 24, 8});
}

void MidiTrack::Program(std::uint32_t tick, int channel, int program) {
    Add(tick, kRankControl, {std::uint8_t(0xC0 | (channel & 15)), Clamp7(program)});
}

void MidiTrack::Control(std::uint32_t tick, int channel, int controller, int value) {
    Add(tick, kRankControl,
        {std::uint8_t(0xB0 | (channel & 15)), Clamp7(controller), Clamp7(value)});
}

void MidiTrack::Note(std::uint32_t tick, std::uint32_t length, int channel, int key, int velocity) {
    // A note-on with velocity 0 means note-off, and a zero-length note would sort its note-off
    // first and keep sounding.
    if (length == 0 || velocity <= 0) {
        return;
    }
    Add(tick, kRankNoteOn, {std::uint8_t(0x90 | (channel & 15)), Clamp7(key), Clamp7(velocity)});
    Add(tick + length, kRankNoteOff, {std::uint8_t(0x90 | (channel & 15)), Clamp7(key), 0});
}

std::vector<MidiEvent> MidiTrack::Sorted() const {
    std::vector<MidiEvent> sorted = events_;
    std::stable_sort(sorted.begin(), sorted.end(), [](const MidiEvent& a, const MidiEvent& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.rank < b.rank;
    });
    return sorted;
}

void AppendVarLen(std::vector<std::uint8_t>& out, std::uint32_t value) {
    // Four groups of 7 bits hold 28 bits, so higher bits are dropped to fit the array.
    value &= 0x0FFFFFFF;
    std::uint8_t groups[4];
    int n = 0;
    do {
        groups[n++] = std::uint8_t(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    // Groups were collected lowest first and go out highest first: 480 = 3 * 128 + 96 becomes 83
    // 60. Zero still yields one byte.
    while (n > 1) {
        out.push_back(std::uint8_t(groups[--n] | 0x80));
    }
    out.push_back(groups[0]);
}

std::vector<std::uint8_t> EncodeSmf(const std::vector<MidiTrack>& tracks, int ticksPerBeat) {
    ByteWriter w;
    w.Text("MThd");
    w.U32Be(6);
    w.U16Be(1);
    w.U16Be(std::uint32_t(tracks.size()));
    w.U16Be(std::uint32_t(ticksPerBeat));
    for (const MidiTrack& track : tracks) {
        std::vector<std::uint8_t> body;
        AppendVarLen(body, 0);
        body.push_back(0xFF);
        body.push_back(0x03);
        AppendVarLen(body, std::uint32_t(track.Name().size()));
        body.insert(body.end(), track.Name().begin(), track.Name().end());
        std::uint32_t now = 0;
        for (const MidiEvent& e : track.Sorted()) {
            // The unsigned difference relies on sorted events; a step back in time would wrap to a
            // huge delta.
            AppendVarLen(body, e.tick - now);
            now = e.tick;
            body.insert(body.end(), e.data.begin(), e.data.end());
        }
        AppendVarLen(body, std::uint32_t(ticksPerBeat));
        body.push_back(0xFF);
        body.push_back(0x2F);
        body.push_back(0x00);
        w.Text("MTrk");
        w.U32Be(std::uint32_t(body.size()));
        w.Bytes(body);
    }
    return w.Take();
}

} // namespace datagen
