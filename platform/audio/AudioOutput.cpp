#include "platform/audio/AudioOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <memory>

#include "platform/SdlDriverOrder.h"
#include "platform/audio/MidiRendererLoad.h"
#include "platform/audio/MidiSynth.h"

namespace {

constexpr int kChunkFrames = 1024; // about 23 ms per mix at 44.1 kHz
constexpr int kMaxMixChannels = 32;

// The open device and the synthesizer. No destructor: the program's Session
// closes the output last, after scene and display (CloseAudioOutput), and
// nothing is released at exit behind its back (only a soundfont load still
// running then is waited for, by its own destructor).
struct OutputState {
    bool tried = false;
    bool audioSubsystem = false;
    bool mixerOpen = false;
    std::uint32_t generation = 0;
    std::uint32_t openCount = 0;
    int frequency = 0;
    int channels = 0;
    std::uint32_t mixChannelsInUse = 0; // one bit per mixer channel
    bool midiTried = false;
    MidiSynth* midi = nullptr;
    // The synthesizer's soundfont while it loads in the background.
    std::unique_ptr<MidiRendererLoad> midiLoad;

    void Close() {
        midiLoad.reset(); // waits for a load still running
        delete midi;      // unhooks from the mixer before the mixer goes
        midi = nullptr;
        if (mixerOpen) {
            Mix_HaltChannel(-1);
            Mix_CloseAudio();
        }
        if (audioSubsystem) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        tried = false;
        audioSubsystem = false;
        mixerOpen = false;
        generation = 0;
        frequency = 0;
        channels = 0;
        mixChannelsInUse = 0;
        midiTried = false;
    }
};

OutputState gOutput;

OutputState& State() {
    return gOutput;
}

} // namespace

bool OpenAudioOutput() {
    OutputState& s = State();
    if (s.tried) {
        return s.mixerOpen;
    }
    s.tried = true;
    if (!ChooseAudioDrivers() || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    s.audioSubsystem = true;
    // The sample format is fixed (SDL converts if the device differs); rate
    // and channel count follow the device.
    if (Mix_OpenAudio(kAudioOutputFrequency, AUDIO_S16SYS, kAudioOutputChannels, kChunkFrames) !=
        0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.audioSubsystem = false;
        return false;
    }
    s.mixerOpen = true;
    Uint16 format = 0;
    Mix_QuerySpec(&s.frequency, &format, &s.channels);
    s.generation = ++s.openCount;
    return true;
}

void CloseAudioOutput() {
    State().Close();
}

bool AudioOutputIsOpen() {
    return State().mixerOpen;
}

std::uint32_t AudioOutputGeneration() {
    return State().generation;
}

int AudioOutputFrequency() {
    return State().frequency;
}

int AudioOutputChannels() {
    return State().channels;
}

int AcquireMixChannel() {
    OutputState& s = State();
    if (!s.mixerOpen) {
        return -1;
    }
    for (int channel = 0; channel < kMaxMixChannels; ++channel) {
        if ((s.mixChannelsInUse & (1u << channel)) == 0) {
            if (channel >= Mix_AllocateChannels(-1)) {
                Mix_AllocateChannels(channel + 1);
            }
            s.mixChannelsInUse |= 1u << channel;
            return channel;
        }
    }
    return -1;
}

void ReleaseMixChannel(int channel, std::uint32_t generation) {
    OutputState& s = State();
    if (!s.mixerOpen || generation != s.generation || channel < 0 || channel >= kMaxMixChannels) {
        return;
    }
    Mix_HaltChannel(channel);
    s.mixChannelsInUse &= ~(1u << channel);
}

MidiSynth* AudioOutputMidiSynth() {
    OutputState& s = State();
    if (!s.mixerOpen) {
        return nullptr;
    }
    if (!s.midiTried) {
        s.midiTried = true;
        std::unique_ptr<MidiRenderer> renderer =
            s.midiLoad != nullptr ? s.midiLoad->Take() : LoadMidiRenderer(s.frequency);
        s.midiLoad.reset();
        if (renderer != nullptr) {
            s.midi = new MidiSynth(std::move(renderer), s.channels);
        }
    }
    return s.midi;
}

void PreloadAudioOutputMidiSynth(const std::vector<MidiPreset>& presets) {
    OutputState& s = State();
    if (s.mixerOpen && !s.midiTried && s.midiLoad == nullptr) {
        s.midiLoad = std::make_unique<MidiRendererLoad>(s.frequency, presets);
    }
}
