// Smooth vertex normals: each vertex takes the mean of the (unnormalised)
// normals of the faces that use it, normalised. One pass over the faces adds
// each face's normal to its distinct corners in face order, which gives the
// same sums, in the same order of addition, as scanning every face for every
// vertex, in time proportional to the faces.

#include <new>

#include "assets/Model.h"

namespace {

bool ComputeObjectNormals(ModelObject& object) {
    const int vertexCount = object.vertexCount;
    std::unique_ptr<Vector3[]> normals(new (std::nothrow)
                                           Vector3[vertexCount > 0 ? vertexCount : 1]);
    std::unique_ptr<int[]> faceUses(new (std::nothrow) int[vertexCount > 0 ? vertexCount : 1]());
    if (!normals || !faceUses) {
        return false;
    }
    const std::uint16_t* face = object.faces.get();
    for (int f = 0; f < object.faceCount; ++f, face += 3) {
        const int a = face[0];
        const int b = face[1];
        const int c = face[2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) {
            continue; // the reader refuses such files; nothing is read out of range
        }
        const Vector3& va = object.vertices[a];
        const Vector3 n = Cross(object.vertices[b] - va, object.vertices[c] - va);
        // A face that repeats a vertex counts once for it.
        normals[a] += n;
        ++faceUses[a];
        if (b != a) {
            normals[b] += n;
            ++faceUses[b];
        }
        if (c != a && c != b) {
            normals[c] += n;
            ++faceUses[c];
        }
    }
    for (int i = 0; i < vertexCount; ++i) {
        if (faceUses[i] > 0) {
            normals[i] = normals[i] * (1.0f / static_cast<float>(faceUses[i]));
            NormalizeOrZero(normals[i]);
        }
    }
    object.normals = std::move(normals);
    return true;
}

} // namespace

void Model::ComputeNormals() {
    for (ModelObject& object : objects_) {
        if (!ComputeObjectNormals(object)) {
            return; // out of memory: the remaining objects get no normals
        }
    }
}
