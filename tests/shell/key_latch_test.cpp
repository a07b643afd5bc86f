#include "platform/window/KeyLatch.h"
#include "platform/window/VirtualKeyCodes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// A script of what happens to one slot: 'd' key down, 'u' key up, 'f' a frame
// that only reads the slot, 'c' a frame that reads it and clears it (as the
// frame does with F1, P, O and the menu's keys). The result lists what each
// frame read, one digit per frame, and the slot after the script.
std::string PlayScript(const char* script, std::uint8_t& after) {
    std::uint8_t slots[256] = {};
    KeyLatch latch(slots);
    constexpr int kSlot = Vk::Escape;
    std::string seen;
    for (const char* op = script; *op != '\0'; ++op) {
        switch (*op) {
        case 'd':
            latch.Press(kSlot);
            break;
        case 'u':
            latch.Release(kSlot);
            break;
        case 'f':
        case 'c':
            seen += slots[kSlot] != 0 ? '1' : '0';
            if (*op == 'c') {
                slots[kSlot] = 0;
            }
            latch.FrameDone();
            break;
        default:
            ADD_FAILURE() << "bad op " << *op;
        }
    }
    after = slots[kSlot];
    return seen;
}

TEST(KeyLatchTest, EveryPressIsSeenByAFrameAndHeldKeysReadAsBefore) {
    const struct {
        const char* script;
        const char* seen;
        std::uint8_t after;
    } cases[] = {
        {"duff", "10", 0},         // a tap between two frames: seen by the next frame only
        {"duuff", "10", 0},        // a repeated release changes nothing
        {"ducf", "10", 0},         // a frame that clears the slot: still seen once
        {"dfffu", "111", 0},       // held over frames, released at once after them
        {"dfufu", "10", 0},        // the release a frame followed takes effect at once
        {"dudff", "11", 1},        // pressed again before the frame: held
        {"dudfuf", "11", 0},       // ... a press of its own, seen by the next frame too
        {"dudufdf", "11", 1},      // two taps before one frame, then held
        {"duducff", "110", 0},     // two taps before a frame that clears: two frames act
        {"dududucccf", "1110", 0}, // three taps while the loop was busy: three frames
        {"duducdcuf", "111", 0},   // a press after them gets a frame too
        {"duddcfuf", "110", 0},    // a repeated key-down is no new press
        {"dcf", "10", 0},          // held, cleared by the frame, not set again while held
        {"ff", "00", 0},           // nothing pressed, nothing seen
    };
    for (const auto& c : cases) {
        std::uint8_t after = 9;
        EXPECT_EQ(PlayScript(c.script, after), c.seen) << c.script;
        EXPECT_EQ(after, c.after) << c.script;
    }
}

TEST(KeyLatchTest, TapIsOnePressSeenByOneFrame) {
    std::uint8_t slots[256] = {};
    KeyLatch latch(slots);
    latch.Tap(Vk::WheelUp);
    EXPECT_EQ(slots[Vk::WheelUp], 1);
    latch.FrameDone();
    EXPECT_EQ(slots[Vk::WheelUp], 0);
}

TEST(KeyLatchTest, SlotsOutsideTheArrayAreIgnored) {
    std::uint8_t slots[258] = {};
    KeyLatch latch(slots + 1);
    for (int slot : {-1, 0, 256, 1000}) {
        latch.Press(slot);
        latch.Release(slot);
        latch.Tap(slot);
    }
    latch.FrameDone();
    for (std::uint8_t value : slots) {
        EXPECT_EQ(value, 0);
    }
}

} // namespace
