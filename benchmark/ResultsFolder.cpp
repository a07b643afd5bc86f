#include "benchmark/ResultsFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string TemporaryName(const fs::path& dir, const std::string& name) {
    return (dir / ("." + name + ".part-" + std::to_string(::getpid()))).string();
}

bool WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    return static_cast<bool>(out);
}

} // namespace

std::string WriteResultsFolder(const std::string& dir, const std::vector<FolderFile>& files) {
    const fs::path folder(dir);
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        return "cannot create " + dir + ": " + error.message();
    }
    std::vector<std::string> temporary;
    std::string failure;
    for (const FolderFile& file : files) {
        temporary.push_back(TemporaryName(folder, file.name));
        if (!WriteFile(temporary.back(), file.content)) {
            failure = "cannot write " + (folder / file.name).string() + ": " + std::strerror(errno);
            break;
        }
    }
    // The first file (result.json) goes last: its presence marks a whole folder.
    std::vector<std::string> renamed;
    for (std::size_t k = 0; failure.empty() && k < files.size(); ++k) {
        const std::size_t i = (k + 1) % files.size();
        const std::string target = (folder / files[i].name).string();
        if (std::rename(temporary[i].c_str(), target.c_str()) != 0) {
            failure = "cannot write " + target + ": " + std::strerror(errno);
        } else {
            renamed.push_back(target);
        }
    }
    if (!failure.empty()) {
        for (const std::string& path : temporary) {
            std::remove(path.c_str());
        }
        for (const std::string& path : renamed) {
            std::remove(path.c_str());
        }
    }
    return failure;
}

std::string DefaultResultsDir(const char* prefix) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "-%Y%m%d-%H%M%S", &local);
    return prefix + std::string(stamp);
}
