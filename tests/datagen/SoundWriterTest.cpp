/*
 * Checks the sound side of the data generator: the MIDI and WAV encoders byte by byte, and the
 * synthesized explosion by its loudness. The encoders are compared with layouts written out here,
 * without a reader in between. The explosion has no exact expected samples, so its length, peak,
 * start and end are measured instead.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MidiWriter.h"
#include "Sounds.h"
#include "WavWriter.h"

namespace {

std::uint32_t Be32(const std::vector<std::uint8_t>& b, size_t at) {
    return (std::uint32_t(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}
std::uint32_t Le32(const std::vector<std::uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}

TEST(MidiWriter, VariableLengthQuantities) {
    struct Case {
        std::uint32_t value;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {0, {0x00}},
        {0x7F, {0x7F}},
        {0x80, {0x81, 0x00}},
        {0x2000, {0xC0, 0x00}},
        {0x3FFF, {0xFF, 0x7F}},
        {0x4000, {0x81, 0x80, 0x00}},
        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out;
        datagen::AppendVarLen(out, c.value);
        EXPECT_EQ(out, c.bytes) << std::hex << c.value;
    }
}

TEST(MidiWriter, FormatOneFileWithTrackLengthsAndEndOfTrack) {
    datagen::MidiTrack conductor("C");
    conductor.Tempo(0, 120.0);
    datagen::MidiTrack notes("N");
    notes.Note(0, 480, 2, 60, 100);
    // Both notes use the same key and meet at tick 480. If the new on came first, the old note's
    // off would silence it at once.
    notes.Note(480, 480, 2, 60, 90); // re-struck: its note-off must come first
    std::vector<std::uint8_t> smf = datagen::EncodeSmf({conductor, notes}, 480);

    ASSERT_GE(smf.size(), 14u);
    EXPECT_EQ(std::string(smf.begin(), smf.begin() + 4), "MThd");
    EXPECT_EQ(Be32(smf, 4), 6u);
    // Format 1, two tracks, 480 ticks to the quarter note.
    EXPECT_EQ((smf[8] << 8) | smf[9], 1);
    EXPECT_EQ((smf[10] << 8) | smf[11], 2);
    EXPECT_EQ((smf[12] << 8) | smf[13], 480);

    size_t at = 14;
    std::vector<std::vector<std::uint8_t>> bodies;
    // Steps from track to track by the stored lengths. A wrong length lands off the next MTrk mark
    // or past the end, and the asserts stop there.
    while (at < smf.size()) {
        ASSERT_EQ(std::string(smf.begin() + at, smf.begin() + at + 4), "MTrk");
        std::uint32_t length = Be32(smf, at + 4);
        ASSERT_LE(at + 8 + length, smf.size());
        bodies.emplace_back(smf.begin() + at + 8, smf.begin() + at + 8 + length);
        at += 8 + length;
    }
    ASSERT_EQ(bodies.size(), 2u);
    for (const auto& body : bodies) {
        ASSERT_GE(body.size(), 3u);
        EXPECT_EQ(std::vector<std::uint8_t>(body.end() - 3, body.end()),
                  (std::vector<std::uint8_t>{0xFF, 0x2F, 0x00}));
    }
    // Track 2 after its name: on at 0, then at tick 480 the off (velocity 0)
    // before the new on.
    const std::vector<std::uint8_t> expected = {0x00, 0x92, 60,   100,  0x83, 0x60, 0x92,
                                                60,   0,    0x00, 0x92, 60,   90};
    const auto& body = bodies[1];
    const size_t nameEnd = 4 + 1; // delta, FF, 03, length 1, 'N'
    ASSERT_GE(body.size(), nameEnd + expected.size());
    EXPECT_EQ(
        std::vector<std::uint8_t>(body.begin() + nameEnd, body.begin() + nameEnd + expected.size()),
        expected);
}

TEST(WavWriter, HeaderDescribesSixteenBitPcm) {
    std::vector<float> samples(10, 0.25f);
    std::vector<std::uint8_t> wav = datagen::EncodeWav16(samples, 2, 44100);
    // Ten samples are five stereo frames, 20 bytes after the 44-byte header.
    ASSERT_EQ(wav.size(), 44u + 20u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(Le32(wav, 4), wav.size() - 8);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(wav[20] | (wav[21] << 8), 1);
    EXPECT_EQ(wav[22] | (wav[23] << 8), 2);
    EXPECT_EQ(Le32(wav, 24), 44100u);
    // Bytes per second: 44100 frames of two channels at two bytes each.
    EXPECT_EQ(Le32(wav, 28), 44100u * 4);
    EXPECT_EQ(wav[32] | (wav[33] << 8), 4);
    EXPECT_EQ(wav[34] | (wav[35] << 8), 16);
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    EXPECT_EQ(Le32(wav, 40), 20u);
}

TEST(WavWriter, SamplesRoundAndClampToSixteenBits) {
    // Full scale is 32767 both ways, so -1 gives -32767 and not -32768. Halves round away from
    // zero: 0.5 is 16383.5 and becomes 16384.
    struct Case {
        float in;
        std::int16_t out;
    } cases[] = {{0.0f, 0},       {1.0f, 32767}, {-1.0f, -32767}, {1.5f, 32767},
                 {-7.0f, -32767}, {0.5f, 16384}, {-0.5f, -16384}, {1e-5f, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(datagen::ToPcm16(c.in), c.out) << c.in;
    }
}

TEST(ExplosionSound, PeaksNearMinusOneDecibelAndFadesOut) {
    const int rate = 44100;
    std::vector<float> s = datagen::SynthesizeExplosion(rate);
    // 3.5 s at 44100 is 154350 frames, doubled for interleaved stereo.
    ASSERT_EQ(s.size(), size_t(3.5 * rate) * 2);
    float peak = 0;
    for (float v : s) {
        peak = std::max(peak, std::fabs(v));
    }
    // The limits of -1.5 and -0.5 dB are peaks of about 0.84 and 0.94.
    double db = 20.0 * std::log10(peak);
    EXPECT_GT(db, -1.5);
    EXPECT_LT(db, -0.5);
    // Loud at the start, silent at the very end.
    auto rms = [&](size_t from, size_t count) {
        double sum = 0;
        for (size_t i = from; i < from + count; ++i) {
            sum += double(s[i]) * s[i];
        }
        return std::sqrt(sum / count);
    };
    // rate / 5 samples are the first 0.1 s in stereo; the last 200 cover about 2 ms. A tail cut
    // off while still loud would click.
    EXPECT_GT(rms(0, rate / 5), 0.1);
    EXPECT_LT(rms(s.size() - 200, 200), 1e-3);
}

} // namespace
