#pragma once

#include "platform/window/KeyLatch.h"
#include "shell/DeviceOnApi.h"
#include "shell/LoopHost.h"
#include "shell/StartupFile.h"

// The program: start-up file (with the command line's overrides), the
// full-screen question, the display with the host's scene, then a loop that
// handles every waiting window event before it draws one frame. Esc (or the
// host, see LoopHost::RenderFrame) ends the program; F4 rebuilds window,
// device and scene with the full-screen flag inverted. Returns the
// process exit code: 0 after Esc, closing the window or SIGTERM/SIGINT, 1 when
// the display could not be built (its message has been shown). Scene, display
// and audio are ended in order on every one of these ways out; a lost display
// ends the process with 1. The device is the one `device` chooses (--api,
// --gpu, and --codepath as the highest code path it offers).
int RunOrvanta(LoopHost& host, const StartupOverrides& overrides = {},
               const DeviceChoice& device = {});

// The loop's steps on one host, for RunOrvanta and the tests.
class MainLoop {
  public:
    explicit MainLoop(LoopHost& host, const DeviceChoice& device = {})
        : host_(host), device_(device) {}

    // The display as StartupSettings describe it, with the host's scene, on
    // the chosen device.
    bool OpenDisplay();

    // One turn of the loop: every waiting event into `keys`, then one idle
    // pass, after whose frame the key taps it saw are released. Returns false
    // when the loop ends, with the process exit code in `exitCode`.
    bool Turn(KeyLatch& keys, int& exitCode);

    // One pass of the loop after the event queue ran dry: a frame while the
    // window is active, then F4 and Esc. Returns false when the loop ends;
    // sets `failed` when the rebuild after F4 failed.
    bool IdlePass(bool& failed);

  private:
    LoopHost& host_;
    DeviceChoice device_;
};
