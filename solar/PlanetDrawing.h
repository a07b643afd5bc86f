#pragma once

// Draws the planets, the Moon and Saturn's rings with the sunlight, choosing
// the lighting code path of the frame for the bump-mapped planets.

#include <cstdint>

#include "platform/Device.h"
#include "platform/FrameContext.h"
#include "solar/PlanetRecord.h"

enum CodePath : int { PerVertex = 1, PerPixelDot3 = 2, PerPixelShader = 3 };

inline constexpr ColorValue kSunlightColour{0.75f, 0.75f, 0.75f, 1.0f};
inline constexpr ColorValue kAmbientColour{0.25f, 0.25f, 0.25f, 1.0f};
// trunc(0.25 * 255) = 63 per channel.
inline constexpr std::uint32_t kPlanetAmbient = 0xFF3F3F3F;

// The bodies as loaded; nothing here changes while drawing.
struct SolarBodies {
    const PlanetRecord* planets; // kPlanetCount records
    const SphereMesh& moonMesh;
    const TextureHandle& moonTexture;
    const RingMesh& ringMesh;
    const TextureHandle& ringTexture;
    std::uint32_t vertexShader;
    std::uint32_t pixelShader;
};

// What the solar drawing reads and writes in one frame.
struct SolarFrame {
    float time;   // the planets' orbital time in years
    Light& light; // the scene's light 0 record; type, diffuse and direction change
    PlanetPlacement placements[kPlanetCount];
};

// Places every planet for the frame, then draws the planets without bump
// maps, the Moon and the bump-mapped planets.
void DrawPlanets(const FrameContext& frame, const SolarBodies& bodies, SolarFrame& solar);
// The bump-mapped planets at their placements, by the frame's code path.
void DrawBumpPlanets(const FrameContext& frame, const SolarBodies& bodies, SolarFrame& solar);
// Saturn's rings, blended and unculled; leaves CULLMODE at NONE and WORLD at the camera.
void DrawSaturnRings(const FrameContext& frame, const SolarBodies& bodies, const SolarFrame& solar);
