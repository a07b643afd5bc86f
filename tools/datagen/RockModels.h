#pragma once

#include "DataSet.h"

#include <string>
#include <vector>

namespace datagen {

// The asteroid models (phobos_t, aster1-4, toutatis_t .3DS) and their rock
// textures, all in `folder` (the textures named relative to it).
std::vector<DataFile> MakeRockModels(const std::string& folder);

} // namespace datagen
