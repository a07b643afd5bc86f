#pragma once

// One WAV sound decoded into the output's format (an SDL_mixer chunk) with a
// mixer channel of its own, so it starts and stops independently of the
// music and of any other sound.

#include <cstddef>
#include <cstdint>

struct Mix_Chunk;

class WaveSound {
  public:
    WaveSound() = default;
    ~WaveSound();
    WaveSound(const WaveSound&) = delete;
    WaveSound& operator=(const WaveSound&) = delete;

    // Decodes a complete WAV file. False (and silent) when the output is
    // closed, the data is no WAV SDL can read, or no channel is free.
    bool Load(const std::uint8_t* data, std::size_t size);
    // From the beginning, once; a sound already playing starts over.
    void Play();
    void Stop();
    bool IsPlaying() const;

  private:
    bool Live() const;
    void Release();

    Mix_Chunk* chunk_ = nullptr;
    int channel_ = -1;
    std::uint32_t generation_ = 0;
};
