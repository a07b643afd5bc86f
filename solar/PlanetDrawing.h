#pragma once

// Draws the planets, the Moon and Saturn's rings with the sunlight, choosing
// the lighting code path for the bump-mapped planets.

#include <cstdint>

#include "platform/Device.h"
#include "solar/Frustum.h"
#include "solar/PlanetRecord.h"

enum CodePath : int { PerVertex = 1, PerPixelDot3 = 2, PerPixelShader = 3 };

inline constexpr ColorValue kSunlightColour{0.75f, 0.75f, 0.75f, 1.0f};
inline constexpr ColorValue kAmbientColour{0.25f, 0.25f, 0.25f, 1.0f};
// trunc(0.25 * 255) = 63 per channel.
inline constexpr std::uint32_t kPlanetAmbient = 0xFF3F3F3F;

struct SolarDrawing {
    PlanetRecord* planets; // kPlanetCount records
    const SphereMesh& moonMesh;
    const TextureHandle& moonTexture;
    const RingMesh& ringMesh;
    const TextureHandle& ringTexture;
    Frustum& frustum;
    Light& light; // the scene's light 0 record; type, diffuse and direction change
    int codePath;
    std::uint32_t vertexShader;
    std::uint32_t pixelShader;
    float time; // the planets' orbital time in years
};

// Planets without bump maps, the Moon, then Mercury, Earth and Mars by the
// code path. Reads the camera from WORLD and the projection first.
void DrawPlanets(SolarDrawing& solar);
// Saturn's rings, blended and unculled; leaves CULLMODE at NONE and WORLD at the camera.
void DrawSaturnRings(SolarDrawing& solar, const Matrix4& camera);
