/*
 * Keeps a press visible until FrameDone even when its release arrives within the same frame. Press
 * and Release update the slots at once where they can and queue what would otherwise merge;
 * FrameDone, called once per frame, applies the delayed releases and then replays one queued press
 * per key.
 */
#include "platform/window/KeyLatch.h"

namespace {
// Slot 0 is refused like any out-of-range slot, which is why the loops below start at 1.
bool Valid(int slot) {
    return slot > 0 && slot < 256;
}
} // namespace

void KeyLatch::Press(int slot) {
    if (!Valid(slot)) {
        return;
    }
    const auto s = static_cast<std::size_t>(slot);
    if (pressedSinceFrame_.test(s) && releaseAfterFrame_.test(s)) {
        // A tap is waiting for the next frame already: this press comes after.
        waitingPress_.set(s);
        return;
    }
    slots_[slot] = 1;
    pressedSinceFrame_.set(s);
    releaseAfterFrame_.reset(s);
}

void KeyLatch::Release(int slot) {
    if (!Valid(slot)) {
        return;
    }
    const auto s = static_cast<std::size_t>(slot);
    if (waitingPress_.test(s)) {
        waitingPress_.reset(s);
        // Taps beyond 255 waiting are dropped rather than wrapping the counter to 0.
        if (waitingTaps_[s] < 255) {
            ++waitingTaps_[s];
        }
    } else if (pressedSinceFrame_.test(s)) {
        releaseAfterFrame_.set(s);
    } else {
        slots_[slot] = 0;
    }
}

void KeyLatch::Tap(int slot) {
    Press(slot);
    Release(slot);
}

void KeyLatch::FrameDone() {
    if (releaseAfterFrame_.any()) {
        for (std::size_t slot = 1; slot < releaseAfterFrame_.size(); ++slot) {
            if (releaseAfterFrame_.test(slot)) {
                slots_[slot] = 0;
            }
        }
    }
    pressedSinceFrame_.reset();
    releaseAfterFrame_.reset();
    if (waitingPress_.none()) {
        bool anyTap = false;
        for (const std::uint8_t taps : waitingTaps_) {
            anyTap = anyTap || taps != 0;
        }
        if (!anyTap) {
            return;
        }
    }
    // The next waiting press of each key, for the next frame.
    for (std::size_t slot = 1; slot < waitingTaps_.size(); ++slot) {
        // Taps go before a press still held, keeping the input order. Three taps within one frame
        // leave two waiting, so the slot stays 1 for three frames.
        if (waitingTaps_[slot] != 0) {
            --waitingTaps_[slot];
            slots_[slot] = 1;
            pressedSinceFrame_.set(slot);
            releaseAfterFrame_.set(slot);
        } else if (waitingPress_.test(slot)) {
            // No release is scheduled here: the key is still held, so the slot stays 1 until its
            // Release.
            waitingPress_.reset(slot);
            slots_[slot] = 1;
            pressedSinceFrame_.set(slot);
        }
    }
}
