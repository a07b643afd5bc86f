// Mars: rust plains, dark albedo markings, cratered southern highlands,
// volcanoes, a canyon system and polar caps; its height map shares the relief.
#include "Craters.h"
#include "FieldTools.h"
#include "Noise.h"
#include "Planets.h"

#include <algorithm>
#include <cmath>

namespace datagen {

namespace {

constexpr double kDeg = kPiD / 180.0;

// Angular distance in radians between a point and a place given in degrees
// (longitude 0 = middle of the map).
double AngleTo(const SpherePoint& p, double latDeg, double lonDeg) {
    Vec3 c = SphereAt(0.5 + lonDeg / 360.0, 0.5 - latDeg / 180.0).dir;
    return std::acos(std::clamp(Dot(p.dir, c), -1.0, 1.0));
}

double Shield(const SpherePoint& p, double lat, double lon, double radius, double h) {
    double d = AngleTo(p, lat, lon) / radius;
    if (d >= 1.0) {
        return 0.0;
    }
    double cone = h * std::pow(1.0 - d, 1.6);
    double caldera = d < 0.12 ? -h * 0.35 * (1.0 - d / 0.12) : 0.0;
    return cone + caldera;
}

} // namespace

ColourAndHeight MakeMars() {
    const int W = 1024, H = 512;
    Noise noise(0x4D415253);
    Field height(W, H);
    FillField(height, [&](const SpherePoint& p) {
        // Southern highlands stand above the northern plains.
        double border = p.dir.y + 0.25 * noise.Fbm(p.dir * 1.5, 4) - 0.1;
        double e = 0.03 * (1.0 - SmoothStep(-0.25, 0.25, border));
        e += 0.008 * noise.Fbm(p.dir * 3.0 + Vec3{5, 5, 5}, 7);
        // The volcanic bulge and its shields.
        e += 0.035 * std::exp(-std::pow(AngleTo(p, 2, -105) / 0.45, 2));
        e += Shield(p, 18, -134, 0.16, 0.07);
        e += Shield(p, 11, -104, 0.07, 0.04);
        e += Shield(p, 0, -113, 0.07, 0.04);
        e += Shield(p, -9, -121, 0.08, 0.04);
        // The great canyon east of the bulge.
        double lon = std::remainder(p.longitude / kDeg - 180.0, 360.0);
        double along = SmoothStep(-95, -85, lon) * (1.0 - SmoothStep(-40, -30, lon));
        double centreLat = -8 + 3 * noise.Sample({lon * 0.05, 2.5, 0.5});
        double across = (p.latitude / kDeg - centreLat) / 2.2;
        e -= 0.035 * along * std::exp(-across * across);
        return e;
    });

    Rng rng(0x4D415253);
    std::vector<Crater> all = RandomCraters(rng, 3200, 0.006, 0.15, 0.2);
    std::vector<Crater> craters;
    for (const Crater& c : all) {
        // Far fewer craters survive on the young northern plains.
        double keep = c.centre.y > 0.1 ? 0.3 : 1.0;
        if (rng.Uniform() < keep) {
            craters.push_back(c);
        }
    }
    auto basin = [](double lat, double lon, double r, double depth) {
        Crater c;
        c.centre = SphereAt(0.5 + lon / 360.0, 0.5 - lat / 180.0).dir;
        c.radius = r;
        c.depth = depth;
        c.rim = depth * 0.3;
        return c;
    };
    craters.insert(craters.begin(), basin(-42, 70, 0.36, 0.05));
    craters.insert(craters.begin() + 1, basin(-50, -43, 0.2, 0.03));
    StampCraters(height, craters);

    const FieldStats s = Stats(height);
    auto heightAt = [&](int x, int y) {
        return Clamp01(0.5 + (height.At(x, y) - s.mean) / (5.0 * s.deviation));
    };

    ColourAndHeight maps;
    maps.height =
        RenderGrey(W, H, [&](int x, int y, const SpherePoint&) { return heightAt(x, y); });

    Noise albedo(0x414C4245);
    const Vec3 dust = Rgb(208, 128, 78), plain = Rgb(180, 100, 60), dark = Rgb(98, 62, 46);
    const Vec3 ice = Rgb(242, 238, 232);
    maps.colour = RenderColour(W, H, [&](int x, int y, const SpherePoint& p) {
        double lat = p.latitude / kDeg;
        Vec3 q = p.dir * 2.0 + albedo.Fbm3(p.dir * 1.6, 4) * 0.55;
        double a = albedo.Fbm(q, 7);
        double band = std::exp(-std::pow((lat + 8.0) / 32.0, 2));
        double markings = a * 0.9 + 0.55 * band - 0.35;
        markings += 0.5 * std::exp(-std::pow(AngleTo(p, 10, 70) / 0.22, 2)); // a dark wedge
        markings += 0.35 * std::exp(-std::pow(AngleTo(p, 45, -30) / 0.25, 2));
        double darkness = SmoothStep(0.0, 0.45, markings) * 0.85;
        Vec3 c = Lerp(Lerp(plain, dust, Clamp01(0.5 + a)), dark, darkness);
        double h = heightAt(x, y);
        c = c * ((0.72 + 0.55 * h) * (0.6 + 0.4 * HillShade(height, x, y, 110.0)));
        // Polar caps with ragged edges and dusty streaks.
        double edge = 4.0 * albedo.Fbm(p.dir * 6.0, 5);
        double north = SmoothStep(79.0, 81.5, lat + edge);
        double south = SmoothStep(82.0, 84.5, -lat + edge * 0.8);
        double streak = 0.85 + 0.15 * albedo.Sample(p.dir * 30.0);
        return Lerp(c, ice * streak, std::max(north, south * 0.95));
    });
    return maps;
}

} // namespace datagen
