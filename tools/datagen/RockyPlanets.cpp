// Mercury, the Moon and Pluto: airless, cratered bodies.
#include "Craters.h"
#include "FieldTools.h"
#include "Noise.h"
#include "Planets.h"

#include <algorithm>
#include <cmath>

namespace datagen {

namespace {

constexpr double kDeg = kPiD / 180.0;

// Direction of a map position given as latitude and longitude in degrees, the
// longitude measured so that 0 is the middle of the map (u = 0.5).
Vec3 MapDirection(double latDeg, double lonDeg) {
    // Latitude 30, longitude -60 gives u = 1/3, v = 1/3; latitude 90 gives v = 0, the top row.
    return SphereAt(0.5 + lonDeg / 360.0, 0.5 - latDeg / 180.0).dir;
}

// Rim and central peak scale with depth: a depth of 0.03 gives a rim of 0.0105 and a peak of
// 0.012.
Crater NamedCrater(double latDeg, double lonDeg, double radius, double depth, double rays) {
    Crater c;
    c.centre = MapDirection(latDeg, lonDeg);
    c.radius = radius;
    c.depth = depth;
    c.rim = depth * 0.35;
    c.peak = depth * 0.4;
    c.rays = rays;
    return c;
}

// Height normalised to about -1..1 by the field's spread.
double Normalised(const Field& h, const FieldStats& s, int x, int y) {
    // A height 2.5 deviations above the mean gives 1. Nothing is clamped, and the field must not
    // be flat because the deviation is the divisor.
    return (h.At(x, y) - s.mean) / (2.5 * s.deviation);
}

} // namespace

Picture MakeMercury() {
    const int W = 1024, H = 512;
    Noise noise(0x4D455243);
    Field height(W, H);
    FillField(height, [&](const SpherePoint& p) { return 0.006 * noise.Fbm(p.dir * 4.0, 6); });

    // Old craters and a giant basin, then smooth volcanic plains that bury part of
    // them, then young craters (a few with rays) over everything.
    Rng rng(0x4D455243);
    std::vector<Crater> old = RandomCraters(rng, 3600, 0.007, 0.2, 0.22);
    old.insert(old.begin(), NamedCrater(30, -60, 0.42, 0.03, 0));
    StampCraters(height, old);
    Field plains(W, H);
    Noise flood(0x504C4149);
    // The sample point is itself displaced by noise, which gives the plains winding outlines.
    // Values below 0.15 leave the ground untouched and values above 0.4 are fully flooded.
    FillField(plains, [&](const SpherePoint& p) {
        return SmoothStep(0.15, 0.4, flood.Fbm(p.dir * 1.6 + flood.Fbm3(p.dir * 2.0, 3) * 0.4, 5));
    });
    for (size_t i = 0; i < height.values.size(); ++i) {
        // Full flooding keeps a quarter of the height, so 0.02 becomes 0.005 and buried craters
        // remain as faint traces.
        height.values[i] *= float(1.0 - 0.75 * plains.values[i]);
    }
    std::vector<Crater> young = RandomCraters(rng, 2600, 0.007, 0.08, 0.3);
    int rayed = 0;
    for (Crater& c : young) {
        // The random draw comes last, so only craters of the right size use one, and none do after
        // nine have been chosen. Reordering these tests would change the map.
        if (c.radius > 0.012 && c.radius < 0.035 && rayed < 9 && rng.Uniform() < 0.08) {
            c.rays = 0.3;
            // Rayed craters are made to look fresh: a radius of 0.02 gets a depth of at least
            // 0.008 and then a rim of at least 0.0036.
            c.depth = std::max(c.depth, 0.4 * c.radius);
            c.rim = 0.45 * c.depth;
            ++rayed;
        }
    }
    StampCraters(height, young);

    Field albedo(W, H);
    Noise tone(0x544F4E45);
    FillField(albedo, [&](const SpherePoint& p) {
        return 0.1 * tone.Fbm(p.dir * 2.5 + tone.Fbm3(p.dir * 2.0, 3) * 0.6, 5);
    });
    Field rays(W, H);
    StampRays(rays, young, 0x52415953);

    // Taken after the last stamping, so that the normalised height used for brightness reflects
    // the finished terrain.
    const FieldStats s = Stats(height);
    const Vec3 base = Rgb(156, 144, 130), warm = Rgb(170, 150, 122), cool = Rgb(128, 127, 126);
    return RenderColour(W, H, [&](int x, int y, const SpherePoint& p) {
        double hn = Normalised(height, s, x, y);
        double a = albedo.At(x, y);
        // The sign of the albedo picks the tint and its size the strength: 0.1 goes 40% towards
        // warm, and -0.25 or less is fully cool.
        Vec3 c = Lerp(base, a > 0 ? warm : cool, std::min(1.0, std::fabs(a) * 4.0));
        c = c * (1.0 - 0.08 * plains.At(x, y));
        double relief = 0.84 + 0.3 * hn;
        double shade = 0.6 + 0.4 * HillShade(height, x, y, 110.0);
        double grain = 1.0 + 0.04 * noise.Sample(p.dir * 180.0);
        // Rays are added after the product, so relief and hill shading do not darken them.
        return c * (relief * shade * grain) + Vec3{1, 1, 1} * (0.5 * rays.At(x, y));
    });
}

Picture MakeMoon() {
    const int W = 1024, H = 512;
    Noise noise(0x4D4F4F4E);
    Field height(W, H);
    FillField(height, [&](const SpherePoint& p) { return 0.003 * noise.Fbm(p.dir * 4.0, 6); });

    // Old highland craters, then the basins are flooded by maria, then young
    // craters land on both.
    Rng rng(0x4D4F4F4E);
    StampCraters(height, RandomCraters(rng, 3800, 0.007, 0.22, 0.2));

    // Maria: overlapping soft blobs, their outlines torn by warped noise.
    struct Mare {
        // Centre in degrees, with longitude 0 at the map's middle; radius in radians; stretch
        // widens the blob east to west, so 3.5 makes a long strip.
        double lat, lon, radius, stretch;
    };
    const Mare maria[] = {
        {33, -16, 0.36, 1.0}, {28, 17, 0.22, 1.0},   {8, 31, 0.27, 1.2},    {17, 59, 0.16, 1.1},
        {-6, 51, 0.19, 0.8},  {-15, 34, 0.14, 1.0},  {-21, -17, 0.21, 1.3}, {20, -55, 0.3, 0.8},
        {0, -60, 0.27, 0.8},  {-24, -39, 0.14, 1.0}, {55, 0, 0.13, 3.5},    {-4, -28, 0.2, 1.3},
        {-20, 88, 0.1, 1.0},  {40, -40, 0.2, 1.0},   {-35, 140, 0.09, 1.0}, {25, 150, 0.07, 1.0},
    };
    Field mare(W, H);
    Noise edge(0x45444745);
    FillField(mare, [&](const SpherePoint& p0) {
        // Moving the point and normalising it again keeps it on the sphere. Latitude and longitude
        // must then be recomputed from the moved direction, and the clamp keeps rounding from
        // pushing asin out of its domain.
        Vec3 warped = Normalize(p0.dir + edge.Fbm3(p0.dir * 3.0, 4) * 0.08);
        SpherePoint p{warped, std::asin(std::clamp(warped.y, -1.0, 1.0)),
                      std::atan2(-warped.x, -warped.z)};
        double f = 0;
        for (const Mare& b : maria) {
            double dLat = p.latitude - b.lat * kDeg;
            // The remainder takes the short way round, so blobs cross the map seam: from a mare at
            // 150 to a point at -170 the difference is 40 degrees, not -320.
            double dLon = std::remainder(p.longitude - (kPiD + b.lon * kDeg), 2 * kPiD);
            double dx = dLon * std::cos(p.latitude) / b.stretch;
            double d2 = (dx * dx + dLat * dLat) / (b.radius * b.radius);
            // A blob adds 1 at its centre and about 0.2 at its radius, just under the 0.22
            // threshold below. Alone it ends near its radius, while overlapping blobs add up and
            // merge.
            f += std::exp(-d2 * 1.6);
        }
        f += 0.2 * edge.Fbm(p0.dir * 6.0, 5);
        return SmoothStep(0.22, 0.42, f);
    });
    Noise lava(0x4C415641);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            double m = mare.At(x, y);
            double flat = -0.012 + 0.002 * lava.Fbm(SphereTexel(x, y, W, H).dir * 8.0, 4);
            // Heights are pulled towards a nearly level lava floor instead of being scaled. The
            // 0.95 leaves 5% of the old relief showing even in the middle of a mare.
            height.At(x, y) = float(Lerp(height.At(x, y), flat, m * 0.95));
        }
    }
    std::vector<Crater> young = RandomCraters(rng, 1400, 0.006, 0.05, 0.25);
    young.push_back(NamedCrater(-43, -11, 0.025, 0.012, 0.8)); // bright rayed craters
    young.push_back(NamedCrater(10, -20, 0.027, 0.012, 0.6));
    young.push_back(NamedCrater(8, -38, 0.011, 0.007, 0.3));
    young.push_back(NamedCrater(-22, 70, 0.012, 0.007, 0.25));
    // Stamped after the flooding, so these craters stay sharp on the maria as well as on the
    // highlands.
    StampCraters(height, young);

    Field albedo(W, H);
    Noise tone(0x544F4E46);
    FillField(albedo, [&](const SpherePoint& p) { return 0.06 * tone.Fbm(p.dir * 3.0, 5); });
    Field rays(W, H);
    StampRays(rays, young, 0x52415954);

    const FieldStats s = Stats(height);
    const Vec3 highland = Rgb(188, 184, 176), mareDark = Rgb(98, 99, 104),
               mareLight = Rgb(128, 126, 122);
    Noise mareTone(0x4D544F4E);
    return RenderColour(W, H, [&](int x, int y, const SpherePoint& p) {
        double m = mare.At(x, y);
        double a = albedo.At(x, y);
        Vec3 dark = Lerp(mareDark, mareLight, Clamp01(0.5 + mareTone.Fbm(p.dir * 4.0, 5)));
        // The mare mask chooses between highland and lava colour, while the albedo noise varies
        // both in proportion.
        Vec3 c = Lerp(highland, dark, m) * (1.0 + a);
        double hn = Normalised(height, s, x, y);
        double relief = 0.9 + 0.15 * hn;
        double shade = 0.62 + 0.38 * HillShade(height, x, y, 110.0);
        double grain = 1.0 + 0.035 * noise.Sample(p.dir * 200.0);
        return c * (relief * shade * grain) + Vec3{1, 1, 1} * (0.55 * rays.At(x, y));
    });
}

Picture MakePluto() {
    const int W = 1024, H = 512;
    Noise noise(0x504C5554);
    Field height(W, H);
    FillField(height, [&](const SpherePoint& p) { return 0.004 * noise.Fbm(p.dir * 5.0, 5); });
    Rng rng(0x504C5554);
    // Only drawn here; stamping waits until the heart mask below has decided which craters stay.
    std::vector<Crater> craters = RandomCraters(rng, 320, 0.008, 0.08, 0.12);

    const Vec3 beige = Rgb(204, 180, 146), cream = Rgb(236, 226, 206), ice = Rgb(226, 218, 204);
    const Vec3 rust = Rgb(112, 64, 44), umber = Rgb(84, 50, 38), tan = Rgb(178, 132, 96);
    const Vec3 grey = Rgb(170, 160, 140);
    Noise mottle(0x4D4F5454);
    // The bright heart-shaped plain: two overlapping lobes north of the equator.
    Field heart(W, H);
    FillField(heart, [&](const SpherePoint& p) {
        double lat = p.latitude / kDeg;
        // Shifts longitude so that 0 is the map's middle and wraps it to -180..180; 350 degrees
        // becomes 170.
        double lon = std::remainder(p.longitude / kDeg - 180.0, 360.0);
        // A cone that is 1 at the lobe's centre, 0 at r degrees and negative beyond. The maximum
        // of two cones joins the lobes, and the noise added afterwards frays their shared edge.
        auto lobe = [&](double la, double lo, double r) {
            double dx = (lon - lo) * std::cos(p.latitude);
            return 1.0 - std::sqrt(dx * dx + (lat - la) * (lat - la)) / r;
        };
        double h = std::max(lobe(22, -12, 24), lobe(18, 20, 22));
        h += 0.3 * mottle.Fbm(p.dir * 5.0 + mottle.Fbm3(p.dir * 4.0, 3) * 0.3, 5);
        return SmoothStep(-0.1, 0.25, h);
    });
    // The smooth plain has no craters.
    std::vector<Crater> kept;
    for (const Crater& c : craters) {
        // Turns the crater's direction back into a texel. atan2 is negative over half the map, so
        // 1 is added there, and the clamps catch u or v landing exactly on 1.
        double u = std::atan2(-c.centre.x, -c.centre.z) / (2 * kPiD);
        double v = 0.5 - std::asin(c.centre.y) / kPiD;
        int x = std::clamp(int((u < 0 ? u + 1 : u) * W), 0, W - 1);
        int y = std::clamp(int(v * H), 0, H - 1);
        // Only the centre is tested, so a crater just outside may still reach into the plain.
        if (heart.At(x, y) < 0.2) {
            kept.push_back(c);
        }
    }
    StampCraters(height, kept);
    const FieldStats s = Stats(height);

    return RenderColour(W, H, [&](int x, int y, const SpherePoint& p) {
        Vec3 q = p.dir * 2.2 + mottle.Fbm3(p.dir * 1.8, 4) * 0.5;
        // Used twice: for the beige to tan mix here and to make the edge of the polar cap uneven
        // below.
        double m = mottle.Fbm(q, 6);
        Vec3 c = Lerp(beige, tan, Clamp01(0.5 + m));
        double lat = p.latitude / kDeg;
        double lon = std::remainder(p.longitude / kDeg - 180.0, 360.0);
        double hp = heart.At(x, y);
        Vec3 plain = Lerp(cream, ice, Clamp01(0.5 + mottle.Fbm(p.dir * 12.0, 4)));
        c = Lerp(c, plain, hp);
        // Dark reddish belt along the equator, west of the heart, mottled inside.
        double belt = 1.0 - std::fabs(lat + 8.0) / 22.0;
        // Fades the belt in from -175 to -130 and out from -50 to -20, so this part is zero at the
        // map seam.
        belt *= SmoothStep(-175, -130, lon) * (1.0 - SmoothStep(-50, -20, lon));
        // Noise is added after the window, so it breaks up the belt and can also raise dark
        // patches elsewhere.
        belt +=
            0.4 * mottle.Fbm(p.dir * 4.0 + Vec3{3, 1, 2} + mottle.Fbm3(p.dir * 3.0, 3) * 0.3, 6);
        Vec3 dark = Lerp(rust, umber, Clamp01(0.5 + mottle.Fbm(p.dir * 9.0, 4)));
        // The factor 1 - hp keeps the dark material off the bright plain, which was blended in
        // first.
        c = Lerp(c, dark, SmoothStep(0.1, 0.5, belt) * (1.0 - hp) * 0.9);
        // Greyish northern polar region.
        c = Lerp(c, grey, SmoothStep(55, 78, lat + 6.0 * m) * 0.7);
        double hn = Normalised(height, s, x, y);
        double shade = 0.85 + 0.15 * HillShade(height, x, y, 80.0);
        // Height and shading weigh less here than on the other two bodies, leaving the colour
        // patches to dominate.
        return c * ((0.94 + 0.08 * hn) * shade);
    });
}

} // namespace datagen
