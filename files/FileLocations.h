#pragma once

// Where the programs read their data (data/, Shaders/) and write their
// results. Both start as the working directory, so "data/font.bmp" opens
// there until a data directory is chosen.

#include <filesystem>
#include <string>

// The directory that holds data/ and Shaders/; empty = the working directory.
void SetDataDirectory(const std::filesystem::path& directory);

// A relative data file name ("data/font.bmp") inside the data directory;
// absolute names are returned unchanged.
std::string DataFilePath(const char* name);

// The directory results (logs, screenshots) go to; empty = the working
// directory.
void SetOutputDirectory(const std::filesystem::path& directory);
const std::filesystem::path& OutputDirectory();

// A result file name ("avg_fps.txt") inside the output directory.
std::string OutputFilePath(const char* name);

// The directory for this user's rebuildable caches: $XDG_CACHE_HOME/orvanta,
// or ~/.cache/orvanta when XDG_CACHE_HOME is unset, empty or relative. Empty
// when neither variable gives an absolute directory (no cache is kept). The
// directory may not exist yet.
std::filesystem::path UserCacheDirectory();
