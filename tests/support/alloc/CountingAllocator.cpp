// Replaces the global allocation functions of the test program that compiles
// this file. Other threads (the GL driver's, the audio callback) are not
// counted: what a test measures is the work of the thread that draws.

// GCC sees our free() beside its own operator new and warns wrongly.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

#include "CountingAllocator.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// Running total for this thread; it is never reset, so counters work with differences.
thread_local long tAllocations = 0;
// Number of live counters on this thread; allocations are counted while it is above zero, which
// lets counters nest.
thread_local int tCounters = 0;

// Returns null on failure, leaving it to the callers to throw or pass the null on. The count goes
// up before the attempt, so failed requests are included.
void* Allocate(std::size_t size, std::size_t alignment = 0) noexcept {
    if (tCounters > 0) {
        ++tAllocations;
    }
    if (alignment > alignof(std::max_align_t)) {
        // aligned_alloc wants a size that is a multiple of the alignment: 40 bytes at 32 become
        // (40 + 31) / 32 * 32 = 64.
        return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    }
    // malloc(0) may return null, which would look like a failure, so an empty request takes 1
    // byte.
    return std::malloc(size == 0 ? 1 : size);
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment = 0) {
    if (void* p = Allocate(size, alignment)) {
        return p;
    }
    throw std::bad_alloc();
}

} // namespace

// Must be destroyed on the thread that created it, as both counts are per thread. An outer counter
// also includes what an inner one sees.
AllocationCounter::AllocationCounter() : start_(tAllocations) {
    ++tCounters;
}
AllocationCounter::~AllocationCounter() {
    --tCounters;
}
long AllocationCounter::Count() const {
    return tAllocations - start_;
}

void* operator new(std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return AllocateOrThrow(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return AllocateOrThrow(size, static_cast<std::size_t>(a));
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(a));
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
// Memory from aligned_alloc is also released with free, so the aligned forms match the plain ones.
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
