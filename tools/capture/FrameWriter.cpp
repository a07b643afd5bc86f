#include "FrameWriter.h"

#include <cstdint>
#include <vector>

#include "files/PendingFile.h"
#include "scene/Screenshot.h"

namespace {

// The whole file or none.
bool WriteFrameFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    return !bytes.empty() && WriteWholeFile(path, BytesOf(bytes.data(), bytes.size())).empty();
}

} // namespace

bool WritePng(const std::string& path, const CapturedFrame& frame) {
    return WriteFrameFile(path, EncodePng(frame));
}

bool WriteBmp(const std::string& path, const CapturedFrame& frame) {
    return WriteFrameFile(
        path, EncodeScreenshotBmp(frame.bgra.data(), frame.pitch, frame.width, frame.height));
}
