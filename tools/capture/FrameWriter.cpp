/*
 * Encodes the captured frame in memory first, so an empty encoding returns false before any file
 * is touched.
 */
#include "FrameWriter.h"

#include <cstdint>
#include <vector>

#include "files/PendingFile.h"

bool WritePng(const std::string& path, const CapturedFrame& frame) {
    // The whole file or none.
    const std::vector<std::uint8_t> bytes = EncodePng(frame);
    return !bytes.empty() && WriteWholeFile(path, BytesOf(bytes.data(), bytes.size())).empty();
}
