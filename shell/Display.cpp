#include "shell/Display.h"

#include "platform/SdlDriverOrder.h"
#include "platform/StartupClock.h"
#include "platform/window/DisplayLoss.h"
#include "platform/window/KeepLoadedLibraries.h"
#include "platform/window/MainWindow.h"
#include "platform/window/MessageBox.h"
#include "shell/DeviceOnApi.h"
#include "shell/DisplayFormats.h"
#include "shell/FullscreenSize.h"
#include "shell/Globals.h"
#include "shell/Projection.h"

#include <SDL.h>

#include <optional>
#include <utility>

namespace {

const char* const kErrorCaption = "ERROR";
const char* const kNoWindow = "Chyba pri tvorbe okna.";

// Plain pointers with no destructor: the Session (Session.h) ends them in
// order through DestroyDisplay, and nothing here is released at exit behind
// its back, after the scene's resources or against a lost display.
struct DisplayState {
    bool videoStarted = false;
    SDL_Window* window = nullptr;
    // The window before an F4 switch, still shown until the next one is.
    SDL_Window* retiredWindow = nullptr;
    Device* device = nullptr;
    DeviceFactory factory;
    bool presentImmediately = false;
    LoopHost* host = nullptr; // of the last CreateDisplay, until DestroyDisplay
};

DisplayState gDisplay;

void Warn(const char* text, const char* caption = kErrorCaption) {
    ShowMessageBox(text, caption, MessageButtons::Ok, MessageIcon::Warning);
}

Result MakeDevice(const DeviceChoice& choice, const GlDeviceParams& params,
                  std::unique_ptr<Device>& out) {
    if (gDisplay.factory) {
        return gDisplay.factory(params, out);
    }
    return CreateDeviceOn(choice, params, gDisplay.presentImmediately, out);
}

bool ReadDesktopFormat(Format& format) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        return false;
    }
    format = FormatFromSdlPixelFormat(mode.format);
    return true;
}

SDL_Window* OpenWindow(const char* title, int width, int height, bool fullscreen,
                       const DeviceChoice& choice) {
    const bool vulkan = choice.api == GraphicsApi::Vulkan && choice.shown;
    Uint32 flags = (vulkan ? SDL_WINDOW_VULKAN : SDL_WINDOW_OPENGL) | SDL_WINDOW_HIDDEN;
    flags |= fullscreen ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_RESIZABLE;
    int x = SDL_WINDOWPOS_UNDEFINED;
    int y = SDL_WINDOWPOS_UNDEFINED;
    SDL_Rect display;
    if (fullscreen && SDL_GetDisplayBounds(0, &display) == 0) {
        // Where the display's picture starts, also after a mode change that
        // no window manager follows (a centred window would then sit off it).
        x = display.x;
        y = display.y;
    }
    return SDL_CreateWindow(title, x, y, width, height, flags);
}

// The switch's new window is shown: what was typed into the old one so far
// is taken into the event queue (SDL drops events of a window that is gone),
// the keyboard focus moves along, and the old window goes.
void CloseRetiredWindow() {
    if (gDisplay.retiredWindow == nullptr) {
        return;
    }
    SDL_PumpEvents();
    if (gDisplay.window != nullptr && SDL_GetKeyboardFocus() == gDisplay.retiredWindow) {
        SDL_SetWindowInputFocus(gDisplay.window);
    }
    SDL_DestroyWindow(gDisplay.retiredWindow);
    gDisplay.retiredWindow = nullptr;
}

void SaveSceneOnDisplayLoss() {
    if (gDisplay.host != nullptr) {
        gDisplay.host->SaveOnDisplayLoss();
    }
}

} // namespace

void SetPresentImmediately(bool always) {
    gDisplay.presentImmediately = always;
}

void SetDeviceFactory(DeviceFactory factory) {
    gDisplay.factory = std::move(factory);
}

bool CreateDeviceWithFallback(const DeviceChoice& choice, GlDeviceParams params,
                              std::unique_ptr<Device>& device) {
    params.softwareVertexProcessing = false;
    if (Failed(MakeDevice(choice, params, device)) || device == nullptr) {
        device.reset();
        params.softwareVertexProcessing = true;
        if (Failed(MakeDevice(choice, params, device)) || device == nullptr) {
            device.reset();
            return false;
        }
        VertexProcessingUsage = Usage::SoftwareProcessing;
    }
    Caps caps;
    device->GetDeviceCaps(caps);
    if (caps.VertexShaderMajor() == 0) {
        // Vertex shaders then run on the CPU, even if hardware processing
        // was accepted.
        device.reset();
        params.softwareVertexProcessing = true;
        if (Failed(MakeDevice(choice, params, device)) || device == nullptr) {
            device.reset();
            return false;
        }
        VertexProcessingUsage = Usage::SoftwareProcessing;
    }
    return true;
}

namespace {

bool BuildDisplay(const char* title, int width, int height, int colorBits, bool fullscreen,
                  const DeviceChoice& choice) {
    StartupSettings.fullscreen = fullscreen;
    std::optional<StartupStepScope> windowStep(std::in_place, StartupStep::WindowAndContext);

    if (!gDisplay.videoStarted) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            if (VideoDriversChosenHere()) {
                // None of the drivers that show a window found its display
                // (no $DISPLAY, or no server behind it): on either API there
                // is no window to draw in.
                Warn(kNoWindow);
            } else {
                Warn("Nemozem inicializovat DX8.1\nPravdepodobne DX8.1 nie je spravne "
                     "nainstalovany",
                     "Error");
            }
            return false;
        }
        gDisplay.videoStarted = true;
        WatchDisplayConnection(&SaveSceneOnDisplayLoss);
    }
    // The scene's reading starts once a display answered: without one the
    // program ends at once instead of waiting for pictures nobody will see.
    gDisplay.host->Prepare();

    // The windowed back buffer takes the desktop format, and the GL window
    // attributes must be known before the window exists.
    Format desktopFormat = Format::Unknown;
    if (!ReadDesktopFormat(desktopFormat)) {
        DestroyDisplay();
        Warn("Chyba pri GetAdapterDisplayMode.");
        return false;
    }
    const DisplayFormats formats = ChooseDisplayFormats(colorBits, fullscreen, desktopFormat);
    PrepareGlWindowAttributes(formats.backBuffer, formats.depth);

    if (fullscreen) {
        const ScreenSize mode = FullscreenSize(width, height);
        width = mode.width;
        height = mode.height;
    }
    gDisplay.window = OpenWindow(title, width, height, fullscreen, choice);
    if (gDisplay.window == nullptr) {
        DestroyDisplay();
        Warn(kNoWindow);
        return false;
    }
    KeepLoadedLibraries(); // the GL driver arrives with the first GL window
    windowStep.reset();

    GlDeviceParams params;
    params.window = gDisplay.window;
    params.backBufferFormat = formats.backBuffer;
    params.depthFormat = formats.depth;
    // The device draws at the size the window really has, in both modes.
    int backWidth = 0;
    int backHeight = 0;
    WindowDrawableSize(gDisplay.window, backWidth, backHeight);
    params.width = static_cast<std::uint32_t>(backWidth > 0 ? backWidth : 1);
    params.height = static_cast<std::uint32_t>(backHeight > 0 ? backHeight : 1);
    params.waitForRetrace = fullscreen && !gDisplay.presentImmediately;
    params.maxCodePath = choice.maxCodePath;

    std::unique_ptr<Device> device;
    std::optional<StartupStepScope> deviceStep(std::in_place, StartupStep::Device);
    if (!CreateDeviceWithFallback(choice, params, device)) {
        DestroyDisplay();
        Warn("Nemozem vytvorit rozhranie pre kreslenie.\r\n"
             "Pravdepodobne zariadenie nepodporuje pozadovane rozlisenie a rezim.\r\n"
             "Creat IDirect3DDevice8 fail.");
        return false;
    }
    gDisplay.device = device.release();
    SetCurrentDevice(gDisplay.device);

    if (!fullscreen) {
        // The client area's top-left corner lands at (20, 30).
        SDL_SetWindowPosition(gDisplay.window, 20, 30);
    }
    SetState(*gDisplay.device, RenderState::CullMode, CullMode::None);
    SetState(*gDisplay.device, RenderState::Lighting, false);

    deviceStep.reset();

    windowStep.emplace(StartupStep::WindowAndContext);
    SDL_ShowWindow(gDisplay.window);
    SDL_RaiseWindow(gDisplay.window);
    SetMainWindow(gDisplay.window);
    CloseRetiredWindow();
    windowStep.reset();

    const bool made = gDisplay.host->Create();
    if (!made || SceneFailed) {
        if (made) {
            gDisplay.host->Destroy();
        }
        DestroyDisplay();
        Warn("Chyba pri vytvarani sceny.");
        return false;
    }
    return true;
}

} // namespace

bool CreateDisplay(LoopHost& host, const char* title, int width, int height, int colorBits,
                   bool fullscreen, const DeviceChoice& device) {
    gDisplay.host = &host;
    StartStartupClock();
    const bool built = BuildDisplay(title, width, height, colorBits, fullscreen, device);
    StopStartupClock();
    return built;
}

void CloseDisplayWindow() {
    SetCurrentDevice(nullptr);
    delete gDisplay.device;
    gDisplay.device = nullptr;
    // SDL destroys windows with the video subsystem, so the window goes
    // before video stops.
    if (gDisplay.window != nullptr) {
        SetMainWindow(nullptr);
        SDL_DestroyWindow(gDisplay.window);
        gDisplay.window = nullptr;
    }
    if (gDisplay.retiredWindow != nullptr) {
        SDL_DestroyWindow(gDisplay.retiredWindow);
        gDisplay.retiredWindow = nullptr;
    }
}

void RetireDisplayWindow() {
    SetCurrentDevice(nullptr);
    delete gDisplay.device;
    gDisplay.device = nullptr;
    if (gDisplay.window != nullptr) {
        SetMainWindow(nullptr);
        gDisplay.retiredWindow = gDisplay.window;
        gDisplay.window = nullptr;
    }
}

void DestroyDisplay() {
    gDisplay.host = nullptr;
    CloseDisplayWindow();
    if (gDisplay.videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        gDisplay.videoStarted = false;
    }
}

void OnWindowResized(int width, int height) {
    if (gDisplay.host != nullptr && gDisplay.host->Exists()) {
        // The event counts in window units; the picture is made in pixels.
        int drawableWidth = 0;
        int drawableHeight = 0;
        if (GetDrawableSize(drawableWidth, drawableHeight)) {
            width = drawableWidth;
            height = drawableHeight;
        }
        SetProjection(width, height);
    }
}
