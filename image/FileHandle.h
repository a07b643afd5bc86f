#pragma once

// Owner of a C stdio stream; closes it on every path.

#include <cstdint>
#include <cstdio>
#include <memory>

#include "image/FileName.h"

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens by the file-name rule of FileName.h.
inline FileHandle OpenForReading(const char* fileName) {
    return FileHandle(fileName != nullptr ? std::fopen(ResolveFileName(fileName).c_str(), "rb")
                                          : nullptr);
}

// Bytes from the current position to the end of the stream, or -1.
inline std::int64_t RemainingBytes(std::FILE* file) {
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) {
        return -1;
    }
    const long end = std::ftell(file);
    if (end < 0 || std::fseek(file, here, SEEK_SET) != 0) {
        return -1;
    }
    return static_cast<std::int64_t>(end) - here;
}

inline bool ReadExactly(std::FILE* file, void* buffer, std::size_t size) {
    return std::fread(buffer, 1, size, file) == size;
}

inline std::uint16_t ReadLe16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t ReadLe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
