/*
 * Finds the path to open when a name's case differs from the one on disk. A path that exists is
 * returned at once; otherwise it is rebuilt from its root, one component at a time, and a
 * directory is listed only where the exact spelling is missing.
 */
#include "image/FileName.h"

#include <strings.h>

#include <filesystem>
#include <system_error>

#include "files/FileLocations.h"

namespace fs = std::filesystem;

std::string ResolveFileName(const char* name) {
    const std::string full = DataFilePath(name);
    const char* path = full.c_str();
    std::error_code error;
    if (fs::exists(path, error)) {
        return full;
    }
    const fs::path given(path);
    fs::path resolved = given.root_path();
    for (const fs::path& part : given.relative_path()) {
        fs::path candidate = resolved / part;
        if (fs::exists(candidate, error)) {
            resolved = std::move(candidate);
            continue;
        }
        // A relative path starts with nothing resolved, and an empty path cannot be listed.
        const fs::path directory = resolved.empty() ? fs::path(".") : resolved;
        fs::directory_iterator entry(directory, error);
        bool found = false;
        for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
            const std::string name = entry->path().filename().string();
            if (strcasecmp(name.c_str(), part.string().c_str()) == 0) {
                resolved /= name;
                found = true;
                break;
            }
        }
        // One unmatched component or unreadable directory ends the search with the unresolved
        // path.
        if (!found) {
            return full;
        }
    }
    return resolved.string();
}
