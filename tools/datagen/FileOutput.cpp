#include "DataSet.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace datagen {

bool WriteDataFiles(const std::string& root, const std::vector<DataFile>& files,
                    std::string& error) {
    namespace fs = std::filesystem;
    for (const DataFile& f : files) {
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
        fs::path temp = target;
        temp += ".part";
        std::FILE* out = std::fopen(temp.c_str(), "wb");
        if (out == nullptr) {
            error = "cannot write " + temp.string();
            return false;
        }
        bool ok = std::fwrite(f.bytes.data(), 1, f.bytes.size(), out) == f.bytes.size();
        ok = (std::fclose(out) == 0) && ok;
        if (!ok) {
            fs::remove(temp, ec);
            error = "cannot write " + temp.string();
            return false;
        }
        fs::rename(temp, target, ec);
        if (ec) {
            fs::remove(temp, ec);
            error = "cannot rename into " + target.string();
            return false;
        }
    }
    return true;
}

} // namespace datagen
