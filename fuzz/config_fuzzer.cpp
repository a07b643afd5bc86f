// The start-up file: the line splitter at any buffer size, and the whole
// file as the program reads it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "shell/Globals.h"
#include "shell/StartupFile.h"

namespace {

// Reads the caller's bytes in place as a stdio file, so they must outlive the stream. The
// const_cast only meets fmemopen's signature, as mode "rb" does not write. The file member is null
// when the open fails.
struct Stream {
    explicit Stream(const std::uint8_t* data, std::size_t size)
        : file(fmemopen(const_cast<std::uint8_t*>(data), size, "rb")) {}
    ~Stream() {
        if (file != nullptr) {
            std::fclose(file);
        }
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    std::FILE* file;
};

// The first byte picks the buffer size (2 to 129 bytes).
void SplitLines(const std::uint8_t* data, std::size_t size) {
    // A first byte of 200 gives 2 + 72 = 74.
    const int capacity = 2 + data[0] % 128;
    Stream stream(data + 1, size - 1);
    if (stream.file == nullptr) {
        return;
    }
    std::vector<char> line(capacity), key(capacity), value(capacity);
    while (ReadConfigLine(line.data(), stream.file, key.data(), value.data(), capacity)) {
        // strnlen stops at capacity, so an unterminated line fails the check instead of being read
        // past its buffer.
        const std::size_t lineLength = strnlen(line.data(), capacity);
        FUZZ_CHECK(lineLength < static_cast<std::size_t>(capacity));
        FUZZ_CHECK(std::strlen(key.data()) + std::strlen(value.data()) <= lineLength);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // SplitLines needs one byte for the buffer size and at least one more for its stream.
    if (size < 2) {
        return 0;
    }
    SplitLines(data, size);

    // The settings are global and outlive one input; without this reset, values from the previous
    // input could carry over.
    StartupSettings = StartupSettingsRecord{};
    Stream stream(data, size);
    if (stream.file != nullptr) {
        ReadStartupSettings(stream.file);
        FUZZ_CHECK(StartupSettings.width != 0 && StartupSettings.height != 0 &&
                   StartupSettings.colorBits != 0);
    }
    return 0;
}
