#pragma once

// Writes a results folder whole or not at all: every file goes to a temporary
// name first and is renamed once all are written, the first file last (a
// folder with result.json in it is whole).

#include <string>
#include <utility>
#include <vector>

struct FolderFile {
    std::string name;
    std::string content;
};

// Creates `dir` (and its parents) when missing. Returns "" on success, or the
// reason it failed (nothing of this call is left behind then).
std::string WriteResultsFolder(const std::string& dir, const std::vector<FolderFile>& files);

// The folder the user gave, or "<prefix>-YYYYMMDD-HHMMSS" (the local time
// now) in the output folder.
std::string ResultsDirOrDefault(const std::string& given, const char* prefix = "orvanta-results");
