/*
 * Drives the main loop against real SDL events and a host that counts its frames, creations and
 * destructions. Input reaches the loop in two ways: tests write KeyState directly and call
 * IdlePass for one pass, or they push SDL events and call Turn, which carries them through a
 * KeyLatch before the frame. The last tests run the whole program through RunOrvanta. KeyState,
 * StartupSettings, WindowActive and the current device are process-wide, so the fixture resets
 * such values before and after a test.
 */
#include "shell/MainLoop.h"

#include "ShellTestSupport.h"
#include "platform/window/MainWindow.h"
#include "platform/window/VirtualKeyCodes.h"
#include "shell/Display.h"

#include <gtest/gtest.h>

namespace {

// Host whose frames can press keys, close the window or ask to stop.
struct LoopScene : CountingHost {
    // The frame number counts from 1, since RenderFrame increments it first; the triggers at -1
    // below therefore do not fire.
    int frames = 0;
    int escapeAtFrame = -1;
    int closeAtFrame = -1;
    int f4AtFrame = -1;
    int stopAtFrame = -1;
    int watchedSlot = 0; // frames count how often they see it set
    int framesSeeingSlot = 0;

    // Needed where one host serves several program runs: the counters and triggers of the last run
    // would otherwise carry over into the next.
    void Reset() {
        created = destroyed = frames = 0;
        alive = false;
        escapeAtFrame = closeAtFrame = f4AtFrame = stopAtFrame = -1;
        watchedSlot = framesSeeingSlot = 0;
    }
    bool RenderFrame() override {
        ++frames;
        // Read before this frame sets any key itself, so a key injected below can be counted by a
        // later frame at the earliest. Slot 0 means that nothing is watched.
        if (watchedSlot != 0 && KeyState[watchedSlot] != 0) {
            ++framesSeeingSlot;
        }
        if (frames == f4AtFrame) {
            KeyState[Vk::F4] = 1;
        }
        if (frames == escapeAtFrame) {
            KeyState[Vk::Escape] = 1;
        }
        if (frames == closeAtFrame) {
            // The close request only enters the queue here; unlike the key slots above, it has no
            // effect until the loop next reads events.
            SDL_Event close{};
            close.type = SDL_WINDOWEVENT;
            close.window.event = SDL_WINDOWEVENT_CLOSE;
            SDL_PushEvent(&close);
        }
        return frames != stopAtFrame;
    }
};

class MainLoopTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetProcessWideValues(); }
    // The host lets go of its scene while the display still exists; only then is the display taken
    // down.
    void TearDown() override {
        host_.Destroy();
        DestroyDisplay();
        ResetProcessWideValues();
    }
    bool OpenDisplay(int width, int height, int colorBits, bool fullscreen) {
        return CreateDisplay(host_, "Orvanta", width, height, colorBits, fullscreen);
    }

    // A driver already chosen in the environment is kept; otherwise the tests draw offscreen and
    // need no screen. Members are built in this order, so the driver is set before any test opens
    // a display, and host_ exists before loop_ refers to it.
    ScopedEnv driver_{"SDL_VIDEODRIVER", std::getenv("SDL_VIDEODRIVER") != nullptr
                                             ? std::getenv("SDL_VIDEODRIVER")
                                             : "offscreen"};
    ScratchWorkingDirectory dir_;
    LoopScene host_;
    MainLoop loop_{host_};
};

TEST_F(MainLoopTest, InactiveWindowDrawsNothingButHandlesKeys) {
    MessageCapture messages;
    ASSERT_TRUE(OpenDisplay(320, 240, 16, false));
    // Starts at the opposite of the expected value, so the check below shows that the loop wrote
    // it.
    bool failed = true;
    WindowActive = false;
    EXPECT_TRUE(loop_.IdlePass(failed));
    EXPECT_EQ(host_.frames, 0);
    // Esc must work without a frame: the pass ends the loop while the frame count stays at 0.
    KeyState[Vk::Escape] = 1;
    EXPECT_FALSE(loop_.IdlePass(failed));
    EXPECT_FALSE(failed);
    EXPECT_EQ(host_.frames, 0);
}

TEST_F(MainLoopTest, F4RebuildsEverythingWithFlagInverted) {
    ASSERT_TRUE(OpenDisplay(320, 240, 16, false));
    SDL_Window* first = MainWindow();
    KeyState[Vk::F4] = 1;
    bool failed = true;
    EXPECT_TRUE(loop_.IdlePass(failed));
    EXPECT_FALSE(failed);
    EXPECT_EQ(KeyState[Vk::F4], 0);
    // One pass draws one frame and then rebuilds. OpenDisplay made the first creation, so the
    // rebuild brings the counts to two created and one destroyed.
    EXPECT_EQ(host_.frames, 1);
    EXPECT_EQ(host_.destroyed, 1);
    EXPECT_EQ(host_.created, 2);
    EXPECT_TRUE(StartupSettings.fullscreen);
    EXPECT_NE(MainWindow(), nullptr);
    EXPECT_NE(CurrentDevice(), nullptr);
    (void)first; // SDL may reuse the address; the counts above show the rebuild
}

TEST_F(MainLoopTest, EscapeAndF4InOnePassRebuildThenEnd) {
    ASSERT_TRUE(OpenDisplay(320, 240, 16, true));
    KeyState[Vk::F4] = 1;
    KeyState[Vk::Escape] = 1;
    bool failed = true;
    EXPECT_FALSE(loop_.IdlePass(failed));
    EXPECT_FALSE(failed);
    // The second creation shows that F4 was carried out although the same pass ends the loop; the
    // flag went from true to false.
    EXPECT_EQ(host_.created, 2);
    EXPECT_FALSE(StartupSettings.fullscreen);
}

TEST_F(MainLoopTest, FailedRebuildEndsTheLoopAsFailure) {
    ASSERT_TRUE(OpenDisplay(320, 240, 16, false));
    // Installed only after the first display is open, so that just the rebuild fails.
    SetDeviceFactory([](const GlDeviceParams&, std::unique_ptr<Device>&) { return kFail; });
    MessageCapture messages;
    KeyState[Vk::F4] = 1;
    bool failed = false;
    EXPECT_FALSE(loop_.IdlePass(failed));
    EXPECT_TRUE(failed);
    // Put back before the ASSERT below, which would leave the test at once and let the failing
    // factory reach later tests.
    SetDeviceFactory({});
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(CurrentDevice(), nullptr);
}

// The host's request to stop (the demo's end) ends the loop like Esc, after
// an F4 of the same pass has been carried out, and presses no key.
TEST_F(MainLoopTest, HostStopEndsTheLoopWithoutAKey) {
    ASSERT_TRUE(OpenDisplay(320, 240, 16, false));
    KeyLatch keys(KeyState);
    int exitCode = -1;
    host_.stopAtFrame = 2;
    ASSERT_TRUE(loop_.Turn(keys, exitCode));
    EXPECT_FALSE(loop_.Turn(keys, exitCode));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(host_.frames, 2);
    EXPECT_EQ(KeyState[Vk::Escape], 0);

    // The stopped loop has left the display open, so another pass can run. Frame 3 asks to stop
    // while F4 is pending: the rebuild still happens, and the pass then returns false without
    // reporting failure.
    host_.stopAtFrame = 3;
    KeyState[Vk::F4] = 1;
    bool failed = true;
    EXPECT_FALSE(loop_.IdlePass(failed));
    EXPECT_FALSE(failed);
    EXPECT_EQ(host_.created, 2);
    EXPECT_EQ(host_.destroyed, 1);
}

// All other fields stay zero, so the event is not marked as a repeat and carries no modifiers.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, SDL_Scancode scancode) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = scancode;
    return e;
}

SDL_Event ButtonEvent(Uint32 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    return e;
}

// In SDL a positive y is a turn away from the user; the normal direction means the sign is not to
// be flipped.
SDL_Event WheelEvent(Sint32 notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return e;
}

struct TapCase {
    const char* name;
    int slot;
    SDL_Event down;
    SDL_Event up; // type 0: none (a wheel notch has no release)
};

TapCase KeyTap(const char* name, int slot, SDL_Keycode key, SDL_Scancode scancode) {
    return {name, slot, KeyEvent(SDL_KEYDOWN, key, scancode), KeyEvent(SDL_KEYUP, key, scancode)};
}

TapCase ButtonTap(const char* name, int slot, Uint8 button) {
    return {name, slot, ButtonEvent(SDL_MOUSEBUTTONDOWN, button),
            ButtonEvent(SDL_MOUSEBUTTONUP, button)};
}

// Every key and button the frame or the loop reads, pressed and released
// before the next pass: however short the tap, the next frame sees it, and
// only that frame.
TEST_F(MainLoopTest, TapBeforeAFrameIsSeenByExactlyThatFrame) {
    const TapCase cases[] = {
        KeyTap("F1 menu", Vk::F1, SDLK_F1, SDL_SCANCODE_F1),
        KeyTap("F9 benchmark", Vk::F9, SDLK_F9, SDL_SCANCODE_F9),
        KeyTap("F12 screenshot", Vk::F12, SDLK_F12, SDL_SCANCODE_F12),
        KeyTap("H help", 'H', SDLK_h, SDL_SCANCODE_H),
        KeyTap("P restart", 'P', SDLK_p, SDL_SCANCODE_P),
        KeyTap("O jump", 'O', SDLK_o, SDL_SCANCODE_O),
        KeyTap("N rewind", 'N', SDLK_n, SDL_SCANCODE_N),
        KeyTap("M forward", 'M', SDLK_m, SDL_SCANCODE_M),
        KeyTap("menu up", Vk::Up, SDLK_UP, SDL_SCANCODE_UP),
        KeyTap("menu down", Vk::Down, SDLK_DOWN, SDL_SCANCODE_DOWN),
        KeyTap("menu left", Vk::Left, SDLK_LEFT, SDL_SCANCODE_LEFT),
        KeyTap("menu right", Vk::Right, SDLK_RIGHT, SDL_SCANCODE_RIGHT),
        KeyTap("menu backspace", Vk::Back, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE),
        KeyTap("shift", Vk::Shift, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT),
        KeyTap("hot key Z", 'Z', SDLK_z, SDL_SCANCODE_Z),
        KeyTap("hot key 7", '7', SDLK_7, SDL_SCANCODE_7),
        KeyTap("flight W", 'W', SDLK_w, SDL_SCANCODE_W),
        KeyTap("flight space", Vk::Space, SDLK_SPACE, SDL_SCANCODE_SPACE),
        KeyTap("flight page up", Vk::Prior, SDLK_PAGEUP, SDL_SCANCODE_PAGEUP),
        KeyTap("flight insert", Vk::Insert, SDLK_INSERT, SDL_SCANCODE_INSERT),
        KeyTap("reset R", 'R', SDLK_r, SDL_SCANCODE_R),
        ButtonTap("left button", Vk::LButton, SDL_BUTTON_LEFT),
        ButtonTap("right button", Vk::RButton, SDL_BUTTON_RIGHT),
        {"wheel up", Vk::WheelUp, WheelEvent(1), SDL_Event{}},
        {"wheel down", Vk::WheelDown, WheelEvent(-1), SDL_Event{}},
        KeyTap("F4 switch", Vk::F4, SDLK_F4, SDL_SCANCODE_F4),
        KeyTap("Esc", Vk::Escape, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE),
    };
    // One display, latch and host serve all cases, so a key left set by one case could disturb the
    // next. The check that the slot is 0 at the end of a case guards against that.
    ASSERT_TRUE(OpenDisplay(320, 240, 16, false));
    KeyLatch keys(KeyState);
    int exitCode = -1;
    ASSERT_TRUE(loop_.Turn(keys, exitCode)); // window events of the new display
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.name);
        host_.watchedSlot = c.slot;
        host_.framesSeeingSlot = 0;
        const int createdBefore = host_.created;
        // SDL_PushEvent returns 1 when the event was queued, and 0 when a filter dropped it. Press
        // and release both wait in the queue before Turn runs, which makes the tap shorter than a
        // frame.
        ASSERT_EQ(SDL_PushEvent(const_cast<SDL_Event*>(&c.down)), 1);
        if (c.up.type != 0) {
            ASSERT_EQ(SDL_PushEvent(const_cast<SDL_Event*>(&c.up)), 1);
        }
        const bool goesOn = loop_.Turn(keys, exitCode);
        EXPECT_EQ(host_.framesSeeingSlot, 1);
        // Esc ends the loop, so there is no following frame to check. It is the last case, so
        // nothing runs after it.
        if (c.slot == Vk::Escape) {
            EXPECT_FALSE(goesOn);
            EXPECT_EQ(exitCode, 0);
            continue;
        }
        ASSERT_TRUE(goesOn);
        // Only F4 may rebuild the display; any other key must leave the creation count as it was.
        EXPECT_EQ(host_.created, createdBefore + (c.slot == Vk::F4 ? 1 : 0));
        // A second pass without new input: the count must stay at 1 and the slot must be empty.
        ASSERT_TRUE(loop_.Turn(keys, exitCode));
        EXPECT_EQ(host_.framesSeeingSlot, 1) << "seen again by the frame after";
        EXPECT_EQ(KeyState[c.slot], 0);
    }
}

TEST_F(MainLoopTest, HeldKeyIsSeenByEveryFrameUntilReleased) {
    ASSERT_TRUE(OpenDisplay(320, 240, 16, false));
    KeyLatch keys(KeyState);
    int exitCode = -1;
    host_.watchedSlot = 'W';
    SDL_Event down = KeyEvent(SDL_KEYDOWN, SDLK_w, SDL_SCANCODE_W);
    SDL_Event up = KeyEvent(SDL_KEYUP, SDLK_w, SDL_SCANCODE_W);
    ASSERT_EQ(SDL_PushEvent(&down), 1);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(loop_.Turn(keys, exitCode));
    }
    EXPECT_EQ(host_.framesSeeingSlot, 3);
    // Frames have already seen this press, so the release takes effect before the next frame is
    // drawn and the count stays at 3.
    ASSERT_EQ(SDL_PushEvent(&up), 1);
    ASSERT_TRUE(loop_.Turn(keys, exitCode));
    EXPECT_EQ(host_.framesSeeingSlot, 3);
    EXPECT_EQ(KeyState[Vk::Key('W')], 0);
}

TEST_F(MainLoopTest, TapWhileMinimisedWaitsForTheNextFrame) {
    ASSERT_TRUE(OpenDisplay(320, 240, 16, false));
    KeyLatch keys(KeyState);
    int exitCode = -1;
    // Takes in the new window's own events first, so they cannot change WindowActive after it is
    // set by hand below.
    ASSERT_TRUE(loop_.Turn(keys, exitCode));
    WindowActive = false;
    host_.watchedSlot = Vk::F12;
    SDL_Event down = KeyEvent(SDL_KEYDOWN, SDLK_F12, SDL_SCANCODE_F12);
    SDL_Event up = KeyEvent(SDL_KEYUP, SDLK_F12, SDL_SCANCODE_F12);
    ASSERT_EQ(SDL_PushEvent(&down), 1);
    ASSERT_EQ(SDL_PushEvent(&up), 1);
    ASSERT_TRUE(loop_.Turn(keys, exitCode));
    EXPECT_EQ(KeyState[Vk::F12], 1) << "no frame was drawn, so none has seen it";
    WindowActive = true;
    // The first active frame sees the waiting tap and clears it; the second must find nothing,
    // which keeps the count at 1.
    ASSERT_TRUE(loop_.Turn(keys, exitCode));
    ASSERT_TRUE(loop_.Turn(keys, exitCode));
    EXPECT_EQ(host_.framesSeeingSlot, 1);
}

// One whole program run: what the init file and the command line say, how the question is answered
// if it comes, and how the run ends. With pressEscape false the run ends by a window close event.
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
    // The fullscreen question comes up when the file is missing or says "m". In the last case the
    // override settles it, so the prepared Yes is not used and the run stays windowed.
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
        host_.Reset();
        // The file of the case before must not be found by this one. Removing a file that does not
        // exist is no error.
        std::filesystem::remove("data/init.txt");
        if (c.initFile != nullptr) {
            dir_.WriteInit(c.initFile);
        }
        (c.pressEscape ? host_.escapeAtFrame : host_.closeAtFrame) = 3;
        MessageCapture messages(c.answer);
        EXPECT_EQ(RunOrvanta(host_, c.overrides), 0);
        EXPECT_EQ(messages.messages.size(), c.expectQuestion ? 1u : 0u);
        if (c.expectQuestion && !messages.messages.empty()) {
            EXPECT_EQ(messages.messages[0].text, "Fullscreen ?");
            EXPECT_EQ(messages.messages[0].caption, "F1 menu");
            EXPECT_EQ(messages.messages[0].buttons, MessageButtons::YesNo);
            EXPECT_EQ(messages.messages[0].icon, MessageIcon::Question);
        }
        EXPECT_EQ(StartupSettings.fullscreen, c.expectFullscreen);
        // Not an exact count: the close event pushed in frame 3 is read by a later pass, so more
        // frames may follow.
        EXPECT_GE(host_.frames, 3);
        EXPECT_EQ(host_.created, 1);
        EXPECT_EQ(host_.destroyed, 1);
        EXPECT_EQ(CurrentDevice(), nullptr);
        // A finished run must also have shut down SDL video, so that the next case starts from
        // nothing.
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    }
}

TEST_F(MainLoopTest, StartupFailureReturnsNonZero) {
    // SDL knows no driver of this name, so video cannot start. The init file settles the
    // fullscreen question beforehand, which leaves the error as the one message.
    ScopedEnv driver("SDL_VIDEODRIVER", "no-such-video-driver");
    dir_.WriteInit("fullscreen=n\n");
    MessageCapture messages;
    EXPECT_NE(RunOrvanta(host_), 0);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, "Error");
    EXPECT_EQ(host_.frames, 0);
}

} // namespace
