// The real SoundSegment on SDL's dummy audio driver (which consumes sound in
// real time without playing it), and with no audio driver at all.

#include <SDL.h>
#include <SDL_mixer.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/SoundFontSearch.h"
#include "platform/window/MessageBox.h"
#include "sound/SceneSounds.h"
#include "sound/SoundCues.h"
#include "sound/SoundSegment.h"
#include "tests/sound/SoundTestFiles.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Every test checks that nothing was shown and nothing was written to the
// terminal. Unless the output is shared, it starts and ends closed.
class SoundSegmentTest : public testing::Test {
  protected:
    explicit SoundSegmentTest(bool sharedOutput = false) : sharedOutput_(sharedOutput) {}
    void SetUp() override {
        if (!sharedOutput_) {
            CloseAudioOutput();
        }
        SetSoundFontFolders(DefaultSoundFontFolders());
        MusicPlaying = true;
        ExplosionPlaying = false;
        SetMessageHook([this](const MessageRecord& m) {
            messages_.push_back(m.caption + ": " + m.text);
            return MessageAnswer::Ok;
        });
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        if (!sharedOutput_) {
            CloseAudioOutput();
        }
        SetSoundFontFolders(DefaultSoundFontFolders());
        SetMessageHook({});
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(messages_.empty()) << messages_.front();
    }

    std::string Put(const std::string& name, const Bytes& bytes) {
        WriteBytes(folder_.File(name), bytes);
        return folder_.File(name);
    }

    bool sharedOutput_;
    TempFolder folder_;
    std::vector<std::string> messages_;
};

// The dummy driver's tests share one output, as the program's scenes do
// (and the soundfont is loaded once).
class DummyDriverTest : public SoundSegmentTest {
  protected:
    DummyDriverTest() : SoundSegmentTest(true) {}
    static void SetUpTestSuite() { CloseAudioOutput(); }
    static void TearDownTestSuite() { CloseAudioOutput(); }
    ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
};

// Tests that need an output of their own.
class OwnDummyOutputTest : public SoundSegmentTest {
    ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
};

Bytes Cut(Bytes b, std::size_t size) {
    b.resize(size);
    return b;
}

Bytes WithByte(Bytes b, std::size_t at, std::uint8_t value) {
    b.at(at) = value;
    return b;
}

// The data chunk claims far more samples than the file holds.
Bytes OverlongData() {
    Bytes b = Cut(MakeTestBoom(), 44 + 200);
    b[40] = 0xF0;
    b[41] = 0xFF;
    b[42] = 0xFF;
    b[43] = 0x7F;
    return b;
}

// A scene whose music stays silent: its explosion still sounds on its cue.
void ExpectSceneWithSilentMusic() {
    SoundSegment music;
    SoundSegment explosion;
    StartSceneSounds(music, explosion, nullptr);
    EXPECT_FALSE(music.IsPlaying());
    RunSoundCues(125.0f, music, explosion);
    EXPECT_TRUE(explosion.IsPlaying());
}

struct LoadCase {
    const char* file;
    Bytes bytes; // empty with missing = true: no such file
    bool missing;
    bool loads;
};

TEST_F(DummyDriverTest, LoadsWellFormedFilesAndStaysSilentOnAnythingElse) {
    const Bytes song = MakeTestSong();
    const Bytes boom = MakeTestBoom();
    const LoadCase cases[] = {
        {"song.mid", song, false, true},
        {"boom.wav", boom, false, true},
        {"song-named.wav", song, false, true}, // the kind follows the contents
        {"missing.wav", {}, true, false},
        {"empty.mid", {}, false, false},
        {"text.wav", {'h', 'e', 'l', 'l', 'o'}, false, false},
        {"cut.mid", Cut(song, 30), false, false},
        {"bad-event.mid", WithByte(song, 31, 0xF5), false, false}, // program number >= 0x80
        {"header-only.wav", Cut(boom, 12), false, false},
        {"cut-format.wav", Cut(boom, 30), false, false},
        {"unknown-encoding.wav", WithByte(boom, 20, 0x34), false, false},
        {"overlong-data.wav", OverlongData(), false, true}, // plays what is there
    };
    ASSERT_EQ(song[31], 73) << "the test song's program number moved";

    SoundSegment segment;
    ASSERT_TRUE(segment.Create());
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.file);
        std::string path = folder_.File(c.file);
        if (!c.missing) {
            path = Put(c.file, c.bytes);
        }
        EXPECT_EQ(segment.Load(path.c_str()), c.loads);
        segment.Play();
        EXPECT_EQ(segment.IsPlaying(), c.loads);
        segment.Stop();
        EXPECT_FALSE(segment.IsPlaying());
    }
    std::filesystem::create_directory(folder_.File("folder.mid"));
    EXPECT_FALSE(segment.Load(folder_.File("folder.mid").c_str()));
    EXPECT_FALSE(segment.Load(nullptr));
    segment.Play();
    EXPECT_FALSE(segment.IsPlaying());
}

TEST_F(DummyDriverTest, LoadBeforeCreateFails) {
    const std::string song = Put("song.mid", MakeTestSong());
    SoundSegment segment;
    EXPECT_FALSE(segment.Load(song.c_str()));
    segment.Play();
    EXPECT_FALSE(segment.IsPlaying());
}

TEST_F(DummyDriverTest, SoundsStartAndStopIndependently) {
    const std::string song = Put("song.mid", MakeTestSong());
    const std::string boom = Put("boom.wav", MakeTestBoom());
    SoundSegment music;
    SoundSegment first;
    SoundSegment second;
    ASSERT_TRUE(music.Create() && music.Load(song.c_str()));
    ASSERT_TRUE(first.Create() && first.Load(boom.c_str()));
    ASSERT_TRUE(second.Create() && second.Load(boom.c_str()));

    music.Play();
    first.Play();
    second.Play();
    first.Stop();
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_FALSE(first.IsPlaying());
    EXPECT_TRUE(second.IsPlaying());
    music.Stop();
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_TRUE(second.IsPlaying());
    first.Play();
    EXPECT_TRUE(first.IsPlaying());
    EXPECT_FALSE(music.IsPlaying());
}

TEST_F(DummyDriverTest, DestroyingASegmentStopsItsSoundButKeepsTheOutput) {
    const std::string boom = Put("boom.wav", MakeTestBoom());
    const std::uint32_t generation = [&] {
        SoundSegment explosion;
        EXPECT_TRUE(explosion.Create() && explosion.Load(boom.c_str()));
        explosion.Play();
        EXPECT_EQ(Mix_Playing(-1), 1);
        return AudioOutputGeneration();
    }();
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_TRUE(AudioOutputIsOpen());
    SoundSegment next;
    EXPECT_TRUE(next.Create());
    EXPECT_EQ(AudioOutputGeneration(), generation) << "the device was opened again";
}

TEST_F(OwnDummyOutputTest, WithoutASoundFontTheMusicIsSilentAndTheRestWorks) {
    SetSoundFontFolders({folder_.File("no-soundfonts-here")});
    const std::string song = Put("song.mid", MakeTestSong());
    const std::string boom = Put("boom.wav", MakeTestBoom());
    SoundSegment music;
    SoundSegment explosion;
    EXPECT_TRUE(music.Create());
    EXPECT_FALSE(music.Load(song.c_str()));
    EXPECT_TRUE(explosion.Create() && explosion.Load(boom.c_str()));

    music.Play();
    EXPECT_FALSE(music.IsPlaying());
    RunSoundCues(124.0f, music, explosion);
    EXPECT_TRUE(explosion.IsPlaying());
    RunSoundCues(127.5f, music, explosion);
    EXPECT_FALSE(explosion.IsPlaying());
    EXPECT_TRUE(MusicPlaying);
}

TEST_F(DummyDriverTest, MissingExplosionSoundStillSwitchesTheMusic) {
    const std::string song = Put("song.mid", MakeTestSong());
    SoundSegment music;
    SoundSegment explosion;
    ASSERT_TRUE(music.Create() && music.Load(song.c_str()));
    ASSERT_TRUE(explosion.Create());
    EXPECT_FALSE(explosion.Load(folder_.File("Explode.wav").c_str()));
    music.Play();

    const struct {
        float demoTime;
        bool music;
    } frames[] = {{0.0f, true}, {119.0f, true}, {123.9f, false}, {126.9f, false}, {127.1f, true}};
    for (const auto& f : frames) {
        RunSoundCues(f.demoTime, music, explosion);
        EXPECT_EQ(music.IsPlaying(), f.music) << "at " << f.demoTime;
        EXPECT_FALSE(explosion.IsPlaying()) << "at " << f.demoTime;
    }
}

// The scene's sounds over a full-screen switch: the old scene is destroyed
// while the explosion sounds, the new one starts its music, and the flags the
// old one left make the new one's first frame restart the music.
TEST_F(DummyDriverTest, SceneSoundsAcrossAFullScreenSwitch) {
    std::filesystem::create_directories(folder_.File("data/Orvanta"));
    Put("data/Orvanta/Ventus.mid", MakeTestSong());
    Put("data/Orvanta/Explode.wav", MakeTestBoom());
    ScopedWorkingDirectory cwd(folder_.Path());
    {
        SoundSegment music;
        SoundSegment explosion;
        StartSceneSounds(music, explosion, nullptr);
        EXPECT_TRUE(music.IsPlaying());
        EXPECT_FALSE(explosion.IsPlaying());
        RunSoundCues(124.0f, music, explosion);
        EXPECT_FALSE(music.IsPlaying());
        EXPECT_TRUE(explosion.IsPlaying());
    }
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_FALSE(MusicPlaying);
    EXPECT_TRUE(ExplosionPlaying);
    {
        SoundSegment music;
        SoundSegment explosion;
        StartSceneSounds(music, explosion, nullptr);
        EXPECT_TRUE(music.IsPlaying());
        RunSoundCues(0.0f, music, explosion);
        EXPECT_TRUE(MusicPlaying);
        EXPECT_FALSE(ExplosionPlaying);
        EXPECT_TRUE(music.IsPlaying());
        EXPECT_FALSE(explosion.IsPlaying());
    }
}

TEST_F(DummyDriverTest, SceneWithoutItsMusicFileRunsSilently) {
    std::filesystem::create_directories(folder_.File("data/Orvanta"));
    Put("data/Orvanta/Explode.wav", MakeTestBoom());
    ScopedWorkingDirectory cwd(folder_.Path());
    ExpectSceneWithSilentMusic();
}

TEST_F(OwnDummyOutputTest, ASoundFontThatDoesNotLoadGivesWayToTheNext) {
    const std::string fonts = folder_.File("fonts");
    std::filesystem::create_directory(fonts);
    WriteBytes(fonts + "/FluidR3_GM.sf2", MakeEmptySoundFont());
    std::filesystem::create_symlink(FindSoundFont(DefaultSoundFontFolders()), fonts + "/gm.sf2");
    SetSoundFontFolders({fonts});
    const std::string song = Put("song.mid", MakeTestSong());
    SoundSegment music;
    ASSERT_TRUE(music.Create());
    EXPECT_TRUE(music.Load(song.c_str()));
    // Debian's FluidSynth hands a file its own loader refuses to libinstpatch,
    // which complains through GLib's log, out of our reach.
    testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    music.Play();
    EXPECT_TRUE(music.IsPlaying());
}

// The soundfont loads on the output's worker thread from the start of a
// scene until its music is loaded; every way out waits for it.
TEST_F(OwnDummyOutputTest, TheSoundfontLoadingInTheBackgroundEndsOnEveryWayOut) {
    std::filesystem::create_directories(folder_.File("data/Orvanta"));
    Put("data/Orvanta/Ventus.mid", MakeTestSong());
    Put("data/Orvanta/Explode.wav", MakeTestBoom());
    ScopedWorkingDirectory cwd(folder_.Path());

    // The program ends while the scene is being built.
    PrepareSceneSounds(nullptr);
    EXPECT_TRUE(AudioOutputIsOpen());
    CloseAudioOutput();

    // A scene that fails before its sounds, then the next one: its music
    // takes the load the first one started, on the same output.
    PrepareSceneSounds(nullptr);
    const std::uint32_t generation = AudioOutputGeneration();
    PrepareSceneSounds(nullptr);
    {
        SoundSegment music;
        SoundSegment explosion;
        StartSceneSounds(music, explosion, nullptr);
        EXPECT_TRUE(music.IsPlaying());
    }
    EXPECT_EQ(AudioOutputGeneration(), generation);
    CloseAudioOutput();

    // No soundfont: the load finds none, the music stays silent, the rest plays.
    SetSoundFontFolders({folder_.File("no-soundfonts-here")});
    PrepareSceneSounds(nullptr);
    ExpectSceneWithSilentMusic();
}

// The program quits SDL on its way out; the output's owner closes it later,
// when the process's static objects go.
TEST_F(OwnDummyOutputTest, QuittingSdlBeforeTheOutputIsClosedIsHarmless) {
    const std::string song = Put("song.mid", MakeTestSong());
    const std::string boom = Put("boom.wav", MakeTestBoom());
    {
        SoundSegment music;
        SoundSegment explosion;
        ASSERT_TRUE(music.Create() && music.Load(song.c_str()));
        ASSERT_TRUE(explosion.Create() && explosion.Load(boom.c_str()));
        music.Play();
        explosion.Play();
        SDL_Quit();
        music.Stop();
        explosion.Play();
    }
    CloseAudioOutput();
    SoundSegment next;
    EXPECT_TRUE(next.Create() && next.Load(boom.c_str()));
    next.Play();
    EXPECT_TRUE(next.IsPlaying());
}

class NoAudioDriverTest : public SoundSegmentTest {
    ScopedEnv driver_{"SDL_AUDIODRIVER", "no-such-audio-driver"};
};

TEST_F(NoAudioDriverTest, EverythingRunsSilently) {
    std::filesystem::create_directories(folder_.File("data/Orvanta"));
    Put("data/Orvanta/Ventus.mid", MakeTestSong());
    Put("data/Orvanta/Explode.wav", MakeTestBoom());
    ScopedWorkingDirectory cwd(folder_.Path());

    SoundSegment music;
    SoundSegment explosion;
    EXPECT_FALSE(music.Create());
    EXPECT_FALSE(music.Load("data/Orvanta/Ventus.mid"));
    StartSceneSounds(music, explosion, nullptr);
    EXPECT_FALSE(AudioOutputIsOpen());
    EXPECT_EQ(AcquireMixChannel(), -1);

    // The cue rules run the same: the whole demo, then a restart.
    for (float t = 0.0f; t < 135.0f; t += 0.5f) {
        RunSoundCues(t, music, explosion);
        EXPECT_EQ(ExplosionPlaying, 123.8f < t && t <= 127.0f)
            << "at " << t; // 127.0 itself stops nothing
        EXPECT_FALSE(music.IsPlaying());
        EXPECT_FALSE(explosion.IsPlaying());
    }
    RunSoundCues(0.0f, music, explosion);
    EXPECT_TRUE(MusicPlaying);
    music.Stop();
    explosion.Stop();
}

// What the video export records: segments handed a sink need no device, and
// every Play and Stop the scene and the cue rules make on a loaded segment
// reaches that sink with the segment's file, up to the stop of its end.
// Segments without one still use the output.
TEST_F(NoAudioDriverTest, ASinkTakesThePlaceOfTheOutput) {
    std::filesystem::create_directories(folder_.File("data/Orvanta"));
    Put("data/Orvanta/Ventus.mid", MakeTestSong());
    Put("data/Orvanta/Explode.wav", MakeTestBoom());
    Put("data/text.wav", {'h', 'e', 'l', 'l', 'o'});
    ScopedWorkingDirectory cwd(folder_.Path());
    struct Log : SoundSink {
        void SegmentPlayed(const std::string& f) override { heard.push_back("play " + f); }
        void SegmentStopped(const std::string& f) override { heard.push_back("stop " + f); }
        std::vector<std::string> heard;
    } log;
    {
        SoundSegment music;
        SoundSegment explosion;
        SoundSegment missing;
        SoundSegment text;
        PrepareSceneSounds(&log);
        StartSceneSounds(music, explosion, &log);
        EXPECT_FALSE(AudioOutputIsOpen());
        EXPECT_TRUE(missing.Create(&log));
        EXPECT_FALSE(missing.Load("data/none.wav"));
        EXPECT_TRUE(text.Create(&log));
        EXPECT_FALSE(text.Load("data/text.wav"));
        missing.Play();
        text.Play();
        for (float t : {100.0f, 123.8f, 123.9f, 125.0f, 127.0f, 127.1f, 130.0f}) {
            RunSoundCues(t, music, explosion);
        }
        SoundSegment own; // no sink: the output, which has no device here
        EXPECT_FALSE(own.Create());
        EXPECT_FALSE(own.Load(kExplosionFileName));
        own.Play();
    }
    const std::string song = kMusicFileName;
    const std::string boom = kExplosionFileName;
    EXPECT_EQ(log.heard, (std::vector<std::string>{"play " + song, "stop " + song, "play " + boom,
                                                   "stop " + boom, "play " + song, "stop " + boom,
                                                   "stop " + song}));
}

TEST_F(NoAudioDriverTest, TheFailureLastsUntilTheOutputIsClosed) {
    EXPECT_FALSE(OpenAudioOutput());
    {
        ScopedEnv working("SDL_AUDIODRIVER", "dummy");
        EXPECT_FALSE(OpenAudioOutput()) << "a failed open is not retried for every scene";
        CloseAudioOutput();
        EXPECT_TRUE(OpenAudioOutput());
    }
}

} // namespace
