#pragma once

// Key presses and releases into the key-state slots, so that no tap is lost.
//
// The frame sees keys only as the held state of the slots when it runs. A
// key pressed and released again before the next frame (a quick tap while a
// frame takes long) would never be seen, so a release whose press no frame has
// seen yet is held back: the slot stays set for that next frame and is cleared
// right after it. A key pressed again before that frame (taps while the loop
// is busy, rebuilding the display after F4 say) waits for a frame of its own,
// so that each press acts once, as a press between frames does. A key held
// across frames reads exactly as before, and a slot the frame clears itself
// (F1, P, ...) stays cleared until the key's next press.

#include <array>
#include <bitset>
#include <cstdint>

class KeyLatch {
  public:
    // `slots`: the 256 key-state slots this latch writes (not owned).
    explicit KeyLatch(std::uint8_t* slots) : slots_(slots) {}

    // Slots outside 1..255 are ignored.
    void Press(int slot);
    void Release(int slot);
    // A press and its release at once (a wheel notch): seen by one frame.
    void Tap(int slot);

    // Called after every frame: the releases held back for it take effect,
    // and the next press waiting for a frame of its own is set.
    void FrameDone();

  private:
    std::uint8_t* slots_;
    std::bitset<256> pressedSinceFrame_;
    std::bitset<256> releaseAfterFrame_;
    // Presses after a tap the next frame has still to see: whole taps, each
    // for a later frame, then at most one press still held.
    std::array<std::uint8_t, 256> waitingTaps_{};
    std::bitset<256> waitingPress_;
};
