/*
 * Turns SDL input into key-state slot numbers, with 0 meaning that no slot applies. A key is
 * looked up by its key code first, through the letter and digit ranges and then a table, and by
 * its physical position only when that finds nothing. The physical lookup covers just letters and
 * digits.
 */
#include "platform/window/VirtualKeys.h"

namespace {

// Several SDL keys may share one slot, such as left and right Shift, or Return and keypad Enter;
// readers of the slot cannot tell them apart.
struct KeyMapping {
    SDL_Keycode key;
    int virtualKey;
};

// Every non-alphanumeric key that some part of the program reads.
constexpr KeyMapping kSpecialKeys[] = {
    {SDLK_BACKSPACE, Vk::Back},  {SDLK_TAB, Vk::Tab},       {SDLK_RETURN, Vk::Return},
    {SDLK_KP_ENTER, Vk::Return}, {SDLK_LSHIFT, Vk::Shift},  {SDLK_RSHIFT, Vk::Shift},
    {SDLK_LCTRL, Vk::Control},   {SDLK_RCTRL, Vk::Control}, {SDLK_LALT, Vk::Menu},
    {SDLK_RALT, Vk::Menu},       {SDLK_ESCAPE, Vk::Escape}, {SDLK_SPACE, Vk::Space},
    {SDLK_PAGEUP, Vk::Prior},    {SDLK_PAGEDOWN, Vk::Next}, {SDLK_END, Vk::End},
    {SDLK_HOME, Vk::Home},       {SDLK_LEFT, Vk::Left},     {SDLK_UP, Vk::Up},
    {SDLK_RIGHT, Vk::Right},     {SDLK_DOWN, Vk::Down},     {SDLK_INSERT, Vk::Insert},
    {SDLK_DELETE, Vk::Delete},   {SDLK_F1, Vk::F1},         {SDLK_F2, Vk::F1 + 1},
    {SDLK_F3, Vk::F1 + 2},       {SDLK_F4, Vk::F1 + 3},     {SDLK_F5, Vk::F1 + 4},
    {SDLK_F6, Vk::F1 + 5},       {SDLK_F7, Vk::F1 + 6},     {SDLK_F8, Vk::F1 + 7},
    {SDLK_F9, Vk::F1 + 8},       {SDLK_F10, Vk::F1 + 9},    {SDLK_F11, Vk::F1 + 10},
    {SDLK_F12, Vk::F12},
};

int FromKeycode(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) {
        // SDL letter codes are lower-case while slots are upper-case: SDLK_c lies 2 past SDLK_a
        // and gives 'A' + 2, which is 'C'.
        return 'A' + (key - SDLK_a);
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return '0' + (key - SDLK_0);
    }
    for (const KeyMapping& m : kSpecialKeys) {
        if (m.key == key) {
            return m.virtualKey;
        }
    }
    return 0;
}

int FromScancode(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return 'A' + (scancode - SDL_SCANCODE_A);
    }
    // SDL orders the digit row 1..9, 0.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        return '1' + (scancode - SDL_SCANCODE_1);
    }
    if (scancode == SDL_SCANCODE_0) {
        return '0';
    }
    return 0;
}

} // namespace

int VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode) {
    const int vk = FromKeycode(key);
    // If the top-row 1 key arrives with the key code for '&', no lookup by key code matches and
    // its scancode gives '1'.
    return vk != 0 ? vk : FromScancode(scancode);
}

int WheelSlotForNotches(int notches) {
    if (notches == 1) {
        return Vk::WheelUp;
    }
    if (notches == -1) {
        return Vk::WheelDown;
    }
    // No movement and several notches in one event, such as 2 or -3, both end here.
    return 0;
}

int MouseButtonSlot(std::uint8_t sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return Vk::LButton;
    case SDL_BUTTON_RIGHT:
        return Vk::RButton;
    default:
        return 0;
    }
}
