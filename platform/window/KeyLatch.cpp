#include "platform/window/KeyLatch.h"

namespace {
bool Valid(int slot) {
    return slot > 0 && slot < 256;
}
} // namespace

void KeyLatch::Press(int slot) {
    if (!Valid(slot)) {
        return;
    }
    slots_[slot] = 1;
    pressedSinceFrame_.set(static_cast<std::size_t>(slot));
    releaseAfterFrame_.reset(static_cast<std::size_t>(slot));
}

void KeyLatch::Release(int slot) {
    if (!Valid(slot)) {
        return;
    }
    if (pressedSinceFrame_.test(static_cast<std::size_t>(slot))) {
        releaseAfterFrame_.set(static_cast<std::size_t>(slot));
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
}
