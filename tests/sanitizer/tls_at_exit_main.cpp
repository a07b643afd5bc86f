// Places the thread-local block of a loaded library 16 bytes past a 4 KiB
// boundary, where the sanitizer runtime's __tls_get_addr interception takes
// it for a glibc 2.19 block and the leak check at exit then dies scanning the
// heap chunk's header as an address range (cmake/SanitizerDefaults.cpp). The
// process must end with exit code 0 and no report; 77 when the allocator did
// not hand out the block where it was led to (the case is then not shown).
//   orvanta_tls_at_exit MODULE

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kSkipped = 77;
constexpr std::size_t kBlockSize = 48; // the module's thread-local size
constexpr std::uintptr_t kPage = 4096;
constexpr std::uintptr_t kGuessedOffset = 16; // the runtime's glibc 2.19 header size
constexpr int kMaxFillers = 100000;

// Reachable until exit, so that the leak check has nothing to report.
void* gFillers[kMaxFillers + 2];

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: orvanta_tls_at_exit MODULE\n");
        return 2;
    }
    void* module = dlopen(argv[1], RTLD_NOW);
    if (module == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    using Touch = void* (*)();
    const auto touch = reinterpret_cast<Touch>(dlsym(module, "TouchThreadLocalBlock"));
    if (touch == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    // Blocks of the same size come one after another; stop right before the
    // one at the guessed offset, which glibc's malloc for the module's block
    // then takes.
    gFillers[0] = std::malloc(kBlockSize);
    gFillers[1] = std::malloc(kBlockSize);
    const auto first = reinterpret_cast<std::uintptr_t>(gFillers[0]);
    auto last = reinterpret_cast<std::uintptr_t>(gFillers[1]);
    const std::uintptr_t stride = last - first;
    int count = 2;
    while ((last + stride) % kPage != kGuessedOffset && count < kMaxFillers + 2) {
        gFillers[count] = std::malloc(kBlockSize);
        last = reinterpret_cast<std::uintptr_t>(gFillers[count]);
        ++count;
    }
    const auto block = reinterpret_cast<std::uintptr_t>(touch());
    if (block % kPage != kGuessedOffset) {
        std::printf("the block landed at offset %zu, not %zu: nothing shown\n",
                    static_cast<std::size_t>(block % kPage),
                    static_cast<std::size_t>(kGuessedOffset));
        return kSkipped;
    }
    std::printf("the module's thread-local block is at offset %zu of its page\n",
                static_cast<std::size_t>(kGuessedOffset));
    return 0;
}
