#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

// One timed MIDI or meta event of a track; `data` holds the status byte and its
// data bytes (for meta events: 0xFF, type, length, payload).
struct MidiEvent {
    std::uint32_t tick = 0;
    int rank = 0; // orders events of one tick: meta, controls, note-offs, note-ons
    std::vector<std::uint8_t> data;
};

// A track of a format-1 Standard MIDI File, built from absolute tick times.
class MidiTrack {
  public:
    explicit MidiTrack(std::string name) : name_(std::move(name)) {}

    void Tempo(std::uint32_t tick, double beatsPerMinute);
    void TimeSignature(std::uint32_t tick, int numerator, int denominatorPower);
    void Program(std::uint32_t tick, int channel, int program);
    void Control(std::uint32_t tick, int channel, int controller, int value);
    // A note from `tick` lasting `length` ticks (note-on, then note-off with velocity 0).
    void Note(std::uint32_t tick, std::uint32_t length, int channel, int key, int velocity);

    const std::string& Name() const { return name_; }
    // The events sorted by time (stable within one rank), without end of track.
    std::vector<MidiEvent> Sorted() const;

  private:
    void Add(std::uint32_t tick, int rank, std::vector<std::uint8_t> data);

    std::string name_;
    std::vector<MidiEvent> events_;
};

// The variable-length quantity of delta times (7 bits per byte, high bit = more).
void AppendVarLen(std::vector<std::uint8_t>& out, std::uint32_t value);

// A complete format-1 file: header, then each track with its name, its events
// and an end-of-track event one beat after its last event.
std::vector<std::uint8_t> EncodeSmf(const std::vector<MidiTrack>& tracks, int ticksPerBeat);

} // namespace datagen
