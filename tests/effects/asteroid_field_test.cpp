/*
 * Checks the asteroid field against the shared random generator: a test seeds it, replays the
 * draws itself and compares the result with what the field placed. The fixture writes six small
 * rock models into a temporary directory, makes that the working directory and installs a
 * recording device, so building runs without real assets or graphics hardware. Drawing is checked
 * through the recorded world matrices, which are applied to probe points and compared with the
 * same steps done one at a time. The generator is global state, so a test has to seed it again
 * before each replay it wants to compare.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "effects/AsteroidField.h"
#include "tests/assets/AssetsTestSupport.h"

namespace {

// Index 0 is the central rock, and an asteroid with modelIndex m uses entry m + 1. The paths are
// relative, so they resolve to the test files only while the fixture's directory is the working
// directory.
const char* const kModelPaths[6] = {
    "data/Orvanta/phobos_t.3DS", "data/Orvanta/aster1.3DS", "data/Orvanta/aster2.3DS",
    "data/Orvanta/aster3.3DS",   "data/Orvanta/aster4.3DS", "data/Orvanta/toutatis_t.3DS",
};
// Each model file has its own triangle count, so the draws tell which was used.
int TrianglesOfFile(int file) {
    return 7 + file;
} // central 7, models 8..12

// A rock: a fan of `triangles` faces around the file's origin, radius 2.
Bytes RockFile(int triangles) {
    // Vertex 0 is the hub and the rim points follow from index 1. Seven triangles need eight rim
    // points, so the list then holds nine vertices.
    std::vector<Vertex3ds> vertices{{0.0f, 0.0f, 1.0f}};
    std::vector<Face3ds> faces;
    for (int i = 0; i <= triangles; ++i) {
        // Dividing by triangles + 1 leaves the fan open by one slice. With 7 triangles the last
        // rim point sits at 7/8 of a turn and does not fall on the first.
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(triangles + 1);
        vertices.push_back({2.0f * std::cos(a), 2.0f * std::sin(a), 0.5f});
    }
    for (int i = 0; i < triangles; ++i) {
        // The highest index used is triangles + 1, which is the last rim vertex.
        faces.push_back({0, static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(i + 2)});
    }
    return MainFile(
        Editor(NamedObject("Rock", Mesh(Join({VertexList(vertices), FaceList(faces)})))));
}

// Every asteroid draws ten numbers in this order.
struct Draws {
    // The field order mirrors the draw order, in which scaleY comes before scaleX and scaleZ.
    int radius, z, angle, model, axisX, axisZ, rate, scaleY, scaleX, scaleZ;
};
Draws NextDraws() {
    // One statement per draw keeps the sequence fixed. Swapping two of these lines would give a
    // value to the wrong property and break the placement checks.
    Draws d;
    d.radius = RandomInt();
    d.z = RandomInt();
    d.angle = RandomInt();
    d.model = RandomInt();
    d.axisX = RandomInt();
    d.axisZ = RandomInt();
    d.rate = RandomInt();
    d.scaleY = RandomInt();
    d.scaleX = RandomInt();
    d.scaleZ = RandomInt();
    return d;
}
// Both ends are included: 0 gives 0 and 32767 gives exactly 1.
float Unit(int raw) {
    return static_cast<float>(raw) / 32767.0f;
}

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Finds a seed whose asteroid angle draw (the third) is `wanted`.
std::uint32_t SeedWithAngleDraw(int wanted) {
    // The search has no upper bound and ends only when a seed matches. It leaves the generator
    // just past the third draw, so the caller must seed again with the result.
    for (std::uint32_t seed = 1;; ++seed) {
        SeedRandomInt(seed);
        RandomInt();
        RandomInt();
        if (RandomInt() == wanted) {
            return seed;
        }
    }
}

// The scope is declared after the device because its initialiser takes the device's address, and
// it is destroyed first. TearDown runs before the members are destroyed, so the process has left
// the temporary directory by the time dir_ goes away.
class AsteroidFieldTest : public testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < 6; ++i) {
            dir_.Write(kModelPaths[i], RockFile(TrianglesOfFile(i)));
        }
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.Path());
    }
    void TearDown() override { std::filesystem::current_path(previous_); }

    TempDir dir_;
    std::filesystem::path previous_;
    RecordingDevice device_;
    CurrentDeviceScope scope_{&device_};
    MessageCapture messages_;
};

TEST_F(AsteroidFieldTest, PlacementFollowsTheDrawOrder) {
    for (std::uint32_t seed : {555u, 31337u, 0xDEADBEEFu}) {
        SCOPED_TRACE(seed);
        SeedRandomInt(seed);
        const Draws d = NextDraws();
        const std::uint32_t afterFirst = RandomIntState();
        // Starts at 1 because the first asteroid's ten numbers are already taken. The 39 rounds
        // left bring the total to 400 draws.
        for (int i = 1; i < 40; ++i) {
            NextDraws();
        }
        const std::uint32_t afterAll = RandomIntState();

        AsteroidField field;
        SeedRandomInt(seed);
        field.PlaceAsteroids();
        // Equal states show that placement used up the same stretch of the sequence as the replay,
        // with no extra or missing draw.
        EXPECT_EQ(RandomIntState(), afterAll);

        const Asteroid& a = field.Asteroids()[0];
        const float radius = 1.5f + 3.0f * Unit(d.radius);
        // The raw draw becomes degrees first, then radians: 8192 gives about 90 degrees and 32767
        // gives 360.
        const float angle = static_cast<float>(d.angle) * 360.0f / 32767.0f * kDegToRad;
        const Vector3 position{radius * std::cos(angle), radius * std::sin(angle),
                               10.0f * Unit(d.z) - 1.0f};
        ExpectNear(a.position, position, 1e-5f);
        // The remainder is 0 to 4 and counts the five asteroid models without the central one. A
        // raw draw of 32767 selects model 2.
        EXPECT_EQ(a.modelIndex, d.model % 5);
        EXPECT_FLOAT_EQ(a.spinAxis.x, Unit(d.axisX));
        // The fixed y part keeps the axis from being zero even when both of the other draws are 0.
        EXPECT_FLOAT_EQ(a.spinAxis.y, 0.1f);
        EXPECT_FLOAT_EQ(a.spinAxis.z, Unit(d.axisZ));
        EXPECT_FLOAT_EQ(a.spinRate, Unit(d.rate));
        // Scale falls with the square root of the distance from the field's origin: an asteroid 4
        // units out is drawn at half its drawn scale.
        const float k = 1.0f / std::sqrt(Length(position));
        ExpectNear(a.scale,
                   {(0.03f + 0.5f * Unit(d.scaleX)) * k, (0.03f + 0.5f * Unit(d.scaleY)) * k,
                    (0.03f + 0.5f * Unit(d.scaleZ)) * k},
                   1e-6f);

        // The second asteroid starts where the first one's ten draws ended.
        SeedRandomInt(afterFirst);
        const Draws second = NextDraws();
        EXPECT_EQ(field.Asteroids()[1].modelIndex, second.model % 5);
    }
}

TEST_F(AsteroidFieldTest, AsteroidsLieOnARingAndShrinkWithDistance) {
    SeedRandomInt(4321);
    AsteroidField field;
    field.PlaceAsteroids();
    int modelsUsed[5] = {};
    for (const Asteroid& a : field.Asteroids()) {
        const float ring = std::hypot(a.position.x, a.position.y);
        EXPECT_GE(ring, 1.5f - 1e-5f);
        EXPECT_LE(ring, 4.5f + 1e-5f);
        EXPECT_GE(a.position.z, -1.0f);
        EXPECT_LE(a.position.z, 9.0f);
        // Asserted, not just expected, because the value is used as an array index two lines
        // further down.
        ASSERT_GE(a.modelIndex, 0);
        ASSERT_LT(a.modelIndex, 5);
        ++modelsUsed[a.modelIndex];
        EXPECT_GE(a.spinRate, 0.0f);
        EXPECT_LE(a.spinRate, 1.0f);
        // Multiplying by the root of the distance cancels the shrinking, so the remaining factor
        // can be compared with the plain range 0.03 to 0.53.
        const float undo = std::sqrt(Length(a.position));
        for (float s : {a.scale.x, a.scale.y, a.scale.z}) {
            EXPECT_GE(s * undo, 0.03f - 1e-5f);
            EXPECT_LE(s * undo, 0.53f + 1e-5f);
        }
    }
    // The seed is fixed, so this outcome is repeatable and does not depend on luck from run to
    // run.
    for (int count : modelsUsed) {
        EXPECT_GT(count, 0);
    }
}

// r = 0 puts the asteroid on the field's x axis; r = 32767 is a full turn,
// which lands at the same place.
TEST_F(AsteroidFieldTest, AngleDrawSpansAFullTurn) {
    for (int raw : {0, 32767}) {
        SCOPED_TRACE(raw);
        const std::uint32_t seed = SeedWithAngleDraw(raw);
        SeedRandomInt(seed);
        // Radius is the first draw, so it is read straight after seeding. The generator is then
        // seeded again so that placement sees the same number.
        const float radius = 1.5f + 3.0f * Unit(RandomInt());
        AsteroidField field;
        SeedRandomInt(seed);
        field.PlaceAsteroids();
        const Asteroid& a = field.Asteroids()[0];
        EXPECT_NEAR(a.position.x, radius, 1e-5f);
        EXPECT_NEAR(a.position.y, 0.0f, 1e-5f);
    }
}

TEST_F(AsteroidFieldTest, TwoBuildsFromTheSameStateAreIdentical) {
    SeedRandomInt(2468);
    AsteroidField first;
    ASSERT_TRUE(first.Build());
    const std::uint32_t afterFirst = RandomIntState();
    SeedRandomInt(2468);
    AsteroidField second;
    ASSERT_TRUE(second.Build());
    EXPECT_EQ(RandomIntState(), afterFirst);
    // Ten draws per asteroid and nothing else: the models draw no numbers.
    SeedRandomInt(2468);
    // 40 asteroids times ten draws.
    for (int i = 0; i < 400; ++i) {
        RandomInt();
    }
    EXPECT_EQ(RandomIntState(), afterFirst);
    ASSERT_EQ(first.Asteroids().size(), 40u);
    // A byte comparison demands bit-identical floats, which is stricter than the tolerances used
    // elsewhere. The size check before it keeps the read inside the array.
    EXPECT_EQ(
        std::memcmp(first.Asteroids().data(), second.Asteroids().data(), sizeof(Asteroid) * 40), 0);
    EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(AsteroidFieldTest, BuildLoadsSixModelsAndScalesOnlyTheCentralOne) {
    AsteroidField field;
    ASSERT_TRUE(field.Build());
    ASSERT_EQ(device_.VertexBuffers().size(), 6u);
    for (int i = 0; i < 6; ++i) {
        // Buffers appear in path order with 168 bytes per triangle: 7 triangles give 1176 bytes
        // for the central rock, and 12 give 2016 for the last model.
        EXPECT_EQ(device_.VertexBuffers()[i].length,
                  static_cast<std::uint32_t>(TrianglesOfFile(i)) * 168u)
            << kModelPaths[i];
    }
    // First corner of the first face: file (0, 0, 1) is the program's (0, 1, 0).
    const auto firstPosition = [&](int buffer) {
        Vector3 p;
        std::memcpy(&p, device_.VertexBuffers()[buffer].data.data(), sizeof p);
        return p;
    };
    // The central rock's factor of 0.1 is applied to the vertices while building, so the hub's
    // height of 1 is stored as 0.1. The other five keep their file size.
    ExpectNear(firstPosition(0), {0.0f, 0.1f, 0.0f}, 1e-7f);
    for (int i = 1; i < 6; ++i) {
        ExpectNear(firstPosition(i), {0.0f, 1.0f, 0.0f}, 1e-7f);
    }
}

TEST_F(AsteroidFieldTest, BuildFailsWhenAModelIsMissing) {
    for (int missing = 0; missing < 6; ++missing) {
        SCOPED_TRACE(kModelPaths[missing]);
        std::filesystem::remove(kModelPaths[missing]);
        // Clearing first makes the count below cover this build alone.
        messages_.Clear();
        AsteroidField field;
        EXPECT_FALSE(field.Build());
        ASSERT_EQ(messages_.Messages().size(), 1u);
        EXPECT_NE(messages_.Messages()[0].text.find(kModelPaths[missing]), std::string::npos);
        // The file is put back so that the next round again has exactly one model missing.
        dir_.Write(kModelPaths[missing], RockFile(TrianglesOfFile(missing)));
    }
}

TEST_F(AsteroidFieldTest, BuildFailsWhenABufferCannotBeMade) {
    // Covers the first buffer, one in the middle and the last of the six. A new device per round
    // starts the failure count afresh.
    for (std::uint32_t nth : {1u, 4u, 6u}) {
        RecordingDevice device;
        CurrentDeviceScope scope(&device);
        device.FailNth(FailPoint::CreateVertexBuffer, nth);
        AsteroidField field;
        EXPECT_FALSE(field.Build()) << nth;
    }
    SetCurrentDevice(&device_);
}

// p transformed by the asteroid's world matrix must equal: scale per axis,
// turn about the spin axis, move to the position, shrink the field by 0.02,
// move to the centre, then apply the caller's world transform.
Vector3 ExpectedAsteroidPoint(Vector3 p, const Asteroid& a, float spin, const Vector3& centre,
                              const Matrix4& world) {
    // Scaling comes before the turn, so it acts along the rock's own axes. In the other order a
    // turning rock would change shape.
    p = {p.x * a.scale.x, p.y * a.scale.y, p.z * a.scale.z};
    RotateAboutAxis(p, spin * a.spinRate, a.spinAxis);
    // The centre is added after the shrink and keeps its full size, while an asteroid at (2, 0, 0)
    // ends up just 0.04 from it.
    p = 0.02f * (p + a.position) + centre;
    Vector3 out;
    TransformPoint(out, world, p);
    return out;
}

Vector3 ExpectedCentralPoint(Vector3 p, float spin, const Vector3& centre, const Matrix4& world) {
    // No factor of 0.1 appears here because it is already in the vertices, not in the matrix.
    RotateAboutAxis(p, spin, {1.0f, 1.0f, 1.0f});
    Vector3 out;
    TransformPoint(out, world, 0.02f * p + centre);
    return out;
}

Matrix4 CallerWorld() {
    Matrix4 w;
    RotationAxisMatrix(w, {0.2f, 1.0f, -0.4f}, 33.0f);
    // Row 3 holds the translation. Together with the tilted rotation it makes a wrong
    // multiplication order visible.
    w(3, 0) = 1.0f;
    w(3, 1) = -2.0f;
    w(3, 2) = 30.0f;
    return w;
}

TEST_F(AsteroidFieldTest, DrawPlacesEveryRockAndRestoresTheWorldTransform) {
    SeedRandomInt(555);
    AsteroidField field;
    ASSERT_TRUE(field.Build());
    const Matrix4 world = CallerWorld();
    const Vector3 centre{4.0f, -3.0f, 12.0f};
    const Vector3 probes[] = {{1.0f, 0.0f, 0.0f}, {0.3f, -2.0f, 5.0f}};
    for (float t : {0.0f, 1.5f, 124.0f}) {
        SCOPED_TRACE(t);
        device_.SetTransform(TransformState::World, world);
        // Forgets the SetTransform just made, so that the counts below cover the field's own
        // calls.
        device_.ClearCalls();
        field.Draw(FrameContext{.device = device_, .view = world, .demoTime = t}, centre);

        std::vector<Matrix4> transforms;
        std::vector<std::uint32_t> triangles;
        for (const CallRecord& c : device_.Calls()) {
            if (c.call == DeviceCall::SetTransform) {
                ASSERT_EQ(c.args[0], static_cast<std::uint32_t>(TransformState::World));
                transforms.push_back(c.matrix);
            } else if (c.call == DeviceCall::DrawPrimitive) {
                triangles.push_back(c.args[2]);
            }
        }
        // One matrix for the central rock, 40 for the asteroids and a last one that restores the
        // caller's transform, which has no draw of its own.
        ASSERT_EQ(transforms.size(), 42u);
        ASSERT_EQ(triangles.size(), 41u);
        EXPECT_EQ(transforms.back(), world);
        EXPECT_EQ(device_.TransformValue(TransformState::World), world);

        const float spin = 90.0f * t;
        // The allowance grows with time because float angles lose precision: t = 124 means 11160
        // degrees, or 31 full turns, and allows about 4.5e-4.
        const float tolerance = 2e-4f * (1.0f + std::fabs(t) / 100.0f);
        EXPECT_EQ(triangles[0], static_cast<std::uint32_t>(TrianglesOfFile(0)));
        for (const Vector3& p : probes) {
            Vector3 got;
            TransformPoint(got, transforms[0], p);
            ExpectNear(got, ExpectedCentralPoint(p, spin, centre, world), tolerance);
        }
        for (int i = 0; i < 40; ++i) {
            const Asteroid& a = field.Asteroids()[i];
            EXPECT_EQ(triangles[i + 1],
                      static_cast<std::uint32_t>(TrianglesOfFile(a.modelIndex + 1)));
            for (const Vector3& p : probes) {
                Vector3 got;
                TransformPoint(got, transforms[i + 1], p);
                ExpectNear(got, ExpectedAsteroidPoint(p, a, spin, centre, world), tolerance);
            }
        }
    }
}

// Spin rate 0 never turns; rate 1 turns with the central rock, 90 degrees per
// second of demo time; at t = 0 nothing is turned.
TEST_F(AsteroidFieldTest, SpinFollowsTheRate) {
    struct Case {
        float rate;
        float t;
        float expectedDegrees;
    };
    const Case cases[] = {
        {0.0f, 3.0f, 0.0f}, {1.0f, 1.0f, 90.0f}, {0.5f, 2.0f, 90.0f}, {1.0f, 0.0f, 0.0f}};
    const Matrix4 base = AsteroidField::FieldBase(CallerWorld(), {1.0f, 2.0f, 3.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << " t " << c.t);
        Asteroid a{};
        a.position = {2.0f, 1.0f, 0.0f};
        // Length 3 on purpose: the expected turn below uses a unit axis, so the axis length must
        // not affect the result.
        a.spinAxis = {0.0f, 3.0f, 0.0f};
        a.spinRate = c.rate;
        a.scale = {1.0f, 1.0f, 1.0f};
        const Matrix4 m = AsteroidField::AsteroidWorld(a, 90.0f * c.t, base);
        // (1, 0, 0) about +y by the expected angle, then placed.
        Vector3 turned{1.0f, 0.0f, 0.0f};
        RotateAboutAxis(turned, c.expectedDegrees, {0.0f, 1.0f, 0.0f});
        Vector3 expected;
        TransformPoint(expected, base, turned + a.position);
        Vector3 got;
        TransformPoint(got, m, {1.0f, 0.0f, 0.0f});
        ExpectNear(got, expected, 1e-4f);
    }
    // With no spin the central rock's matrix is the field base itself, with no shift or scale of
    // its own.
    const Matrix4 still = AsteroidField::CentralWorld(0.0f, base);
    for (int r = 0; r < 4; ++r) {
        for (int col = 0; col < 4; ++col) {
            EXPECT_NEAR(still(r, col), base(r, col), 1e-6f);
        }
    }
}

} // namespace
