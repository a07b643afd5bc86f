// The scene's sounds go to the sink its host is handed (the video export's
// soundtrack): the music started while the scene is built and every cue the
// frames run, in order, to the end of the scene.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/SceneHost.h"
#include "scene/SceneObject.h"
#include "shell/Display.h"
#include "sound/SceneSounds.h"
#include "sound/SoundCues.h"
#include "tests/support/SlimRunDirectory.h"

namespace {

struct HeardSounds : SoundSink {
    void SegmentPlayed(const std::string& f) override { heard.push_back("play " + f); }
    void SegmentStopped(const std::string& f) override { heard.push_back("stop " + f); }
    std::vector<std::string> heard;
};

TEST(SceneSoundSink, TheScenesSoundsReachTheSinkItsHostWasHanded) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const SlimRunDirectory run(ORVANTA_RUN_DIR);
    ASSERT_TRUE(run.Ok()) << run.Error();
    const ScopedWorkingDirectory cwd(run.Path());
    MusicPlaying = true;
    ExplosionPlaying = false;

    HeardSounds sounds;
    ProgramHost host(&sounds);
    ASSERT_TRUE(CreateDisplay(host, "Orvanta", 160, 120, 32, false));
    const std::string song = std::string("play ") + kMusicFileName;
    EXPECT_EQ(sounds.heard, std::vector<std::string>{song});

    SceneObject& scene = *host.Scene();
    scene.SetFixedFrameTime(0.02f);
    // Before the collision, in the explosion, after it.
    for (const float clock : {100.0f, 125.0f, 130.0f}) {
        scene.SetDemoClock(clock);
        EXPECT_TRUE(host.RenderFrame());
    }
    host.Destroy();
    DestroyDisplay();
    const std::string boom = kExplosionFileName;
    EXPECT_EQ(sounds.heard,
              (std::vector<std::string>{song, "stop " + std::string(kMusicFileName), "play " + boom,
                                        "stop " + boom, song,
                                        // the scene's end stops both
                                        "stop " + boom, "stop " + std::string(kMusicFileName)}));
}

} // namespace
