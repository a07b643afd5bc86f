#pragma once

// Finds the directory that holds data/ and Shaders/: beside the executable
// (the build tree), then the installed data directory (<prefix>/share/orvanta,
// found from the executable's own <prefix>/bin, so an unpacked or relocated
// tree works too), then the working directory.

#include <filesystem>
#include <optional>
#include <vector>

// The places searched, in order, for an executable in `executableDirectory`.
std::vector<std::filesystem::path>
DataDirectoryCandidates(const std::filesystem::path& executableDirectory);

// The first candidate that holds both data/ and Shaders/.
std::optional<std::filesystem::path>
FindDataDirectory(const std::vector<std::filesystem::path>& candidates);

// The directory of the running executable; empty when it cannot be told.
std::filesystem::path ExecutableDirectory();

// Searches from the running executable and makes the result the data
// directory. When nothing is found the working directory stays in use, and
// the first loader names the file it misses.
void UseFoundDataDirectory();
