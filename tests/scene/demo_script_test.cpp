/*
 * Samples the demo script at chosen clock values and compares camera, model time and phase flags
 * with known moments of the show. Every sample starts from a fresh frame and unchanged orbits, so
 * the tests may ask for clock values in any order. The tour is checked twice: by scanning the
 * script for phase changes, and by comparing the planned times with what the script does just
 * before and after them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "scene/DemoScript.h"

namespace {

struct Script {
    PlanetOrbit planets[kPlanetCount];
    Script() {
        for (int i = 0; i < kPlanetCount; ++i) {
            planets[i] = OrbitInUse(kPlanetTable[i]);
        }
    }
    struct Frame {
        DemoEnd end;
        float time = -1.0f;
        CameraPose camera;
        DemoOutputs outputs;
    };
    // The script hands back its results through the frame's fields, and the return value tells
    // whether the demo runs on, quits or restarts.
    Frame At(float c, bool repeat = false) const {
        Frame f;
        f.end = RunDemoScript(c, planets, f.time, f.camera, f.outputs, repeat);
        return f;
    }
};

// The tolerance holds for each component, not for the distance; 0 demands exact equality.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(DemoScript, CameraAtKeyMoments) {
    const Script script;
    struct Case {
        float clock;
        Vector3 position;
        Vector3 direction;
        float time;
    };
    // Model time starts at 4 and gains 0.2128 per second: 4.532 at 2.5 s. It has come to rest at
    // 5.064, which is five seconds' worth, by 10 s and is the same at 109 s.
    const Case cases[] = {
        {0.0f, {6.2f, 17, 47}, {-0.13f, -0.33f, -0.93f}, 4.0f},
        {2.5f, {6.2f, 17, 47}, {-0.13f, -0.33f, -0.93f}, 4.0f + 0.2128f * 2.5f},
        {10.0f, {-6.2f, 17, -47}, {0.13f, -0.33f, 0.93f}, 5.064f},
        {109.0f, {0, 0, 50}, {0, 0, -1}, 5.064f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        const auto f = script.At(c.clock);
        EXPECT_EQ(f.end, DemoEnd::Running);
        ExpectNear(f.camera.position, c.position, 1e-3f);
        ExpectNear(f.camera.direction, c.direction, 1e-3f);
        EXPECT_NEAR(f.time, c.time, 1e-5f);
    }
}

TEST(DemoScript, TourStartsAtPlutoAndCirclesIt) {
    const Script script;
    // The planets stand still at kTourTime during the tour, so one position serves for both
    // samples.
    const Vector3 pluto = OrbitPosition(kTourTime, script.planets[8]);
    const auto start = script.At(15.0f);
    ExpectNear(start.camera.position, {52, 0, -6}, 1e-4f);
    ExpectNear(start.camera.direction, Normalize(pluto - Vector3{52, 0, -6}), 1e-4f);
    // The flight towards a planet does not count as touring it; the flag comes with the circle.
    EXPECT_FALSE(start.outputs.touredPlanet);

    const auto circling = script.At(20.0f);
    EXPECT_TRUE(circling.outputs.touredPlanet);
    EXPECT_EQ(circling.outputs.touredIndex, 8);
    EXPECT_NEAR(Length(circling.camera.position - pluto), 3.0f * script.planets[8].radius, 1e-4f);
}

// Scans the tour and finds when each planet's fly leg and circle begin.
TEST(DemoScript, TourPhasesBeginOnSchedule) {
    const Script script;
    struct Phase {
        int planet;
        float fly;
        float circle;
    };
    const Phase expected[] = {
        {8, 15.00f, 15.61f}, {7, 21.16f, 21.94f}, {6, 27.35f, 28.60f},
        {5, 36.18f, 39.23f}, {4, 47.54f, 52.55f}, {3, 61.37f, 65.48f},
        {2, 74.49f, 78.97f}, {1, 87.89f, 89.66f}, {0, 99.03f, 100.06f},
    };
    // The first flight is entered by hand, because the scan sees a flight begin only where a
    // circle or turn ends.
    std::vector<float> flyStarts{15.0f};
    std::vector<float> circleStarts;
    bool wasToured = false;
    // 94000 steps of a millisecond cover 15 s to 109 s.
    for (int step = 0; step <= 94000; ++step) {
        // Computed from the step number, so rounding errors do not add up over the scan.
        const float c = 15.0f + step * 0.001f;
        const bool toured = script.At(c).outputs.touredPlanet;
        if (toured && !wasToured) {
            circleStarts.push_back(c);
        } else if (!toured && wasToured) {
            flyStarts.push_back(c);
        }
        wasToured = toured;
    }
    // The last "fly" start is Mercury's final rise.
    ASSERT_EQ(circleStarts.size(), 9u);
    // The entry made by hand plus one for the end of each of the nine visits.
    ASSERT_EQ(flyStarts.size(), 10u);
    for (std::size_t k = 0; k < 9; ++k) {
        SCOPED_TRACE(expected[k].planet);
        EXPECT_NEAR(flyStarts[k], expected[k].fly, 0.01f);
        EXPECT_NEAR(circleStarts[k], expected[k].circle, 0.01f);
    }
    // Mercury's circle begins at 100.06 and lasts 5 s, with no turn after it.
    EXPECT_NEAR(flyStarts[9], 105.06f, 0.01f);
}

// The planned tour and impact (the benchmark's segments) are where the script
// itself changes phase.
TEST(DemoScript, PlannedTourAndImpactMatchTheScript) {
    const Script script;
    const auto tour = PlanTour(script.planets);
    // Samples are taken 2 ms to either side of a planned time, since rounding could put the exact
    // moment in either phase.
    constexpr float kJustOff = 0.002f;
    float previousEnd = 15.0f;
    for (const TourVisit& visit : tour) {
        SCOPED_TRACE(visit.planet);
        // Each visit must start where the one before ended, the first at 15 s, so the plan has no
        // gaps or overlaps.
        EXPECT_FLOAT_EQ(visit.flyStart, previousEnd);
        previousEnd = visit.end;
        EXPECT_FALSE(script.At(visit.circleStart - kJustOff).outputs.touredPlanet);
        const DemoOutputs circling = script.At(visit.circleStart + kJustOff).outputs;
        EXPECT_TRUE(circling.touredPlanet);
        EXPECT_EQ(circling.touredIndex, visit.planet);
        EXPECT_NEAR(visit.turnStart - visit.circleStart, 5.0f, 1e-4f);
        const DemoOutputs last = script.At(visit.end - kJustOff).outputs;
        EXPECT_TRUE(last.touredPlanet); // turning, or for Mercury still circling
        EXPECT_EQ(last.touredIndex, visit.planet);
        EXPECT_FALSE(script.At(visit.end + kJustOff).outputs.touredPlanet);
    }
    EXPECT_EQ(tour.front().planet, 8);
    EXPECT_EQ(tour.back().planet, 0);
    EXPECT_FLOAT_EQ(tour.back().end, tour.back().turnStart); // Mercury: no turn, the rise

    const float impact = ImpactTime(script.planets);
    EXPECT_NEAR(impact, 123.83f, 0.01f);
    EXPECT_TRUE(script.At(impact - kJustOff).outputs.asteroidInFlight);
    EXPECT_TRUE(script.At(impact + kJustOff).outputs.explosionActive);
}

TEST(DemoScript, AsteroidImpactAndExplosion) {
    const Script script;
    const auto flight = script.At(109.0f);
    EXPECT_TRUE(flight.outputs.asteroidInFlight);
    // Half a unit beside the camera, which is at {0, 0, 50} at this moment.
    ExpectNear(flight.outputs.asteroidPosition, {-0.5f, 0, 50}, 1e-4f);

    const auto impact = script.At(124.0f);
    EXPECT_FALSE(impact.outputs.asteroidInFlight);
    EXPECT_TRUE(impact.outputs.explosionActive);
    // The age counts from 124 s and not from the impact at about 123.83 s. In between the
    // explosion is already active with a negative age, as the sample at 123.9 s shows.
    EXPECT_NEAR(impact.outputs.explosionAge, 0.0f, 1e-6f);
    ExpectNear(impact.outputs.explosionPoint, {15.916f, 0, -6.206f}, 2e-3f);
    ExpectNear(impact.camera.position, {15.606f, 0, -4.644f}, 2e-3f);

    const auto early = script.At(123.9f);
    EXPECT_TRUE(early.outputs.explosionActive);
    EXPECT_LT(early.outputs.explosionAge, 0.0f);
    EXPECT_TRUE(script.At(123.7f).outputs.asteroidInFlight);

    // At 119 s the camera circles the asteroid at half a unit.
    const auto circling = script.At(119.0f);
    EXPECT_NEAR(Length(circling.camera.position - circling.outputs.asteroidPosition), 0.5f, 1e-3f);
}

TEST(DemoScript, ClockBelowZeroAndTheEnd) {
    const Script script;
    const auto rewound = script.At(-1.0f);
    // Model time is not held at its starting value of 4 when the clock is rewound below zero.
    EXPECT_LT(rewound.time, 4.0f);
    // The end includes 135 s itself; the repeat flag turns quitting into a restart.
    EXPECT_EQ(script.At(135.0f).end, DemoEnd::Quit);
    EXPECT_EQ(script.At(135.0f, true).end, DemoEnd::Restart);
    // The end leaves the camera alone.
    Script::Frame f;
    f.camera.position = {1, 2, 3};
    // Called directly, because At() would start from a new camera and could not show that this one
    // is left as it was.
    RunDemoScript(140.0f, script.planets, f.time, f.camera, f.outputs, false);
    ExpectNear(f.camera.position, {1, 2, 3}, 0.0f);
}

} // namespace
