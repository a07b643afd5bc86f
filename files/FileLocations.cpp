#include "files/FileLocations.h"

#include <cstdlib>

namespace {

std::filesystem::path gDataDirectory;
std::filesystem::path gOutputDirectory;

std::string Inside(const std::filesystem::path& directory, const char* name) {
    if (directory.empty() || name == nullptr || name[0] == '/') {
        return name != nullptr ? name : "";
    }
    return (directory / name).string();
}

} // namespace

void SetDataDirectory(const std::filesystem::path& directory) {
    // Absolute, so a name already resolved is left as it is.
    gDataDirectory = directory.empty() ? directory : std::filesystem::absolute(directory);
}

std::string DataFilePath(const char* name) {
    return Inside(gDataDirectory, name);
}

void SetOutputDirectory(const std::filesystem::path& directory) {
    gOutputDirectory = directory;
}

const std::filesystem::path& OutputDirectory() {
    return gOutputDirectory;
}

std::string OutputFilePath(const char* name) {
    return Inside(gOutputDirectory, name);
}

std::filesystem::path UserCacheDirectory() {
    // Relative values are not valid here: they would depend on the working
    // directory the program happens to start in.
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache != nullptr && cache[0] == '/') {
        return std::filesystem::path(cache) / "orvanta";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return std::filesystem::path(home) / ".cache" / "orvanta";
    }
    return {};
}
