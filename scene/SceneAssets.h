#pragma once

// What the scene loads while it is built and only reads afterwards: the
// planets' meshes and textures, the Moon, Saturn's rings, the effect pictures
// and buffers, the shaders, the font and the help panel. Each Load step
// returns false on failure, after the loader has shown its own message; the
// scene's construction stops at the first false.

#include <memory>

#include "assets/TextureHandle.h"
#include "effects/AsteroidField.h"
#include "effects/StarField.h"
#include "solar/PlanetDrawing.h"
#include "solar/PlanetRecord.h"
#include "solar/ShaderHandles.h"
#include "ui/BitmapFont.h"
#include "ui/SceneMenu.h"

struct SceneAssets {
    SceneAssets();
    ~SceneAssets();
    SceneAssets(const SceneAssets&) = delete;
    SceneAssets& operator=(const SceneAssets&) = delete;

    // The bodies as the solar drawing takes them.
    SolarBodies Solar() const;

    CodePathsOffered offered;
    PlanetRecord planets[kPlanetCount];
    TextureHandle particleTexture;
    TextureHandle sunTexture;
    StarField starField;
    AsteroidField asteroidField;
    RingMesh ringMesh;
    TextureHandle ringTexture;
    SphereMesh moonMesh;
    TextureHandle moonTexture;
    VertexShaderHandle vertexShader;
    PixelShaderHandle pixelShader;
    // Loaded like the rest; drawing text changes only its colour and number
    // scratch.
    std::unique_ptr<BitmapFont> font;
    std::unique_ptr<VertexBuffer> helpPanel;
};

// The code paths the device can run besides per-vertex lighting.
CodePathsOffered OfferedCodePaths(const Caps& caps);
// The best code path offered.
int BestCodePath(CodePathsOffered offered);

bool LoadFont(SceneAssets& assets);
// Every planet's mesh, then the rings and the Moon.
bool LoadMeshes(SceneAssets& assets);
bool LoadShaders(SceneAssets& assets);
// The planets' colour and normal maps, the rings' and the Moon's pictures.
bool LoadPlanetTextures(SceneAssets& assets);
bool LoadEffectTextures(SceneAssets& assets);
bool LoadStarsAndAsteroids(SceneAssets& assets);
