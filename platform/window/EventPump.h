#pragma once

// The window's event pump: turns SDL events into key-state slots (indexed by
// virtual-key code, see VirtualKeyCodes.h), the window-active flag, size
// changes and mouse-look motion, and reports a request to quit. It never
// blocks.

#include <SDL.h>

class KeyLatch;

struct WindowInputTargets {
    KeyLatch* keys = nullptr;     // the key-state slots, 1 while held (or tapped)
    bool* windowActive = nullptr; // cleared only while minimised
    // New client size after every change; may be null.
    void (*onResize)(int width, int height) = nullptr;
};

enum class PumpResult {
    Idle,    // no event was waiting
    Handled, // one event was removed and applied
    Quit,    // the window was closed (or the process asked to stop)
};

// Applies one event. Key repeats set their slot again like a fresh key-down,
// but for F4 (one full-screen switch per press); a wheel event taps a wheel
// slot, only for a single notch.
PumpResult ApplyWindowEvent(const SDL_Event& event, const WindowInputTargets& targets);

// Removes at most one waiting event and applies it.
PumpResult PumpOneEvent(const WindowInputTargets& targets);
