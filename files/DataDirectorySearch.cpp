/*
 * Builds an ordered list of possible directories, takes the first that passes the test and hands
 * it to SetDataDirectory; file system errors count as a miss and do not throw.
 */
#include "files/DataDirectorySearch.h"

#include "files/FileLocations.h"

#include <system_error>

namespace fs = std::filesystem;

std::vector<fs::path> DataDirectoryCandidates(const fs::path& executableDirectory) {
    std::vector<fs::path> candidates;
    if (!executableDirectory.empty()) {
        candidates.push_back(executableDirectory);
        // Normalising works on the text alone, so this directory need not exist.
        candidates.push_back(
            (executableDirectory / ORVANTA_INSTALLED_DATA_FROM_BIN).lexically_normal());
    }
    std::error_code ec;
    const fs::path current = fs::current_path(ec);
    candidates.push_back(ec ? fs::path(".") : current);
    return candidates;
}

std::optional<fs::path> FindDataDirectory(const std::vector<fs::path>& candidates) {
    for (const fs::path& candidate : candidates) {
        std::error_code ec;
        if (fs::is_directory(candidate / "data", ec) &&
            fs::is_directory(candidate / "Shaders", ec)) {
            return candidate;
        }
    }
    return std::nullopt;
}

fs::path ExecutableDirectory() {
    std::error_code ec;
    // On Linux this link names the running program. If it cannot be read, the empty result makes
    // DataDirectoryCandidates skip both places derived from it.
    const fs::path executable = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : executable.parent_path();
}

void UseFoundDataDirectory() {
    if (const std::optional<fs::path> found =
            FindDataDirectory(DataDirectoryCandidates(ExecutableDirectory()))) {
        SetDataDirectory(*found);
    }
}
