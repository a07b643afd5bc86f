// The Earth: oceans with shelves, continents with biomes by latitude, moisture
// and altitude, mountain chains, polar ice and light clouds. The height map is
// the same land relief: flat black oceans, bright mountains.
#include "FieldTools.h"
#include "Noise.h"
#include "Planets.h"

#include <algorithm>
#include <cmath>

namespace datagen {

namespace {

constexpr double kDeg = kPiD / 180.0;

// Biome colours on a (temperature, moisture) grid: rows cold to hot, columns
// dry to wet.
const Vec3 kBiomes[4][3] = {
    {Rgb(132, 124, 104), Rgb(118, 116, 98), Rgb(104, 108, 92)}, // tundra
    {Rgb(120, 112, 84), Rgb(66, 84, 56), Rgb(38, 62, 40)},      // boreal
    {Rgb(180, 160, 114), Rgb(104, 122, 62), Rgb(40, 84, 38)},   // temperate
    {Rgb(222, 190, 134), Rgb(150, 140, 72), Rgb(24, 66, 28)},   // tropical
};

Vec3 Biome(double temperature, double moisture) {
    double t = Clamp01(temperature) * 3.0, m = Clamp01(moisture) * 2.0;
    int ti = std::min(2, int(t)), mi = std::min(1, int(m));
    double ft = t - ti, fm = m - mi;
    Vec3 a = Lerp(kBiomes[ti][mi], kBiomes[ti][mi + 1], fm);
    Vec3 b = Lerp(kBiomes[ti + 1][mi], kBiomes[ti + 1][mi + 1], fm);
    return Lerp(a, b, ft);
}

} // namespace

ColourAndHeight MakeEarth() {
    const int W = 2048, H = 1024;
    Noise land(0x45415254);
    Noise ridges(0x52494447);

    // Raw continental relief, with a southern polar continent.
    Field relief(W, H);
    FillField(relief, [&](const SpherePoint& p) {
        Vec3 q = p.dir * 1.1 + land.Fbm3(p.dir * 1.3, 4) * 0.5;
        double e = land.Fbm(q, 9);
        e += 0.45 * SmoothStep(-0.9, -0.97, p.dir.y);
        return e;
    });
    const double sea = AreaQuantile(relief, 0.70);

    // Land height 0..1 (rolling lowlands plus mountain chains), 0 at sea.
    Field mountains(W, H);
    FillField(mountains, [&](const SpherePoint& p) {
        Vec3 q = p.dir * 3.2 + ridges.Fbm3(p.dir * 1.2, 3) * 0.7;
        double chains = SmoothStep(-0.05, 0.35, ridges.Fbm(p.dir * 1.7 + Vec3{7, 1, 3}, 3));
        // Crest lines where the noise crosses zero, roughened by finer ridges.
        double crest = std::pow(1.0 - std::fabs(ridges.Fbm(q, 3)), 7.0);
        double rough = ridges.Ridged(q * 3.0, 5);
        double hills = 0.2 * std::fabs(ridges.Fbm(p.dir * 9.0 + Vec3{1, 2, 3}, 5));
        return crest * (0.6 + 0.6 * rough) * chains + hills;
    });
    Field landHeight(W, H);
    for (size_t i = 0; i < landHeight.values.size(); ++i) {
        double above = relief.values[i] - sea;
        if (above > 0) {
            double inland = SmoothStep(0.0, 0.1, above);
            double lowland = 0.25 * SmoothStep(0.0, 0.3, above);
            mountains.values[i] = float(mountains.values[i] * inland);
            landHeight.values[i] = float(Clamp01(lowland + 0.75 * mountains.values[i]));
        } else {
            mountains.values[i] = 0;
        }
    }

    ColourAndHeight maps;
    maps.height = RenderGrey(W, H, [&](int x, int y, const SpherePoint&) {
        if (relief.At(x, y) <= sea) {
            return 0.0;
        }
        double coast = SmoothStep(0.0, 0.01, relief.At(x, y) - sea);
        return coast * 0.04 + 0.92 * landHeight.At(x, y);
    });

    Noise wet(0x57455420);
    Noise sky(0x534B5920);
    Noise ice(0x49434520);
    const Vec3 deep = Rgb(8, 26, 72), open = Rgb(16, 52, 112), shelf = Rgb(46, 118, 150);
    const Vec3 rock = Rgb(112, 100, 86), snow = Rgb(240, 242, 246), seaIce = Rgb(226, 234, 242);
    maps.colour = RenderColour(W, H, [&](int x, int y, const SpherePoint& p) {
        double lat = std::fabs(p.latitude / kDeg);
        double above = relief.At(x, y) - sea;
        Vec3 c;
        if (above <= 0) {
            double depth = -above;
            c = Lerp(shelf, open, SmoothStep(0.0, 0.05, depth));
            c = Lerp(c, deep, SmoothStep(0.05, 0.3, depth));
            c = c * (1.0 + 0.05 * wet.Sample(p.dir * 20.0));
            double iceEdge = (p.dir.y > 0 ? 77.0 : 67.0) + 5.0 * ice.Fbm(p.dir * 5.0, 5);
            // Pack ice: broken floes near its edge, cracked and streaked inside.
            double floes = 0.5 + 0.5 * ice.Fbm(p.dir * 40.0, 4);
            double pack = SmoothStep(iceEdge - 3.0, iceEdge + 2.0, lat + 3.0 * (floes - 0.5));
            double cracks = 0.88 + 0.12 * ice.Ridged(p.dir * 18.0, 4);
            c = Lerp(c, seaIce * cracks, pack);
        } else {
            double height = landHeight.At(x, y);
            double temperature =
                1.05 - lat / 72.0 - 0.9 * height + 0.08 * wet.Fbm(p.dir * 3.0 + Vec3{9, 9, 9}, 4);
            double moisture = 0.58 + 0.6 * wet.Fbm(p.dir * 2.2 + wet.Fbm3(p.dir * 2.0, 3) * 0.4, 6);
            moisture -= 0.45 * std::exp(-std::pow((lat - 24.0) / 9.0, 2));
            moisture += 0.3 * std::exp(-std::pow(lat / 11.0, 2));
            c = Biome(temperature, moisture);
            double rocky = SmoothStep(0.1, 0.45, mountains.At(x, y));
            c = Lerp(c, rock, rocky * 0.7);
            c = Lerp(c, snow, SmoothStep(0.06, -0.06, temperature));
            c = c * (0.74 + 0.26 * HillShade(landHeight, x, y, 40.0));
            c = c * (1.0 + 0.06 * land.Sample(p.dir * 60.0));
        }
        // Light clouds: swirled, thicker in the storm belts, thin over deserts.
        Vec3 q = p.dir * 2.4 + sky.Fbm3(p.dir * 1.6, 4) * 0.9;
        double cloud = sky.Fbm(q, 7);
        cloud += 0.18 * std::exp(-std::pow((lat - 5.0) / 7.0, 2));
        cloud += 0.15 * std::exp(-std::pow((lat - 55.0) / 12.0, 2));
        cloud -= 0.22 * std::exp(-std::pow((lat - 25.0) / 8.0, 2));
        double cover = SmoothStep(0.22, 0.75, cloud) * 0.8;
        return Lerp(c, Rgb(248, 250, 252), cover);
    });
    return maps;
}

} // namespace datagen
