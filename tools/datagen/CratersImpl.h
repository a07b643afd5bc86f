/*
 * Visits the texels of a latitude-longitude map that lie in a spherical cap: rows and columns
 * bound the cap, then a chord length test decides. The callback's distance is a ratio of chords,
 * exactly 1 on the rim.
 */
#pragma once

// Template part of Craters.h.

#include <algorithm>
#include <cmath>

namespace datagen {

template <class Fn>
void ForEachTexelNear(int width, int height, const Crater& c, double reach, Fn fn) {
    const double extent = std::min(kPiD, c.radius * reach);
    const double lat0 = std::asin(std::clamp(c.centre.y, -1.0, 1.0));
    const double lon0 = std::atan2(-c.centre.x, -c.centre.z);
    const double chordRim = 2.0 * std::sin(c.radius / 2.0);
    const double maxChord = 2.0 * std::sin(extent / 2.0);

    int y0 = int(std::floor((0.5 - (lat0 + extent) / kPiD) * height)) - 1;
    int y1 = int(std::ceil((0.5 - (lat0 - extent) / kPiD) * height)) + 1;
    y0 = std::max(y0, 0);
    y1 = std::min(y1, height - 1);

    // A cap reaching a pole spans every longitude, so the asin bound, which divides by cos(lat0),
    // serves only caps clear of both poles.
    bool fullRows = std::fabs(lat0) + extent >= kPiD / 2 - 1e-3;
    double dlon = kPiD;
    if (!fullRows) {
        double s = std::sin(extent) / std::cos(lat0);
        dlon = s >= 1 ? kPiD : std::asin(s);
    }
    int span = dlon >= kPiD ? width : int(std::ceil(dlon / (2 * kPiD) * width)) + 2;
    double cx = lon0 / (2 * kPiD) * width - 0.5;
    int xs = span >= width ? 0 : int(std::floor(cx)) - span;
    int xe = span >= width ? width - 1 : int(std::ceil(cx)) + span;
    // More than one full turn would visit wrapped columns twice, and a callback that adds to its
    // texel would count double.
    if (xe - xs + 1 > width) {
        xs = 0;
        xe = width - 1;
    }
    for (int y = y0; y <= y1; ++y) {
        for (int xx = xs; xx <= xe; ++xx) {
            // Columns left of 0 wrap around: -3 at width 1024 becomes 1021.
            int x = ((xx % width) + width) % width;
            Vec3 p = SphereTexel(x, y, width, height).dir;
            double chord = Length(p - c.centre);
            if (chord > maxChord) {
                continue;
            }
            fn(x, y, chord / chordRim);
        }
    }
}

} // namespace datagen
