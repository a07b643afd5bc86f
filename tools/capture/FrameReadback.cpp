/*
 * Picks the readback class by API: PixelReadback for OpenGL, VulkanReadback for any other value.
 */
#include "FrameReadback.h"

#include "PixelReadback.h"
#include "VulkanReadback.h"

std::unique_ptr<FrameReadback> MakeFrameReadback(GraphicsApi api) {
    if (api == GraphicsApi::OpenGl) {
        return std::make_unique<PixelReadback>();
    }
    return std::make_unique<VulkanReadback>();
}
