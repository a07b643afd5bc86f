#pragma once

// Reads a sound file whole, found by the data files' name rule (FileName.h): a regular file of 1
// byte to 64 MiB (far above any music or sound effect, so a wrong path such as a disk image or a
// device file is not read whole). False otherwise or when reading fails.

#include <cstdint>
#include <vector>

bool ReadSoundFile(const char* fileName, std::vector<std::uint8_t>& bytes);
