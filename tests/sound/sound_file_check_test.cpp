// Recognising sound files by their contents and refusing malformed MIDI files.

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/audio/SoundFileCheck.h"
#include "tests/sound/SoundTestFiles.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// High byte first, as a MIDI file stores its numbers: 480 (0x01E0) becomes 01 E0. Bits above the
// sixteenth are dropped.
void Put16(Bytes& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void Put32(Bytes& out, std::uint32_t v) {
    Put16(out, v >> 16);
    Put16(out, v & 0xFFFF);
}

// The length field is a parameter of its own, so a case can claim more bytes than body holds. id
// has to point at four readable characters or more.
Bytes Chunk(const char* id, const Bytes& body, std::uint32_t declaredLength) {
    Bytes out(id, id + 4);
    Put32(out, declaredLength);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes Chunk(const char* id, const Bytes& body) {
    return Chunk(id, body, static_cast<std::uint32_t>(body.size()));
}

// The body is six bytes, so the whole header chunk takes 14. Values go in unchecked, which lets a
// case ask for format 3 or division 0.
Bytes Header(unsigned format, unsigned tracks, unsigned division) {
    Bytes body;
    Put16(body, format);
    Put16(body, tracks);
    Put16(body, division);
    return Chunk("MThd", body);
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

const Bytes kEndOfTrack = {0x00, 0xFF, 0x2F, 0x00};

// events is taken by value, so the end event is appended to a copy. Track({}) gives 12 bytes: 8 of
// chunk head and the 4-byte end event.
Bytes Track(Bytes events) {
    events.insert(events.end(), kEndOfTrack.begin(), kEndOfTrack.end());
    return Chunk("MTrk", events);
}

Bytes OneTrackFile(const Bytes& events) {
    return Join({Header(0, 1, 480), Track(events)});
}

struct MidiCase {
    const char* name;
    Bytes file;
    bool wellFormed;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MidiCase. A failure then shows the case's name, not a dump of the struct's bytes.
void PrintTo(const MidiCase& c, std::ostream* os) {
    *os << c.name;
}

class MidiFileCheck : public testing::TestWithParam<MidiCase> {};

TEST_P(MidiFileCheck, AcceptsOnlyWellFormedFiles) {
    const MidiCase& c = GetParam();
    EXPECT_EQ(IsWellFormedMidiFile(c.file.data(), c.file.size()), c.wellFormed);
}

Bytes Truncated(Bytes b, std::size_t size) {
    b.resize(size);
    return b;
}

// Header count and actual tracks agree, so 128 and 129 tracks differ in nothing but the number: 14
// + 128 * 12 = 1550 bytes against 1562.
Bytes Tracks(unsigned count) {
    Bytes out = Header(1, count, 96);
    for (unsigned i = 0; i < count; ++i) {
        const Bytes t = Track({});
        out.insert(out.end(), t.begin(), t.end());
    }
    return out;
}

// In the running status case 62, 100 reuses status 0x90 and the last 62, 0 reuses 0x80. The
// refused delta time has the top bit set in four bytes and so runs into a fifth, while a MIDI file
// allows four at most. 0xE728 has its top bit set, which marks SMPTE time instead of ticks per
// quarter note. The SysEx case claims 127 bytes where 5 remain, the end event included.
INSTANTIATE_TEST_SUITE_P(
    Files, MidiFileCheck,
    testing::Values(
        MidiCase{"TheTestSong", MakeTestSong(), true},
        MidiCase{"NoteWithRunningStatus",
                 OneTrackFile({0x00, 0x90, 60, 100, 0x10, 62, 100, 0x10, 0x80, 60, 0, 0x00, 62, 0}),
                 true},
        MidiCase{"ProgramChangeHasOneDataByte", OneTrackFile({0x00, 0xC0, 19, 0x00, 0xD0, 5}),
                 true},
        MidiCase{
            "SysExAndMetaEvents",
            OneTrackFile({0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7, 0x00, 0xFF, 0x03, 0x02, 'h', 'i'}),
            true},
        MidiCase{"UnknownChunkBeforeTheTrackIsSkipped",
                 Join({Header(0, 1, 480), Chunk("XFIH", {1, 2, 3}), Track({})}), true},
        MidiCase{
            "BytesAfterEndOfTrackAreNeverRead",
            Join({Header(0, 1, 480), Chunk("MTrk", {0x00, 0xFF, 0x2F, 0x00, 0xF1, 0xF2, 0xF3})}),
            true},
        MidiCase{"TrackEndingWithoutEndOfTrackEvent",
                 Join({Header(0, 1, 480), Chunk("MTrk", {0x00, 0x90, 60, 100})}), true},
        MidiCase{"TheMostTracksThePlayerTakes", Tracks(128), true},
        MidiCase{"Empty", Bytes{}, false}, MidiCase{"HeaderOnly", Header(0, 1, 480), false},
        MidiCase{"WrongMagic", Join({Chunk("MThx", {0, 0, 0, 1, 1, 0xE0}), Track({})}), false},
        MidiCase{"HeaderTooShort", Join({Chunk("MThd", {0, 0, 0, 1, 1}), Track({})}), false},
        MidiCase{"HeaderLongerThanTheFile", Chunk("MThd", {0, 0, 0, 1, 1, 0xE0}, 0x7FFFFFF0u),
                 false},
        MidiCase{"FormatThree", Join({Header(3, 1, 480), Track({})}), false},
        MidiCase{"NoTracks", Header(0, 0, 480), false},
        MidiCase{"MoreTracksThanThePlayerTakes", Tracks(129), false},
        MidiCase{"DivisionZero", Join({Header(0, 1, 0), Track({})}), false},
        MidiCase{"SmpteDivision", Join({Header(0, 1, 0xE728), Track({})}), false},
        MidiCase{"DeclaredTrackMissing", Join({Header(1, 2, 480), Track({})}), false},
        MidiCase{"TrackLongerThanTheFile",
                 Join({Header(0, 1, 480), Chunk("MTrk", kEndOfTrack, 1000)}), false},
        MidiCase{"TheTestSongCutShort", Truncated(MakeTestSong(), 30), false},
        MidiCase{"EventCutByTheChunkEnd",
                 Join({Header(0, 1, 480), Chunk("MTrk", {0x00, 0x90, 60})}), false},
        MidiCase{"DataByteWithTheTopBitSet", OneTrackFile({0x00, 0x90, 60, 0xF5}), false},
        MidiCase{"RunningStatusWithoutAStatus", OneTrackFile({0x00, 60, 100}), false},
        MidiCase{"DeltaTimeOfFiveBytes", OneTrackFile({0x81, 0x81, 0x81, 0x81, 0x01, 0xC0, 1}),
                 false},
        MidiCase{"SysExLongerThanTheTrack", OneTrackFile({0x00, 0xF0, 0x7F, 0x01}), false},
        MidiCase{"MetaLongerThanTheTrack", OneTrackFile({0x00, 0xFF, 0x01, 0x40, 'x'}), false},
        MidiCase{"SystemCommonByteInATrack", OneTrackFile({0x00, 0xF2, 0x00, 0x00}), false}),
    [](const testing::TestParamInfo<MidiCase>& info) { return std::string(info.param.name); });

// The length is not zero, so the null pointer itself has to be refused. The parameterised suite is
// registered as Files/MidiFileCheck, so this plain test can use the same name.
TEST(MidiFileCheck, NoDataIsNoFile) {
    EXPECT_FALSE(IsWellFormedMidiFile(nullptr, 100));
}

// The four bytes MThd are enough for Midi, so detection says nothing of whether the file is well
// formed. Wave needs WAVE at offset 8 after RIFF: AVI there fails, and so does the 11-byte case,
// one byte short of the signature.
TEST(SoundFileKind, FollowsTheContentsNotTheName) {
    const struct {
        Bytes bytes;
        SoundFileKind kind;
    } cases[] = {
        {MakeTestSong(), SoundFileKind::Midi},
        {MakeTestBoom(), SoundFileKind::Wave},
        {Bytes{'M', 'T', 'h', 'd'}, SoundFileKind::Midi},
        {Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, SoundFileKind::Unknown},
        {Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V'}, SoundFileKind::Unknown},
        {Bytes{'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0}, SoundFileKind::Unknown},
        {Bytes{}, SoundFileKind::Unknown},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DetectSoundFileKind(c.bytes.data(), c.bytes.size()), c.kind)
            << "file of " << c.bytes.size() << " bytes";
    }
    EXPECT_EQ(DetectSoundFileKind(nullptr, 12), SoundFileKind::Unknown);
}

} // namespace
