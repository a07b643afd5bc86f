/*
 * Checks the star sky through what it leaves on a recording device: the bytes of its two vertex
 * buffers and the log of its draw calls. The tests seed the shared random generator, initialise a
 * sky of 2000 squares and 4000 points, then read the buffers back as vertices to check geometry,
 * coverage, colours and repeatability. The seed must be set before initialising, because the sky
 * takes its numbers from whatever state the generator is in. The last tests cover the order of the
 * render calls and the failure result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "EffectsTestSupport.h"
#include "effects/StarField.h"

namespace {

constexpr float kRadius = 98.0f;
constexpr std::uint32_t kFvf = Fvf::ColoredTexturedVertex;

class StarFieldTest : public RecordingDeviceTest {
  protected:
    // Reads buffers 0 and 1, so the sky must be the first thing initialised on the fixture's
    // device; a later sky lands at higher indices and has to be read directly.
    void BuildSceneSky(StarField& stars, std::uint32_t seed = 555) {
        SeedRandomInt(seed);
        ASSERT_TRUE(stars.Initialise(2000, kRadius, 1.25f, 4000));
        quads_ = Vertices(0);
        points_ = Vertices(1);
    }
    std::vector<ColoredTexturedVertex> quads_;
    std::vector<ColoredTexturedVertex> points_;
};

TEST_F(StarFieldTest, CreatesTwoStaticBuffers) {
    StarField stars;
    BuildSceneSky(stars);
    ASSERT_EQ(device_.VertexBuffers().size(), 2u);
    // 2000 squares of 6 vertices at 24 bytes each; the points below take 4000 * 24 = 96000.
    EXPECT_EQ(device_.VertexBuffers()[0].length, 288000u);
    EXPECT_EQ(device_.VertexBuffers()[1].length, 96000u);
    for (const RecordedBuffer& b : device_.VertexBuffers()) {
        EXPECT_EQ(b.usage, Usage::WriteOnly);
        EXPECT_EQ(b.fvf, kFvf);
        EXPECT_EQ(b.pool, Pool::Default);
        EXPECT_EQ(b.lockCount, 1u);
        EXPECT_EQ(b.unlockCount, 1u);
    }
}

// Each square lies tangent to the sphere with its first corner on it; its two
// edges have the drawn size and are perpendicular to each other.
TEST_F(StarFieldTest, SquaresAreTangentWithACornerOnTheSphere) {
    StarField stars;
    BuildSceneSky(stars);
    for (int q = 0; q < 2000; ++q) {
        // Six vertices make a square of two separate triangles: a, a+c, a+b and a+c, a+c+b, a+b.
        // The shared diagonal is stored twice, which is why vertices 3 and 5 repeat 1 and 2.
        const ColoredTexturedVertex* v = &quads_[6 * q];
        const Vector3 a = Position(v[0]);
        const Vector3 c = Position(v[1]) - a;
        const Vector3 b = Position(v[2]) - a;
        ASSERT_NEAR(Length(a), kRadius, 1e-3f) << q;
        const float s = Length(c);
        // The size is (0.3 to 1.0) * 1.25, so it runs from 0.375 to 1.25.
        ASSERT_GE(s, 0.375f - 1e-4f) << q;
        ASSERT_LE(s, 1.25f + 1e-4f) << q;
        ASSERT_NEAR(Length(b), s, 1e-4f) << q;
        // The corner vector is 98 units long, so rounding in this product is larger than in the
        // one between the two short edges, which gets a tighter limit.
        ASSERT_NEAR(Dot(a, c), 0.0f, 1e-3f) << q;
        ASSERT_NEAR(Dot(a, b), 0.0f, 1e-3f) << q;
        ASSERT_NEAR(Dot(b, c), 0.0f, 1e-5f) << q;
        ExpectNear(Position(v[3]), a + c, 1e-4f);
        ExpectNear(Position(v[4]), a + c + b, 1e-4f);
        ExpectNear(Position(v[5]), a + b, 1e-4f);
        const float uv[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 6; ++k) {
            ASSERT_EQ(v[k].u, uv[k][0]);
            ASSERT_EQ(v[k].v, uv[k][1]);
            ASSERT_EQ(v[k].color, v[0].color);
        }
    }
}

TEST_F(StarFieldTest, StarsCoverTheWholeSphereIncludingBothPoles) {
    StarField stars;
    BuildSceneSky(stars);
    struct Set {
        const char* name;
        std::vector<Vector3> positions;
    };
    Set sets[2] = {{"squares", {}}, {"points", {}}};
    for (int q = 0; q < 2000; ++q) {
        // Only the first corner is on the sphere; the others lie slightly outside it on the
        // tangent plane and would fail the radius check.
        sets[0].positions.push_back(Position(quads_[6 * q]));
    }
    for (const ColoredTexturedVertex& v : points_) {
        sets[1].positions.push_back(Position(v));
    }
    for (const Set& set : sets) {
        SCOPED_TRACE(set.name);
        float minY = kRadius, maxY = -kRadius;
        int octants[8] = {};
        for (const Vector3& p : set.positions) {
            ASSERT_NEAR(Length(p), kRadius, 1e-3f);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
            // One bit per positive axis: x > 0, y <= 0, z > 0 gives 1 | 0 | 4 = octant 5.
            ++octants[(p.x > 0) | (p.y > 0) << 1 | (p.z > 0) << 2];
        }
        EXPECT_GT(maxY, 0.99f * kRadius);
        EXPECT_LT(minY, -0.99f * kRadius);
        for (int count : octants) {
            // Half of an even share: at least 126 of the 2000 squares, where 250 would be even,
            // and 251 of the 4000 points.
            EXPECT_GT(count, static_cast<int>(set.positions.size()) / 16);
        }
    }
}

// The first square and the first point from a known generator state: the
// corner (0, 0, -r) turned by elevation e about x, then azimuth a about y, is
// (-r cos e sin a, r sin e, -r cos e cos a).
TEST_F(StarFieldTest, FirstStarsFollowTheDrawOrder) {
    const std::uint32_t seed = 2024;
    SeedRandomInt(seed);
    // These draws must stay in the order size, green, red, blue, elevation, azimuth, since each
    // takes the next number of the sequence.
    const float s = (0.3f + 0.7f * Unit(RandomInt())) * 1.25f;
    const float g = Unit(RandomInt());
    const float red = 0.7f + 0.3f * Unit(RandomInt());
    const float blue = 0.7f + 0.3f * Unit(RandomInt());
    const float e = (Unit(RandomInt()) - 0.5f) * 180.0f * kDegToRad;
    const float a = static_cast<float>(RandomInt()) * 360.0f / 32767.0f * kDegToRad;
    // Skips the 1999 * 6 = 11994 draws of the remaining squares to reach the first point's
    // numbers.
    for (int q = 1; q < 2000; ++q) {
        for (int k = 0; k < 6; ++k) {
            RandomInt();
        }
    }
    const float pe = (Unit(RandomInt()) - 0.5f) * 180.0f * kDegToRad;
    const float pa = static_cast<float>(RandomInt()) * 360.0f / 32767.0f * kDegToRad;
    // Declarators are evaluated left to right, so this fixes the order green, blue, red.
    const int gp = RandomInt(), bp = RandomInt(), rp = RandomInt();

    StarField stars;
    // Seeds again with the same value, undoing the draws made above for the prediction.
    BuildSceneSky(stars, seed);

    const Vector3 corner{-kRadius * std::cos(e) * std::sin(a), kRadius * std::sin(e),
                         -kRadius * std::cos(e) * std::cos(a)};
    ExpectNear(Position(quads_[0]), corner, 1e-3f);
    // Turning about x leaves the x axis alone, so this edge depends on the azimuth only.
    const Vector3 edgeC{s * std::cos(a), 0.0f, -s * std::sin(a)};
    ExpectNear(Position(quads_[1]) - corner, edgeC, 1e-3f);
    EXPECT_EQ(quads_[0].color, ExpectedArgb(red, 0.7f + 0.3f * g, blue, 1.0f));

    const Vector3 point{-kRadius * std::cos(pe) * std::sin(pa), kRadius * std::sin(pe),
                        -kRadius * std::cos(pe) * std::cos(pa)};
    ExpectNear(Position(points_[0]), point, 1e-3f);
    const auto channel = [](int raw) {
        // The cast truncates: a factor of 0.5 gives 127.5, stored as 127.
        return static_cast<std::uint32_t>(255.0f * (0.5f + 0.5f * Unit(raw)));
    };
    EXPECT_EQ(points_[0].color, 0xFF000000u | channel(rp) << 16 | channel(gp) << 8 | channel(bp));
    EXPECT_EQ(points_[0].u, 0.0f);
    EXPECT_EQ(points_[0].v, 0.0f);
}

TEST_F(StarFieldTest, SameGeneratorStateGivesTheSameSky) {
    StarField first;
    BuildSceneSky(first, 777);
    const std::vector<std::uint8_t> quads = device_.VertexBuffers()[0].data;
    const std::vector<std::uint8_t> points = device_.VertexBuffers()[1].data;
    StarField second;
    SeedRandomInt(777);
    ASSERT_TRUE(second.Initialise(2000, kRadius, 1.25f, 4000));
    // The second sky's buffers follow the first's as 2 and 3; the third sky's squares are in 4.
    EXPECT_EQ(device_.VertexBuffers()[2].data, quads);
    EXPECT_EQ(device_.VertexBuffers()[3].data, points);

    StarField other;
    SeedRandomInt(778);
    ASSERT_TRUE(other.Initialise(2000, kRadius, 1.25f, 4000));
    EXPECT_NE(device_.VertexBuffers()[4].data, quads);
}

TEST_F(StarFieldTest, DrawsSquaresTexturedThenPointsUntextured) {
    StarField stars;
    BuildSceneSky(stars);
    // Drops the calls logged while the sky was built, leaving only those of Draw.
    device_.ClearCalls();
    stars.Draw(*CurrentDevice(), kFvf);
    // Both passes add their colour to the target. The 4000 triangles are 2000 squares of two;
    // disabling the colour stage then leaves the points with their vertex colour alone.
    const std::vector<std::string> expected = {
        "SetRenderState(AlphaBlendEnable, 1)",
        "SetRenderState(SrcBlend, One)",
        "SetRenderState(DestBlend, One)",
        "SetTextureStageState(0, ColorOp, Modulate)",
        "SetTextureStageState(0, ColorArg1, Texture)",
        "SetTextureStageState(0, ColorArg2, Current)",
        "SetStreamSource(0, buffer#0, 24)",
        "SetVertexShader(0x142)",
        "DrawPrimitive(TriangleList, 0, 4000)",
        "SetTextureStageState(0, ColorOp, Disable)",
        "SetStreamSource(0, buffer#1, 24)",
        "SetVertexShader(0x142)",
        "DrawPrimitive(PointList, 0, 4000)",
        "SetRenderState(AlphaBlendEnable, 0)",
    };
    EXPECT_EQ(device_.CallTexts(), expected);
}

TEST_F(StarFieldTest, FailsWhenABufferCannotBeMadeOrFilled) {
    struct Case {
        FailPoint point;
        std::uint32_t nth;
    };
    const Case cases[] = {
        {FailPoint::CreateVertexBuffer, 1},
        {FailPoint::CreateVertexBuffer, 2},
        {FailPoint::VertexBufferLock, 1},
        {FailPoint::VertexBufferLock, 2},
    };
    for (const Case& c : cases) {
        // A new device per case, so buffers made in one case don't count towards the next one's
        // nth call.
        RecordingDevice device;
        SetCurrentDevice(&device);
        device.FailNth(c.point, c.nth);
        StarField stars;
        EXPECT_FALSE(stars.Initialise(2000, kRadius, 1.25f, 4000))
            << static_cast<int>(c.point) << " #" << c.nth;
        // Points back at the fixture's device before the local one is destroyed. The check above
        // is an EXPECT, so a failure still reaches this line.
        SetCurrentDevice(&device_);
    }
}

} // namespace
