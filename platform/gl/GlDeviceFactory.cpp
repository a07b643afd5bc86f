#include "platform/gl/GlDeviceFactory.h"

#include <epoxy/gl.h>
#include <malloc.h>

#include <cstring>

#include "platform/DeviceFront.h"
#include "platform/DeviceRules.h"
#include "platform/StartupClock.h"
#include "platform/gl/GlDevice.h"

namespace {
// Mesa's software rasterisers allocate and free a block of transformed
// vertices in every draw call. With glibc's default trimming the heap shrinks
// after each free and grows again at the next draw, so every draw pays fresh
// page faults; on llvmpipe that nearly halves the frame rate of the demo.
// Keeping freed memory in the heap removes that cost. Hardware drivers do not
// need it, so the process-wide setting is made only for those renderers.
void KeepHeapForSoftwareRenderer() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (renderer != nullptr && (std::strstr(renderer, "llvmpipe") != nullptr ||
                                std::strstr(renderer, "softpipe") != nullptr)) {
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
    }
}
} // namespace

void PrepareGlWindowAttributes(Format backBufferFormat, Format depthFormat) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const bool sixteenBit = backBufferFormat == Format::R5G6B5;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, sixteenBit ? 5 : 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, sixteenBit ? 6 : 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, sixteenBit ? 5 : 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    // The scene draws into the device's own frame targets; the window's depth
    // buffer only mirrors the requested format.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthFormat == Format::D16 ? 16 : 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

Result CreateGlDevice(const GlDeviceParams& params, std::unique_ptr<Device>& out) {
    out.reset();
    const bool colourOk = params.backBufferFormat == Format::R5G6B5 ||
                          params.backBufferFormat == Format::R8G8B8 ||
                          params.backBufferFormat == Format::X8R8G8B8;
    const bool depthOk = params.depthFormat == Format::D16 || params.depthFormat == Format::D24X8;
    if (params.window == nullptr || params.width == 0 || params.height == 0 ||
        params.width > 16384 || params.height > 16384 || !colourOk || !depthOk) {
        return kInvalidCall;
    }
    SDL_GLContext context = nullptr;
    {
        const StartupStepScope step(StartupStep::WindowAndContext);
        context = SDL_GL_CreateContext(params.window);
    }
    if (context == nullptr) {
        return kFail;
    }
    const Caps caps = NewDeviceCaps(params.maxCodePath);
    auto backend = std::make_unique<GlDevice>(params.window, context, params.width, params.height,
                                              params.backBufferFormat, params.depthFormat);
    if (!backend->Initialise()) {
        return kFail;
    }
    SDL_GL_SetSwapInterval(params.waitForRetrace ? 1 : 0); // on the context Initialise made current
    KeepHeapForSoftwareRenderer();
    out = std::make_unique<DeviceFront>(std::move(backend), caps, params.softwareVertexProcessing);
    return kOk;
}

const GlDevice* GlBackendOf(const Device* device) {
    const auto* front = dynamic_cast<const DeviceFront*>(device);
    return front != nullptr ? dynamic_cast<const GlDevice*>(&front->Backend()) : nullptr;
}
