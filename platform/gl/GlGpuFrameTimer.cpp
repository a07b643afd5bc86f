/*
 * Measures the GPU time of frames with elapsed-time queries, of which GL lets only one run at a
 * time. BeginFrame starts a query in a free ring slot, EndFrame closes it from EndBeforeSwap or,
 * if no swap did so, from FrameEnd, and Collect turns finished queries into milliseconds. The
 * timing_ flag keeps glBeginQuery and glEndQuery paired across these calls.
 */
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
    // The cast compiles only inside a GlDevice member, because GlContextOwner is a private base.
    auto timer = std::make_unique<GlGpuFrameTimer>(static_cast<GlContextOwner&>(*this));
    frameTimer_ = timer.get();
    return timer;
}

GlGpuFrameTimer::GlGpuFrameTimer(GlContextOwner& context) : context_(context) {
    context_.MakeCurrent();
    glGenQueries(static_cast<GLsizei>(queries_.size()), queries_.data());
}

GlGpuFrameTimer::~GlGpuFrameTimer() {
    context_.ForgetFrameTimer(this);
    context_.MakeCurrent();
    // GL puts off deleting a query that is still active, so a running one is ended first.
    if (timing_) {
        glEndQuery(GL_TIME_ELAPSED);
    }
    glDeleteQueries(static_cast<GLsizei>(queries_.size()), queries_.data());
}

// With no free slot the frame goes untimed rather than waiting; timing_ is then false, so later
// steps skip glEndQuery, an error when no query runs.
void GlGpuFrameTimer::BeginFrame() noexcept {
    const std::optional<std::size_t> slot = ring_.FreeSlot();
    timing_ = slot.has_value();
    if (timing_) {
        glBeginQuery(GL_TIME_ELAPSED, queries_[*slot]);
    }
}

void GlGpuFrameTimer::Start() noexcept {
    context_.MakeCurrent();
    if (timing_) {
        glEndQuery(GL_TIME_ELAPSED);
    }
    ring_.Start();
    BeginFrame();
}

std::size_t GlGpuFrameTimer::Collect(std::span<GpuFrameTime, kGpuTimerSlots> ready,
                                     bool wait) noexcept {
    return ring_.Collect(ready, wait, [this](std::size_t slot, bool waiting, double& ms) {
        if (!waiting) {
            GLint available = 0;
            glGetQueryObjectiv(queries_[slot], GL_QUERY_RESULT_AVAILABLE, &available);
            if (available == 0) {
                return false;
            }
        }
        // When `waiting` is set, the read below blocks until the GPU has the result. 32 bits of
        // nanoseconds would wrap after about 4.3 s; 16,600,000 ns becomes 16.6 ms.
        GLuint64 nanoseconds = 0;
        glGetQueryObjectui64v(queries_[slot], GL_QUERY_RESULT, &nanoseconds);
        ms = static_cast<double>(nanoseconds) / 1.0e6;
        return true;
    });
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
    ring_.NextFrame();
    const std::size_t count = Collect(ready, false);
    BeginFrame();
    return count;
}

void GlGpuFrameTimer::EndFrame() noexcept {
    glEndQuery(GL_TIME_ELAPSED);
    ring_.Ended();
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
        // Ended in GL only, without ring_.Ended(), unlike EndFrame.
        glEndQuery(GL_TIME_ELAPSED);
        timing_ = false;
    }
    return Collect(ready, true);
}
