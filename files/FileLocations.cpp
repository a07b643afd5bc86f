#include "files/FileLocations.h"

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
