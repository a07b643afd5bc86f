/*
 * Scans a song's channel messages once to find which presets it needs. The scan keeps, for each
 * channel, the earliest note and the earliest program change in sending order; a channel whose
 * note comes first plays its start-up preset. One query returns those channels as a bit mask, the
 * other lists their presets followed by the selected ones.
 */
#include "platform/audio/MidiPresets.h"

#include <algorithm>
#include <array>
#include <limits>

#include "platform/audio/SoundFileCheck.h"

namespace {

constexpr std::uint8_t kNoteOn = 0x90;
constexpr std::uint8_t kControlChange = 0xB0;
constexpr std::uint8_t kProgramChange = 0xC0;
constexpr std::uint8_t kBankSelect = 0;

// Where a message comes in the player's sending order.
struct SendOrder {
    // The default sorts after any real message, so it stands for one that never came.
    std::uint64_t tick = std::numeric_limits<std::uint64_t>::max();
    int track = 0;
    std::uint64_t place = 0; // visit count, increasing through each track
    // Compares the members in declaration order, so reordering them changes the result: at equal
    // ticks, a program change on track 1 precedes a note on track 2.
    auto operator<=>(const SendOrder&) const = default;
};

// What one pass over a song gathers. Visited through a reference so that
// the visitor needs no allocation.
struct ProgramScan {
    std::array<SendOrder, kMidiChannels> firstNote{};
    std::array<SendOrder, kMidiChannels> firstProgram{};
    std::array<int, kMidiChannels> bank{};
    std::vector<MidiPreset>* selected = nullptr; // when wanted
    std::uint64_t place = 0;

    void Visit(const MidiChannelMessage& message) {
        const int channel = message.status & 0x0F;
        const std::uint8_t kind = message.status & 0xF0;
        const SendOrder order{message.tick, message.track, place++};
        // A note-on with velocity 0 is a note-off in MIDI, so it does not count.
        if (kind == kNoteOn && message.data[1] > 0) {
            firstNote[channel] = std::min(firstNote[channel], order);
        } else if (kind == kControlChange && message.data[0] == kBankSelect) {
            bank[channel] = message.data[1];
        } else if (kind == kProgramChange) {
            firstProgram[channel] = std::min(firstProgram[channel], order);
            if (selected != nullptr) {
                const int chosenBank =
                    channel == kDrumChannel ? kDefaultDrumPreset.bank : bank[channel];
                selected->push_back({chosenBank, message.data[0]});
            }
        }
    }

    std::uint16_t StartupChannels() const {
        std::uint16_t channels = 0;
        for (int channel = 0; channel < kMidiChannels; ++channel) {
            // A channel with notes but no program change passes, as the default is the latest
            // order; one with neither compares equal and stays out.
            if (firstNote[channel] < firstProgram[channel]) {
                channels |= static_cast<std::uint16_t>(1u << channel);
            }
        }
        return channels;
    }
};

bool Scan(const std::uint8_t* song, std::size_t size, ProgramScan& scan) {
    const MidiChannelMessageVisitor visit = [&scan](const MidiChannelMessage& message) {
        scan.Visit(message);
    };
    return VisitMidiChannelMessages(song, size, &visit);
}

void AddOnce(std::vector<MidiPreset>& presets, MidiPreset preset) {
    if (std::find(presets.begin(), presets.end(), preset) == presets.end()) {
        presets.push_back(preset);
    }
}

} // namespace

MidiPreset StartupPreset(int channel) {
    return channel == kDrumChannel ? kDefaultDrumPreset : kDefaultMelodicPreset;
}

std::uint16_t StartupPresetChannels(const std::uint8_t* song, std::size_t size) {
    ProgramScan scan;
    return Scan(song, size, scan) ? scan.StartupChannels() : 0;
}

std::vector<MidiPreset> SongPresets(const std::uint8_t* song, std::size_t size) {
    std::vector<MidiPreset> selected;
    ProgramScan scan;
    scan.selected = &selected;
    if (!Scan(song, size, scan)) {
        // Drops whatever was gathered before the scan failed.
        return {};
    }
    std::vector<MidiPreset> presets;
    const std::uint16_t startup = scan.StartupChannels();
    for (int channel = 0; channel < kMidiChannels; ++channel) {
        // Notes on channels 0, 3 and 9 without program changes give mask 521 and two presets,
        // melodic and drum.
        if (startup & (1u << channel)) {
            AddOnce(presets, StartupPreset(channel));
        }
    }
    for (const MidiPreset& preset : selected) {
        AddOnce(presets, preset);
    }
    return presets;
}
