/*
 * Builds the story's timeline from the demo script's constants and the planned tour, and looks up
 * the phase for a given time. The lookup relies on the segments being in ascending order of start.
 */
#include "benchmark/StorySegments.h"

#include <algorithm>

#include "scene/DemoScript.h"
#include "solar/PlanetTable.h"

std::vector<StorySegment> StorySegments() {
    PlanetOrbit orbits[kPlanetCount];
    for (int i = 0; i < kPlanetCount; ++i) {
        orbits[i] = OrbitInUse(kPlanetTable[i]);
    }
    const auto tour = PlanTour(orbits);
    const double impact = ImpactTime(orbits);

    std::vector<StorySegment> segments;
    segments.push_back({"Opening", 0.0, kSunCircleStart});
    segments.push_back({"Circling the Sun", kSunCircleStart, kTourStart});
    for (const TourVisit& visit : tour) {
        // Each visit starts where the segment before it ends, the first one at kTourStart, so no
        // gap can open between them.
        segments.push_back(
            {kPlanetTable[visit.planet].englishName, segments.back().end, visit.end});
    }
    segments.push_back({"Rise to the asteroid", segments.back().end, kAsteroidStart});
    segments.push_back({"Asteroid flight", kAsteroidStart, impact});
    segments.push_back({"Impact and explosion", impact, kCreditsStart});
    segments.push_back({"Credits", kCreditsStart, kDemoLength});
    return segments;
}

std::size_t SegmentIndexAt(const std::vector<StorySegment>& segments, double demoTime) {
    // Finds the first segment that starts after demoTime; the one before it is the answer. A time
    // equal to a start belongs to the segment starting there, and an empty list gives 0.
    const auto after =
        std::upper_bound(segments.begin(), segments.end(), demoTime,
                         [](double t, const StorySegment& segment) { return t < segment.start; });
    return after == segments.begin() ? 0 : static_cast<std::size_t>(after - segments.begin()) - 1;
}
