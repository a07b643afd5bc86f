/*
 * Connects a MidiRenderer to SDL_mixer's music hook. Calls from the program and the mixer's
 * callback meet at one renderer, which does no locking itself, so each takes mutex_ around its
 * use. hooked_ is set once in the constructor and gates the public methods.
 */
#include "platform/audio/MidiSynth.h"

#include <SDL_mixer.h>

MidiSynth::MidiSynth(std::unique_ptr<MidiRenderer> renderer, int outputChannels)
    : renderer_(std::move(renderer)), outputChannels_(outputChannels) {
    // Leaving hooked_ false also keeps a null renderer from being dereferenced later.
    if (renderer_ == nullptr || !renderer_->Ready() || outputChannels <= 0) {
        return;
    }
    // The callback may run as soon as it is hooked, so the renderer and channel count are in place
    // before this.
    Mix_HookMusic(&MidiSynth::MixCallback, this);
    hooked_ = true;
}

MidiSynth::~MidiSynth() {
    if (hooked_) {
        // Waits for a running mix callback; none starts afterwards.
        Mix_HookMusic(nullptr, nullptr);
    }
}

void MidiSynth::PrepareSong(const std::uint8_t* song, std::size_t size) {
    if (!hooked_) {
        return;
    }
    std::lock_guard lock(mutex_);
    renderer_->PrepareSong(song, size);
}

void MidiSynth::Play(const void* owner, const std::uint8_t* song, std::size_t size) {
    if (!hooked_) {
        return;
    }
    std::lock_guard lock(mutex_);
    renderer_->Play(owner, song, size);
}

void MidiSynth::Stop(const void* owner) {
    if (!hooked_) {
        return;
    }
    std::lock_guard lock(mutex_);
    renderer_->Stop(owner);
}

bool MidiSynth::IsPlaying(const void* owner) {
    if (!hooked_) {
        return false;
    }
    std::lock_guard lock(mutex_);
    return renderer_->IsPlaying(owner);
}

void SDLCALL MidiSynth::MixCallback(void* self, Uint8* stream, int length) {
    auto* synth = static_cast<MidiSynth*>(self);
    // With 2 channels a frame is 4 bytes, so a 4096-byte stream asks for 1024 frames.
    const int frameBytes = static_cast<int>(sizeof(Sint16)) * synth->outputChannels_;
    std::lock_guard lock(synth->mutex_);
    synth->renderer_->RenderAdd(reinterpret_cast<Sint16*>(stream), length / frameBytes,
                                synth->outputChannels_);
}
