/*
 * Reads a WAV from memory into SDL's own buffer, converts a working copy to 16-bit samples, and
 * copies the result out. samples is emptied first and again on a failed conversion, so a false
 * return leaves it empty.
 */
#include "platform/audio/WaveDecode.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>

bool DecodeWave(const std::uint8_t* data, std::size_t size, int frequency, int channels,
                std::vector<std::int16_t>& samples) {
    samples.clear();
    // SDL takes the size as an int, hence the upper limit.
    if (data == nullptr || size == 0 || size > 0x7FFFFFFFu || frequency <= 0 || channels <= 0) {
        return false;
    }
    SDL_RWops* source = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (source == nullptr) {
        return false;
    }
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close the source, also when loading fails.
    if (SDL_LoadWAV_RW(source, 1, &spec, &buffer, &length) == nullptr) {
        return false;
    }
    SDL_AudioCVT cvt;
    // Negative means the conversion is unsupported, 0 that the formats already match, and 1 that
    // converting is needed.
    const int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                                        static_cast<Uint8>(channels), frequency);
    bool ok = built >= 0;
    // Whole frames only, as the mixer converts them.
    const Uint32 frameBytes =
        static_cast<Uint32>(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
    // With 4-byte frames, 1003 bytes become 1000.
    length -= frameBytes > 0 ? length % frameBytes : 0;
    if (ok) {
        // The converter works in place in a buffer len_mult times the input.
        std::vector<Uint8> work(static_cast<std::size_t>(length) *
                                static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
        std::memcpy(work.data(), buffer, length);
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        ok = built == 0 || SDL_ConvertAudio(&cvt) == 0;
        // len_cvt is the converted size, which can be smaller than the working buffer.
        const std::size_t bytes = built == 0 ? length : static_cast<std::size_t>(cvt.len_cvt);
        samples.resize(bytes / sizeof(std::int16_t));
        std::memcpy(samples.data(), work.data(), samples.size() * sizeof(std::int16_t));
    }
    SDL_FreeWAV(buffer);
    if (!ok) {
        samples.clear();
    }
    return ok;
}
