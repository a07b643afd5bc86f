#pragma once

// Translation of SDL keyboard, mouse-button and wheel input into the slots of
// the 256-entry key-state array, which is indexed by Windows virtual-key code
// (the codes the rest of the program reads: 'A'..'Z', '0'..'9', VK_F1.. etc.).

#include <SDL.h>

#include <cstdint>

namespace Vk {
inline constexpr int LButton = 0x01;
inline constexpr int RButton = 0x02;
inline constexpr int Back = 0x08;
inline constexpr int Tab = 0x09;
inline constexpr int Return = 0x0D;
inline constexpr int Shift = 0x10;
inline constexpr int Control = 0x11;
inline constexpr int Menu = 0x12; // Alt
inline constexpr int Escape = 0x1B;
inline constexpr int Space = 0x20;
inline constexpr int Prior = 0x21; // Page Up
inline constexpr int Next = 0x22;  // Page Down
inline constexpr int End = 0x23;
inline constexpr int Home = 0x24;
inline constexpr int Left = 0x25;
inline constexpr int Up = 0x26;
inline constexpr int Right = 0x27;
inline constexpr int Down = 0x28;
inline constexpr int Insert = 0x2D;
inline constexpr int Delete = 0x2E;
inline constexpr int F1 = 0x70; // F2..F12 follow consecutively
inline constexpr int F4 = 0x73;
inline constexpr int F12 = 0x7B;
// Not keys: one wheel notch away from / towards the user.
inline constexpr int WheelUp = 124;
inline constexpr int WheelDown = 125;
} // namespace Vk

// The virtual-key code of a key, or 0 when the program has no use for it.
// The key code (layout-aware) decides; letters and digits on layouts whose
// keys produce other characters fall back to their physical position.
int VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode);

// The key-state slot set by a wheel event of `notches` whole notches (positive
// = away from the user), or 0: only a single notch either way counts.
int WheelSlotForNotches(int notches);

// The slot of an SDL mouse button (1 left, 2 right), or 0 for other buttons.
int MouseButtonSlot(std::uint8_t sdlButton);
