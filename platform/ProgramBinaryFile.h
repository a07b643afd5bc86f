#pragma once

// One linked program as the binary cache keeps it on disk: the driver it was
// made by, the sources of its two stages and the driver's binary with its
// format. The reader refuses a file that is cut short, too long, damaged
// (a checksum covers the binary) or not of this kind; the writer writes a
// temporary file and renames it into place only once it is complete.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct ProgramBinaryFile {
    std::string driver; // vendor, renderer and version, one per line
    std::string vertexSource;
    std::string fragmentSource;
    std::uint32_t format = 0;
    std::vector<char> binary;
};

bool ReadProgramBinaryFile(const std::filesystem::path& path, ProgramBinaryFile& file);
// False when the file could not be written whole (the old one, if any, stays).
bool WriteProgramBinaryFile(const std::filesystem::path& path, const ProgramBinaryFile& file);
