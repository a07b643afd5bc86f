/*
 * Stages each file under a temporary name through PendingFile, then commits them one after
 * another, and takes the commits back if one fails. Errors come back as text, with an empty string
 * for success.
 */
#include "benchmark/ResultsFolder.h"

#include <ctime>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "files/FileLocations.h"
#include "files/PendingFile.h"

namespace fs = std::filesystem;

namespace {

// Staying in the target folder keeps the rename within one directory; the process id separates two
// programs writing there at once.
std::string TemporaryName(const fs::path& dir, const std::string& name) {
    return (dir / ("." + name + ".part-" + std::to_string(::getpid()))).string();
}

} // namespace

std::string WriteResultsFolder(const std::string& dir, const std::vector<FolderFile>& files) {
    const fs::path folder(dir);
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        return "cannot create " + dir + ": " + error.message();
    }
    std::vector<PendingFile> pending; // each removes its temporary unless renamed
    pending.reserve(files.size());
    std::string failure;
    for (const FolderFile& file : files) {
        PendingFile& next =
            pending.emplace_back(folder / file.name, TemporaryName(folder, file.name));
        failure = next.Write({file.content});
        if (!failure.empty()) {
            return failure;
        }
    }
    // The first file (result.json) goes last: its presence marks a whole folder.
    for (std::size_t k = 0; k < files.size(); ++k) {
        // With three files the order is 1, 2, 0.
        failure = pending[(k + 1) % files.size()].Commit();
        if (!failure.empty()) {
            // Removes the files already committed, in the same order. Errors here are ignored, so
            // the caller gets the reason the commit failed.
            for (std::size_t done = 0; done < k; ++done) {
                fs::remove(pending[(done + 1) % files.size()].Target(), error);
            }
            return failure;
        }
    }
    return "";
}

std::string ResultsDirOrDefault(const std::string& given, const char* prefix) {
    if (!given.empty()) {
        return given;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "-%Y%m%d-%H%M%S", &local);
    return OutputFilePath((prefix + std::string(stamp)).c_str());
}
