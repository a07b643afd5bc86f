// The three cue rules over sequences of demo times, with segments that record
// what they were asked to do.

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "sound/SoundCues.h"

namespace {

// Feeds lists of demo times to the cue rules and compares the calls they make, and the flags they
// leave, with each case's expectations. This class takes the place of both sounds: a Play or Stop
// becomes a line such as "123.81 music.Stop" in a log shared by the two segments, so the order of
// calls across them is checked too. It keeps references to the log and the test's clock, which
// must outlive it, and stamps each call with the clock's value at that moment. The two flags are
// globals, so the test sets them before the first frame of each case.
class RecordedSegment {
  public:
    RecordedSegment(const char* name, std::vector<std::string>& log, const float& now)
        : name_(name), log_(log), now_(now) {}
    void Play() { Record("Play"); }
    void Stop() { Record("Stop"); }

  private:
    void Record(const char* what) {
        char text[64];
        // %g keeps six significant digits and drops trailing zeros, so 123.81f is logged as
        // "123.81" and 124.0f as "124". The expected strings in the cases depend on this.
        std::snprintf(text, sizeof text, "%g %s.%s", static_cast<double>(now_), name_, what);
        log_.push_back(text);
    }
    const char* name_;
    std::vector<std::string>& log_;
    const float& now_;
};

struct CueCase {
    // Also becomes part of the GoogleTest test name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    bool musicPlaying; // flags as the first frame finds them
    bool explosionPlaying;
    std::vector<float> demoTimes; // one per frame
    // The complete log in order; an empty list means that no call may happen.
    std::vector<std::string> calls;
    bool musicPlayingAfter;
    bool explosionPlayingAfter;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of CueCase.
// Failures then show the case's name instead of its raw bytes.
void PrintTo(const CueCase& c, std::ostream* os) {
    *os << c.name;
}

class SoundCueRules : public testing::TestWithParam<CueCase> {};

TEST_P(SoundCueRules, CallTheSegmentsAndSetTheFlags) {
    const CueCase& c = GetParam();
    MusicPlaying = c.musicPlaying;
    ExplosionPlaying = c.explosionPlaying;
    std::vector<std::string> log;
    float now = 0.0f;
    RecordedSegment music("music", log, now);
    RecordedSegment explosion("explosion", log, now);

    for (float t : c.demoTimes) {
        // Must come before the rules run, or the calls would carry the previous frame's time.
        now = t;
        RunSoundCues(t, music, explosion);
    }

    EXPECT_EQ(log, c.calls);
    EXPECT_EQ(MusicPlaying, c.musicPlayingAfter);
    EXPECT_EQ(ExplosionPlaying, c.explosionPlayingAfter);
}

// The cases treat the explosion's window as open at both ends: a frame exactly at 123.8 or 127
// changes nothing, whichever sound is on. In the jump to 119, the frame at 123.7 does nothing,
// 123.81 swaps music for explosion, the frames up to 126.99 add no calls, and 127.01 swaps back.
// Only times that frames land on count, so a step from 123 to 128 makes no calls.
INSTANTIATE_TEST_SUITE_P(
    DemoTimeSequences, SoundCueRules,
    testing::Values(
        CueCase{"StartAtZeroNothingChangesBeforeTheCollision",
                true,
                false,
                {0.0f, 0.016f, 1.0f, 60.0f, 109.0f, 123.0f, 123.79f},
                {},
                true,
                false},
        CueCase{"JumpWithOTo119ThenRunPastBothEdges",
                true,
                false,
                {2.0f, 119.0f, 121.0f, 123.7f, 123.81f, 124.0f, 125.5f, 126.99f, 127.01f, 130.0f,
                 134.9f},
                {"123.81 music.Stop", "123.81 explosion.Play", "127.01 explosion.Stop",
                 "127.01 music.Play"},
                true,
                false},
        CueCase{"ExactlyTheStartTriggersNothing",
                true,
                false,
                {123.8f, 123.8f, 123.8f},
                {},
                true,
                false},
        CueCase{
            "ExactlyTheEndTriggersNothing",
            true,
            false,
            {125.0f, 127.0f, 127.0f, 127.02f},
            {"125 music.Stop", "125 explosion.Play", "127.02 explosion.Stop", "127.02 music.Play"},
            true,
            false},
        CueCase{
            "ExactlyTheStartWhileTheExplosionSoundsStopsNothing",
            true,
            false,
            {124.0f, 123.8f, 123.8f, 123.79f},
            {"124 music.Stop", "124 explosion.Play", "123.79 explosion.Stop", "123.79 music.Play"},
            true,
            false},
        CueCase{"RewindingWithNFromAfterTheEndCrossesBothEdges",
                true,
                false,
                {130.0f, 128.0f, 127.0f, 126.99f, 125.0f, 123.9f, 123.79f, 100.0f},
                {"126.99 music.Stop", "126.99 explosion.Play", "123.79 explosion.Stop",
                 "123.79 music.Play"},
                true,
                false},
        CueCase{"RestartWithPWhileTheExplosionSounds",
                true,
                false,
                {124.0f, 125.0f, 0.0f, 0.016f},
                {"124 music.Stop", "124 explosion.Play", "0 explosion.Stop", "0 music.Play"},
                true,
                false},
        CueCase{"AClockStandingInsideTheWindowStartsTheExplosionOnce",
                true,
                false,
                {124.5f, 124.5f, 124.5f, 124.5f},
                {"124.5 music.Stop", "124.5 explosion.Play"},
                false,
                true},
        CueCase{"AStepOverTheWholeWindowTriggersNothing",
                true,
                false,
                {123.0f, 128.0f, 135.0f},
                {},
                true,
                false},
        CueCase{
            "ANegativeClockTriggersNothing", true, false, {0.5f, -0.5f, -20.0f}, {}, true, false},
        CueCase{"RepeatingTheDemoKeepsTheMusicRestartedAt127",
                true,
                false,
                {126.0f, 128.0f, 134.99f, 0.0f, 1.0f},
                {"126 music.Stop", "126 explosion.Play", "128 explosion.Stop", "128 music.Play"},
                true,
                false},
        // A full-screen switch while the explosion sounds: the new scene has
        // started its music, and its first frame (clock 0) finds the flags
        // the old scene left.
        CueCase{"ANewSceneFindsTheExplosionFlagOfTheOldOne",
                false,
                true,
                {0.0f, 0.016f},
                {"0 explosion.Stop", "0 music.Play"},
                true,
                false},
        CueCase{"ANewSceneInsideTheWindowKeepsTheExplosionGoing",
                false,
                true,
                {125.0f},
                {},
                false,
                true}),
    [](const testing::TestParamInfo<CueCase>& info) { return std::string(info.param.name); });

} // namespace
