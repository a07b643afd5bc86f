// A loaded library with thread-local data of its own: glibc gives each thread
// its block of it on first use, from malloc.

namespace {
thread_local char tBlock[48];
} // namespace

extern "C" void* TouchThreadLocalBlock() {
    tBlock[0] = 1;
    return tBlock;
}
