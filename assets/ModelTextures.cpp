/*
 * Gives each material the texture slot of its own index and loads its texture file, stopping at
 * the first failure.
 */
#include <new>
#include <string>

#include "assets/Model.h"

bool Model::LoadTextures(const char* modelPath) {
    if (materials_.empty()) {
        return true;
    }
    textures_.reset(new (std::nothrow) TextureHandle[materials_.size()]);
    if (!textures_) {
        return false;
    }
    // Texture names are relative to the model's directory; only '/' separates.
    const std::string path = modelPath != nullptr ? modelPath : "";
    const std::size_t slash = path.rfind('/');
    // The slash is kept: "models/a.x" gives "models/", and a path without a slash gives an empty
    // prefix.
    const std::string prefix = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    for (std::size_t i = 0; i < materials_.size(); ++i) {
        ModelMaterial& material = materials_[i];
        // A material without a file name skips the load but still gets its slot, whose handle
        // stays empty.
        if (!material.textureFileName.empty() &&
            !textures_[i].LoadFromFile((prefix + material.textureFileName).c_str(),
                                       Format::R8G8B8)) {
            return false;
        }
        material.textureSlot = static_cast<int>(i);
    }
    return true;
}
