/*
 * Checks how SDL events turn into the state the program reads: key slots, the window-active flag,
 * resize calls and mouse-look motion. Hand-made events go through ApplyWindowEvent into targets
 * owned by the fixture, and the last test sends some through SDL's real queue. Key codes are
 * translated to Windows virtual-key codes, which index the slot array. Between event and slot sits
 * a latch that keeps a short tap visible until FrameDone, so the place of that call within a test
 * decides what the slots show.
 */
#include "platform/window/EventPump.h"
#include "platform/window/KeyLatch.h"
#include "platform/window/MouseCapture.h"
#include "platform/window/VirtualKeys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

// One physical key as SDL reports it, by layout-dependent key code and by position, with the slot
// it must map to; 0 means no slot.
struct KeyCase {
    SDL_Keycode key;
    SDL_Scancode scancode;
    int virtualKey;
};

// Every key some part of the program reads, with its Windows virtual-key code.
const KeyCase kKeys[] = {
    {SDLK_a, SDL_SCANCODE_A, 0x41},
    {SDLK_c, SDL_SCANCODE_C, 0x43},
    {SDLK_d, SDL_SCANCODE_D, 0x44},
    {SDLK_f, SDL_SCANCODE_F, 0x46},
    {SDLK_h, SDL_SCANCODE_H, 0x48},
    {SDLK_m, SDL_SCANCODE_M, 0x4D},
    {SDLK_n, SDL_SCANCODE_N, 0x4E},
    {SDLK_o, SDL_SCANCODE_O, 0x4F},
    {SDLK_p, SDL_SCANCODE_P, 0x50},
    {SDLK_r, SDL_SCANCODE_R, 0x52},
    {SDLK_s, SDL_SCANCODE_S, 0x53},
    {SDLK_w, SDL_SCANCODE_W, 0x57},
    {SDLK_x, SDL_SCANCODE_X, 0x58},
    {SDLK_z, SDL_SCANCODE_Z, 0x5A},
    {SDLK_0, SDL_SCANCODE_0, 0x30},
    {SDLK_1, SDL_SCANCODE_1, 0x31},
    {SDLK_9, SDL_SCANCODE_9, 0x39},
    {SDLK_F1, SDL_SCANCODE_F1, 112},
    {SDLK_F2, SDL_SCANCODE_F2, 113},
    {SDLK_F3, SDL_SCANCODE_F3, 114},
    {SDLK_F4, SDL_SCANCODE_F4, 115},
    {SDLK_F5, SDL_SCANCODE_F5, 116},
    {SDLK_F6, SDL_SCANCODE_F6, 117},
    {SDLK_F7, SDL_SCANCODE_F7, 118},
    {SDLK_F8, SDL_SCANCODE_F8, 119},
    {SDLK_F9, SDL_SCANCODE_F9, 120},
    {SDLK_F10, SDL_SCANCODE_F10, 121},
    {SDLK_F11, SDL_SCANCODE_F11, 122},
    {SDLK_F12, SDL_SCANCODE_F12, 123},
    {SDLK_LEFT, SDL_SCANCODE_LEFT, 0x25},
    {SDLK_UP, SDL_SCANCODE_UP, 0x26},
    {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0x27},
    {SDLK_DOWN, SDL_SCANCODE_DOWN, 0x28},
    {SDLK_HOME, SDL_SCANCODE_HOME, 0x24},
    {SDLK_END, SDL_SCANCODE_END, 0x23},
    {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 0x21},
    {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 0x22},
    {SDLK_INSERT, SDL_SCANCODE_INSERT, 0x2D},
    {SDLK_DELETE, SDL_SCANCODE_DELETE, 0x2E},
    {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0x10},
    {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 0x10},
    {SDLK_SPACE, SDL_SCANCODE_SPACE, 0x20},
    {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0x08},
    {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0x1B},
    // A layout whose key gives another character still yields the letter
    // at that position.
    {0x0444 /* Cyrillic ef */, SDL_SCANCODE_A, 0x41},
    {0x0107 /* c acute */, SDL_SCANCODE_7, 0x37},
    // Keys nobody reads map to nothing.
    {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, 0},
    {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, 0},
};

TEST(VirtualKeyTest, MappingTable) {
    for (const KeyCase& c : kKeys) {
        EXPECT_EQ(VirtualKeyFromSdl(c.key, c.scancode), c.virtualKey)
            << SDL_GetKeyName(c.key) << " / " << SDL_GetScancodeName(c.scancode);
    }
}

// Letters must be found by key code alone and, when that is unknown, by position alone. Digits are
// tried only by key code, because SDL's digit scancodes run from 1 to 9 with 0 last, so
// SDL_SCANCODE_0 + i would not name the digit i.
TEST(VirtualKeyTest, EveryLetterAndDigit) {
    for (int i = 0; i < 26; ++i) {
        EXPECT_EQ(VirtualKeyFromSdl(SDLK_a + i, SDL_SCANCODE_UNKNOWN), 'A' + i);
        EXPECT_EQ(VirtualKeyFromSdl(SDLK_UNKNOWN, static_cast<SDL_Scancode>(SDL_SCANCODE_A + i)),
                  'A' + i);
    }
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(VirtualKeyFromSdl(SDLK_0 + i, SDL_SCANCODE_UNKNOWN), '0' + i);
    }
}

// Only exactly one notch gives a slot. Two or more in one event give 0, the same as no movement.
TEST(VirtualKeyTest, WheelRule) {
    const struct {
        int notches;
        int slot;
    } cases[] = {{1, Vk::WheelUp}, {-1, Vk::WheelDown}, {0, 0}, {2, 0}, {-2, 0}, {7, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(WheelSlotForNotches(c.notches), c.slot) << c.notches;
    }
}

// Wires a complete set of targets to members, so that a test can apply an event and look straight
// at the result.
class EventPumpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::memset(keys_, 0, sizeof keys_);
        // These are static and outlast a test; -1 stands for no call yet, as 0 is a size that a
        // test really sends.
        resizedWidth = resizedHeight = -1;
        targets_.keys = &latch_;
        targets_.windowActive = &active_;
        targets_.onResize = [](int w, int h) {
            resizedWidth = w;
            resizedHeight = h;
        };
    }
    // The capture state belongs to the process and not to the fixture, so a test that fails
    // halfway must not leave it on.
    void TearDown() override { ReleaseMouseCursor(); }

    PumpResult Apply(const SDL_Event& e) { return ApplyWindowEvent(e, targets_); }

    static SDL_Event Key(Uint32 type, SDL_Keycode key, SDL_Scancode scancode, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = scancode;
        e.key.repeat = repeat;
        return e;
    }
    static SDL_Event Button(Uint32 type, Uint8 button) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        return e;
    }
    // A flipped direction means that SDL reports y with the opposite sign, so y = 1 then stands
    // for a notch down.
    static SDL_Event Wheel(Sint32 y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        e.wheel.direction = direction;
        return e;
    }
    // For a size change SDL carries the new width in data1 and the height in data2.
    static SDL_Event Window(Uint8 event, Sint32 data1 = 0, Sint32 data2 = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.data1 = data1;
        e.window.data2 = data2;
        return e;
    }
    // Sets only the relative movement, since that is what mouse look adds up.
    static SDL_Event Motion(Sint32 dx, Sint32 dy) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        return e;
    }

    // One byte per virtual-key code. latch_ writes into this same array, so the tests read its
    // effect here.
    std::uint8_t keys_[256];
    KeyLatch latch_{keys_};
    bool active_ = true;
    WindowInputTargets targets_;
    // Static because the resize callback captures nothing and so cannot reach an instance.
    static inline int resizedWidth = -1;
    static inline int resizedHeight = -1;
};

// FrameDone between press and release marks the press as seen, so the release clears the slot at
// once.
TEST_F(EventPumpTest, KeyDownSetsAndKeyUpClearsOnceAFrameSawIt) {
    EXPECT_EQ(Apply(Key(SDL_KEYDOWN, SDLK_F4, SDL_SCANCODE_F4)), PumpResult::Handled);
    EXPECT_EQ(keys_[Vk::F4], 1);
    latch_.FrameDone();
    EXPECT_EQ(Apply(Key(SDL_KEYUP, SDLK_F4, SDL_SCANCODE_F4)), PumpResult::Handled);
    EXPECT_EQ(keys_[Vk::F4], 0);
}

// Here the release comes before any FrameDone, so the slots stay 1 until a frame has had its
// chance to read them. Clearing at once would lose fast taps and clicks.
TEST_F(EventPumpTest, TapBetweenFramesStaysSetForTheNextFrame) {
    Apply(Key(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));
    Apply(Key(SDL_KEYUP, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));
    Apply(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    Apply(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
    EXPECT_EQ(keys_[Vk::Escape], 1);
    EXPECT_EQ(keys_[Vk::LButton], 1);
    latch_.FrameDone();
    EXPECT_EQ(keys_[Vk::Escape], 0);
    EXPECT_EQ(keys_[Vk::LButton], 0);
}

// A held key's repeats step the menu on, but F4 switches once per press: its
// rebuild blocks the loop long enough for the window system to repeat a tap.
TEST_F(EventPumpTest, RepeatedKeyDownSetsAClearedSlotAgainButForF4) {
    const struct {
        SDL_Keycode key;
        SDL_Scancode scancode;
        int slot;
        int afterRepeat;
    } cases[] = {
        {SDLK_DOWN, SDL_SCANCODE_DOWN, Vk::Down, 1},
        {SDLK_F1, SDL_SCANCODE_F1, Vk::F1, 1},
        {SDLK_F4, SDL_SCANCODE_F4, Vk::F4, 0},
    };
    // Each round sees a press, clears the slot by hand, sends a repeat and then a fresh press. For
    // Down the slot goes 1, 0, 1, 1, while for F4 it goes 1, 0, 0, 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        Apply(Key(SDL_KEYDOWN, c.key, c.scancode));
        EXPECT_EQ(keys_[c.slot], 1);
        latch_.FrameDone();
        keys_[c.slot] = 0; // the frame or the main loop handled it
        Apply(Key(SDL_KEYDOWN, c.key, c.scancode, 1));
        EXPECT_EQ(keys_[c.slot], c.afterRepeat);
        Apply(Key(SDL_KEYUP, c.key, c.scancode));
        latch_.FrameDone();
        Apply(Key(SDL_KEYDOWN, c.key, c.scancode)); // a new press always counts
        EXPECT_EQ(keys_[c.slot], 1);
        // The release followed by FrameDone leaves no key held for the next row.
        Apply(Key(SDL_KEYUP, c.key, c.scancode));
        latch_.FrameDone();
    }
}

TEST_F(EventPumpTest, BothShiftKeysShareOneSlot) {
    Apply(Key(SDL_KEYDOWN, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT));
    EXPECT_EQ(keys_[Vk::Shift], 1);
    latch_.FrameDone();
    Apply(Key(SDL_KEYUP, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT));
    EXPECT_EQ(keys_[Vk::Shift], 0);
}

// Caps Lock maps to 0, which is also a valid array index. The loop starts at slot 0 so that a
// write to keys_[0] is noticed too.
TEST_F(EventPumpTest, UnmappedKeysTouchNoSlot) {
    Apply(Key(SDL_KEYDOWN, SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK));
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(keys_[i], 0) << i;
    }
}

// SDL numbers the middle button 2 and the right one 3, while the slots are 1 for left and 2 for
// right. Using SDL's number as the index would set slot 3 here. The middle button has no slot.
TEST_F(EventPumpTest, MouseButtonsUseSlotsOneAndTwo) {
    Apply(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    Apply(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT));
    Apply(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE));
    EXPECT_EQ(keys_[Vk::LButton], 1);
    EXPECT_EQ(keys_[Vk::RButton], 1);
    EXPECT_EQ(keys_[3], 0);
    EXPECT_EQ(keys_[4], 0);
    latch_.FrameDone();
    Apply(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
    EXPECT_EQ(keys_[Vk::LButton], 0);
    // The right button is still held, so FrameDone must not have cleared it.
    EXPECT_EQ(keys_[Vk::RButton], 1);
}

// The direction is applied before the one-notch rule: y = 1 flipped counts as -1 and sets
// WheelDown. The wheel sends no release, so FrameDone alone has to clear the slot, or one notch
// would act in every later frame.
TEST_F(EventPumpTest, WheelSetsSlotOnlyForOneNotch) {
    const struct {
        Sint32 y;
        Uint32 direction;
        int slot;
    } cases[] = {
        {1, SDL_MOUSEWHEEL_NORMAL, Vk::WheelUp},
        {-1, SDL_MOUSEWHEEL_NORMAL, Vk::WheelDown},
        {1, SDL_MOUSEWHEEL_FLIPPED, Vk::WheelDown},
        {-1, SDL_MOUSEWHEEL_FLIPPED, Vk::WheelUp},
        {2, SDL_MOUSEWHEEL_NORMAL, 0},
        {-2, SDL_MOUSEWHEEL_NORMAL, 0},
        {0, SDL_MOUSEWHEEL_NORMAL, 0},
    };
    for (const auto& c : cases) {
        Apply(Wheel(c.y, c.direction));
        EXPECT_EQ(keys_[Vk::WheelUp], c.slot == Vk::WheelUp ? 1 : 0) << c.y << " " << c.direction;
        EXPECT_EQ(keys_[Vk::WheelDown], c.slot == Vk::WheelDown ? 1 : 0)
            << c.y << " " << c.direction;
        latch_.FrameDone(); // a notch is seen by one frame
        EXPECT_EQ(keys_[Vk::WheelUp] + keys_[Vk::WheelDown], 0);
    }
}

// Either restoring the window or gaining focus sets the flag again. Losing focus changes nothing
// in either state, so the order in which minimising and focus loss arrive does not matter.
TEST_F(EventPumpTest, OnlyMinimisingClearsWindowActive) {
    Apply(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_TRUE(active_) << "focus loss alone keeps the demo running";
    Apply(Window(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_FALSE(active_);
    Apply(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(active_);
    Apply(Window(SDL_WINDOWEVENT_RESTORED));
    EXPECT_TRUE(active_);
    Apply(Window(SDL_WINDOWEVENT_MINIMIZED));
    Apply(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_TRUE(active_);
}

// Closing the window and SDL's own quit event must give the same result, as either may come first.
TEST_F(EventPumpTest, CloseAndQuitEndTheLoop) {
    EXPECT_EQ(Apply(Window(SDL_WINDOWEVENT_CLOSE)), PumpResult::Quit);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(Apply(quit), PumpResult::Quit);
}

// A height of 0 is passed on unchanged, so the callback has to cope with it. Without a callback
// the event still counts as handled.
TEST_F(EventPumpTest, SizeChangesReachTheCallback) {
    Apply(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 0));
    EXPECT_EQ(resizedWidth, 640);
    EXPECT_EQ(resizedHeight, 0);
    targets_.onResize = nullptr;
    EXPECT_EQ(Apply(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 1, 2)), PumpResult::Handled);
}

// Motion before the capture is dropped. While captured, (3, -2) and (4, 7) add up to (7, 5), and
// taking the sum resets it, so the second take gives 0.
TEST_F(EventPumpTest, MotionAddsUpOnlyWhileCaptured) {
    Apply(Motion(5, 5));
    EXPECT_EQ(TakeMouseLookMotion().dx, 0);
    CaptureMouseCursor();
    EXPECT_TRUE(IsMouseCursorCaptured());
    Apply(Motion(3, -2));
    Apply(Motion(4, 7));
    const MouseMotion m = TakeMouseLookMotion();
    EXPECT_EQ(m.dx, 7);
    EXPECT_EQ(m.dy, 5);
    const MouseMotion again = TakeMouseLookMotion();
    EXPECT_EQ(again.dx, 0);
    EXPECT_EQ(again.dy, 0);
    // This motion is still waiting when the cursor is released; kept, it would jerk the view at
    // the next capture.
    Apply(Motion(1, 1));
    ReleaseMouseCursor();
    EXPECT_FALSE(IsMouseCursorCaptured());
    EXPECT_EQ(TakeMouseLookMotion().dx, 0) << "releasing drops what was left";
}

TEST_F(EventPumpTest, PumpRemovesOneQueuedEventAtATime) {
    // The queue needs SDL's event subsystem, though no window. The call at the end of the test is
    // its counterpart.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_Event down = Key(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&down), 1);
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    // Events come out in the order they were pushed, one per call, so the caller can act on Quit
    // before anything behind it. An empty queue gives Idle and does not wait.
    EXPECT_EQ(PumpOneEvent(targets_), PumpResult::Handled);
    EXPECT_EQ(keys_[Vk::Escape], 1);
    EXPECT_EQ(PumpOneEvent(targets_), PumpResult::Quit);
    EXPECT_EQ(PumpOneEvent(targets_), PumpResult::Idle);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

} // namespace
