#include "shell/MainLoop.h"

#include "platform/window/EventPump.h"
#include "platform/window/MessageBox.h"
#include "platform/window/VirtualKeys.h"
#include "shell/Display.h"
#include "shell/Globals.h"
#include "shell/ScenePort.h"
#include "shell/StartupFile.h"

#include <SDL.h>

namespace {

const char* const kTitle = "Orvanta";
constexpr int kExitFailure = 1;

bool CreateConfiguredDisplay() {
    return CreateDisplay(kTitle, StartupSettings.width, StartupSettings.height,
                         StartupSettings.colorBits, StartupSettings.fullscreen);
}

void TearDown() {
    DestroyScene();
    DestroyDisplay();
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
        TearDown();
        StartupSettings.fullscreen = !StartupSettings.fullscreen;
        if (!CreateConfiguredDisplay()) {
            failed = true;
            return false;
        }
    }
    return !escape;
}

int RunOrvanta(const StartupOverrides& overrides) {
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

    const WindowInputTargets targets{KeyState, &WindowActive, &OnWindowResized};
    for (;;) {
        const PumpResult pumped = PumpOneEvent(targets);
        if (pumped == PumpResult::Quit) {
            break;
        }
        if (pumped == PumpResult::Handled) {
            continue;
        }
        bool failed = false;
        if (!RunIdlePass(failed)) {
            if (failed) {
                return kExitFailure;
            }
            break;
        }
    }
    TearDown();
    return 0;
}
