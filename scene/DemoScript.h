#pragma once

// The 135-second demo script: maps the demo clock to the planets' orbital
// time, the camera and the asteroid/explosion outputs. It keeps no state of
// its own, so any clock value gives the picture that belongs to it.

#include "math/Vector.h"
#include "solar/PlanetTable.h"
#include "ui/CameraPose.h"
#include "ui/SceneMenu.h" // kTourTime

// Outputs for the rest of the frame; reset at the start of every frame.
struct DemoOutputs {
    bool touredPlanet = false;
    int touredIndex = 0;
    bool asteroidInFlight = false;
    Vector3 asteroidPosition{0.0f, 0.0f, 50.0f};
    bool explosionActive = false;
    float explosionAge = 0.0f;
    Vector3 explosionPoint{0.0f, 0.0f, 10.0f};
};

inline constexpr float kDemoLength = 135.0f;

enum class DemoEnd { Running, Restart, Quit };

// Computes time, camera and outputs for clock c. At the end (c >= 135) nothing
// is written and the caller restarts or quits.
DemoEnd RunDemoScript(float c, const PlanetOrbit (&planets)[kPlanetCount], float& time,
                      CameraPose& camera, DemoOutputs& outputs, bool repeatDemo);

// direction = normalize(target - position), up = (0, 1, 0), right = direction x up.
void LookAt(CameraPose& camera, const Vector3& target);
