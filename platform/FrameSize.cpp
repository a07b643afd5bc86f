/*
 * Takes the new size only when both sides are positive, so the unsigned casts cannot wrap.
 */
#include "platform/FrameSize.h"

FrameSize FrameSizeAtBegin(int drawableWidth, int drawableHeight, FrameSize current) {
    if (drawableWidth <= 0 || drawableHeight <= 0) {
        return current;
    }
    return {static_cast<std::uint32_t>(drawableWidth), static_cast<std::uint32_t>(drawableHeight)};
}
