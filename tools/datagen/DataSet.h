#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace datagen {

// One generated file: its path relative to the run directory and its bytes.
struct DataFile {
    std::string path;
    std::vector<std::uint8_t> bytes;
};

// A named piece of generation work producing one or more files.
struct DataJob {
    std::string name;
    std::function<std::vector<DataFile>()> run;
};

// The icon desktops show for the program (not read by the program itself).
inline constexpr const char* kIconPath = "icons/orvanta.png";
inline constexpr int kIconSize = 256;

// Every job of the data set, in a fixed order.
std::vector<DataJob> AllDataJobs();

// Writes each file below root (folders created as needed). Each file is written
// to a temporary name and renamed into place, so no partial file is ever left at
// the real path. False with a message on the first failure.
bool WriteDataFiles(const std::string& root, const std::vector<DataFile>& files,
                    std::string& error);

} // namespace datagen
