// Venus's cloud deck and the banded giants: Jupiter, Saturn, Uranus, Neptune.
#include "FieldTools.h"
#include "Noise.h"
#include "Planets.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace datagen {

namespace {

constexpr double kDeg = kPiD / 180.0;

// Noise sampled on the sphere squeezed along the polar axis: features come out
// long in longitude and thin in latitude, like zonal winds draw them.
Vec3 Zonal(Vec3 dir, double across, double along) {
    return {dir.x * across, dir.y * along, dir.z * across};
}

// An oval storm: centre, half-sizes in degrees, and how far it twists the
// surrounding flow (radians at the centre).
struct Storm {
    double lat, lon; // degrees; lon 0 = middle of the map
    double halfLon, halfLat;
    double twist;
};

// Storm-local offsets in units of the storm's half-sizes.
void StormLocal(const SpherePoint& p, const Storm& s, double& a, double& b) {
    double dLon = std::remainder(p.longitude / kDeg - (180.0 + s.lon), 360.0);
    a = dLon * std::cos(p.latitude) / s.halfLon;
    b = (p.latitude / kDeg - s.lat) / s.halfLat;
}

// The point p moved by the storm's swirl: the flow around the oval is rotated
// by an angle that fades with distance from it.
SpherePoint Swirl(const SpherePoint& p, const Storm& s) {
    double a, b;
    StormLocal(p, s, a, b);
    double r2 = a * a + b * b;
    if (r2 > 9.0) {
        return p;
    }
    double angle = s.twist * std::exp(-r2 * 0.9);
    double ca = std::cos(angle), sa = std::sin(angle);
    double a2 = a * ca - b * sa, b2 = a * sa + b * ca;
    double lat = (s.lat + b2 * s.halfLat) * kDeg;
    double lon =
        (180.0 + s.lon) * kDeg + a2 * s.halfLon * kDeg / std::max(0.2, std::cos(p.latitude));
    return SphereAt(lon / (2 * kPiD), 0.5 - lat / kPiD);
}

double StormMask(const SpherePoint& p, const Storm& s) {
    double a, b;
    StormLocal(p, s, a, b);
    return std::sqrt(a * a + b * b);
}

Vec3 Profile(const std::vector<ColourStop>& stops, double latDeg) {
    return Gradient(stops.data(), int(stops.size()), latDeg);
}

} // namespace

Picture MakeVenus() {
    const int W = 1024, H = 512;
    Noise noise(0x56454E55);
    const Vec3 pale = Rgb(238, 220, 170), light = Rgb(250, 238, 200), ochre = Rgb(196, 162, 104);
    return RenderColour(W, H, [&](int, int, const SpherePoint& p) {
        // Chevron-shaped cloud bands: the flow lags more toward the poles.
        double lag = 1.1 * std::fabs(std::sin(p.latitude));
        double cl = std::cos(lag), sl = std::sin(lag);
        Vec3 d{p.dir.x * cl - p.dir.z * sl, p.dir.y, p.dir.x * sl + p.dir.z * cl};
        Vec3 warp = noise.Fbm3(Zonal(d, 1.6, 3.0), 5) * 0.8;
        double bands = noise.Fbm(Zonal(d, 1.8, 5.0) + warp, 7);
        double swirl = noise.Fbm(d * 3.0 + warp * 1.5, 6);
        Vec3 c = Lerp(pale, ochre, SmoothStep(-0.1, 0.8, bands * 0.8 + swirl * 0.4));
        c = Lerp(c, light, SmoothStep(0.1, 0.7, -swirl) * 0.6);
        // Hazy, brighter polar collars.
        c = Lerp(c, light, SmoothStep(55, 80, std::fabs(p.latitude / kDeg)) * 0.5);
        return c;
    });
}

Picture MakeJupiter() {
    const int W = 2048, H = 1024;
    Noise noise(0x4A555049);
    const std::vector<ColourStop> bands = {
        {-90, Rgb(150, 140, 130)}, {-62, Rgb(166, 150, 132)}, {-52, Rgb(200, 184, 160)},
        {-46, Rgb(176, 150, 122)}, {-40, Rgb(214, 202, 180)}, {-34, Rgb(212, 198, 176)},
        {-30, Rgb(172, 126, 92)},  {-25, Rgb(226, 212, 188)}, {-19, Rgb(230, 216, 190)},
        {-16, Rgb(160, 108, 74)},  {-9, Rgb(176, 124, 88)},   {-6, Rgb(234, 218, 182)},
        {0, Rgb(238, 216, 170)},   {6, Rgb(232, 214, 178)},   {9, Rgb(154, 100, 68)},
        {16, Rgb(168, 112, 78)},   {19, Rgb(226, 214, 192)},  {25, Rgb(220, 206, 184)},
        {29, Rgb(170, 128, 96)},   {34, Rgb(214, 200, 178)},  {42, Rgb(206, 190, 166)},
        {47, Rgb(170, 144, 118)},  {54, Rgb(196, 180, 158)},  {64, Rgb(160, 146, 130)},
        {90, Rgb(146, 138, 130)},
    };
    const Storm redSpot{-22, -50, 11, 6.5, 2.2};
    const Storm ovals[] = {{-39, 30, 4.2, 3.0, 2.0},
                           {-40, 75, 3.8, 2.8, 2.0},
                           {-38, 118, 3.6, 2.7, 2.0},
                           {20, 140, 3.0, 2.2, -1.8}};
    const Vec3 spot = Rgb(196, 98, 64), spotCore = Rgb(214, 130, 90), oval = Rgb(244, 238, 224);
    return RenderColour(W, H, [&](int, int, const SpherePoint& p0) {
        SpherePoint p = Swirl(p0, redSpot);
        for (const Storm& s : ovals) {
            p = Swirl(p, s);
        }
        // Band edges are torn by turbulence: the latitude used for the colour
        // profile wanders with zonal noise, warped twice for marbled eddies, and
        // more strongly where the profile changes fast (the belt edges).
        Vec3 warp = noise.Fbm3(Zonal(p.dir, 2.5, 9.0), 4) * 0.35;
        Vec3 eddies = noise.Fbm3(Zonal(p.dir, 7.0, 26.0) + warp * 2.0, 3) * 0.3;
        double coarse = 3.0 * noise.Fbm(Zonal(p.dir, 3.0, 14.0) + warp, 5);
        double lat0 = p.latitude / kDeg + coarse;
        double edge = Length(Profile(bands, lat0 + 1.5) - Profile(bands, lat0 - 1.5));
        double fine = noise.Fbm(Zonal(p.dir, 10.0, 36.0) + warp * 2.0 + eddies * 3.0, 5);
        double lat = lat0 + fine * (0.8 + 9.0 * edge);
        Vec3 c = Profile(bands, lat);
        double detail = noise.Fbm(Zonal(p.dir, 6.0, 30.0) + eddies * 4.0, 5);
        double polar = SmoothStep(45.0, 68.0, std::fabs(p.latitude / kDeg));
        c = c * (1.0 + (0.06 + 0.08 * polar) * detail);
        double spots = noise.Fbm(p.dir * 16.0 + eddies, 3);
        c = Lerp(c, Rgb(206, 196, 182), SmoothStep(0.45, 0.7, spots) * polar * 0.6);
        // Festoons: dark wisps hanging from the equatorial belts' edges.
        double eq = std::exp(-std::pow((std::fabs(p.latitude / kDeg) - 7.5) / 2.5, 2));
        double festoon =
            SmoothStep(0.3, 0.65, noise.Fbm(Zonal(p.dir, 14.0, 22.0) + eddies * 2.0, 4));
        c = Lerp(c, Rgb(120, 96, 86), eq * festoon * 0.5);

        double r = StormMask(p0, redSpot);
        if (r < 1.4) {
            // The oval's own clouds spiral inward (sampled on the swirled point).
            double inner = noise.Fbm(Zonal(p.dir, 18.0, 30.0) + eddies * 2.0, 5);
            double sa, sb;
            StormLocal(p0, redSpot, sa, sb);
            double spiral = 0.5 + 0.5 * std::sin(2.0 * std::atan2(sb, sa) + 9.0 * r);
            Vec3 sc = Lerp(spot, spotCore,
                           Clamp01(SmoothStep(0.9, 0.2, r) * 0.6 + 0.4 * inner + 0.25 * spiral));
            c = Lerp(c, sc, SmoothStep(1.12, 0.8, r) * 0.95);
            c = Lerp(c, Rgb(238, 224, 204), std::exp(-std::pow((r - 1.15) / 0.1, 2)) * 0.55);
        }
        for (const Storm& s : ovals) {
            double ro = StormMask(p0, s);
            double cloud = 0.92 + 0.08 * noise.Fbm(Zonal(p.dir, 30.0, 40.0), 3);
            c = Lerp(c, oval * cloud, SmoothStep(1.1, 0.6, ro) * 0.95);
        }
        return c;
    });
}

Picture MakeSaturn() {
    const int W = 1024, H = 512;
    Noise noise(0x53415455);
    const std::vector<ColourStop> bands = {
        {-90, Rgb(170, 160, 132)}, {-70, Rgb(190, 170, 128)}, {-55, Rgb(210, 186, 136)},
        {-42, Rgb(200, 174, 124)}, {-32, Rgb(222, 198, 146)}, {-22, Rgb(208, 180, 128)},
        {-12, Rgb(230, 208, 156)}, {0, Rgb(236, 214, 160)},   {10, Rgb(228, 204, 150)},
        {18, Rgb(204, 174, 118)},  {26, Rgb(224, 200, 148)},  {36, Rgb(200, 172, 122)},
        {48, Rgb(214, 190, 140)},  {62, Rgb(186, 168, 130)},  {74, Rgb(160, 156, 140)},
        {90, Rgb(148, 150, 146)},
    };
    return RenderColour(W, H, [&](int, int, const SpherePoint& p) {
        Vec3 warp = noise.Fbm3(Zonal(p.dir, 2.0, 8.0), 3) * 0.25;
        double wander = 1.2 * noise.Fbm(Zonal(p.dir, 2.5, 12.0) + warp, 5);
        double lat = p.latitude / kDeg + wander;
        Vec3 c = Profile(bands, lat);
        // Fine, soft banding on top of the broad belts.
        double fine = noise.Fbm({0.3, lat * 0.45, 0.7}, 3);
        c = c * (1.0 + 0.035 * fine + 0.025 * noise.Fbm(Zonal(p.dir, 6.0, 28.0), 4));
        return c;
    });
}

Picture MakeUranus() {
    const int W = 1024, H = 512;
    Noise noise(0x5552414E);
    const Vec3 base = Rgb(170, 216, 224), polar = Rgb(196, 230, 234), band = Rgb(150, 200, 212);
    return RenderColour(W, H, [&](int, int, const SpherePoint& p) {
        double lat = p.latitude / kDeg + 1.5 * noise.Fbm(Zonal(p.dir, 2.0, 8.0), 4);
        Vec3 c = base;
        c = Lerp(c, band, 0.35 * std::exp(-std::pow((lat + 30.0) / 8.0, 2)));
        c = Lerp(c, band, 0.25 * std::exp(-std::pow((lat - 25.0) / 10.0, 2)));
        c = Lerp(c, polar, SmoothStep(-40, -70, lat) * 0.8);
        c = c * (1.0 + 0.018 * noise.Fbm({0.2, lat * 0.3, 0.4}, 3) +
                 0.012 * noise.Fbm(Zonal(p.dir, 4.0, 20.0), 4));
        return c;
    });
}

Picture MakeNeptune() {
    const int W = 1024, H = 512;
    Noise noise(0x4E455054);
    const std::vector<ColourStop> bands = {
        {-90, Rgb(70, 110, 200)}, {-65, Rgb(58, 96, 192)}, {-45, Rgb(40, 72, 170)},
        {-30, Rgb(36, 64, 160)},  {-15, Rgb(52, 92, 188)}, {0, Rgb(58, 102, 196)},
        {20, Rgb(50, 90, 186)},   {40, Rgb(44, 80, 178)},  {65, Rgb(60, 100, 194)},
        {90, Rgb(70, 112, 200)},
    };
    const Storm darkSpot{-22, 40, 12, 7, 1.4};
    const Storm smallSpot{-55, -70, 4, 2.6, 1.2};
    return RenderColour(W, H, [&](int, int, const SpherePoint& p0) {
        SpherePoint p = Swirl(Swirl(p0, darkSpot), smallSpot);
        Vec3 warp = noise.Fbm3(Zonal(p.dir, 2.0, 8.0), 3) * 0.3;
        double lat = p.latitude / kDeg + 3.0 * noise.Fbm(Zonal(p.dir, 2.5, 10.0) + warp, 5);
        Vec3 c = Profile(bands, lat);
        c = c * (1.0 + 0.06 * noise.Fbm(Zonal(p.dir, 5.0, 20.0) + warp, 5));
        // The dark oval with bright companion clouds on its southern side.
        double r = StormMask(p0, darkSpot);
        c = Lerp(c, Rgb(22, 38, 110), SmoothStep(1.05, 0.7, r) * 0.85);
        double rs = StormMask(p0, smallSpot);
        c = Lerp(c, Rgb(30, 50, 130), SmoothStep(1.0, 0.6, rs) * 0.7);
        double a, b;
        StormLocal(p0, darkSpot, a, b);
        double companion = std::exp(-std::pow((b + 1.25) / 0.3, 2) - std::pow(a / 1.2, 2));
        // Bright streaks of high cloud drawn out along the winds.
        double streaks = noise.Fbm(Zonal(p.dir, 1.2, 22.0) + warp * 1.5, 5);
        double belt = std::exp(-std::pow((std::fabs(p0.latitude / kDeg) - 30.0) / 14.0, 2));
        double white = std::max(companion * 0.9, SmoothStep(0.3, 0.8, streaks) * belt * 0.75);
        return Lerp(c, Rgb(236, 242, 250), white);
    });
}

} // namespace datagen
