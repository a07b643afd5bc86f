// Linked into every program of a sanitizer build (ORVANTA_SANITIZE): settings
// the runtime reads before ASAN_OPTIONS, which can still override them.
//
// intercept_tls_get_addr=0: the runtime (up to LLVM 16 and GCC 13) takes a
// thread-local block that glibc (2.25 and later) allocated 16 bytes past a
// 4 KiB boundary for one with a glibc 2.19 header, and reads the heap chunk's
// header in front of it as that block's address and size. The leak checker's
// thread then scans from that address at exit and dies on it ("Tracer caught
// signal 11", exit code 1), as rarely as the allocation lands there. Without
// the interception those blocks are ordinary heap blocks, reached through
// glibc's thread-local vector, so the leak check loses nothing.

extern "C" __attribute__((visibility("default"), used, no_sanitize("address", "undefined")))
const char*
__asan_default_options() {
    return "intercept_tls_get_addr=0";
}
