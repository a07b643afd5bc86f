#include "shell/MainLoop.h"

#include "ShellTestSupport.h"
#include "platform/window/MainWindow.h"
#include "shell/Display.h"
#include "shell/ScenePort.h"

#include <gtest/gtest.h>

namespace {

// Scene stand-in whose frames can press keys or close the window.
struct LoopScene {
    static inline int created = 0;
    static inline int destroyed = 0;
    static inline int frames = 0;
    static inline bool alive = false;
    static inline int escapeAtFrame = -1;
    static inline int closeAtFrame = -1;
    static inline int f4AtFrame = -1;

    static void Reset() {
        created = destroyed = frames = 0;
        alive = false;
        escapeAtFrame = closeAtFrame = f4AtFrame = -1;
    }
    static SceneHooks Hooks() {
        return SceneHooks{
            [] {
                ++created;
                alive = true;
                return true;
            },
            [] {
                if (alive) {
                    ++destroyed;
                }
                alive = false;
            },
            [] { return alive; },
            [] {
                ++frames;
                if (frames == f4AtFrame) {
                    KeyState[115] = 1;
                }
                if (frames == escapeAtFrame) {
                    KeyState[27] = 1;
                }
                if (frames == closeAtFrame) {
                    SDL_Event close{};
                    close.type = SDL_WINDOWEVENT;
                    close.window.event = SDL_WINDOWEVENT_CLOSE;
                    SDL_PushEvent(&close);
                }
            },
        };
    }
};

class MainLoopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetProcessWideValues();
        LoopScene::Reset();
        InstallSceneHooks(LoopScene::Hooks());
    }
    void TearDown() override {
        DestroyScene();
        DestroyDisplay();
        InstallSceneHooks({});
        ResetProcessWideValues();
    }

    ScopedEnv driver_{"SDL_VIDEODRIVER", std::getenv("SDL_VIDEODRIVER") != nullptr
                                             ? std::getenv("SDL_VIDEODRIVER")
                                             : "offscreen"};
    ScratchWorkingDirectory dir_;
};

TEST_F(MainLoopTest, InactiveWindowDrawsNothingButHandlesKeys) {
    MessageCapture messages;
    ASSERT_TRUE(CreateDisplay("Orvanta", 320, 240, 16, false));
    bool failed = true;
    WindowActive = false;
    EXPECT_TRUE(RunIdlePass(failed));
    EXPECT_EQ(LoopScene::frames, 0);
    KeyState[27] = 1;
    EXPECT_FALSE(RunIdlePass(failed));
    EXPECT_FALSE(failed);
    EXPECT_EQ(LoopScene::frames, 0);
}

TEST_F(MainLoopTest, F4RebuildsEverythingWithFlagInverted) {
    ASSERT_TRUE(CreateDisplay("Orvanta", 320, 240, 16, false));
    SDL_Window* first = MainWindow();
    KeyState[115] = 1;
    bool failed = true;
    EXPECT_TRUE(RunIdlePass(failed));
    EXPECT_FALSE(failed);
    EXPECT_EQ(KeyState[115], 0);
    EXPECT_EQ(LoopScene::frames, 1);
    EXPECT_EQ(LoopScene::destroyed, 1);
    EXPECT_EQ(LoopScene::created, 2);
    EXPECT_TRUE(StartupSettings.fullscreen);
    EXPECT_NE(MainWindow(), nullptr);
    EXPECT_NE(CurrentDevice(), nullptr);
    (void)first; // SDL may reuse the address; the counts above show the rebuild
}

TEST_F(MainLoopTest, EscapeAndF4InOnePassRebuildThenEnd) {
    ASSERT_TRUE(CreateDisplay("Orvanta", 320, 240, 16, true));
    KeyState[115] = 1;
    KeyState[27] = 1;
    bool failed = true;
    EXPECT_FALSE(RunIdlePass(failed));
    EXPECT_FALSE(failed);
    EXPECT_EQ(LoopScene::created, 2);
    EXPECT_FALSE(StartupSettings.fullscreen);
}

TEST_F(MainLoopTest, FailedRebuildEndsTheLoopAsFailure) {
    ASSERT_TRUE(CreateDisplay("Orvanta", 320, 240, 16, false));
    SetDeviceFactory([](const GlDeviceParams&, std::unique_ptr<Device>&) { return kFail; });
    MessageCapture messages;
    KeyState[115] = 1;
    bool failed = false;
    EXPECT_FALSE(RunIdlePass(failed));
    EXPECT_TRUE(failed);
    SetDeviceFactory({});
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(CurrentDevice(), nullptr);
}

struct RunCase {
    const char* name;
    const char* initFile; // nullptr: no file
    MessageAnswer answer;
    bool pressEscape;
    bool expectQuestion;
    bool expectFullscreen;
    StartupOverrides overrides = {};
};

TEST_F(MainLoopTest, ProgramRunsUntilEscapeOrClose) {
    const RunCase cases[] = {
        {"missing file, answer No, Esc", nullptr, MessageAnswer::No, true, true, false},
        {"missing file, answer Yes, close", nullptr, MessageAnswer::Yes, false, true, true},
        {"windowed file, Esc", "fullscreen = n\nwidth=400\nheight=300\n", MessageAnswer::Yes, true,
         false, false},
        {"maybe, answer Yes keeps flag", "fullscreen=m\n", MessageAnswer::Yes, false, true, true},
        {"maybe, --window answers it",
         "fullscreen=m\n",
         MessageAnswer::Yes,
         true,
         false,
         false,
         {false, 320, 240}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetProcessWideValues();
        LoopScene::Reset();
        std::filesystem::remove("data/init.txt");
        if (c.initFile != nullptr) {
            dir_.WriteInit(c.initFile);
        }
        (c.pressEscape ? LoopScene::escapeAtFrame : LoopScene::closeAtFrame) = 3;
        MessageCapture messages(c.answer);
        EXPECT_EQ(RunOrvanta(c.overrides), 0);
        EXPECT_EQ(messages.messages.size(), c.expectQuestion ? 1u : 0u);
        if (c.expectQuestion && !messages.messages.empty()) {
            EXPECT_EQ(messages.messages[0].text, "Fullscreen ?");
            EXPECT_EQ(messages.messages[0].caption, "F1 menu");
            EXPECT_EQ(messages.messages[0].buttons, MessageButtons::YesNo);
            EXPECT_EQ(messages.messages[0].icon, MessageIcon::Question);
        }
        EXPECT_EQ(StartupSettings.fullscreen, c.expectFullscreen);
        EXPECT_GE(LoopScene::frames, 3);
        EXPECT_EQ(LoopScene::created, 1);
        EXPECT_EQ(LoopScene::destroyed, 1);
        EXPECT_EQ(CurrentDevice(), nullptr);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    }
}

TEST_F(MainLoopTest, StartupFailureReturnsNonZero) {
    ScopedEnv driver("SDL_VIDEODRIVER", "no-such-video-driver");
    dir_.WriteInit("fullscreen=n\n");
    MessageCapture messages;
    EXPECT_NE(RunOrvanta(), 0);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, "Error");
    EXPECT_EQ(LoopScene::frames, 0);
}

} // namespace
