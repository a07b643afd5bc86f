#pragma once

// One planet as loaded: orbit data, its meshes and textures. Members are
// destroyed in reverse order: normal map, texture, bump mesh, plain mesh.

#include "assets/TextureHandle.h"
#include "math/Matrix.h"
#include "solar/PlanetTable.h"
#include "solar/SphereMesh.h"

struct PlanetRecord {
    SphereMesh plainMesh;
    BumpSphereMesh bumpMesh;
    bool hasBumpMesh = false;
    PlanetOrbit orbit;
    TextureHandle texture;
    TextureHandle normalMap;
};

// Where a planet is in one frame: its matrix to the camera and the sunlight's
// direction of travel, in world coordinates (w = 1).
struct PlanetPlacement {
    Matrix4 world = Matrix4::MakeIdentity();
    Vector4 lightVector;
};
