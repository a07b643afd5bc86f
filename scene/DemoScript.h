#pragma once

// The 135-second demo script: maps the demo clock to the planets' orbital
// time, the camera and the asteroid/explosion outputs. It keeps no state of
// its own, so any clock value gives the picture that belongs to it.

#include <array>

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

// Where the script's phases begin, in demo seconds.
inline constexpr float kSunCircleStart = 5.0f;
inline constexpr float kTourStart = 15.0f;
inline constexpr float kAsteroidStart = 109.0f;
inline constexpr float kCreditsStart = 130.0f;

// One planet's part of the tour: fly to it, circle it, turn towards the next
// planet (Mercury, the last, has no turn: the rise to the asteroid follows).
struct TourVisit {
    int planet = 0; // planet-table index
    float flyStart = 0.0f;
    float circleStart = 0.0f;
    float turnStart = 0.0f;
    float end = 0.0f;
};

// The tour's visits in the order flown, Pluto first, computed the way the
// script flies them.
std::array<TourVisit, kPlanetCount> PlanTour(const PlanetOrbit (&planets)[kPlanetCount]);

// Demo time at which the asteroid reaches the Earth and the explosion begins.
float ImpactTime(const PlanetOrbit (&planets)[kPlanetCount]);

enum class DemoEnd { Running, Restart, Quit };

// Computes time, camera and outputs for clock c. At the end (c >= 135) nothing
// is written and the caller restarts or quits.
DemoEnd RunDemoScript(float c, const PlanetOrbit (&planets)[kPlanetCount], float& time,
                      CameraPose& camera, DemoOutputs& outputs, bool repeatDemo);

// direction = normalize(target - position), up = (0, 1, 0), right = direction x up.
void LookAt(CameraPose& camera, const Vector3& target);
