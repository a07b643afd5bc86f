// A frame drawn through the OpenGL device allocates nothing on the heap once
// the programs and vertex arrays exist. Global operator new is replaced here
// to count allocations while a frame runs.

// This file replaces the global allocation functions to count calls; GCC
// then sees our free() beside its own operator new and warns wrongly.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/SyntheticFrame.h"
#include "tests/support/GlDeviceFixture.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void* Allocate(std::size_t size, std::size_t alignment = 0) {
    if (g_counting.load(std::memory_order_relaxed)) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
    void* p = alignment > alignof(std::max_align_t)
                  ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                  : std::malloc(size == 0 ? 1 : size);
    return p;
}
} // namespace

void* operator new(std::size_t size) {
    if (void* p = Allocate(size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
    if (void* p = Allocate(size, static_cast<std::size_t>(a))) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return operator new(size, a);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

using GlFrameAllocations = GlDeviceFixture;

TEST_F(GlFrameAllocations, NoHeapAllocationPerFrameAfterWarmUp) {
    synthetic::DeviceFrame frame;
    ASSERT_TRUE(frame.Build(D()));
    std::uint32_t n = 0;
    for (int warm = 0; warm < 2; ++warm) {
        frame.Draw(D(), n++);
        D().Present();
    }
    g_allocations = 0;
    g_counting = true;
    int draws = 0;
    for (int i = 0; i < 3; ++i) {
        draws += frame.Draw(D(), n++);
        D().Present();
    }
    g_counting = false;
    EXPECT_GT(draws, 300);
    EXPECT_EQ(g_allocations.load(), 0);
}

TEST_F(GlFrameAllocations, CounterSeesAllocations) {
    // The counter works: a new state combination links a program, which allocates.
    g_allocations = 0;
    g_counting = true;
    Begin();
    SetStage(D(), 0, TextureStageState::ColorOp, TextureOp::Add);
    Draw(std::vector<synthetic::ParticleVertex>(3), Fvf::ColoredTexturedVertex,
         PrimitiveType::TriangleList);
    g_counting = false;
    EXPECT_GT(g_allocations.load(), 0);
}

} // namespace
