#pragma once

#include "SphereMap.h"

namespace datagen {

// Mean and standard deviation of a field's values.
struct FieldStats {
    double mean = 0;
    double deviation = 0;
};
FieldStats Stats(const Field& field);

// The value below which `fraction` of the sphere's area lies (texels weighted by
// the cosine of their latitude).
double AreaQuantile(const Field& field, double fraction);

// Linear interpolation through (position, colour) stops sorted by position.
struct ColourStop {
    double at;
    Vec3 colour;
};
Vec3 Gradient(const ColourStop* stops, int count, double at);

} // namespace datagen
