/*
 * Checks a file's type and size before reading it into the caller's buffer in one go.
 */
#include "sound/SoundFileRead.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "image/FileName.h"

namespace {
constexpr std::uintmax_t kMaxSoundFileBytes = 64u * 1024u * 1024u;
} // namespace

bool ReadSoundFile(const char* name, std::vector<std::uint8_t>& bytes) {
    if (name == nullptr) {
        return false;
    }
    const std::string fileName = ResolveFileName(name);
    std::error_code ec;
    // Given an error code, the check returns false for a missing path instead of throwing.
    if (!std::filesystem::is_regular_file(fileName, ec)) {
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(fileName, ec);
    if (ec || size == 0 || size > kMaxSoundFileBytes) {
        return false;
    }
    std::ifstream in(fileName, std::ios::binary);
    // A failed read still leaves the buffer resized, so callers must go by the result.
    bytes.resize(static_cast<std::size_t>(size));
    return static_cast<bool>(
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())));
}
