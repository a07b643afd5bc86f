// The asteroid field's rocks: noise-displaced, cratered ellipsoids written as 3DS
// models, each with a rock texture painted from the same shape functions so that
// dark crater floors and bright rims sit where the geometry has them.
#include "RockModels.h"

#include "Craters.h"
#include "ImageWriters.h"
#include "Model3dsWriter.h"
#include "Noise.h"
#include "Parallel.h"
#include "SphereMap.h"

#include <cmath>

namespace datagen {

namespace {

struct RockSpec {
    const char* modelFile;
    const char* objectName;
    const char* materialName;
    const char* textureFile;
    Vec3 halfAxes; // file units, z up
    std::uint64_t seed;
    // Mesh density. Every face costs three lit vertices per frame, so each rock
    // gets what its largest on-screen size needs: the central rock is seen close
    // up (about 150 pixels across at 800x600), the 40 small ones are drawn at a
    // few dozen pixels, where 20 to 24 segments keep the outline round and the
    // texture carries the craters.
    int rings, segments;
    int craters;
    double roughness; // relative amplitude of the noise displacement
    double pinch;     // waist of a two-lobed body (0 = none)
    Vec3 tone;        // base colour
};

const RockSpec kRocks[] = {
    {"phobos_t.3DS",
     "Phobos",
     "PhobosRock",
     "phobos.jpg",
     {13, 11, 9},
     0x50484F42,
     48,
     96,
     70,
     0.1,
     0.0,
     {0.40, 0.37, 0.34}},
    {"aster1.3DS",
     "Aster1",
     "Aster1Rock",
     "aster1.jpg",
     {4.5, 3.6, 3.0},
     0x41535431,
     10,
     20,
     30,
     0.14,
     0.0,
     {0.50, 0.46, 0.40}},
    {"aster2.3DS",
     "Aster2",
     "Aster2Rock",
     "aster2.jpg",
     {3.2, 2.6, 2.2},
     0x41535432,
     10,
     20,
     25,
     0.16,
     0.0,
     {0.52, 0.42, 0.34}},
    {"aster3.3DS",
     "Aster3",
     "Aster3Rock",
     "aster3.jpg",
     {5.0, 3.2, 2.6},
     0x41535433,
     10,
     20,
     30,
     0.13,
     0.0,
     {0.46, 0.45, 0.43}},
    {"aster4.3DS",
     "Aster4",
     "Aster4Rock",
     "aster4.jpg",
     {3.8, 3.4, 2.9},
     0x41535434,
     10,
     20,
     28,
     0.15,
     0.0,
     {0.48, 0.43, 0.37}},
    {"toutatis_t.3DS",
     "Toutatis",
     "ToutatisRock",
     "toutatis.jpg",
     {5.0, 2.5, 2.2},
     0x544F5554,
     12,
     24,
     35,
     0.17,
     0.3,
     {0.47, 0.42, 0.36}},
};

// Direction on the unit sphere for polar angle theta (from +z) and azimuth phi.
Vec3 Direction(double theta, double phi) {
    return {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
}

// The rock's shape: radial relief (relative to the ellipsoid) at a direction,
// and how deep inside a crater the point lies (for the texture).
class RockShape {
  public:
    explicit RockShape(const RockSpec& spec) : spec_(spec), noise_(spec.seed) {
        Rng rng(spec.seed ^ 0x5A5A5A5A);
        craters_ = RandomCraters(rng, spec.craters, 0.08, 0.45, 0.35);
        if (spec.halfAxes.x > 10) {
            // One giant crater dominates the large rock's face.
            Crater big;
            big.centre = Normalize({0.9, -0.3, 0.3});
            big.radius = 0.55;
            big.depth = 0.12;
            big.rim = 0.03;
            craters_.insert(craters_.begin(), big);
        }
    }

    // Relative relief: 0 on the ellipsoid.
    double Relief(Vec3 dir, double* craterDepth = nullptr) const {
        double r = spec_.roughness * noise_.Fbm(dir * 1.3, 4);
        r += 0.25 * spec_.roughness * noise_.Fbm(dir * 5.0 + Vec3{3, 3, 3}, 4);
        double inCrater = 0;
        for (const Crater& c : craters_) {
            double t = Length(dir - c.centre) / (2.0 * std::sin(c.radius / 2.0));
            if (t < 2.2) {
                double h = CraterHeight(c, t);
                r += h;
                if (t < 1.0) {
                    inCrater = std::max(inCrater, -h / (c.depth + 1e-9));
                }
            }
        }
        if (craterDepth != nullptr) {
            *craterDepth = inCrater;
        }
        return r;
    }

    Vec3 Surface(Vec3 dir) const {
        Vec3 p = Mul(dir, spec_.halfAxes) * (1.0 + Relief(dir));
        if (spec_.pinch > 0) {
            // A waist between two lobes along the long axis.
            double waist = 1.0 - spec_.pinch * std::exp(-dir.x * dir.x / 0.06);
            p.y *= waist;
            p.z *= waist;
        }
        return p;
    }

    Vec3 Colour(Vec3 dir) const {
        double crater = 0;
        double relief = Relief(dir, &crater);
        double grain = noise_.Fbm(dir * 24.0, 3);
        double blotch = noise_.Fbm(dir * 3.0 + Vec3{7, 1, 5}, 4);
        Vec3 c = spec_.tone * (1.0 + 0.18 * blotch + 0.1 * grain);
        // Cavities are darker, rims and crests catch more light.
        c = c * (0.85 + 1.2 * relief - 0.25 * crater);
        return c;
    }

  private:
    const RockSpec& spec_;
    Noise noise_;
    std::vector<Crater> craters_;
};

MeshModel BuildMesh(const RockSpec& spec, const RockShape& shape) {
    MeshModel m;
    m.objectName = spec.objectName;
    m.materialName = spec.materialName;
    m.textureFile = spec.textureFile;
    const int R = spec.rings, S = spec.segments;
    for (int i = 0; i <= R; ++i) {
        for (int j = 0; j <= S; ++j) {
            Vec3 p = shape.Surface(Direction(kPiD * i / R, 2.0 * kPiD * j / S));
            m.vertices.push_back({float(p.x), float(p.y), float(p.z)});
            // v = 1 at the north pole: the reader flips v, so it lands on row 0.
            m.uvs.push_back({float(double(j) / S), float(1.0 - double(i) / R)});
        }
    }
    auto index = [S](int i, int j) { return std::uint16_t(i * (S + 1) + j); };
    for (int i = 0; i < R; ++i) {
        for (int j = 0; j < S; ++j) {
            // Counter-clockwise seen from outside: south, then east of the corner.
            if (i > 0) {
                m.faces.push_back({index(i, j), index(i + 1, j), index(i, j + 1)});
            }
            if (i < R - 1) {
                m.faces.push_back({index(i, j + 1), index(i + 1, j), index(i + 1, j + 1)});
            }
        }
    }
    return m;
}

Picture PaintTexture(const RockShape& shape) {
    const int W = 512, H = 256;
    Picture pic(W, H, 3);
    ParallelFor(H, [&](int y) {
        for (int x = 0; x < W; ++x) {
            Vec3 c = shape.Colour(Direction(kPiD * (y + 0.5) / H, 2.0 * kPiD * (x + 0.5) / W));
            std::uint8_t* p = pic.At(x, y);
            p[0] = ToByte(c.x);
            p[1] = ToByte(c.y);
            p[2] = ToByte(c.z);
        }
    });
    return pic;
}

} // namespace

std::vector<DataFile> MakeRockModels(const std::string& folder) {
    std::vector<DataFile> files;
    for (const RockSpec& spec : kRocks) {
        RockShape shape(spec);
        files.push_back({folder + spec.modelFile, Encode3ds(BuildMesh(spec, shape))});
        files.push_back({folder + spec.textureFile, EncodeJpeg(PaintTexture(shape), 90)});
    }
    return files;
}

} // namespace datagen
