#pragma once

// The program's one window as seen by the input services and the display:
// client size and cursor position for the option menu, which maps them onto
// its text grid, and the drawable size the picture is made at.

#include <SDL.h>

// The display registers its window after creating it and passes nullptr
// before destroying it (which also ends any mouse capture).
void SetMainWindow(SDL_Window* window);
SDL_Window* MainWindow();

// Client-area size in the units of cursor positions (GetCursorClientPosition).
// False, with 0 x 0, when no window exists.
bool GetClientSize(int& width, int& height);

// Size in pixels of what the window shows: the size to draw at. False, with
// 0 x 0, when no window exists.
bool GetDrawableSize(int& width, int& height);

// The same for any window, GL or Vulkan.
void WindowDrawableSize(SDL_Window* window, int& width, int& height);

// Cursor position relative to the client area's top-left corner (it may lie
// outside the client area). False, with (0, 0), when no window exists.
bool GetCursorClientPosition(int& x, int& y);
