#pragma once

// The slots of the 256-entry key-state array, named. The array is indexed by
// Windows virtual-key code: letters and digits are their upper-case ASCII
// codes ('A'..'Z', '0'..'9'); the rest are named here. Free of SDL, so the
// layers above the window read keys without the windowing library.

namespace Vk {
// The slot of a letter or digit key, given as its upper-case character; an
// int, so that it indexes the array without a char subscript.
constexpr int Key(char upperCaseLetterOrDigit) {
    return upperCaseLetterOrDigit;
}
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
inline constexpr int F9 = 0x78;
inline constexpr int F12 = 0x7B;
// Not keys: one wheel notch away from / towards the user.
inline constexpr int WheelUp = 124;
inline constexpr int WheelDown = 125;
} // namespace Vk
