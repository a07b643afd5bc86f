#pragma once

// One planet: orbit data, its meshes and textures, and the matrices rebuilt
// every frame. Members are destroyed in reverse order: normal map, texture,
// bump mesh, plain mesh.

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
    Matrix4 world = Matrix4::MakeIdentity();
    Vector4 lightVector;
};
