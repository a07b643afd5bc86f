/*
 * Works out which code paths a device can run and fills one SceneAssets step by step with what the
 * scene draws from. The offered code paths must be stored in the assets before LoadShaders, which
 * loads only the shaders they need. LoadMeshes also sets the planets' orbits, whose radii size the
 * spheres and the rings. Each step stops at its first failure and leaves what it has already
 * loaded in the assets.
 */
#include "scene/SceneAssets.h"

#include "platform/StartupClock.h"
#include "scene/ScenePictures.h"
#include "ui/Overlay.h"

namespace {

constexpr const char* kVertexShaderFile = "Shaders/Orvanta/vs_dot3_diffuse.txt";
constexpr const char* kPixelShaderFile = "Shaders/Orvanta/ps11_Bump_Diffuse.txt";

} // namespace

SceneAssets::SceneAssets() = default;
SceneAssets::~SceneAssets() = default;

// The values are matched by position, so their order must follow SolarBodies. A shader that no
// offered code path needs was never loaded.
SolarBodies SceneAssets::Solar() const {
    return {planets,
            moonMesh,
            moonTexture,
            ringMesh,
            ringTexture,
            vertexShader.Handle(),
            pixelShader.Handle()};
}

CodePathsOffered OfferedCodePaths(const Caps& caps) {
    // Pixel shader 1.1 or later.
    const std::uint32_t major = caps.PixelShaderMajor();
    // The minor version counts only when the major is 1: versions 1.1 and 2.0 pass, 1.0 does not.
    const bool pixelShader = major > 1 || (major == 1 && caps.PixelShaderMinor() > 0);
    const bool dot3 = (caps.textureOpCaps & TextureOpCaps::DotProduct3) != 0 &&
                      (caps.textureCaps & TextureCaps::CubeMap) != 0;
    return {dot3, pixelShader};
}

int BestCodePath(CodePathsOffered offered) {
    return offered.pixelShader ? PerPixelShader : (offered.dot3 ? PerPixelDot3 : PerVertex);
}

bool LoadFont(SceneAssets& assets) {
    if (!CreateHelpPanel(assets.helpPanel)) {
        return false;
    }
    // The font object stays in place even when it is not ready, so the result is what counts. On
    // false, Build stops before making the camera, and RenderFrame then draws nothing.
    assets.font = std::make_unique<BitmapFont>(kFontFileName);
    return assets.font->Ready();
}

bool LoadMeshes(SceneAssets& assets) {
    PlanetRecord* planets = assets.planets;
    for (int i = 0; i < kPlanetCount; ++i) {
        planets[i].orbit = OrbitInUse(kPlanetTable[i]);
    }
    for (int i = 0; i < kPlanetCount; ++i) {
        const PlanetData& data = kPlanetTable[i];
        PlanetRecord& planet = planets[i];
        const bool built =
            data.bumpMapped
                ? planet.bumpMesh.Build(data.bands, data.segments, planet.orbit.radius)
                : planet.plainMesh.Build(data.bands, data.segments, planet.orbit.radius);
        if (!built) {
            return false;
        }
        // Tells which of the two meshes was built; the other one stays empty.
        planet.hasBumpMesh = data.bumpMapped;
    }
    const float saturn = planets[kSaturnIndex].orbit.radius;
    // The rings are sized from Saturn's radius and twice that: a radius of 3 passes 3 and 6.
    return assets.ringMesh.Build(100, saturn, 2.0f * saturn) &&
           assets.moonMesh.Build(20, 40, kMoonRadius);
}

bool LoadShaders(SceneAssets& assets) {
    const StartupStepScope step(StartupStep::Shaders);
    // Both per-pixel code paths draw with the vertex shader.
    if ((assets.offered.dot3 || assets.offered.pixelShader) &&
        !assets.vertexShader.LoadShader(kVertexShaderFile, DotThreeDeclaration)) {
        return false;
    }
    // A device without pixel shaders succeeds here without loading one.
    return !assets.offered.pixelShader || assets.pixelShader.LoadShader(kPixelShaderFile);
}

bool LoadPlanetTextures(SceneAssets& assets) {
    for (int i = 0; i < kPlanetCount; ++i) {
        const PlanetData& data = kPlanetTable[i];
        PlanetRecord& planet = assets.planets[i];
        if (!planet.texture.LoadFromFile(data.colourMap, kPictureFormat)) {
            return false;
        }
        // A planet without a height map is no failure; its normal map just stays unloaded.
        if (data.heightMap != nullptr &&
            !planet.normalMap.LoadNormalMap(data.heightMap, data.normalStrength, kPictureFormat)) {
            return false;
        }
    }
    return assets.ringTexture.LoadFromFile(kRingFile, kRingFormat) &&
           assets.moonTexture.LoadFromFile(kMoonFile, kPictureFormat);
}

bool LoadEffectTextures(SceneAssets& assets) {
    return assets.particleTexture.LoadFromFile(kParticleFile, kPictureFormat) &&
           assets.sunTexture.LoadFromFile(kSunFile, kPictureFormat);
}

// Build ends the picture read-ahead before this step, so pictures loaded before it belong in
// ScenePictureRequests and this step gets none from there.
bool LoadStarsAndAsteroids(SceneAssets& assets) {
    if (!assets.starField.Initialise(2000, 98.0f, 1.25f, 4000)) {
        return false;
    }
    const StartupStepScope step(StartupStep::Models);
    return assets.asteroidField.Build();
}
