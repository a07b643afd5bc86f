/*
 * Writes generated files in list order and stops at the first failure, leaving those already
 * written on disk.
 */
#include "DataSet.h"

#include <filesystem>
#include <system_error>

#include "files/PendingFile.h"

namespace datagen {

bool WriteDataFiles(const std::string& root, const std::vector<DataFile>& files,
                    std::string& error) {
    namespace fs = std::filesystem;
    for (const DataFile& f : files) {
        // Empty output counts as a failed generation and is caught before its folder is created.
        if (f.bytes.empty()) {
            error = "nothing was generated for " + f.path;
            return false;
        }
        fs::path target = fs::path(root) / f.path;
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        if (ec) {
            error = "cannot create folder " + target.parent_path().string() + ": " + ec.message();
            return false;
        }
        // An empty message means success, so each good write also clears older text in error.
        error = WriteWholeFile(target, BytesOf(f.bytes.data(), f.bytes.size()));
        if (!error.empty()) {
            return false;
        }
    }
    return true;
}

} // namespace datagen
