#include "shell/MainLoop.h"

#include "platform/window/DisplayLoss.h"
#include "platform/window/EventPump.h"
#include "platform/window/MainWindow.h"
#include "platform/window/MessageBox.h"
#include "platform/window/VirtualKeyCodes.h"
#include "shell/Display.h"
#include "shell/Globals.h"
#include "shell/ScenePort.h"
#include "shell/Session.h"
#include "shell/StartupFile.h"

#include <SDL.h>

namespace {

const char* const kTitle = "Orvanta";
constexpr int kExitFailure = 1;

bool CreateConfiguredDisplay() {
    return CreateDisplay(kTitle, StartupSettings.width, StartupSettings.height,
                         StartupSettings.colorBits, StartupSettings.fullscreen);
}

// A switch between window and full screen rebuilds scene, device and window
// on the same display connection.
void TearDownForSwitch() {
    DestroyScene();
    CloseDisplayWindow();
}

} // namespace

bool RunIdlePass(bool& failed) {
    failed = false;
    if (WindowActive) {
        RenderSceneFrame();
    } else {
        // Minimised: nothing is drawn, so give the processor back briefly.
        SDL_Delay(1);
    }
    const bool escape = KeyState[Vk::Escape] != 0;
    if (KeyState[Vk::F4] != 0) {
        KeyState[Vk::F4] = 0;
        TearDownForSwitch();
        StartupSettings.fullscreen = !StartupSettings.fullscreen;
        if (!CreateConfiguredDisplay()) {
            failed = true;
            return false;
        }
    }
    return !escape;
}

bool RunLoopTurn(KeyLatch& keys, int& exitCode) {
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
    const bool drawsFrame = WindowActive;
    bool failed = false;
    const bool goesOn = RunIdlePass(failed);
    if (drawsFrame) {
        keys.FrameDone();
    }
    if (!goesOn) {
        exitCode = failed ? kExitFailure : 0;
    }
    return goesOn;
}

int RunOrvanta(const StartupOverrides& overrides) {
    Session session;
    if (OverrideStartupSettings(overrides, ReadStartupFile()) == FullscreenQuestion::Ask) {
        const MessageAnswer answer =
            ShowMessageBox("Fullscreen ?", "F1 menu", MessageButtons::YesNo, MessageIcon::Question);
        if (answer == MessageAnswer::No) {
            StartupSettings.fullscreen = false;
        }
    }
    if (!CreateConfiguredDisplay()) {
        return kExitFailure;
    }
    KeyLatch keys(KeyState);
    int exitCode = 0;
    while (RunLoopTurn(keys, exitCode)) {
    }
    return exitCode;
}
