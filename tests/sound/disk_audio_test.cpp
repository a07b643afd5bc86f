// The real SoundSegment through SDL's disk audio driver: what the cue rules
// do is checked in the samples written to the file. Demo time is driven by
// calling the cue rules with chosen clock values while the audio thread
// writes a few seconds of sound.

#include <SDL_mixer.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "sound/SoundCues.h"
#include "sound/SoundSegment.h"
#include "tests/sound/AudioCapture.h"
#include "tests/sound/SoundTestFiles.h"

namespace {

constexpr int kWindow = 2048;     // analysis window, about 46 ms at 44.1 kHz
constexpr long kOneBuffer = 1024; // the output's mix size
// Levels in sample units. The flute's notes read about 2000 to 3500, the
// explosion's sine 16000; the flute's breath puts up to about 150 into the
// explosion's band, and a stopped sound reads a few units at most.
constexpr double kAudible = 400.0;
constexpr double kQuiet = 60.0;
constexpr double kNoBoom = 800.0;

// Calls the cue rules with the given demo times, spread over a real-time span
// so that the audio thread writes while the "frames" go by.
void RunFrames(const std::vector<float>& demoTimes, std::chrono::milliseconds span,
               SoundSegment& music, SoundSegment& explosion) {
    const auto step = span / static_cast<int>(demoTimes.size());
    for (float t : demoTimes) {
        RunSoundCues(t, music, explosion);
        std::this_thread::sleep_for(step);
    }
}

struct ToneLevels {
    double first; // the song's first note
    double later; // the song's second note
    double boom;  // the explosion
};

ToneLevels LevelsAt(const Recording& r, long start) {
    return {ToneAmplitude(r, start, kWindow, kSongFirstHz),
            ToneAmplitude(r, start, kWindow, kSongLaterHz),
            ToneAmplitude(r, start, kWindow, kBoomHz)};
}

std::string Describe(long frame, const ToneLevels& l) {
    char text[160];
    std::snprintf(text, sizeof text, "at frame %ld: first note %.0f, later note %.0f, boom %.0f",
                  frame, l.first, l.later, l.boom);
    return text;
}

class DiskAudioTest : public testing::Test {
  protected:
    void SetUp() override {
        CloseAudioOutput();
        MusicPlaying = true;
        ExplosionPlaying = false;
    }
    void TearDown() override {
        CloseAudioOutput();
        counter_.reset();
    }

    // Call once the output is open (after the first successful Create).
    void StartCounting() {
        rate_ = AudioOutputFrequency();
        counter_.emplace(AudioOutputChannels());
        channels_ = AudioOutputChannels();
    }
    long Now() const { return counter_->Frames(); }

    // Closes the output (which flushes the file) and reads it. The counter
    // stays installed until then, so all it missed lies before it was
    // installed: that is the offset of its marks in the file.
    Recording Finish(std::initializer_list<long*> marks) {
        CloseAudioOutput();
        const long counted = counter_->Frames();
        counter_.reset();
        Recording r = ReadRecording(output_, channels_, rate_);
        const long offset = r.Frames() - counted;
        EXPECT_GE(offset, 0);
        for (long* mark : marks) {
            *mark += offset;
        }
        return r;
    }

    TempFolder folder_;
    std::string output_ = folder_.File("out.raw");
    ScopedEnv driver_{"SDL_AUDIODRIVER", "disk"};
    ScopedEnv file_{"SDL_DISKAUDIOFILE", output_.c_str()};
    std::optional<MixedFrameCounter> counter_;
    int rate_ = 0;
    int channels_ = 0;
};

// Marks in the output, in frames: where a phase of the test began.
struct SceneMarks {
    long played = 0;  // the scene started its music
    long explode = 0; // first frame past 123.8
    long restart = 0; // first frame past 127
    long end = 0;
};

// One scene's sounds through the collision: the music starts as the scene
// is built, then the frames carry the clock across both edges.
void PlayScene(SoundSegment& music, SoundSegment& explosion, SceneMarks& marks,
               const std::function<long()>& now, std::chrono::milliseconds before,
               std::chrono::milliseconds during, std::chrono::milliseconds after) {
    marks.played = now();
    music.Play();
    RunFrames({0.0f, 30.0f, 60.0f, 119.0f, 123.0f, 123.79f}, before, music, explosion);
    EXPECT_TRUE(MusicPlaying);
    EXPECT_FALSE(ExplosionPlaying);

    marks.explode = now();
    RunFrames({123.85f, 124.5f, 126.0f, 126.99f}, during, music, explosion);
    EXPECT_FALSE(MusicPlaying);
    EXPECT_TRUE(ExplosionPlaying);

    marks.restart = now();
    RunFrames({127.2f, 128.0f, 130.0f}, after, music, explosion);
    EXPECT_TRUE(MusicPlaying);
    EXPECT_FALSE(ExplosionPlaying);
    marks.end = now();
}

void ExpectMusicFromItsFirstSecond(const Recording& r, const SceneMarks& m, bool reachesLater) {
    bool heardFirst = false;
    bool heardLater = false;
    for (long f = m.played; f + kWindow <= m.explode; f += kWindow / 2) {
        const ToneLevels l = LevelsAt(r, f);
        if (f + kWindow <= m.played + r.rate && l.first > kAudible) {
            heardFirst = true;
        }
        heardLater = heardLater || (l.later > kAudible && l.later > l.first);
        EXPECT_LT(l.boom, kNoBoom) << Describe(f, l);
    }
    EXPECT_TRUE(heardFirst) << "no music in its first second";
    if (reachesLater) {
        EXPECT_TRUE(heardLater) << "the song never reached its second note";
    }
}

// After 127: no explosion; the song's first note again, not its second (nor
// what was left of it when it stopped).
void ExpectMusicFromItsBeginningAgain(const Recording& r, const SceneMarks& m) {
    bool heardFirstAgain = false;
    for (long f = m.restart + kOneBuffer; f + kWindow <= m.end; f += kWindow / 2) {
        const ToneLevels l = LevelsAt(r, f);
        EXPECT_LT(l.boom, kNoBoom) << Describe(f, l);
        if (f + kWindow <= m.restart + r.rate / 2) {
            heardFirstAgain = heardFirstAgain || l.first > kAudible;
            EXPECT_LT(l.later, kQuiet) << Describe(f, l);
        }
    }
    EXPECT_TRUE(heardFirstAgain) << "the music did not start again from its beginning";
}

// Two scenes on one output, as with a full-screen switch in between: the
// first has both sounds; the second finds no "Explode.wav".
TEST_F(DiskAudioTest, MusicGivesWayToTheExplosionAndStartsAgainFromItsBeginning) {
    const std::string songPath = folder_.File("song.mid");
    const std::string boomPath = folder_.File("boom.wav");
    WriteBytes(songPath, MakeTestSong());
    WriteBytes(boomPath, MakeTestBoom());
    const auto now = [this] { return Now(); };

    SceneMarks first;
    SceneMarks second;
    {
        SoundSegment music;
        SoundSegment explosion;
        ASSERT_TRUE(music.Create());
        StartCounting();
        ASSERT_TRUE(music.Load(songPath.c_str()));
        ASSERT_TRUE(explosion.Create());
        ASSERT_TRUE(explosion.Load(boomPath.c_str()));
        PlayScene(music, explosion, first, now, std::chrono::milliseconds(1200),
                  std::chrono::milliseconds(700), std::chrono::milliseconds(800));
    }
    {
        SoundSegment music;
        SoundSegment explosion;
        ASSERT_TRUE(music.Create());
        ASSERT_TRUE(music.Load(songPath.c_str()));
        ASSERT_TRUE(explosion.Create());
        EXPECT_FALSE(explosion.Load(folder_.File("Explode.wav").c_str()));
        PlayScene(music, explosion, second, now, std::chrono::milliseconds(500),
                  std::chrono::milliseconds(500), std::chrono::milliseconds(600));
    }
    const Recording r = Finish({&first.played, &first.explode, &first.restart, &first.end,
                                &second.played, &second.explode, &second.restart, &second.end});
    for (const SceneMarks* m : {&first, &second}) {
        ASSERT_GT(m->explode - m->played, r.rate / 4) << "the audio thread fell far behind";
        ASSERT_GT(m->restart - m->explode, r.rate / 4) << "the audio thread fell far behind";
        ASSERT_GT(m->end - m->restart, r.rate / 2) << "the audio thread fell far behind";
    }

    {
        SCOPED_TRACE("with Explode.wav");
        ExpectMusicFromItsFirstSecond(r, first, true);
        // From the cue at 123.8 on: the explosion only.
        for (long f = first.explode + kOneBuffer; f + kWindow <= first.restart; f += kWindow / 2) {
            const ToneLevels l = LevelsAt(r, f);
            EXPECT_GT(l.boom, kAudible) << Describe(f, l);
            EXPECT_LT(l.first, kQuiet) << Describe(f, l);
            EXPECT_LT(l.later, kQuiet) << Describe(f, l);
        }
        ExpectMusicFromItsBeginningAgain(r, first);
    }
    {
        SCOPED_TRACE("without Explode.wav");
        ExpectMusicFromItsFirstSecond(r, second, false);
        for (long f = second.explode + kOneBuffer; f + kWindow <= second.restart;
             f += kWindow / 2) {
            EXPECT_LT(Loudness(r, f, kWindow), 2.0) << "at frame " << f;
        }
        ExpectMusicFromItsBeginningAgain(r, second);
    }
}

// The generated data files of the program, when the data generator has
// already written them into the run directory.
TEST_F(DiskAudioTest, TheProgramsOwnMusicAndExplosionAreAudible) {
    const std::string data = std::string(ORVANTA_RUN_DIR) + "/data/Orvanta/";
    const std::string song = data + "Ventus.mid";
    const std::string boom = data + "Explode.wav";
    if (!std::filesystem::exists(song) || !std::filesystem::exists(boom)) {
        GTEST_SKIP() << "no generated sound files in " << data;
    }
    long musicStart = 0;
    long boomStart = 0;
    long end = 0;
    {
        SoundSegment music;
        SoundSegment explosion;
        ASSERT_TRUE(music.Create());
        StartCounting();
        ASSERT_TRUE(music.Load(song.c_str()));
        ASSERT_TRUE(explosion.Create());
        ASSERT_TRUE(explosion.Load(boom.c_str()));
        musicStart = Now();
        music.Play();
        RunFrames({0.0f, 60.0f}, std::chrono::milliseconds(1000), music, explosion);
        boomStart = Now();
        RunFrames({124.0f, 125.0f}, std::chrono::milliseconds(500), music, explosion);
        end = Now();
    }
    const Recording r = Finish({&musicStart, &boomStart, &end});
    double music = 0.0;
    for (long f = musicStart; f + kWindow <= boomStart; f += kWindow) {
        music = std::max(music, Loudness(r, f, kWindow));
    }
    double explosion = 0.0;
    for (long f = boomStart + kOneBuffer; f + kWindow <= end; f += kWindow) {
        explosion = std::max(explosion, Loudness(r, f, kWindow));
    }
    EXPECT_GT(music, 100.0) << "Ventus.mid is silent in its first second";
    EXPECT_GT(explosion, 100.0) << "Explode.wav is silent";
}

} // namespace
