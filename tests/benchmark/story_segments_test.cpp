/*
 * Pins the named time segments of the demo's story to the script that plays it. One test walks the
 * list from StorySegments for names, order and seamless joins, then plans the planet tour again
 * with PlanTour and compares times, so a script change that the segments do not follow fails here.
 * The other looks up times through SegmentIndexAt, on the joins and beyond both ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "benchmark/StorySegments.h"
#include "scene/DemoScript.h"

namespace {

TEST(StorySegments, CoverTheStoryInTheScriptsOrder) {
    const std::vector<StorySegment> segments = StorySegments();
    const std::vector<std::string> names{"Opening",         "Circling the Sun",
                                         "Pluto",           "Neptune",
                                         "Uranus",          "Saturn",
                                         "Jupiter",         "Mars",
                                         "Earth",           "Venus",
                                         "Mercury",         "Rise to the asteroid",
                                         "Asteroid flight", "Impact and explosion",
                                         "Credits"};
    ASSERT_EQ(segments.size(), names.size());
    EXPECT_EQ(segments.front().start, 0.0);
    EXPECT_EQ(segments.back().end, 135.0);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(segments[i].name, names[i]);
        EXPECT_LT(segments[i].start, segments[i].end);
        if (i > 0) {
            EXPECT_EQ(segments[i].start, segments[i - 1].end); // no gap, no overlap
        }
    }

    // The script's own phase times.
    PlanetOrbit orbits[kPlanetCount];
    for (int i = 0; i < kPlanetCount; ++i) {
        orbits[i] = OrbitInUse(kPlanetTable[i]);
    }
    const auto tour = PlanTour(orbits);
    for (std::size_t k = 0; k < tour.size(); ++k) {
        // Two segments come before the tour, so stop k is segment 2 + k: stop 0 is Pluto at index
        // 2. The cast compares both sides at float precision.
        EXPECT_FLOAT_EQ(static_cast<float>(segments[2 + k].start), tour[k].flyStart);
        EXPECT_FLOAT_EQ(static_cast<float>(segments[2 + k].end), tour[k].end);
    }
    EXPECT_EQ(segments[1].start, 5.0);
    EXPECT_EQ(segments[2].start, 15.0);
    EXPECT_EQ(segments[12].start, 109.0);
    EXPECT_FLOAT_EQ(static_cast<float>(segments[13].start), ImpactTime(orbits));
    EXPECT_EQ(segments[14].start, 130.0);
}

TEST(StorySegments, SegmentAtTime) {
    const std::vector<StorySegment> segments = StorySegments();
    struct Case {
        double time;
        std::size_t index;
    };
    // A join belongs to the segment it opens: 4.999 is still in 0, 5.0 is in 1. Times before 0
    // give the first segment, and 135 or later the last.
    const Case cases[] = {{-3.0, 0},   {0.0, 0},      {4.999, 0},  {5.0, 1},    {15.0, 2},
                          {109.0, 12}, {129.999, 13}, {130.0, 14}, {135.0, 14}, {140.0, 14}};
    for (const Case& c : cases) {
        EXPECT_EQ(SegmentIndexAt(segments, c.time), c.index) << c.time;
    }
}

} // namespace
