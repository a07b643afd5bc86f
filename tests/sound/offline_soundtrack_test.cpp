// The video's soundtrack rendered offline: the same levels as the live output
// (through SDL's disk audio driver), every start from the beginning, every
// stop at once, and sounds that cannot play reported once and silent.

#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/SoundFontSearch.h"
#include "platform/audio/WaveDecode.h"
#include "sound/OfflineSoundtrack.h"
#include "sound/SoundSegment.h"
#include "tests/sound/AudioCapture.h"
#include "tests/sound/SoundTestFiles.h"

namespace {

// Renders the test song and the test explosion offline and compares the samples with a live
// recording, with a decoded wave or with silence. The fixture writes both sound files into its own
// temporary folder and gathers the messages of its tracks in one list. Tests append stretches of
// sound to a Recording, so a time in the soundtrack becomes a frame index: 0.6 s is frame 26460 at
// this rate. Those indices hold only at this rate with two channels, which the first test asserts
// before it measures anything.
constexpr int kRate = 44100;
constexpr int kWindow = 2048;

class OfflineSoundtrackTest : public testing::Test {
  protected:
    // The audio output and the soundfont folders are process-wide, so what an earlier test left
    // behind must go before this one starts.
    void SetUp() override {
        CloseAudioOutput();
        SetSoundFontFolders(DefaultSoundFontFolders());
        WriteBytes(song_, MakeTestSong());
        WriteBytes(boom_, MakeTestBoom());
    }
    // Runs even when an ASSERT ends a test early, so the empty folder list set by the last test's
    // final case does not reach later tests.
    void TearDown() override {
        CloseAudioOutput();
        SetSoundFontFolders(DefaultSoundFontFolders());
    }

    // The callback captures the fixture, so tracks made in one test share reports_, and none may
    // outlive the fixture.
    OfflineSoundtrack Make() {
        return OfflineSoundtrack([this](const std::string& m) { reports_.push_back(m); });
    }

    // Renders `seconds` more of the soundtrack onto the end of `r`.
    static void Render(OfflineSoundtrack& track, Recording& r, double seconds) {
        const int frames = static_cast<int>(seconds * kRate);
        // An index rather than a pointer, because the resize may move the samples. For 0.1 s it
        // adds 4410 frames, that is 8820 interleaved samples, all zero until the track renders
        // into them.
        const std::size_t at = r.samples.size();
        r.samples.resize(at + static_cast<std::size_t>(frames) * 2);
        track.Render(r.samples.data() + at, frames);
    }

    // Declared first because song_ and boom_ are built from it; it is also destroyed after them.
    TempFolder folder_;
    std::string song_ = folder_.File("song.mid");
    std::string boom_ = folder_.File("boom.wav");
    std::vector<std::string> reports_;
};

TEST_F(OfflineSoundtrackTest, RendersAtTheLevelsOfTheLiveOutput) {
    ASSERT_EQ(OfflineSoundtrack::Frequency(), kRate);
    ASSERT_EQ(OfflineSoundtrack::Channels(), 2);
    const std::string recording = folder_.File("live.raw");
    long songAt = 0;
    long boomAt = 0;
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        ScopedEnv file("SDL_DISKAUDIOFILE", recording.c_str());
        SoundSegment music;
        SoundSegment explosion;
        ASSERT_TRUE(music.Create() && music.Load(song_.c_str()));
        ASSERT_TRUE(explosion.Create() && explosion.Load(boom_.c_str()));
        ASSERT_EQ(AudioOutputFrequency(), kRate);
        // Needs the channel count of the open output, so it can only be set up after Create.
        // Frames mixed before this point are not counted; `missed` makes up for them.
        std::optional<MixedFrameCounter> counter(std::in_place, AudioOutputChannels());
        songAt = counter->Frames();
        music.Play();
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        // Stopping at 600 ms keeps the song inside its first note, which lasts 700 ms.
        music.Stop();
        boomAt = counter->Frames();
        explosion.Play();
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        CloseAudioOutput(); // flushes the file
        // The file's length is final only after the close. If it held 30000 frames and the counter
        // had seen 28000, both marks would move 2000 frames later.
        const long missed = ReadRecording(recording, 2, kRate).Frames() - counter->Frames();
        songAt += missed;
        boomAt += missed;
    }
    const Recording live = ReadRecording(recording, 2, kRate);

    OfflineSoundtrack track = Make();
    Recording offline;
    track.Play(song_);
    Render(track, offline, 0.6);
    track.Stop(song_);
    track.Play(boom_);
    Render(track, offline, 0.6);
    EXPECT_TRUE(reports_.empty());

    // The flute's first note 0.3 s in; the explosion's sine 0.3 s in.
    const long third = kRate * 3 / 10;
    const double liveNote = ToneAmplitude(live, songAt + third, kWindow, kSongFirstHz);
    const double offlineNote = ToneAmplitude(offline, third, kWindow, kSongFirstHz);
    const double liveBoom = ToneAmplitude(live, boomAt + third, kWindow, kBoomHz);
    // The song took the first 26460 frames, so this window starts at 26460 + 13230 = 39690.
    const double offlineBoom = ToneAmplitude(offline, kRate * 6 / 10 + third, kWindow, kBoomHz);
    // Fatal checks, because the live levels are divisors below.
    ASSERT_GT(liveNote, 400.0);
    ASSERT_GT(liveBoom, 4000.0);
    // The flute gets a wider margin than the explosion's plain sine, as its vibrato changes the
    // level from window to window.
    EXPECT_NEAR(offlineNote / liveNote, 1.0, 0.1) << liveNote << " live, " << offlineNote;
    EXPECT_NEAR(offlineBoom / liveBoom, 1.0, 0.03) << liveBoom << " live, " << offlineBoom;
}

TEST_F(OfflineSoundtrackTest, EveryPlayStartsFromTheBeginningAndStopCutsAtOnce) {
    std::vector<std::int16_t> wave;
    const std::vector<std::uint8_t> boomFile = MakeTestBoom();
    // The mono 22050 Hz file is converted to the soundtrack's rate and channels, giving a
    // reference that can be compared sample for sample.
    ASSERT_TRUE(DecodeWave(boomFile.data(), boomFile.size(), kRate, 2, wave));
    const std::size_t tenth = kRate / 10 * 2; // samples in 0.1 s

    OfflineSoundtrack track = Make();
    Recording r;
    track.Play(boom_);
    Render(track, r, 0.1);
    track.Stop(boom_);
    Render(track, r, 0.1);
    track.Play(boom_);
    Render(track, r, 0.1);
    const std::vector<std::int16_t> firstTenth(wave.begin(), wave.begin() + tenth);
    EXPECT_EQ(std::vector<std::int16_t>(r.samples.begin(), r.samples.begin() + tenth), firstTenth);
    // Samples 8820 up to 17640 were rendered after Stop and must be exactly zero, with no
    // fade-out.
    EXPECT_EQ(std::vector<std::int16_t>(r.samples.begin() + tenth, r.samples.begin() + 2 * tenth),
              std::vector<std::int16_t>(tenth, 0));
    EXPECT_EQ(std::vector<std::int16_t>(r.samples.begin() + 2 * tenth, r.samples.end()),
              firstTenth);

    // The song: played twice from its start, its first note both times;
    // after Stop, silence at once.
    OfflineSoundtrack music = Make();
    Recording first;
    Recording second;
    Recording stopped;
    music.Play(song_);
    Render(music, first, 0.5);
    music.Stop(song_);
    Render(music, stopped, 0.1);
    music.Play(song_);
    Render(music, second, 0.5);
    EXPECT_GT(ToneAmplitude(first, kRate / 4, kWindow, kSongFirstHz), 400.0);
    EXPECT_LT(Loudness(stopped, 0, kRate / 10), 2.0);
    // The synthesizer starts a song on its next block of 64 frames, so a
    // replay matches in level (the flute's vibrato aside), not sample for sample.
    for (long at : {kRate / 10, kRate * 3 / 10}) {
        const double once = ToneAmplitude(first, at, kWindow, kSongFirstHz);
        EXPECT_NEAR(ToneAmplitude(second, at, kWindow, kSongFirstHz) / once, 1.0, 0.15) << at;
        // Had the song resumed at 0.5 s, its second note, due at 0.7 s, would sound 0.2 s into
        // this stretch and show up in the window at 0.3 s.
        EXPECT_LT(ToneAmplitude(second, at, kWindow, kSongLaterHz), 60.0) << at;
    }

    // Music and explosion together: the explosion is added on top.
    OfflineSoundtrack both = Make();
    Recording mixed;
    both.Play(song_);
    both.Play(boom_);
    Render(both, mixed, 0.5);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < mixed.samples.size(); ++i) {
        // The sum is computed as int, so it cannot wrap; a mixed sample clamped to 16 bits would
        // count as differing. `first` can serve as the reference because it also came from the
        // first start of a new track.
        differing += mixed.samples[i] != first.samples[i] + wave[i];
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

TEST_F(OfflineSoundtrackTest, SoundsThatCannotPlayStaySilentAndAreReportedOnce) {
    const std::string garbage = folder_.File("noise.wav");
    // The RIFF and WAVE marks are in place but nothing valid follows, so this is refused as a WAV
    // file, unlike the text file below, which is taken for neither kind.
    WriteBytes(garbage, {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'W', 'A', 'V', 'E', 9, 9, 9});
    const std::string cutSong = folder_.File("cut.mid");
    std::vector<std::uint8_t> song = MakeTestSong();
    song.resize(song.size() - 5);
    WriteBytes(cutSong, song);
    const std::string text = folder_.File("text.mid");
    WriteBytes(text, {'h', 'e', 'l', 'l', 'o'});
    struct Case {
        std::string file;
        bool soundFonts;
        const char* reason;
    };
    // The last case uses the intact song with an empty folder list, so the soundfont is all it
    // lacks.
    const std::vector<Case> cases = {
        {folder_.File("missing.wav"), true, "cannot be read"},
        {garbage, true, "no WAV file"},
        {cutSong, true, "no well-formed MIDI file"},
        {text, true, "neither a MIDI nor a WAV file"},
        {song_, false, "no soundfont could be loaded from no folders"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SetSoundFontFolders(c.soundFonts ? DefaultSoundFontFolders() : std::vector<std::string>{});
        reports_.clear();
        OfflineSoundtrack track = Make();
        Recording r;
        track.Play(c.file);
        Render(track, r, 0.2);
        track.Stop(c.file);
        // The second Play fails for the same reason and must not add a second report.
        track.Play(c.file);
        Render(track, r, 0.2);
        EXPECT_EQ(r.samples, std::vector<std::int16_t>(r.samples.size(), 0));
        // Fatal, because the next lines read reports_[0].
        ASSERT_EQ(reports_.size(), 1u);
        // With a start position of 0, rfind can match only at the very beginning, so this tests
        // for a prefix.
        EXPECT_EQ(reports_[0].rfind(c.file + " stays silent (", 0), 0u) << reports_[0];
        EXPECT_NE(reports_[0].find(c.reason), std::string::npos) << reports_[0];
    }
}

} // namespace
