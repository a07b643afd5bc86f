#include "FrameReadback.h"

#include "DeviceReadback.h"
#include "PixelReadback.h"

std::unique_ptr<FrameReadback> MakeFrameReadback(GraphicsApi api) {
    if (api == GraphicsApi::OpenGl) {
        return std::make_unique<PixelReadback>();
    }
    return std::make_unique<DeviceReadback>();
}
