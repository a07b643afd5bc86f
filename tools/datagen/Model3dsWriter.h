#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

// One textured mesh as a 3DS file stores it: file axes (z up), one texture
// coordinate pair per vertex (v = 1 at the top of the texture), counter-clockwise
// faces seen from outside, 16-bit indices.
struct MeshModel {
    std::string objectName;
    std::string materialName;
    std::string textureFile; // relative to the model's folder
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::array<float, 2>> uvs;
    std::vector<std::array<std::uint16_t, 3>> faces;
};

// The 3DS chunk tree of one model, laid out as common exporters write it: main
// chunk with version 3, editor chunk holding the material (name, diffuse colour,
// texture map with its file name) before the object, whose triangle mesh holds
// vertices, texture coordinates, local axes and the face list with its material
// group and smoothing groups inside. Returns an empty buffer when the mesh does not
// fit the 16-bit counts.
std::vector<std::uint8_t> Encode3ds(const MeshModel& mesh);

} // namespace datagen
