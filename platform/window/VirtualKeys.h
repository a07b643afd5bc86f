#pragma once

// Translation of SDL keyboard, mouse-button and wheel input into the slots of
// the 256-entry key-state array (the slots are named in VirtualKeyCodes.h).

#include "platform/window/VirtualKeyCodes.h"

#include <SDL.h>

#include <cstdint>

// The virtual-key code of a key, or 0 when the program has no use for it.
// The key code (layout-aware) decides; letters and digits on layouts whose
// keys produce other characters fall back to their physical position.
int VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode);

// The key-state slot set by a wheel event of `notches` whole notches (positive
// = away from the user), or 0: only a single notch either way counts.
int WheelSlotForNotches(int notches);

// The slot of an SDL mouse button (1 left, 2 right), or 0 for other buttons.
int MouseButtonSlot(std::uint8_t sdlButton);
