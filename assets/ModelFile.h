#pragma once

// The 3DS chunk reader: reads a whole file into materials and objects (in the
// file's axes) and says how it went; it shows nothing. The assets layer turns
// the result into messages (see AssetMessages.h).

#include <cstdint>
#include <span>
#include <vector>

#include "assets/Model.h"

enum class ModelReadStatus {
    Ok,
    NotFound,    // the file cannot be opened
    Unreadable,  // opened, but not read to its end
    NotA3ds,     // no main chunk at the start
    Damaged,     // a chunk runs past its parent or the file; nothing is kept
    OutOfMemory, // a list could not be allocated
};

struct ModelReadResult {
    ModelReadStatus status = ModelReadStatus::Ok;
    bool newerVersion = false; // the file says version 4 or later
};

ModelReadResult Read3dsChunks(std::span<const std::uint8_t> bytes,
                              std::vector<ModelMaterial>& materials,
                              std::vector<ModelObject>& objects);
ModelReadResult Read3dsFile(const char* path, std::vector<ModelMaterial>& materials,
                            std::vector<ModelObject>& objects);
