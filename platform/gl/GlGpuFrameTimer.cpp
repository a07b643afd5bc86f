#include "platform/gl/GlGpuFrameTimer.h"

#include <epoxy/gl.h>

#include "platform/gl/GlDevice.h"
#include "platform/gl/GlDeviceLink.h"

std::unique_ptr<GpuFrameTimer> GlDevice::MakeGpuFrameTimer() {
    MakeCurrent();
    if (epoxy_gl_version() < 33 && !epoxy_has_gl_extension("GL_ARB_timer_query")) {
        return nullptr;
    }
    // A driver may have the query but count nothing with it.
    GLint bits = 0;
    glGetQueryiv(GL_TIME_ELAPSED, GL_QUERY_COUNTER_BITS, &bits);
    if (glGetError() != GL_NO_ERROR || bits == 0) {
        return nullptr;
    }
    auto timer = std::make_unique<GlGpuFrameTimer>(static_cast<GlContextOwner&>(*this));
    frameTimer_ = timer.get();
    return timer;
}

GlGpuFrameTimer::GlGpuFrameTimer(GlContextOwner& context) : context_(context) {
    context_.MakeCurrent();
    for (Slot& slot : slots_) {
        glGenQueries(1, &slot.query);
    }
}

GlGpuFrameTimer::~GlGpuFrameTimer() {
    context_.ForgetFrameTimer(this);
    context_.MakeCurrent();
    if (timing_) {
        glEndQuery(GL_TIME_ELAPSED);
    }
    for (Slot& slot : slots_) {
        glDeleteQueries(1, &slot.query);
    }
}

void GlGpuFrameTimer::BeginFrame() noexcept {
    // The slot still out: timing this frame would mean waiting for it.
    timing_ = !slots_[next_].out;
    if (timing_) {
        glBeginQuery(GL_TIME_ELAPSED, slots_[next_].query);
    }
}

void GlGpuFrameTimer::Start() noexcept {
    context_.MakeCurrent();
    for (Slot& slot : slots_) {
        slot.out = false;
    }
    frame_ = 0;
    next_ = 0;
    if (timing_) {
        glEndQuery(GL_TIME_ELAPSED);
    }
    BeginFrame();
}

std::size_t GlGpuFrameTimer::Collect(std::span<GpuFrameTime, kGpuTimerSlots> ready,
                                     bool wait) noexcept {
    std::size_t count = 0;
    // Oldest first: the slot the next frame takes, then on round the ring.
    for (std::size_t i = 0; i < kGpuTimerSlots; ++i) {
        Slot& slot = slots_[(next_ + i) % kGpuTimerSlots];
        if (!slot.out) {
            continue;
        }
        if (!wait) {
            if (slot.frame + kGpuReadLag > frame_) {
                break;
            }
            GLint available = 0;
            glGetQueryObjectiv(slot.query, GL_QUERY_RESULT_AVAILABLE, &available);
            if (available == 0) {
                break;
            }
        }
        GLuint64 nanoseconds = 0;
        glGetQueryObjectui64v(slot.query, GL_QUERY_RESULT, &nanoseconds);
        ready[count++] = {slot.frame, static_cast<double>(nanoseconds) / 1.0e6};
        slot.out = false;
    }
    return count;
}

std::size_t GlGpuFrameTimer::FrameEnd(std::span<GpuFrameTime, kGpuTimerSlots> ready) noexcept {
    context_.MakeCurrent();
    if (timing_) {
        // No swap ended it: sent now, the end follows the frame's own work;
        // left for the next frame's flush it would wait behind the processor's
        // next frame.
        EndFrame();
        glFlush();
    }
    ++frame_;
    const std::size_t count = Collect(ready, false);
    BeginFrame();
    return count;
}

void GlGpuFrameTimer::EndFrame() noexcept {
    glEndQuery(GL_TIME_ELAPSED);
    slots_[next_] = {slots_[next_].query, frame_, true};
    next_ = (next_ + 1) % kGpuTimerSlots;
    timing_ = false;
}

void GlGpuFrameTimer::EndBeforeSwap() noexcept {
    if (timing_) {
        EndFrame();
    }
}

std::size_t GlGpuFrameTimer::Finish(std::span<GpuFrameTime, kGpuTimerSlots> ready) {
    context_.MakeCurrent();
    if (timing_) {
        glEndQuery(GL_TIME_ELAPSED);
        timing_ = false;
    }
    return Collect(ready, true);
}
