/*
 * Walks a MIDI file once, from header to chunks to events, checking each length against the bytes
 * left before moving on. Validation and visiting share that walk: IsWellFormedMidiFile is
 * VisitMidiChannelMessages without a visitor. The reading helpers advance the caller's pointer and
 * report running out of data by returning false, which ends the whole walk.
 */
#include "platform/audio/SoundFileCheck.h"

#include <cstring>

namespace {

constexpr int kMaxTracks = 128; // the synthesizer's player holds no more

// Does no bounds check: callers make sure that the bytes are there. The bytes 0x01 0xE0 give 480.
std::uint32_t ReadBigEndian(const std::uint8_t* p, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value = (value << 8) | p[i];
    }
    return value;
}

// Reads a variable-length quantity of at most four bytes.
bool ReadVarLen(const std::uint8_t*& p, const std::uint8_t* end, std::uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (p == end) {
            return false;
        }
        const std::uint8_t byte = *p++;
        // Each byte adds seven bits, high bits first, and a set top bit means another follows:
        // 0x81 0x48 gives (1 << 7) | 72 = 200.
        value = (value << 7) | (byte & 0x7Fu);
        if ((byte & 0x80u) == 0) {
            return true;
        }
    }
    // The fourth byte still asked for another one.
    return false;
}

bool SkipBytes(const std::uint8_t*& p, const std::uint8_t* end, std::uint32_t count) {
    // Compares with the remaining distance before moving, so p never passes end, however large the
    // count.
    if (static_cast<std::size_t>(end - p) < count) {
        return false;
    }
    p += count;
    return true;
}

// Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other channel
// messages two. The low four bits are the channel: 0xC5 is masked to 0xC0.
int ChannelMessageDataBytes(std::uint8_t status) {
    const std::uint8_t kind = status & 0xF0u;
    return (kind == 0xC0u || kind == 0xD0u) ? 1 : 2;
}

bool IsWellFormedTrack(int track, const std::uint8_t* p, const std::uint8_t* end,
                       const MidiChannelMessageVisitor* visit) {
    std::uint8_t runningStatus = 0;
    std::uint64_t tick = 0;
    while (p != end) {
        std::uint32_t delta = 0;
        // A delta time must be followed by an event, so a chunk ending right after one is refused.
        if (!ReadVarLen(p, end, delta) || p == end) {
            return false;
        }
        // Deltas are relative to the previous event; those of meta and system-exclusive events
        // count too, so the sum stays the absolute time.
        tick += delta;
        std::uint8_t status = *p;
        if (status & 0x80u) {
            ++p;
        } else if (runningStatus != 0) {
            // p stays put here: this byte is already the first data byte of the repeated message.
            status = runningStatus;
        } else {
            return false; // data byte with no status to run on
        }

        if (status < 0xF0u) {
            runningStatus = status;
            const std::uint8_t* data = p;
            for (int i = 0; i < ChannelMessageDataBytes(status); ++i) {
                if (p == end || (*p & 0x80u)) {
                    return false;
                }
                ++p;
            }
            // The message's data points into the caller's file bytes, so a visitor that keeps it
            // depends on that buffer staying alive.
            if (visit != nullptr) {
                (*visit)({track, tick, status, data});
            }
        } else if (status == 0xF0u || status == 0xF7u) {
            std::uint32_t length = 0;
            if (!ReadVarLen(p, end, length) || !SkipBytes(p, end, length)) {
                return false;
            }
        } else if (status == 0xFFu) {
            if (p == end) {
                return false;
            }
            const std::uint8_t type = *p++;
            std::uint32_t length = 0;
            if (!ReadVarLen(p, end, length) || !SkipBytes(p, end, length)) {
                return false;
            }
            if (type == 0x2Fu) {
                return true; // end of track; anything after it is never read
            }
        } else {
            return false; // real-time and system-common bytes have no place in a file
        }
    }
    return true;
}

} // namespace

SoundFileKind DetectSoundFileKind(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr) {
        return SoundFileKind::Unknown;
    }
    if (size >= 4 && std::memcmp(data, "MThd", 4) == 0) {
        return SoundFileKind::Midi;
    }
    // Bytes 4 to 7 hold the RIFF size, which is not examined here.
    if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0) {
        return SoundFileKind::Wave;
    }
    return SoundFileKind::Unknown;
}

bool IsWellFormedMidiFile(const std::uint8_t* data, std::size_t size) {
    return VisitMidiChannelMessages(data, size, nullptr);
}

bool VisitMidiChannelMessages(const std::uint8_t* data, std::size_t size,
                              const MidiChannelMessageVisitor* visit) {
    // 14 bytes are the 8-byte chunk header plus the 6 bytes of format, track count and division.
    // This also keeps size - 8 below from wrapping.
    if (data == nullptr || size < 14 || std::memcmp(data, "MThd", 4) != 0) {
        return false;
    }
    const std::uint32_t headerLength = ReadBigEndian(data + 4, 4);
    if (headerLength < 6 || headerLength > size - 8) {
        return false;
    }
    const std::uint32_t format = ReadBigEndian(data + 8, 2);
    const std::uint32_t tracks = ReadBigEndian(data + 10, 2);
    const std::uint32_t division = ReadBigEndian(data + 12, 2);
    // SMPTE time codes (top bit of the division) are not played by the synthesizer.
    if (format > 2 || tracks < 1 || tracks > kMaxTracks || division == 0 || (division & 0x8000u)) {
        return false;
    }

    // Uses the declared length, so a header longer than 6 bytes is stepped over whole.
    const std::uint8_t* p = data + 8 + headerLength;
    const std::uint8_t* end = data + size;
    std::uint32_t found = 0;
    // Counts only MTrk chunks. A file that runs out before the declared number fails, while bytes
    // after the last declared track are not looked at.
    while (found < tracks) {
        if (end - p < 8) {
            return false;
        }
        const std::uint32_t length = ReadBigEndian(p + 4, 4);
        const bool isTrack = std::memcmp(p, "MTrk", 4) == 0;
        p += 8;
        if (static_cast<std::size_t>(end - p) < length) {
            return false;
        }
        if (isTrack) {
            if (!IsWellFormedTrack(static_cast<int>(found), p, p + length, visit)) {
                return false;
            }
            ++found;
        }
        // Moves by the chunk's length, not to where the events stopped, because a track may end
        // early at its end-of-track event.
        p += length;
    }
    return true;
}
