/*
 * Computes the camera pose and the demo's effects from the clock and the planet orbits, keeping no
 * state between calls, so a jump or rewind shows what playing to that moment would. RunDemoScript
 * chooses the phase: opening, circle, planet tour or asteroid approach. The tour walks its legs
 * from the beginning on each call, and PlanTour builds its timetable from the same PlanLeg, so the
 * two agree. The touredPlanet and explosionActive flags are only ever set here, not cleared, so
 * the outputs must arrive reset.
 */
#include "scene/DemoScript.h"

#include <cmath>

namespace {

constexpr Vector3 kYAxis{0.0f, 1.0f, 0.0f};

// The direction must not be parallel to the Y axis, or the cross product vanishes and leaves
// nothing to normalise for the right vector.
void SetDirection(CameraPose& camera, const Vector3& direction) {
    camera.direction = direction;
    camera.up = kYAxis;
    camera.right = Normalize(Cross(direction, kYAxis));
}

CameraPose OpeningPose() {
    CameraPose pose;
    pose.position = {6.2f, 17.0f, 47.0f};
    pose.direction = {-0.13f, -0.33f, -0.93f};
    pose.up = {-0.045f, 0.94f, -0.33f};
    pose.right = {0.99f, 0.0f, -0.13f};
    return pose;
}

void CircleTheSun(float c, CameraPose& camera) {
    // The cosine eases the turn in and out: 0 degrees at the start, -180 after 5 seconds and -360
    // after 10, with no angular speed at either end.
    const float degrees = -360.0f * (0.5f - 0.5f * std::cos((c - kSunCircleStart) * 0.1f * kPi));
    const float a = degrees * kDegToRad;
    const CameraPose start = OpeningPose();
    // Position and axes turn by the same angle from the opening pose, so a point on the Y axis
    // keeps its place in the picture.
    camera.position = TurnAboutY(start.position, a);
    camera.right = TurnAboutY(start.right, a);
    camera.up = TurnAboutY(start.up, a);
    camera.direction = TurnAboutY(start.direction, a);
}

constexpr float kQuarterTurn = 90.0f * kDegToRad;
constexpr float kTourSpeed = 8.0f;     // units per second on the legs
constexpr float kCircleSeconds = 5.0f; // one full circle around a planet
constexpr float kRiseSeconds = 4.0f;
constexpr Vector3 kTourStartPoint{52.0f, 0.0f, -6.0f};
constexpr Vector3 kAsteroidStartPoint{-0.5f, 0.0f, 50.0f};
constexpr float kAsteroidRate = 0.06666667f; // progress per second, 15 s to the Earth's centre
constexpr float kExplosionTime = 124.0f;

// One planet's leg of the tour, starting from `start`: where the camera meets
// the planet's circle, how long it flies there, and the turn it makes after a
// full circle to face the next planet (none after Mercury).
struct TourLeg {
    Vector3 planet;
    float radius = 0.0f; // of the circle flown, three planet radii
    Vector3 approach;
    float flyTime = 0.0f;
    Vector3 outward; // from the planet towards the approach point
    Vector3 next;    // the next planet's position
    float turnAngle = 0.0f;
    float turnTime = 0.0f;
};

TourLeg PlanLeg(const PlanetOrbit (&planets)[kPlanetCount], int i, const Vector3& start) {
    TourLeg leg;
    // Planets are placed at kTourTime because RunDemoScript holds the scene time there from the
    // circle onwards; a moving scene time would carry them away from the planned path.
    leg.planet = OrbitPosition(kTourTime, planets[i]);
    leg.radius = 3.0f * planets[i].radius;
    // The approach point lies at a right angle to the line from start to planet. In one horizontal
    // plane, a planet 24 units away with radius 6 has a circle of radius 18, so the leg is 30
    // units long and takes 3.75 seconds.
    leg.approach =
        leg.planet + leg.radius * Normalize(TurnAboutY(leg.planet - start, kQuarterTurn));
    leg.flyTime = Length(leg.approach - start) / kTourSpeed;
    leg.outward = Normalize(leg.approach - leg.planet);
    // The last planet has no successor, and planets[i - 1] would lie before the array. The turn
    // angle and time stay 0.
    if (i == 0) {
        return leg;
    }
    leg.next = OrbitPosition(kTourTime, planets[i - 1]);
    const float nextR = 3.0f * planets[i - 1].radius;
    const Vector3 nextApproach =
        leg.next + nextR * Normalize(TurnAboutY(leg.approach - leg.next, kQuarterTurn));
    const Vector3 w = Normalize(TurnAboutY(leg.planet - nextApproach, -kQuarterTurn));
    const Vector3& v = leg.outward;
    float theta = std::acos(Dot(w, v) / (Length(w) * Length(v)));
    // Rounding can push the quotient just past 1, where acos returns NaN. Left alone, the NaN
    // would spread into turnTime and from there into the start times of later legs.
    if (!std::isfinite(theta)) {
        theta = 0.0f;
    }
    if (Cross(v, w).y > 0.0f) {
        theta += kPi;
    }
    leg.turnAngle = theta;
    // The turn keeps the circle's pace of 72 degrees per second, so a quarter turn takes 1.25
    // seconds.
    leg.turnTime = kCircleSeconds * theta / (2.0f * kPi);
    return leg;
}

// Here s is the time left after the steps already flown. Each finished step subtracts its length,
// and the first step longer than what remains sets the camera and returns.
void Tour(float c, const PlanetOrbit (&planets)[kPlanetCount], CameraPose& camera,
          DemoOutputs& outputs) {
    float s = c - kTourStart;
    Vector3 start = kTourStartPoint;
    for (int i = kPlanetCount - 1; i >= 0; --i) {
        const TourLeg leg = PlanLeg(planets, i, start);
        const Vector3& p = leg.planet;
        const float r = leg.radius;
        if (s < leg.flyTime) {
            camera.position = start + kTourSpeed * s * Normalize(leg.approach - start);
            LookAt(camera, p);
            return;
        }
        s -= leg.flyTime;
        start = leg.approach;

        const Vector3& v = leg.outward;
        if (s < kCircleSeconds) {
            // At 72 degrees per second the 5 seconds make one full turn, ending at the approach
            // point where the following step begins.
            camera.position = p + r * TurnAboutY(v, -72.0f * s * kDegToRad);
            LookAt(camera, p);
            outputs.touredPlanet = true;
            outputs.touredIndex = i;
            return;
        }
        s -= kCircleSeconds;

        // The camera moves to a fixed point and waits there. AsteroidApproach opens with the same
        // position and direction, so the change of phase does not show.
        if (i == 0) {
            const Vector3 top{0.0f, 0.0f, 50.0f};
            if (s < kRiseSeconds) {
                const float f = s / kRiseSeconds;
                camera.position = (1.0f - f) * start + f * top;
            } else {
                camera.position = top;
            }
            SetDirection(camera, {0.0f, 0.0f, -1.0f});
            return;
        }

        const float theta = leg.turnAngle;
        if (s < leg.turnTime) {
            // A turnTime of 0 never gets here, because s is not below it, so the division is safe
            // from zero.
            const float f = s / leg.turnTime;
            camera.position = p + r * TurnAboutY(v, -f * theta);
            outputs.touredPlanet = true;
            outputs.touredIndex = i;
            // The camera faces the planet until a quarter turn remains, then swings towards the
            // next one. With 45 degrees left, k is 1 - 0.5 = 0.5, halfway between the two views.
            const float remaining = (1.0f - f) * theta;
            if (remaining >= kQuarterTurn) {
                LookAt(camera, p);
            } else {
                const Vector3 towardP = Normalize(p - camera.position);
                const Vector3 towardNext = Normalize(leg.next - camera.position);
                const float k = 1.0f - remaining * (2.0f / kPi);
                SetDirection(camera, Normalize(TurnToward(towardP, towardNext, k)));
            }
            return;
        }
        s -= leg.turnTime;
    }
}

void AsteroidApproach(float c, const PlanetOrbit (&planets)[kPlanetCount], CameraPose& camera,
                      DemoOutputs& outputs) {
    const Vector3 earth = OrbitPosition(kTourTime, planets[kEarthIndex]);
    const float earthRadius = planets[kEarthIndex].radius;
    const Vector3 q0 = kAsteroidStartPoint;
    const Vector3 behind{0.0f, 0.0f, 0.5f};
    // Progress is 0 at the asteroid's start point and 1 at the Earth's centre; 3 seconds in, it is
    // about 0.2. It is not clamped, so q runs on past the centre.
    const float p = (c - kAsteroidStart) * kAsteroidRate;
    const Vector3 q = p * earth + (1.0f - p) * q0;

    bool lookAtAsteroid = true;
    if (c >= kCreditsStart) {
        // Starts at 0.97, where the last branch below parks the camera, and creeps on by 0.005 per
        // second.
        const float p2 = 0.97f + (c - kCreditsStart) * 0.2f * 0.025f;
        camera.position = p2 * earth + (1.0f - p2) * q0 + behind;
    } else if (p < 0.1f) {
        camera.position = {0.0f, 0.0f, 50.0f};
        SetDirection(camera, {0.0f, 0.0f, -1.0f});
        lookAtAsteroid = false;
    } else if (p < 0.2f) {
        // Blends from the waiting point to just behind the asteroid: at p = 0.15, g is 0.5,
        // halfway between them.
        const float g = (p - 0.1f) * 10.0f;
        camera.position = g * (q + behind) + Vector3{0.0f, 0.0f, (1.0f - g) * 50.0f};
    } else if (p < 0.3f) {
        camera.position = q + behind;
    } else if (p < 0.97f) {
        // Over the 0.67 of progress in this branch the angle runs to -360 degrees, so the circle
        // begins and ends directly behind the asteroid, matching the branches on either side.
        const float b = (p - 0.3f) * -537.3134f * kDegToRad;
        camera.position = q + Vector3{0.5f * std::sin(b), 0.0f, 0.5f * std::cos(b)};
    } else {
        camera.position = 0.97f * earth + 0.03f * q0 + behind;
    }
    if (lookAtAsteroid) {
        LookAt(camera, q);
    }

    // The time test keeps the explosion active even after q has left the sphere on the far side.
    if (Length(q - earth) < earthRadius || c > kExplosionTime) {
        double t1 = 0.0;
        double t2 = 0.0;
        RaySphere(q0, earth - q0, earth, earthRadius, t1, t2);
        // The path crosses the sphere on its way in and out; the smaller parameter is the entry.
        // The point does not depend on the clock, so the explosion stays in place.
        const float nearer = static_cast<float>(t1 < t2 ? t1 : t2);
        outputs.explosionActive = true;
        outputs.explosionPoint = q0 + nearer * (earth - q0);
        // Age counts from kExplosionTime, so it is negative if the asteroid enters the sphere
        // earlier.
        outputs.explosionAge = c - kExplosionTime;
        outputs.asteroidInFlight = false;
    } else {
        outputs.asteroidInFlight = true;
        outputs.asteroidPosition = q;
    }
}

} // namespace

// Reads camera.position, so the position must be set first and must differ from the target.
void LookAt(CameraPose& camera, const Vector3& target) {
    SetDirection(camera, Normalize(target - camera.position));
}

// A clock value on a boundary belongs to the later phase, and a negative one to the opening. At
// the end of the demo time, camera and outputs are left untouched.
DemoEnd RunDemoScript(float c, const PlanetOrbit (&planets)[kPlanetCount], float& time,
                      CameraPose& camera, DemoOutputs& outputs, bool repeatDemo) {
    if (c >= kDemoLength) {
        return repeatDemo ? DemoEnd::Restart : DemoEnd::Quit;
    }
    if (c < kSunCircleStart) {
        time = 4.0f + 0.2128f * c;
        camera = OpeningPose();
        return DemoEnd::Running;
    }
    time = kTourTime;
    if (c < kTourStart) {
        CircleTheSun(c, camera);
    } else if (c < kAsteroidStart) {
        Tour(c, planets, camera, outputs);
    } else {
        AsteroidApproach(c, planets, camera, outputs);
    }
    return DemoEnd::Running;
}

std::array<TourVisit, kPlanetCount> PlanTour(const PlanetOrbit (&planets)[kPlanetCount]) {
    std::array<TourVisit, kPlanetCount> visits{};
    float t = kTourStart;
    Vector3 start = kTourStartPoint;
    for (int i = kPlanetCount - 1; i >= 0; --i) {
        const TourLeg leg = PlanLeg(planets, i, start);
        // Entries are in flight order: the first is planet kPlanetCount - 1 and the last is planet
        // 0, whose end equals its turnStart.
        TourVisit& visit = visits[static_cast<std::size_t>(kPlanetCount - 1 - i)];
        visit.planet = i;
        visit.flyStart = t;
        visit.circleStart = t + leg.flyTime;
        visit.turnStart = visit.circleStart + kCircleSeconds;
        visit.end = visit.turnStart + leg.turnTime;
        t = visit.end;
        start = leg.approach;
    }
    return visits;
}

float ImpactTime(const PlanetOrbit (&planets)[kPlanetCount]) {
    // The asteroid moves in a straight line from its start point to the
    // Earth's centre and explodes on entering the Earth's sphere, or at the
    // explosion time, whichever comes first.
    const Vector3 earth = OrbitPosition(kTourTime, planets[kEarthIndex]);
    // The share of the path covered when one radius remains: a path of 60 units and a radius of 3
    // give 0.95, reached about 14.25 seconds after the start.
    const float entry = 1.0f - planets[kEarthIndex].radius / Length(earth - kAsteroidStartPoint);
    const float t = kAsteroidStart + entry / kAsteroidRate;
    return t < kExplosionTime ? t : kExplosionTime;
}
