#include "platform/audio/MidiRenderer.h"

#include <algorithm>

#include "platform/audio/SoundFontSearch.h"

namespace {

// Releases and reverb ring on for up to two seconds after the last note.
constexpr long kTailSeconds = 2;
// FluidSynth's default gain (0.2) is far quieter than a WAV at full scale.
constexpr double kGain = 0.8;
// Moves every bank of the soundfont beyond the numbers a lookup asks for
// (banks are 16-bit), so that a lookup finds no preset.
constexpr int kBanksOutOfReach = -(1 << 20);

// The synthesizer logs to the terminal by default; a missing or odd sound
// must stay silent, so its messages go nowhere.
void QuietLog(int, const char*, void*) {}

void SilenceFluidSynthLog() {
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) {
        fluid_set_log_function(level, QuietLog, nullptr);
    }
}

std::int16_t AddClamped(std::int16_t a, int b) {
    return static_cast<std::int16_t>(std::clamp(static_cast<int>(a) + b, -32768, 32767));
}

} // namespace

MidiRenderer::MidiRenderer(const std::string& soundFont, int frequency) : frequency_(frequency) {
    if (soundFont.empty() || frequency <= 0) {
        return;
    }
    SilenceFluidSynthLog();
    settings_ = new_fluid_settings();
    if (settings_ == nullptr) {
        return;
    }
    fluid_settings_setnum(settings_, "synth.sample-rate", frequency);
    fluid_settings_setnum(settings_, "synth.gain", kGain);
    fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
    // The player resets the synthesizer when a song ends, which selects the
    // start-up presets and so loads their samples on the audio thread. Every
    // start resets it anyway (Silence), so the end need not.
    fluid_settings_setint(settings_, "player.reset-synth", 0);
    synth_ = new_fluid_synth(settings_);
    if (synth_ != nullptr) {
        // Without selecting presets on the channels: a selected preset's
        // samples are loaded, and a song may never play the start-up ones.
        soundFontId_ = fluid_synth_sfload(synth_, soundFont.c_str(), 0);
    }
    ready_ = soundFontId_ != FLUID_FAILED;
}

MidiRenderer::~MidiRenderer() {
    DropPlayer();
    if (synth_ != nullptr) {
        delete_fluid_synth(synth_);
    }
    if (settings_ != nullptr) {
        delete_fluid_settings(settings_);
    }
}

void MidiRenderer::LoadPresets(const std::vector<MidiPreset>& presets) {
    if (!ready_) {
        return;
    }
    for (const MidiPreset& preset : presets) {
        // A melodic preset the soundfont lacks falls back to bank 0 when selected.
        if (fluid_synth_pin_preset(synth_, soundFontId_, preset.bank, preset.program) != FLUID_OK &&
            preset.bank != kDefaultDrumPreset.bank) {
            fluid_synth_pin_preset(synth_, soundFontId_, 0, preset.program);
        }
    }
}

void MidiRenderer::PrepareSong(const std::uint8_t* song, std::size_t size) {
    if (ready_) {
        LoadPresets(SongPresets(song, size));
    }
}

void MidiRenderer::Play(const void* owner, const std::uint8_t* song, std::size_t size) {
    if (!ready_ || song == nullptr || size == 0) {
        return;
    }
    DropPlayer();
    owner_ = nullptr;
    Silence(StartupPresetChannels(song, size));
    player_ = new_fluid_player(synth_);
    if (player_ == nullptr) {
        return;
    }
    if (fluid_player_add_mem(player_, song, size) != FLUID_OK ||
        fluid_player_play(player_) != FLUID_OK) {
        DropPlayer();
        return;
    }
    owner_ = owner;
    tailFrames_ = kTailSeconds * frequency_;
}

void MidiRenderer::Stop(const void* owner) {
    if (!ready_ || owner_ != owner || owner == nullptr) {
        return;
    }
    DropPlayer();
    owner_ = nullptr;
    Silence(0);
    tailFrames_ = 0;
}

bool MidiRenderer::IsPlaying(const void* owner) const {
    return ready_ && owner != nullptr && owner_ == owner && player_ != nullptr &&
           fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING;
}

void MidiRenderer::Silence(std::uint16_t startupChannels) {
    // Voices die over a few milliseconds of rendering after they are cut,
    // and whatever they feed into reverb and chorus meanwhile would ring on
    // when rendering resumes. So: cut, let them die unheard, then reset the
    // effects, programs and controllers (applied at the next render), so the
    // next song starts exactly as it does the first time.
    fluid_synth_all_sounds_off(synth_, -1);
    fluid_synth_write_s16(synth_, kScratchFrames, scratch_, 0, 2, scratch_, 1, 2);
    // The reset also selects the start-up preset on every channel, loading
    // its samples. With the banks out of reach it finds none and leaves the
    // channels without a preset (and the previous song's unpinned presets
    // unloaded); the channels that play their start-up preset get it here, as
    // a program change within the bank the reset gave them (drums on 10).
    fluid_synth_set_bank_offset(synth_, soundFontId_, kBanksOutOfReach);
    fluid_synth_system_reset(synth_);
    fluid_synth_set_bank_offset(synth_, soundFontId_, 0);
    for (int channel = 0; channel < kMidiChannels; ++channel) {
        if (startupChannels & (1u << channel)) {
            fluid_synth_program_change(synth_, channel, StartupPreset(channel).program);
        }
    }
    fluid_synth_write_s16(synth_, kResetFrames, scratch_, 0, 2, scratch_, 1, 2);
}

void MidiRenderer::DropPlayer() {
    if (player_ != nullptr) {
        delete_fluid_player(player_);
        player_ = nullptr;
    }
}

void MidiRenderer::RenderAdd(std::int16_t* out, int frames, int outputChannels) {
    if (player_ == nullptr || tailFrames_ <= 0) {
        return; // nothing sounds
    }
    const bool playing = fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING;
    int done = 0;
    while (done < frames) {
        const int count = std::min(kScratchFrames, frames - done);
        fluid_synth_write_s16(synth_, count, scratch_, 0, 2, scratch_, 1, 2);
        std::int16_t* to = out + static_cast<long>(done) * outputChannels;
        for (int i = 0; i < count; ++i) {
            const int left = scratch_[2 * i];
            const int right = scratch_[2 * i + 1];
            if (outputChannels == 1) {
                to[i] = AddClamped(to[i], (left + right) / 2);
            } else {
                to[i * outputChannels] = AddClamped(to[i * outputChannels], left);
                to[i * outputChannels + 1] = AddClamped(to[i * outputChannels + 1], right);
            }
        }
        done += count;
    }
    if (!playing) {
        tailFrames_ -= frames;
    }
}

std::unique_ptr<MidiRenderer> LoadMidiRenderer(int frequency) {
    return LoadMidiRenderer(frequency, {}, SoundFontFolders());
}

std::unique_ptr<MidiRenderer> LoadMidiRenderer(int frequency,
                                               const std::vector<MidiPreset>& presets,
                                               const std::vector<std::string>& folders) {
    for (const std::string& soundFont : FindSoundFonts(folders)) {
        auto renderer = std::make_unique<MidiRenderer>(soundFont, frequency);
        if (renderer->Ready()) {
            renderer->LoadPresets(presets);
            return renderer;
        }
    }
    return nullptr;
}
