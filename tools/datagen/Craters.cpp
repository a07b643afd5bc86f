#include "Craters.h"

#include "Noise.h"

#include <algorithm>
#include <cmath>

namespace datagen {

namespace {
constexpr double kReach = 2.2;
}

double CraterHeight(const Crater& c, double t) {
    if (t < 1.0) {
        // A broad floor, steep inner walls up to a sharp rim crest, and a central
        // peak for large craters.
        double wall = t * t * t;
        double h = -c.depth + (c.depth + c.rim) * wall;
        if (c.peak > 0) {
            h += c.peak * std::exp(-(t * t) / (0.16 * 0.16));
        }
        return h;
    }
    if (t < kReach) {
        // The crest falls off quickly outside; a low ejecta blanket goes on.
        double s = (t - 1.0) / (kReach - 1.0);
        return c.rim * (0.65 * std::exp(-(t - 1.0) / 0.1) + 0.35 * (1.0 - s) * (1.0 - s));
    }
    return 0.0;
}

Vec3 RandomDirection(Rng& rng) {
    double z = rng.Range(-1.0, 1.0);
    double a = rng.Range(0.0, 2.0 * kPiD);
    double r = std::sqrt(std::max(0.0, 1.0 - z * z));
    return {r * std::cos(a), z, r * std::sin(a)};
}

std::vector<Crater> RandomCraters(Rng& rng, int count, double minRadius, double maxRadius,
                                  double depthPerRadius) {
    std::vector<Crater> craters;
    craters.reserve(size_t(count));
    // Radii with density p(r) ~ r^-2.5, drawn by inverting its cumulative sum.
    const double a = 1.0 - 2.5;
    const double lo = std::pow(minRadius, a), hi = std::pow(maxRadius, a);
    for (int i = 0; i < count; ++i) {
        Crater c;
        c.centre = RandomDirection(rng);
        c.radius = std::pow(lo + rng.Uniform() * (hi - lo), 1.0 / a);
        // Small craters are deep for their size (so they still show at texel
        // scale); large ones are shallower and have central peaks.
        double rel = c.radius / maxRadius;
        // Erosion by later impacts softens old (mostly large) craters.
        double fresh = rng.Range(0.35, 1.0) * (1.0 - 0.35 * rel);
        c.depth = depthPerRadius * maxRadius * std::pow(rel, 0.65) * (1.0 - 0.4 * rel) * fresh;
        c.rim = c.depth * rng.Range(0.35, 0.55);
        c.peak = rel > 0.25 ? c.depth * 0.45 : 0.0;
        craters.push_back(c);
    }
    std::stable_sort(craters.begin(), craters.end(),
                     [](const Crater& x, const Crater& y) { return x.radius > y.radius; });
    return craters;
}

void StampCraters(Field& height, const std::vector<Crater>& craters) {
    for (const Crater& c : craters) {
        // The surroundings' mean level: the crater replaces relief, not altitude.
        ForEachTexelNear(height.width, height.height, c, kReach, [&](int x, int y, double t) {
            float& h = height.At(x, y);
            double erase = 0.85 * (1.0 - SmoothStep(0.75, 1.15, t));
            h = float(h * (1.0 - erase) + CraterHeight(c, t));
        });
    }
}

void StampRays(Field& albedo, const std::vector<Crater>& craters, std::uint64_t seed) {
    Noise noise(seed);
    int index = 0;
    for (const Crater& c : craters) {
        ++index;
        if (c.rays <= 0) {
            continue;
        }
        // A tangent frame at the crater gives each texel an azimuth around it.
        Vec3 up = std::fabs(c.centre.y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
        Vec3 e1 = Normalize(Cross(up, c.centre));
        Vec3 e2 = Cross(c.centre, e1);
        const double reach = 30.0;
        ForEachTexelNear(albedo.width, albedo.height, c, reach, [&](int x, int y, double t) {
            Vec3 p = SphereTexel(x, y, albedo.width, albedo.height).dir;
            Vec3 d = p - c.centre;
            double az = std::atan2(Dot(d, e2), Dot(d, e1));
            Vec3 around{std::cos(az) * 3.0, std::sin(az) * 3.0, index * 3.7};
            // Streaks: bright where the azimuthal noise peaks, broken along their length.
            double streak = SmoothStep(-0.1, 0.45, noise.Fbm(around, 3));
            double broken = 0.6 + 0.4 * noise.Sample(around * 2.0 + Vec3{t * 0.3, 0, 0});
            double halo = t < 1.0 ? 0.5 : std::exp(-(t - 1.0) * 2.0);
            double fade =
                t < 1.0 ? 0.0 : std::exp(-(t - 1.0) / 8.0) * (1.0 - SmoothStep(18.0, reach, t));
            albedo.At(x, y) += float(c.rays * (0.6 * halo + streak * broken * fade));
        });
    }
}

} // namespace datagen
