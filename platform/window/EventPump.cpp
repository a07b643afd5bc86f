#include "platform/window/EventPump.h"

#include "platform/window/KeyLatch.h"
#include "platform/window/MouseCapture.h"
#include "platform/window/VirtualKeyCodes.h"
#include "platform/window/VirtualKeys.h"

namespace {

void SetSlot(const WindowInputTargets& t, int slot, bool down) {
    if (t.keys == nullptr) {
        return;
    }
    if (down) {
        t.keys->Press(slot);
    } else {
        t.keys->Release(slot);
    }
}

void SetActive(const WindowInputTargets& t, bool active) {
    if (t.windowActive != nullptr) {
        *t.windowActive = active;
    }
}

PumpResult ApplyWindowChange(const SDL_WindowEvent& w, const WindowInputTargets& t) {
    switch (w.event) {
    case SDL_WINDOWEVENT_CLOSE:
        return PumpResult::Quit;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (t.onResize != nullptr) {
            t.onResize(w.data1, w.data2);
        }
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        SetActive(t, false);
        break;
    // Losing focus without minimising keeps the flag: the demo runs on
    // behind other windows.
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        SetActive(t, true);
        break;
    default:
        break;
    }
    return PumpResult::Handled;
}

// A key-down the keyboard repeats while the key is held sets its slot again,
// as a fresh press does, except for F4: each full-screen switch blocks the
// loop long enough for the window system to add repeats to even a short tap,
// and every repeat would switch again.
bool IgnoredRepeat(const SDL_KeyboardEvent& key, int slot) {
    return key.type == SDL_KEYDOWN && key.repeat != 0 && slot == Vk::F4;
}

int WheelNotches(const SDL_MouseWheelEvent& wheel) {
    return wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
}

} // namespace

PumpResult ApplyWindowEvent(const SDL_Event& event, const WindowInputTargets& t) {
    switch (event.type) {
    case SDL_QUIT:
        return PumpResult::Quit;
    case SDL_WINDOWEVENT:
        return ApplyWindowChange(event.window, t);
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const int slot = VirtualKeyFromSdl(event.key.keysym.sym, event.key.keysym.scancode);
        if (!IgnoredRepeat(event.key, slot)) {
            SetSlot(t, slot, event.type == SDL_KEYDOWN);
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        SetSlot(t, MouseButtonSlot(event.button.button), event.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_MOUSEWHEEL:
        if (t.keys != nullptr) {
            t.keys->Tap(WheelSlotForNotches(WheelNotches(event.wheel)));
        }
        break;
    case SDL_MOUSEMOTION:
        AddMouseLookMotion(event.motion.xrel, event.motion.yrel);
        break;
    default:
        break;
    }
    return PumpResult::Handled;
}

PumpResult PumpOneEvent(const WindowInputTargets& targets) {
    SDL_Event event;
    if (SDL_PollEvent(&event) == 0) {
        return PumpResult::Idle;
    }
    return ApplyWindowEvent(event, targets);
}
