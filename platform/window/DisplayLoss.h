#pragma once

// Losing the connection to the display: an X server that ends, an
// SSH-forwarded display that drops, a Wayland compositor that crashes. There
// is no way back from it. Xlib reports it from inside whatever call noticed it
// (a Present, an event poll) and then calls exit(), which would run the exit
// handlers and destructors against a GL driver that cannot be called safely
// any more. So the program ends itself: it runs one action that keeps what
// the user keeps (the benchmark line), says on standard error that the
// display was lost, and leaves with exit code 1 without running destructors.

#include <SDL.h>

#include <string>

using DisplayLossAction = void (*)();

// When SDL video runs on X11 (call after it started): installs the handler
// for a lost connection and makes writes to a closed connection fail instead
// of raising SIGPIPE. `beforeExit` may be null. Idempotent.
void WatchDisplayConnection(DisplayLossAction beforeExit);

// True when the Wayland connection of `window` has failed. SDL reports that as
// a request to quit; this tells it apart from the user's. False on X11 (lost
// there, the process has already ended) and without a window.
bool DisplayConnectionLost(SDL_Window* window);

// Runs the action, prints the message and ends the process with code 1.
[[noreturn]] void EndAfterDisplayLoss();
// The same for another loss that has no way back, such as a lost Vulkan
// device: prints "orvanta: <what> was lost".
[[noreturn]] void EndAfterLoss(const char* what);
// The same for a failure that leaves no way back either: prints
// "orvanta: <message>".
[[noreturn]] void EndAfterFailure(const std::string& message);
// A file these endings remove: the temporary of an output still being
// written, which no destructor removes then. Harmless once it is gone.
// Main thread only.
void RemoveOnLoss(std::string path);
