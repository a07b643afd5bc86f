/*
 * Checks the geometry of the solar scene against values worked out by hand: orbit positions and
 * matrices, sphere and ring vertices, and the visibility test for spheres. Times are fractions of
 * an Earth year, and a planet at time 0 stands on the positive x axis and turns towards negative
 * z. Matrices keep the translation in row 3, as fits row vectors. The mesh tests also pin the
 * vertex order, because the triangles depend on it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "math/Frustum.h"
#include "solar/PlanetTable.h"
#include "solar/SphereMesh.h"

namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Mesh vertices keep their vectors as plain float arrays; this makes them comparable with Vector3.
// The array must hold at least three floats.
Vector3 V(const float* f) {
    return {f[0], f[1], f[2]};
}

TEST(PlanetTable, OrbitPositionsFollowTheTime) {
    const PlanetOrbit earth = OrbitInUse(kPlanetTable[kEarthIndex]);
    const PlanetOrbit pluto = OrbitInUse(kPlanetTable[8]);
    EXPECT_FLOAT_EQ(earth.radius, 0.67f);
    ExpectNear(OrbitPosition(0.0f, earth), {17.5f, 0, 0});
    ExpectNear(OrbitPosition(0.0f, pluto), {47.5f, 0, 0});
    // A quarter year is 90 degrees, so x = 17.5 * cos 90 = 0 and z = -17.5 * sin 90 = -17.5. The
    // wider tolerance takes up the float error of the angle, which the distance multiplies.
    ExpectNear(OrbitPosition(0.25f, earth), {0, 0, -17.5f}, 1e-3f);
    // Mercury at time 0.25 has turned 375 degrees.
    const PlanetOrbit mercury = OrbitInUse(kPlanetTable[0]);
    const Vector3 m = OrbitPosition(0.25f, mercury);
    ExpectNear(m, {7.5f * std::cos(15.0f * kDegToRad), 0, -7.5f * std::sin(15.0f * kDegToRad)},
               1e-3f);
}

// With an identity camera and time 0 the matrix shows only the tilt in its upper rows and the
// orbit position (12.5, 0, 0) in row 3. Translating before tilting would swing that position
// around as well.
TEST(PlanetTable, WorldMatrixIsTiltThenTranslationThenCamera) {
    const PlanetOrbit venus = OrbitInUse(kPlanetTable[1]);
    Matrix4 world;
    Vector4 light;
    PlanetMatrices(0.0f, venus, Matrix4::MakeIdentity(), world, light);
    EXPECT_NEAR(world(3, 0), 12.5f, 1e-5f);
    EXPECT_NEAR(world(3, 1), 0.0f, 1e-5f);
    EXPECT_NEAR(world(3, 3), 1.0f, 1e-6f);
    // RotationZ(-177): row 0 = (cos, sin(-177)...) of the tilt.
    EXPECT_NEAR(world(0, 0), std::cos(-177.0f * kDegToRad), 1e-5f);
    EXPECT_NEAR(world(0, 1), std::sin(-177.0f * kDegToRad), 1e-5f);
    EXPECT_NEAR(light.x, 1.0f, 1e-6f);
    EXPECT_NEAR(light.w, 1.0f, 1e-6f);
}

TEST(PlanetTable, MoonCirclesTheEarth) {
    const PlanetOrbit earth = OrbitInUse(kPlanetTable[kEarthIndex]);
    Vector3 moon;
    TransformPoint(moon, MoonMatrix(0.0f, earth), {0, 0, 0});
    // The Moon starts on the far side of the Earth from the centre: 17.5 + 1.7 = 19.2.
    ExpectNear(moon, {19.2f, 0, 0});
    // At 1/48 year the Earth has moved 7.5 degrees, the Moon 90 degrees around it.
    const float t = 1.0f / 48.0f;
    TransformPoint(moon, MoonMatrix(t, earth), {0, 0, 0});
    const Vector3 e = OrbitPosition(t, earth);
    const Vector3 offset = moon - e;
    EXPECT_NEAR(Length(offset), 1.7f, 1e-4f);
    // The angles add because the Moon's circle is carried round by the Earth's own turn: 7.5 + 90
    // = 97.5 degrees.
    const float a = (7.5f + 90.0f) * kDegToRad;
    ExpectNear(offset, {1.7f * std::cos(a), 0, -1.7f * std::sin(a)}, 1e-3f);
}

// Four bands of 4 + 1 columns with 2 vertices each give 40; the extra column repeats the first
// position with u = 1. Index 13 is band 1, column 1, lower edge: 1 * 10 + 2 * 1 + 1, hence u = 1/4
// and v = 2/4. Both vertex types must agree on positions.
TEST(SphereMesh, VerticesOfASmallSphere) {
    std::vector<BumpVertex> bump(SphereVertexCount(4, 4));
    ASSERT_EQ(bump.size(), 40u);
    WriteSphereVertices(bump.data(), 4, 4, 2.0f);
    std::vector<PlainVertex> plain(40);
    WriteSphereVertices(plain.data(), 4, 4, 2.0f);

    struct Case {
        int index;
        Vector3 position, normal;
        float u, v;
    };
    const Case cases[] = {
        {0, {0, 2, 0}, {0, 1, 0}, 0.0f, 0.0f},
        {1, {0, 1.41421f, -1.41421f}, {0, 0.70711f, -0.70711f}, 0.0f, 0.25f},
        {13, {-2, 0, 0}, {-1, 0, 0}, 0.25f, 0.5f},
        {39, {0, -2, 0}, {0, -1, 0}, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        ExpectNear(V(plain[c.index].position), c.position);
        ExpectNear(V(plain[c.index].normal), c.normal);
        EXPECT_NEAR(plain[c.index].texCoord[0], c.u, 1e-6f);
        EXPECT_NEAR(plain[c.index].texCoord[1], c.v, 1e-6f);
        ExpectNear(V(bump[c.index].position), c.position);
    }
    // In both checked vertices the binormal is the cross product of normal and tangent: (-1, 0, 0)
    // x (0, 0, 1) = (0, 1, 0).
    ExpectNear(V(bump[0].tangent), {-1, 0, 0});
    ExpectNear(V(bump[0].binormal), {0, 0, 1});
    ExpectNear(V(bump[13].tangent), {0, 0, 1});
    ExpectNear(V(bump[13].binormal), {0, 1, 0});
}

TEST(SphereMesh, FirstTriangleOfEachPairFacesOutward) {
    std::vector<PlainVertex> v(SphereVertexCount(20, 40));
    WriteSphereVertices(v.data(), 20, 40, 1.0f);
    for (int band = 0; band < 20; ++band) {
        for (int j = 0; j < 40; ++j) {
            // A band takes (40 + 1) * 2 = 82 vertices, upper and lower alternating, so base + 2 is
            // the upper vertex of the next column.
            const std::size_t base = static_cast<std::size_t>(band) * 82 + 2 * j;
            const Vector3 a = V(v[base].position);
            const Vector3 b = V(v[base + 1].position);
            const Vector3 c = V(v[base + 2].position);
            const Vector3 n = Cross(b - a, c - a);
            // In the top band both upper vertices lie on the pole, so the triangle has no area and
            // no direction to test. For the others, a + b + c points away from the centre, as the
            // sphere sits at the origin.
            if (Length(n) > 1e-6f) {
                EXPECT_GT(Dot(n, a + b + c), 0.0f) << band << "," << j;
            }
        }
    }
}

// Inner and outer vertices alternate: 8 of them make four pairs 90 degrees apart, and a fifth pair
// repeats the first to close the ring, which is why the buffer holds 10. The first texture
// coordinate runs from 0 inside to 1 outside.
TEST(RingMesh, VerticesRunAroundAndClose) {
    std::vector<RingVertex> v(10);
    WriteRingVertices(v.data(), 8, 1.26f, 2.52f);
    const Vector3 expected[] = {
        {1.26f, 0, 0}, {2.52f, 0, 0}, {0, 0, -1.26f}, {0, 0, -2.52f}, {-1.26f, 0, 0}};
    for (int i = 0; i < 5; ++i) {
        ExpectNear(V(v[i].position), expected[i]);
    }
    ExpectNear(V(v[8].position), V(v[0].position));
    ExpectNear(V(v[9].position), V(v[1].position));
    EXPECT_EQ(v[0].texCoord[0], 0.0f);
    EXPECT_EQ(v[1].texCoord[0], 1.0f);
}

// Plane 0 has normal (-1, 0, 0) and distance 1, so a centre at x = 3 lies at -3 + 1 = -2. A sphere
// of radius 2.0 only touches the plane and is not visible, while 2.01 reaches across it.
TEST(Frustum, IdentityPlanesAndStrictSphereTest) {
    Frustum f;
    f.SetFromMatrix(Matrix4::MakeIdentity());
    ExpectNear(f.Normal(0), {-1, 0, 0});
    ExpectNear(f.Normal(5), {0, 0, 1});
    EXPECT_FLOAT_EQ(f.Distance(0), 1.0f);
    struct Case {
        Vector3 centre;
        float radius;
        bool visible;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0.1f, true},  {{3, 0, 0}, 1.5f, false},  {{3, 0, 0}, 2.0f, false},
        {{3, 0, 0}, 2.01f, true}, {{0, 0, -3}, 1.0f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.SphereVisible(c.centre, c.radius), c.visible)
            << c.centre.x << "," << c.centre.z << " r=" << c.radius;
    }
}

} // namespace
