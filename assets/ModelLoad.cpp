/*
 * Fills a model from a path or from memory, with read failures reported as message boxes on the
 * way.
 */
#include "assets/AssetMessages.h"
#include "assets/Model.h"
#include "assets/ModelFile.h"

bool Model::ReadFile(const char* path) {
    return ReportModelRead(Read3dsFile(path, materials_, objects_), path);
}

bool Model::ReadFromMemory(const std::uint8_t* data, std::size_t size, const char* name) {
    // Null data gives an empty span whatever the size, which the reader refuses.
    const std::span<const std::uint8_t> bytes(data, data != nullptr ? size : 0);
    return ReportModelRead(Read3dsChunks(bytes, materials_, objects_), name);
}

bool Model::Load(const char* path) {
    if (path == nullptr || !ReadFile(path)) {
        return false;
    }
    // The file's z axis is the program's y axis.
    for (ModelObject& object : objects_) {
        for (int i = 0; i < object.vertexCount; ++i) {
            Vector3& v = object.vertices[i];
            // A rotation, not a mirroring, so face winding is kept: (1, 2, 3) becomes (1, 3, -2).
            v = Vector3(v.x, v.z, -v.y);
        }
    }
    if (!LoadTextures(path)) {
        return false;
    }
    ComputeNormals();
    return true;
}
