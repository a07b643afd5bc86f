#pragma once

// The fixed table of the nine planets, Mercury first, and the orbital motion
// that turns the scene's "time" (Earth years) into positions and matrices.

#include "math/Matrix.h"
#include "math/Vector.h"

inline constexpr int kPlanetCount = 9;
inline constexpr int kEarthIndex = 2;
inline constexpr int kSaturnIndex = 5;

struct PlanetData {
    const char* slovakName;
    const char* englishName;
    float distance; // as stored; halved when the scene is built
    float period;   // Earth years
    float radius;   // as stored; halved when the scene is built
    float axialTilt;
    bool bumpMapped;
    int bands;
    int segments;
    const char* colourMap;
    const char* heightMap; // null when the planet has no normal map
    float normalStrength;
};

extern const PlanetData kPlanetTable[kPlanetCount];

// The orbit data in use (distances and radii halved).
struct PlanetOrbit {
    float orbitDistance = 0.0f;
    float orbitPeriod = 1.0f;
    float radius = 0.0f;
    float axialTilt = 0.0f;
};

PlanetOrbit OrbitInUse(const PlanetData& data);

// (d cos a, 0, -d sin a) with a = time * 360 / period degrees.
Vector3 OrbitPosition(float time, const PlanetOrbit& orbit);

// World matrix RotationZ(-tilt) * Translation(p) * camera and the unit vector
// from the Sun toward the planet (w = 1).
void PlanetMatrices(float time, const PlanetOrbit& orbit, const Matrix4& camera, Matrix4& world,
                    Vector4& lightVector);

// Translation(1.7, 0, 0) * RotationY(time * 4320) * Translation(d_E, 0, 0) * RotationY(theta_E):
// the Moon's matrix before the camera.
Matrix4 MoonMatrix(float time, const PlanetOrbit& earth);

inline constexpr float kMoonRadius = 0.3f;
