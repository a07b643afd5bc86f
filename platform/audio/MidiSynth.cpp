#include "platform/audio/MidiSynth.h"

#include <SDL_mixer.h>
#include <algorithm>

namespace {

// Releases and reverb ring on for up to two seconds after the last note.
constexpr long kTailSeconds = 2;
// FluidSynth's default gain (0.2) is far quieter than a WAV at full scale.
constexpr double kGain = 0.8;

// The synthesizer logs to the terminal by default; a missing or odd sound
// must stay silent, so its messages go nowhere.
void QuietLog(int, const char*, void*) {}

void SilenceFluidSynthLog() {
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) {
        fluid_set_log_function(level, QuietLog, nullptr);
    }
}

Sint16 AddClamped(Sint16 a, int b) {
    return static_cast<Sint16>(std::clamp(static_cast<int>(a) + b, -32768, 32767));
}

} // namespace

MidiSynth::MidiSynth(const std::string& soundFont, int frequency, int outputChannels)
    : outputChannels_(outputChannels), frequency_(frequency) {
    if (soundFont.empty() || frequency <= 0 || outputChannels <= 0) {
        return;
    }
    SilenceFluidSynthLog();
    settings_ = new_fluid_settings();
    if (settings_ == nullptr) {
        return;
    }
    fluid_settings_setnum(settings_, "synth.sample-rate", frequency);
    fluid_settings_setnum(settings_, "synth.gain", kGain);
    synth_ = new_fluid_synth(settings_);
    if (synth_ == nullptr || fluid_synth_sfload(synth_, soundFont.c_str(), 1) == FLUID_FAILED) {
        return;
    }
    Mix_HookMusic(&MidiSynth::MixCallback, this);
    hooked_ = true;
}

MidiSynth::~MidiSynth() {
    if (hooked_) {
        // Waits for a running mix callback; none starts afterwards.
        Mix_HookMusic(nullptr, nullptr);
    }
    DropPlayer();
    if (synth_ != nullptr) {
        delete_fluid_synth(synth_);
    }
    if (settings_ != nullptr) {
        delete_fluid_settings(settings_);
    }
}

void MidiSynth::Play(const void* owner, const std::uint8_t* song, std::size_t size) {
    if (!hooked_ || song == nullptr || size == 0) {
        return;
    }
    std::lock_guard lock(mutex_);
    DropPlayer();
    owner_ = nullptr;
    Silence();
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

void MidiSynth::Stop(const void* owner) {
    if (!hooked_) {
        return;
    }
    std::lock_guard lock(mutex_);
    if (owner_ != owner || owner == nullptr) {
        return;
    }
    DropPlayer();
    owner_ = nullptr;
    Silence();
    tailFrames_ = 0;
}

bool MidiSynth::IsPlaying(const void* owner) {
    if (!hooked_) {
        return false;
    }
    std::lock_guard lock(mutex_);
    return owner != nullptr && owner_ == owner && player_ != nullptr &&
           fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING;
}

void MidiSynth::Silence() {
    // Voices die over a few milliseconds of rendering after they are cut,
    // and whatever they feed into reverb and chorus meanwhile would ring on
    // when rendering resumes. So: cut, let them die unheard, then reset the
    // effects, programs and controllers (applied at the next render), so the
    // next song starts exactly as it does the first time.
    fluid_synth_all_sounds_off(synth_, -1);
    fluid_synth_write_s16(synth_, kScratchFrames, scratch_, 0, 2, scratch_, 1, 2);
    fluid_synth_system_reset(synth_);
    fluid_synth_write_s16(synth_, kResetFrames, scratch_, 0, 2, scratch_, 1, 2);
}

void MidiSynth::DropPlayer() {
    if (player_ != nullptr) {
        delete_fluid_player(player_);
        player_ = nullptr;
    }
}

void SDLCALL MidiSynth::MixCallback(void* self, Uint8* stream, int length) {
    auto* synth = static_cast<MidiSynth*>(self);
    const int frameBytes = static_cast<int>(sizeof(Sint16)) * synth->outputChannels_;
    synth->Render(reinterpret_cast<Sint16*>(stream), length / frameBytes);
}

void MidiSynth::Render(Sint16* stream, int frames) {
    std::lock_guard lock(mutex_);
    if (player_ == nullptr || tailFrames_ <= 0) {
        return; // nothing sounds: leave the mixer's silence as it is
    }
    const bool playing = fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING;
    int done = 0;
    while (done < frames) {
        const int count = std::min(kScratchFrames, frames - done);
        fluid_synth_write_s16(synth_, count, scratch_, 0, 2, scratch_, 1, 2);
        Sint16* out = stream + static_cast<long>(done) * outputChannels_;
        for (int i = 0; i < count; ++i) {
            const int left = scratch_[2 * i];
            const int right = scratch_[2 * i + 1];
            if (outputChannels_ == 1) {
                out[i] = AddClamped(out[i], (left + right) / 2);
            } else {
                out[i * outputChannels_] = AddClamped(out[i * outputChannels_], left);
                out[i * outputChannels_ + 1] = AddClamped(out[i * outputChannels_ + 1], right);
            }
        }
        done += count;
    }
    if (!playing) {
        tailFrames_ -= frames;
    }
}
