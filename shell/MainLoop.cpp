/*
 * Carries the program from its start-up settings to its exit code. RunOrvanta settles the
 * settings, opens the display and repeats Turn, which empties the event queue and then makes one
 * IdlePass; a false result ends the loop. Event handling, drawing and the F4 and Esc checks meet
 * in the globals KeyState and WindowActive.
 */
#include "shell/MainLoop.h"

#include "platform/window/DisplayLoss.h"
#include "platform/window/EventPump.h"
#include "platform/window/MainWindow.h"
#include "platform/window/MessageBox.h"
#include "platform/window/VirtualKeyCodes.h"
#include "shell/Display.h"
#include "shell/Globals.h"
#include "shell/Session.h"
#include "shell/StartupFile.h"

#include <SDL.h>

namespace {

const char* const kTitle = "Orvanta";
constexpr int kExitFailure = 1;

} // namespace

bool MainLoop::OpenDisplay() {
    return CreateDisplay(host_, kTitle, StartupSettings.width, StartupSettings.height,
                         StartupSettings.colorBits, StartupSettings.fullscreen, device_);
}

bool MainLoop::IdlePass(bool& failed) {
    failed = false;
    bool hostGoesOn = true;
    if (WindowActive) {
        hostGoesOn = host_.RenderFrame();
    } else {
        // Minimised: nothing is drawn, so give the processor back briefly.
        SDL_Delay(1);
    }
    // Sampled before the F4 rebuild, so the answer does not depend on what the rebuild does to
    // KeyState.
    const bool escape = KeyState[Vk::Escape] != 0;
    if (KeyState[Vk::F4] != 0) {
        // Cleared at once, so that this press does not switch again on the next pass.
        KeyState[Vk::F4] = 0;
        // A switch between window and full screen rebuilds scene, device and
        // window on the same display connection.
        host_.Destroy();
        RetireDisplayWindow();
        StartupSettings.fullscreen = !StartupSettings.fullscreen;
        if (!OpenDisplay()) {
            failed = true;
            return false;
        }
    }
    return hostGoesOn && !escape;
}

bool MainLoop::Turn(KeyLatch& keys, int& exitCode) {
    const WindowInputTargets targets{&keys, &WindowActive, &OnWindowResized};
    for (;;) {
        const PumpResult pumped = PumpOneEvent(targets);
        if (pumped == PumpResult::Idle) {
            break;
        }
        if (pumped == PumpResult::Quit) {
            // SDL on Wayland turns a lost compositor into a request to quit.
            if (DisplayConnectionLost(MainWindow())) {
                EndAfterDisplayLoss();
            }
            exitCode = 0;
            return false;
        }
    }
    // Noted before IdlePass, whose rebuild may change WindowActive. Key taps are released only
    // after a pass that drew a frame and so could see them.
    const bool drawsFrame = WindowActive;
    bool failed = false;
    const bool goesOn = IdlePass(failed);
    if (drawsFrame) {
        keys.FrameDone();
    }
    if (!goesOn) {
        exitCode = failed ? kExitFailure : 0;
    }
    return goesOn;
}

int RunOrvanta(LoopHost& host, const StartupOverrides& overrides, const DeviceChoice& device) {
    // Declared first and therefore destroyed last, on the early return below as well as at the
    // normal end.
    Session session(host);
    // ReadStartupFile runs first, as the argument of the call, so the overrides land on top of the
    // file's values.
    if (OverrideStartupSettings(overrides, ReadStartupFile()) == FullscreenQuestion::Ask) {
        const MessageAnswer answer =
            ShowMessageBox("Fullscreen ?", "F1 menu", MessageButtons::YesNo, MessageIcon::Question);
        if (answer == MessageAnswer::No) {
            StartupSettings.fullscreen = false;
        }
    }
    MainLoop loop(host, device);
    if (!loop.OpenDisplay()) {
        return kExitFailure;
    }
    KeyLatch keys(KeyState);
    int exitCode = 0;
    while (loop.Turn(keys, exitCode)) {
    }
    return exitCode;
}
