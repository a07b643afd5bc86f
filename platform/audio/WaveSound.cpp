/*
 * Pairs one decoded chunk with one reserved mixer channel. Load acquires both or keeps neither,
 * and Release gives both back. The generation stored with them ties the pair to the output it was
 * made for, and Live checks it before playback calls touch the mixer.
 */
#include "platform/audio/WaveSound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/audio/AudioOutput.h"

WaveSound::~WaveSound() {
    Release();
}

bool WaveSound::Load(const std::uint8_t* data, std::size_t size) {
    Release();
    if (!AudioOutputIsOpen() || data == nullptr || size == 0 || size > 0x7FFFFFFFu) {
        return false;
    }
    SDL_RWops* source = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (source == nullptr) {
        return false;
    }
    Mix_Chunk* chunk = Mix_LoadWAV_RW(source, 1); // closes the source either way
    if (chunk == nullptr) {
        return false;
    }
    // Reserved last, so a failed decode never holds a channel; without a channel the chunk must be
    // freed here, as no member owns it yet.
    const int channel = AcquireMixChannel();
    if (channel < 0) {
        Mix_FreeChunk(chunk);
        return false;
    }
    chunk_ = chunk;
    channel_ = channel;
    generation_ = AudioOutputGeneration();
    return true;
}

// A chunk made for an output that has since been closed stays silent.
bool WaveSound::Live() const {
    return chunk_ != nullptr && generation_ == AudioOutputGeneration();
}

void WaveSound::Play() {
    if (Live()) {
        // The 0 is the number of repeats, so the sound plays once.
        Mix_PlayChannel(channel_, chunk_, 0);
    }
}

void WaveSound::Stop() {
    if (Live()) {
        Mix_HaltChannel(channel_);
    }
}

bool WaveSound::IsPlaying() const {
    return Live() && Mix_Playing(channel_) != 0;
}

void WaveSound::Release() {
    // chunk_ is set only together with a channel, so null means there is neither to return.
    if (chunk_ == nullptr) {
        return;
    }
    ReleaseMixChannel(channel_, generation_); // halts the channel first
    Mix_FreeChunk(chunk_);
    chunk_ = nullptr;
    channel_ = -1;
    generation_ = 0;
}
