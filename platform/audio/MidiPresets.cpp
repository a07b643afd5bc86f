#include "platform/audio/MidiPresets.h"

#include <algorithm>
#include <array>

#include "platform/audio/SoundFileCheck.h"

namespace {

constexpr int kDrumChannel = 9;
constexpr std::uint8_t kControlChange = 0xB0;
constexpr std::uint8_t kProgramChange = 0xC0;
constexpr std::uint8_t kBankSelect = 0;

void AddOnce(std::vector<MidiPreset>& presets, MidiPreset preset) {
    if (std::find(presets.begin(), presets.end(), preset) == presets.end()) {
        presets.push_back(preset);
    }
}

} // namespace

std::vector<MidiPreset> SongPresets(const std::uint8_t* song, std::size_t size) {
    std::vector<MidiPreset> presets = {kDefaultMelodicPreset, kDefaultDrumPreset};
    std::vector<MidiPreset> selected;
    std::array<int, 16> bank{};
    const MidiChannelMessageVisitor visit = [&](std::uint8_t status, const std::uint8_t* data) {
        const int channel = status & 0x0F;
        const std::uint8_t kind = status & 0xF0;
        if (kind == kControlChange && data[0] == kBankSelect) {
            bank[channel] = data[1];
        } else if (kind == kProgramChange) {
            const int chosenBank =
                channel == kDrumChannel ? kDefaultDrumPreset.bank : bank[channel];
            selected.push_back({chosenBank, data[0]});
        }
    };
    if (VisitMidiChannelMessages(song, size, &visit)) {
        for (const MidiPreset& preset : selected) {
            AddOnce(presets, preset);
        }
    }
    return presets;
}
