/*
 * Holds the planets' data and turns a time in Earth years into orbit positions and matrices.
 * OrbitInUse converts a table row into the halved values that the other functions take. Matrices
 * are built by pre-multiplying, so the last step added is the first one applied to a vertex. The
 * orbit period is a divisor throughout and must not be zero.
 */
#include "solar/PlanetTable.h"

#include <cmath>

// Row order matters: kEarthIndex and kSaturnIndex point into it. Rows with bumpMapped false carry
// a null height map and zero strength.
const PlanetData kPlanetTable[kPlanetCount] = {
    {"Merkur", "Mercury", 15.0f, 0.24f, 0.51f, 0.1f, true, 10, 20, "data/Orvanta/mercury.jpg",
     "data/Orvanta/mercury.jpg", 0.15f},
    {"Venusa", "Venus", 25.0f, 0.615f, 1.27f, 177.0f, false, 15, 30, "data/Orvanta/venus.jpg",
     nullptr, 0.0f},
    {"Zem", "Earth", 35.0f, 1.0f, 1.34f, 23.0f, true, 20, 40, "data/Orvanta/earth_2.jpg",
     "data/Orvanta/Earthbump.JPG", 1.0f},
    {"Mars", "Mars", 45.0f, 1.88f, 0.71f, 25.0f, true, 20, 40, "data/Orvanta/mars.jpg",
     "data/Orvanta/marsbump.jpg", 0.15f},
    {"Jupiter", "Jupiter", 55.0f, 11.86f, 3.0f, 3.0f, false, 20, 40, "data/Orvanta/jupiter.jpg",
     nullptr, 0.0f},
    {"Saturn", "Saturn", 65.0f, 29.46f, 2.52f, 27.0f, false, 20, 40, "data/Orvanta/saturn.jpg",
     nullptr, 0.0f},
    {"Uran", "Uranus", 75.0f, 84.0f, 1.4f, 98.0f, false, 20, 40, "data/Orvanta/uranus.jpg", nullptr,
     0.0f},
    {"Neptun", "Neptune", 85.0f, 167.8f, 1.36f, 30.0f, false, 20, 40, "data/Orvanta/neptune.jpg",
     nullptr, 0.0f},
    {"Pluto", "Pluto", 95.0f, 248.4f, 0.32f, 120.0f, false, 20, 40, "data/Orvanta/pluto.jpg",
     nullptr, 0.0f},
};

// Earth's stored distance 35 becomes 17.5 and its radius 1.34 becomes 0.67; period and tilt pass
// through unchanged.
PlanetOrbit OrbitInUse(const PlanetData& data) {
    PlanetOrbit orbit;
    orbit.orbitDistance = data.distance * 0.5f;
    orbit.orbitPeriod = data.period;
    orbit.radius = data.radius * 0.5f;
    orbit.axialTilt = data.axialTilt;
    return orbit;
}

// Earth at time 0.25 has turned 90 degrees and stands at about (0, 0, -17.5).
Vector3 OrbitPosition(float time, const PlanetOrbit& orbit) {
    const float angle = time * 360.0f / orbit.orbitPeriod * kDegToRad;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {orbit.orbitDistance * c, 0.0f, -orbit.orbitDistance * s};
}

void PlanetMatrices(float time, const PlanetOrbit& orbit, const Matrix4& camera, Matrix4& world,
                    Vector4& lightVector) {
    Matrix4 orbitMatrix = Matrix4::MakeIdentity();
    PreRotateY(orbitMatrix, time * 360.0f / orbit.orbitPeriod);
    PreTranslate(orbitMatrix, orbit.orbitDistance, 0.0f, 0.0f);
    const Vector3 p{orbitMatrix(3, 0), orbitMatrix(3, 1), orbitMatrix(3, 2)};

    world = camera;
    PreTranslate(world, p);
    const float tilt = -orbit.axialTilt * kDegToRad;
    const float c = std::cos(tilt);
    const float s = std::sin(tilt);
    // Combines rows 0 and 1 in place. Both old values are read first, because row 1 still needs
    // the old row 0. Row 3 is untouched, so the tilt does not move the planet.
    for (int k = 0; k < 4; ++k) {
        const float r0 = world(0, k);
        const float r1 = world(1, k);
        world(0, k) = c * r0 + s * r1;
        world(1, k) = c * r1 - s * r0;
    }
    // The Sun is at the origin, so the position itself gives the direction; the orbit distance
    // must not be zero.
    const Vector3 unit = p / Length(p);
    lightVector = Vector4(unit.x, unit.y, unit.z, 1.0f);
}

Matrix4 MoonMatrix(float time, const PlanetOrbit& earth) {
    Matrix4 m = Matrix4::MakeIdentity();
    PreRotateY(m, time * 360.0f / earth.orbitPeriod);
    PreTranslate(m, earth.orbitDistance, 0.0f, 0.0f);
    // 4320 is 12 * 360, so the Moon circles Earth twelve times a year relative to the Sun-Earth
    // line. At time 0 it is 17.5 + 1.7 = 19.2 from the Sun.
    PreRotateY(m, time * 4320.0f);
    PreTranslate(m, 1.7f, 0.0f, 0.0f);
    return m;
}
