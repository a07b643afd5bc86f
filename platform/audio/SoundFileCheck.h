#pragma once

// Recognises a sound file by its contents and checks the structure of a MIDI
// file before the synthesizer sees it, so that a truncated or corrupt file is
// refused at load time instead of playing as silence or as noise.

#include <cstddef>
#include <cstdint>
#include <functional>

enum class SoundFileKind { Unknown, Midi, Wave };

// "MThd" at the start: a Standard MIDI File; "RIFF" .... "WAVE": a WAV file.
SoundFileKind DetectSoundFileKind(const std::uint8_t* data, std::size_t size);

// A Standard MIDI File (format 0, 1 or 2, ticks-per-quarter-note timing,
// 1 to 128 tracks) whose every track chunk lies inside the file and whose
// events all parse inside their chunk: delta times of at most four bytes,
// channel messages with data bytes below 0x80 (running status allowed),
// system-exclusive and meta events whose lengths fit. Unknown chunks are
// skipped; a track ends at its end-of-track event or at its chunk's end.
bool IsWellFormedMidiFile(const std::uint8_t* data, std::size_t size);

// One channel message of a MIDI file: its track (counted from 0 in file
// order), its time in ticks from the start of the song, its status byte and
// its data bytes.
struct MidiChannelMessage {
    int track = 0;
    std::uint64_t tick = 0;
    std::uint8_t status = 0;
    const std::uint8_t* data = nullptr;
};

// Calls `visit` (when not null) with every channel message, track by track in
// file order, while checking the file as IsWellFormedMidiFile does; returns
// that check's result (messages before a fault have been visited).
using MidiChannelMessageVisitor = std::function<void(const MidiChannelMessage& message)>;
bool VisitMidiChannelMessages(const std::uint8_t* data, std::size_t size,
                              const MidiChannelMessageVisitor* visit);
