#pragma once

#include "shell/LoopHost.h"

// The one owner of what has to be released in a fixed order when the program
// ends: the host's live scene first (its resources belong to the device),
// then the graphics device, then the window with SDL video, then the audio
// output. Every way out that returns through the program's entry (Esc,
// closing the window, SIGTERM/SIGINT, a failed rebuild after F4) ends them
// here.
//
// The process-wide values that reach these objects (CurrentDevice,
// MainWindow, the display's and the audio output's state) are plain pointers
// without destructors, so an exit from inside a library releases nothing in
// the wrong order; a lost display ends the process without destructors on
// purpose (platform/window/DisplayLoss.h).
class Session {
  public:
    explicit Session(LoopHost& host) : host_(host) {}
    ~Session() { End(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Scene, device, window, video, audio. Harmless when some or all of them
    // are gone already.
    void End();

  private:
    LoopHost& host_;
};
