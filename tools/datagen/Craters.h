#pragma once

#include "Rng.h"
#include "SphereMap.h"
#include "Vec3.h"

#include <vector>

namespace datagen {

// An impact crater on a unit sphere.
struct Crater {
    Vec3 centre;     // unit vector
    double radius;   // angular radius of the rim, radians
    double depth;    // bowl floor below the surroundings
    double rim;      // rim height above the surroundings
    double peak = 0; // central peak height (large craters)
    double rays = 0; // brightness of the ejecta rays (young craters), 0 = none
};

// Crater shape at t = distance from the centre / rim radius: bowl, raised rim,
// ejecta blanket falling off to nothing at t = 2.2.
double CraterHeight(const Crater& c, double t);

// `count` craters at uniformly random places with radii from a power law between
// minRadius and maxRadius (many small, few large); a crater of maxRadius is
// depthPerRadius * maxRadius deep, smaller ones relatively deeper.
// Sorted largest first, so later (smaller) craters are stamped over earlier ones.
std::vector<Crater> RandomCraters(Rng& rng, int count, double minRadius, double maxRadius,
                                  double depthPerRadius);

// Uniformly random unit vector.
Vec3 RandomDirection(Rng& rng);

// Stamps each crater into the height field in order: inside a crater the older
// relief is mostly erased and replaced by the crater's bowl.
void StampCraters(Field& height, const std::vector<Crater>& craters);

// Adds the bright ejecta rays of craters with rays > 0 to a brightness field.
void StampRays(Field& albedo, const std::vector<Crater>& craters, std::uint64_t seed);

// Calls fn(x, y, t) for every texel within `reach` rim radii of the crater.
template <class Fn>
void ForEachTexelNear(int width, int height, const Crater& c, double reach, Fn fn);

} // namespace datagen

#include "CratersImpl.h"
