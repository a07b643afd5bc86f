/*
 * Builds a complete WAV file in memory: a 44-byte header, then the samples. The data size is
 * computed from the sample count first, so no header field needs patching afterwards.
 */
#include "WavWriter.h"

#include "ByteWriter.h"

#include <cmath>

namespace datagen {

std::int16_t ToPcm16(float sample) {
    float s = sample < -1.0f ? -1.0f : (sample > 1.0f ? 1.0f : sample);
    // Scaling by 32767 keeps both signs symmetric: -1 becomes -32767, and the clamp above
    // guarantees the cast fits.
    long v = std::lround(double(s) * 32767.0);
    return std::int16_t(v);
}

std::vector<std::uint8_t> EncodeWav16(const std::vector<float>& interleaved, int channels,
                                      int sampleRate) {
    const std::uint32_t dataBytes = std::uint32_t(interleaved.size()) * 2;
    ByteWriter w;
    w.Text("RIFF");
    // Counts everything after this field: 4 + 24 + 8 header bytes plus the data.
    w.U32(36 + dataBytes);
    w.Text("WAVE");
    w.Text("fmt ");
    w.U32(16);
    w.U16(1); // PCM
    w.U16(std::uint32_t(channels));
    w.U32(std::uint32_t(sampleRate));
    // Bytes per second, e.g. 44100 * 2 * 2 = 176400 for stereo.
    w.U32(std::uint32_t(sampleRate * channels * 2));
    w.U16(std::uint32_t(channels * 2));
    w.U16(16);
    w.Text("data");
    w.U32(dataBytes);
    for (float s : interleaved) {
        w.U16(std::uint16_t(ToPcm16(s)));
    }
    return w.Take();
}

} // namespace datagen
