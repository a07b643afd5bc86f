#include "FrameWriter.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "scene/Screenshot.h"

namespace {

// The whole file or none: a failed write removes what it began.
bool WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) {
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}

} // namespace

bool WritePng(const std::string& path, const CapturedFrame& frame) {
    return WriteWholeFile(path, EncodePng(frame));
}

bool WriteBmp(const std::string& path, const CapturedFrame& frame) {
    return WriteWholeFile(
        path, EncodeScreenshotBmp(frame.bgra.data(), frame.pitch, frame.width, frame.height));
}
