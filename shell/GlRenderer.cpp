/*
 * Starts SDL video, a hidden window and an OpenGL device just long enough to read the device's
 * identity. Each step that fails writes its reason and returns nothing. ProbeWindow undoes the
 * steps on every way out once video has started, which is why it is declared only after that
 * succeeds.
 */
#include "shell/GlRenderer.h"

#include <SDL.h>

#include <memory>

#include "platform/gl/GlDeviceFactory.h"

namespace {

// The device, window and video subsystem of the probe, ended in that order.
struct ProbeWindow {
    SDL_Window* window = nullptr;
    std::unique_ptr<Device> device;

    ~ProbeWindow() {
        // Members are destroyed after this body, so without the reset the device would outlive its
        // window and video.
        device.reset();
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

} // namespace

std::optional<DeviceIdentity> ProbeGlRenderer(std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("no video driver could be started (") + SDL_GetError() + ")";
        return std::nullopt;
    }
    ProbeWindow probe;
    constexpr int kSide = 16;
    PrepareGlWindowAttributes(Format::X8R8G8B8, Format::D24X8);
    probe.window = SDL_CreateWindow("Orvanta", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                    kSide, kSide, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (probe.window == nullptr) {
        why = std::string("no OpenGL window (") + SDL_GetError() + ")";
        return std::nullopt;
    }
    GlDeviceParams params;
    params.window = probe.window;
    params.width = kSide;
    params.height = kSide;
    if (Failed(CreateGlDevice(params, probe.device)) || probe.device == nullptr) {
        const char* error = SDL_GetError();
        why = "no OpenGL 3.3 core context" +
              (error != nullptr && *error != '\0' ? std::string(" (") + error + ")" : "");
        return std::nullopt;
    }
    // The result is built before probe's destructor ends the device.
    return probe.device->Identity();
}
