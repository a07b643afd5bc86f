/*
 * Checks a ring of camera-facing particles and the glowing disc behind it, in both variants, by
 * reading back the vertices and calls that a recording device stored. Initialise creates the
 * billboard buffer first and the fan buffer second, and the tests rely on those indices 0 and 1.
 * Update ages and moves the particles, the two Build methods write the current state into the
 * buffers, and the two Draw methods issue calls for what was last written. A change to a particle
 * therefore shows in the vertices only after another build. Tests that need their own device make
 * it current and then put the fixture's device back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "EffectsTestSupport.h"
#include "effects/ParticleEmitter.h"
#include "platform/DeviceRules.h"

namespace {

constexpr int kCount = ParticleEmitter::kParticleCount;
constexpr std::uint32_t kFvf = Fvf::ColoredTexturedVertex;

// Expected values per variant. Green starts between green0 and green0 + greenWidth, speed is the
// outward speed at birth, and size is half the side of a fresh billboard. Values that both
// variants share, such as red from 0.8 to 1, are written directly in the tests.
struct VariantCase {
    EmitterVariant variant;
    float radius; // the scene's initialisation argument
    float green0;
    float greenWidth;
    float speed;
    float size;
};

const VariantCase kVariants[] = {
    {EmitterVariant::SunGlow, 5.0f, 0.4f, 0.4f, 0.6f, 0.7f},
    {EmitterVariant::Explosion, 0.1f, 0.2f, 0.2f, 0.1f, 0.1f},
};

// An orthonormal camera basis that is not aligned with any world axis.
struct Basis {
    Vector3 right, up, axis;
};
// Turning right and up by the same angle about the same axis keeps them perpendicular and of unit
// length, so their cross product completes the basis. Without the turn, axis would be +z.
Basis TiltedBasis() {
    Vector3 right{1.0f, 0.0f, 0.0f};
    Vector3 up{0.0f, 1.0f, 0.0f};
    const Vector3 turn = Normalize(Vector3{0.3f, -0.8f, 0.5f});
    RotateAboutAxis(right, 57.0f, turn);
    RotateAboutAxis(up, 57.0f, turn);
    return {right, up, Cross(right, up)};
}

// atan2 returns -180 to 180 degrees, so negative results are lifted by a full turn: a point on -y
// gives 270, not -90. This matches slot angles, which run from 0 up to 360.
float AngleOf(const Vector3& p) {
    float degrees = std::atan2(p.y, p.x) / kDegToRad;
    return degrees < 0.0f ? degrees + 360.0f : degrees;
}

class ParticleEmitterTest : public RecordingDeviceTest {
  protected:
    // Makes every particle long-lived, so a test controls which one respawns.
    static void FreezeAll(ParticleEmitter& emitter) {
        // A life of 100 outlasts the short steps taken after this call and stays clear of the last
        // second, in which size shrinks. Without it, a random particle could respawn, draw numbers
        // and change size during a test.
        for (Particle& p : emitter.Particles()) {
            p.life = 100.0f;
        }
    }
};

// Every draw reads only vertices its bound buffer holds, and the billboard
// draws together cover every particle's quad exactly once, with or without
// the magnified group split off.
TEST_F(ParticleEmitterTest, DrawsCoverEveryParticleWithinTheirBuffers) {
    for (const VariantCase& c : kVariants) {
        SCOPED_TRACE(static_cast<int>(c.variant));
        // A device per variant makes buffer numbering start at 0 again. It must be current before
        // Initialise, which takes no device argument.
        RecordingDevice device;
        SetCurrentDevice(&device);
        ParticleEmitter emitter(c.variant);
        ASSERT_TRUE(emitter.Initialise(c.radius));
        for (const VertexBuffer* b : {emitter.BillboardBuffer(), emitter.FanBuffer()}) {
            const RecordedBuffer& buffer =
                device.VertexBuffers().at(static_cast<std::size_t>(device.BufferIndex(b)));
            // Rewritten every frame: dynamic, and in the format the scene draws.
            EXPECT_EQ(buffer.usage, Usage::WriteOnly | Usage::Dynamic);
            EXPECT_EQ(buffer.fvf, kFvf);
        }
        const Basis b = TiltedBasis();
        // The first value leaves all quads in one group. The second lies between the two sizes set
        // below: for the Sun glow it is 0.35, with particles of 0.7 and 0.175.
        for (const float magnified : {ParticleEmitter::kNeverMagnified, 0.5f * c.size}) {
            SCOPED_TRACE(magnified);
            // Half the particles above the magnified size.
            FreezeAll(emitter);
            for (int i = 0; i < kCount; ++i) {
                emitter.Particles()[static_cast<std::size_t>(i)].size =
                    c.size * (i % 2 ? 1.0f : 0.25f);
            }
            // Building comes after the sizes are set, since the split into groups is made while
            // the quads are written. The draw below is given the same threshold.
            ASSERT_TRUE(emitter.BuildFan({}, b.axis, b.right, 1.0f));
            ASSERT_TRUE(emitter.BuildBillboards({}, b.axis, b.right, b.up, magnified));
            device.ClearCalls();
            emitter.DrawFan(device, kFvf);
            emitter.DrawBillboards(device, kFvf, magnified);

            // Replays the recorded calls: a draw reads from whichever buffer and stride were bound
            // last. The value -1 means nothing is bound yet, which the assertion before the lookup
            // catches.
            int bound = -1;
            std::uint32_t stride = 0;
            std::vector<int> quadsDrawn(kCount, 0);
            int fanDraws = 0;
            for (const CallRecord& call : device.Calls()) {
                if (call.call == DeviceCall::SetStreamSource) {
                    bound = call.resource;
                    stride = call.args[1];
                    continue;
                }
                if (call.call != DeviceCall::DrawPrimitive) {
                    continue;
                }
                ASSERT_GE(bound, 0);
                const auto type = static_cast<PrimitiveType>(call.args[0]);
                const std::uint32_t first = call.args[1];
                const auto read =
                    static_cast<std::uint32_t>(PrimitiveVertexCount(type, call.args[2]));
                const RecordedBuffer& buffer =
                    device.VertexBuffers().at(static_cast<std::size_t>(bound));
                // The end of the range read, in bytes, may touch the end of the buffer but not
                // pass it.
                EXPECT_LE((first + read) * stride, buffer.length);
                // The fan is counted apart because its vertices do not form quads.
                if (bound == device.BufferIndex(emitter.FanBuffer())) {
                    ++fanDraws;
                    continue;
                }
                ASSERT_EQ(type, PrimitiveType::TriangleList);
                // A quad takes six vertices, so a draw that starts or ends off a multiple of six
                // would cut one in half and spoil the count below.
                ASSERT_EQ(first % 6, 0u);
                ASSERT_EQ(read % 6, 0u);
                // The limit on q keeps the tally inside its vector even after the length check
                // above has failed, since that check does not stop the test.
                for (std::uint32_t q = first / 6; q < (first + read) / 6 && q < kCount; ++q) {
                    ++quadsDrawn[q];
                }
            }
            EXPECT_EQ(fanDraws, 1);
            // A 0 would mean a particle left out between the two groups, and a 2 would mean one
            // drawn by both.
            EXPECT_EQ(quadsDrawn, std::vector<int>(kCount, 1));
        }
        // The local device is about to be destroyed, so the current pointer must stop referring to
        // it.
        SetCurrentDevice(&device_);
    }
}

TEST_F(ParticleEmitterTest, InitialiseReseedsSoBothVariantsStartFromTheSameSequence) {
    SeedRandomInt(12345);
    ParticleEmitter sun(EmitterVariant::SunGlow);
    ASSERT_TRUE(sun.Initialise(5.0f));
    const std::uint32_t afterSun = RandomIntState();

    // A different seed from the first one: the final states can match only if Initialise sets the
    // generator itself and both variants draw the same count of numbers.
    SeedRandomInt(987654321);
    ParticleEmitter explosion(EmitterVariant::Explosion);
    ASSERT_TRUE(explosion.Initialise(0.1f));
    EXPECT_EQ(RandomIntState(), afterSun);
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(sun.Particles()[i].life, explosion.Particles()[i].life) << i;
    }
}

// However long the effect runs, every particle stays in its slot of the
// ring, within the band it moves out through in one life, with colours and
// sizes in range; lives differ from particle to particle.
TEST_F(ParticleEmitterTest, ParticlesStayWithinTheirBoundsAsTheyLive) {
    for (const VariantCase& c : kVariants) {
        SCOPED_TRACE(static_cast<int>(c.variant));
        ParticleEmitter emitter(c.variant);
        ASSERT_TRUE(emitter.Initialise(c.radius));
        // 160 steps of 0.05 cover 8 seconds, more than two of the longest lives, so every slot has
        // respawned along the way. The checks run every 40 steps, starting with the untouched
        // result of Initialise.
        for (int step = 0; step <= 160; ++step) {
            if (step % 40 == 0) {
                SCOPED_TRACE(step);
                // Starts at the upper bound, and longest at the lower one, so the first particle
                // replaces both unless it sits on a bound.
                float shortest = 3.0f;
                float longest = 0.0f;
                for (int i = 0; i < kCount; ++i) {
                    const Particle& p = emitter.Particles()[static_cast<std::size_t>(i)];
                    ASSERT_GE(p.life, 0.0f) << i;
                    ASSERT_LE(p.life, 3.0f) << i;
                    shortest = std::min(shortest, p.life);
                    longest = std::max(longest, p.life);
                    // Born 0.7 to 0.8 radii out, moving outward for at most a life.
                    const float distance = Length(p.position);
                    EXPECT_GE(distance, 0.7f * c.radius - 1e-4f) << i;
                    // For the Sun glow the limit is 0.8 * 5 + 3 * 0.6 = 5.8, and for the explosion
                    // 0.08 + 0.3 = 0.38.
                    EXPECT_LE(distance, 0.8f * c.radius + 3.0f * c.speed + 1e-4f) << i;
                    // Motion is purely radial and a respawn returns to the same slot, so the angle
                    // never drifts: particle 75 of 300 stays at 90 degrees.
                    EXPECT_NEAR(AngleOf(p.position), 360.0f * i / kCount, 1e-2f) << i;
                    EXPECT_EQ(p.position.z, 0.0f);
                    for (const float colour : {p.red, p.green, p.blue, p.alpha}) {
                        EXPECT_GE(colour, 0.0f) << i;
                        EXPECT_LE(colour, 1.0f) << i;
                    }
                    EXPECT_GE(p.size, -1e-6f) << i; // shrinks to nothing, give or take rounding
                    EXPECT_LE(p.size, c.size + 1e-6f) << i;
                }
                // A spread of more than a second shows that the ring does not die and restart in
                // step.
                EXPECT_GT(longest - shortest, 1.0f);
            }
            emitter.Update(0.05f);
        }
    }
}

// A fresh life starts in the particle's slot of the ring, 0.7 to 0.8 radii
// out, moving straight outward with the variant's speed, size and colours.
TEST_F(ParticleEmitterTest, SpawnStartsAFreshLifeInTheParticlesSlot) {
    for (const VariantCase& c : kVariants) {
        SCOPED_TRACE(static_cast<int>(c.variant));
        ParticleEmitter emitter(c.variant);
        ASSERT_TRUE(emitter.Initialise(c.radius));
        std::vector<float> lives;
        // The first slot, a quarter turn, a half turn and the last slot. Five spawns of each give
        // the random ranges several chances to be broken.
        for (const int index : {0, 75, 150, 299}) {
            for (int again = 0; again < 5; ++again) {
                emitter.Spawn(index);
                const Particle& p = emitter.Particles()[static_cast<std::size_t>(index)];
                const float angle = 360.0f * index / kCount * kDegToRad;
                const Vector3 outward{std::cos(angle), std::sin(angle), 0.0f};
                const float distance = Length(p.position);
                EXPECT_GE(distance, 0.7f * c.radius - 1e-5f);
                EXPECT_LE(distance, 0.8f * c.radius + 1e-5f);
                // The distance is random, so the particle's own distance is used and just the
                // direction is tested here.
                ExpectNear(p.position, distance * outward, 1e-4f * c.radius);
                ExpectNear(p.velocity, c.speed * outward, 1e-5f);
                // Tolerance 0: acceleration must be exactly zero, also when the slot held an older
                // life.
                ExpectNear(p.acceleration, {0.0f, 0.0f, 0.0f}, 0.0f);
                EXPECT_GE(p.red, 0.8f);
                EXPECT_LE(p.red, 1.0f);
                EXPECT_GE(p.green, c.green0);
                EXPECT_LE(p.green, c.green0 + c.greenWidth);
                EXPECT_EQ(p.blue, 0.0f);
                EXPECT_EQ(p.alpha, 1.0f);
                EXPECT_FLOAT_EQ(p.size, c.size);
                EXPECT_GE(p.life, 0.0f);
                EXPECT_LE(p.life, 3.0f);
                lives.push_back(p.life);
            }
        }
        // Random lives: not all the same.
        EXPECT_GT(*std::max_element(lives.begin(), lives.end()) -
                      *std::min_element(lives.begin(), lives.end()),
                  0.5f);
    }
}

// While the menu pauses the demo the scene only draws: drawing changes
// neither the particles nor the buffers, and rebuilding from the same view
// writes the same picture.
TEST_F(ParticleEmitterTest, DrawingAPausedEffectKeepsItsState) {
    ParticleEmitter emitter(EmitterVariant::SunGlow);
    ASSERT_TRUE(emitter.Initialise(5.0f));
    emitter.Update(0.3f);
    const Basis b = TiltedBasis();
    ASSERT_TRUE(emitter.BuildFan({}, b.axis, b.right, 2.0f));
    ASSERT_TRUE(emitter.BuildBillboards({}, b.axis, b.right, b.up, 0.5f));
    // Copies, not references, because the emitter's storage and the recorded buffers could change
    // underneath. They are taken after the first build, so they describe the picture that the
    // pause has to keep.
    const std::vector<Particle> particles(emitter.Particles().begin(), emitter.Particles().end());
    const std::vector<std::uint8_t> quads = device_.VertexBuffers()[0].data;
    const std::vector<std::uint8_t> fan = device_.VertexBuffers()[1].data;
    for (int frame = 0; frame < 3; ++frame) {
        emitter.DrawFan(device_, kFvf);
        emitter.DrawBillboards(device_, kFvf, 0.5f);
    }
    // The same time and basis as before. A build that drew random numbers or moved particles would
    // give different bytes in the comparisons below.
    ASSERT_TRUE(emitter.BuildFan({}, b.axis, b.right, 2.0f));
    ASSERT_TRUE(emitter.BuildBillboards({}, b.axis, b.right, b.up, 0.5f));
    EXPECT_EQ(0, std::memcmp(particles.data(), emitter.Particles().data(),
                             particles.size() * sizeof(Particle)));
    EXPECT_EQ(device_.VertexBuffers()[0].data, quads);
    EXPECT_EQ(device_.VertexBuffers()[1].data, fan);
}

// A particle whose life is shorter than the step respawns within that update;
// one whose life equals the step reaches exactly 0 and lives one more update.
TEST_F(ParticleEmitterTest, RespawnHappensOnlyBelowZeroLife) {
    struct Case {
        float life;
        float dt;
        bool respawnsNow;
    };
    // The equal pairs use the same literal for life and step, so the subtraction gives exactly 0
    // and tests the boundary itself, not a rounding result.
    const Case cases[] = {
        {0.01f, 0.05f, true},  {0.2f, 0.25f, true},  {0.05f, 0.05f, false},
        {0.25f, 0.25f, false}, {0.3f, 0.25f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "life " << c.life << " dt " << c.dt);
        ParticleEmitter emitter(EmitterVariant::SunGlow);
        ASSERT_TRUE(emitter.Initialise(5.0f));
        FreezeAll(emitter);
        const int index = 150; // 180 degrees
        // A reference into the emitter's storage, so it shows the particle as it is after Update,
        // respawned or not.
        Particle& p = emitter.Particles()[index];
        p.life = c.life;
        // Green separates the outcomes: a survivor goes below 0 and is clamped there with its
        // velocity cleared, as 0.001 - 0.05 * 0.1 = -0.004 becomes 0. A respawned particle starts
        // at 0.4 or more.
        p.green = 0.001f; // fades below 0 in the step when not respawned
        p.greenVelocity = -0.1f;
        const Vector3 before = p.position;

        emitter.Update(c.dt);

        if (c.respawnsNow) {
            EXPECT_GE(p.life, 0.0f);
            EXPECT_LE(p.life, 3.0f);
            EXPECT_FLOAT_EQ(p.size, 0.7f);
            EXPECT_GE(p.green, 0.4f);
            EXPECT_NEAR(AngleOf(p.position), 180.0f, 1e-3f);
            EXPECT_GE(Length(p.position), 0.7f * 5.0f - 1e-4f);
            EXPECT_LE(Length(p.position), 0.8f * 5.0f + 1e-4f);
        } else {
            EXPECT_FLOAT_EQ(p.life, c.life - c.dt);
            EXPECT_EQ(p.green, 0.0f);
            EXPECT_EQ(p.greenVelocity, 0.0f);
            // A survivor moves outward at the Sun glow's speed of 0.6, so a step of 0.25 adds 0.15
            // to its distance.
            EXPECT_NEAR(Length(p.position), Length(before) + c.dt * 0.6f, 1e-4f);
            if (c.life == c.dt) {
                EXPECT_EQ(p.life, 0.0f);
                // Life is exactly 0 here, so any positive step takes it below zero and triggers
                // the respawn that the first update did not make.
                emitter.Update(c.dt);
                EXPECT_GE(p.life, 0.0f); // respawned in the next update
                EXPECT_FLOAT_EQ(p.size, 0.7f);
                EXPECT_GT(p.green, 0.0f);
            }
        }
    }
}

TEST_F(ParticleEmitterTest, SizeShrinksOnlyInTheLastSecondOfLife) {
    struct Case {
        float life;
        float dt;
        float expectedSize;
    };
    // Explosion: size 0.1, size velocity -0.1.
    const Case cases[] = {
        {1.5f, 0.25f, 0.1f},
        {1.2f, 0.25f, 0.1f - 0.25f * 0.1f},
        {0.6f, 0.5f, 0.1f - 0.5f * 0.1f},
    };
    for (const Case& c : cases) {
        ParticleEmitter emitter(EmitterVariant::Explosion);
        ASSERT_TRUE(emitter.Initialise(0.1f));
        // Must come before the particle's own life is set, as it overwrites the life of all of
        // them.
        FreezeAll(emitter);
        Particle& p = emitter.Particles()[3];
        p.life = c.life;
        p.size = 0.1f;
        emitter.Update(c.dt);
        EXPECT_FLOAT_EQ(p.size, c.expectedSize) << "life " << c.life;
    }
}

TEST_F(ParticleEmitterTest, UpdateAppliesAccelerationBeforeMoving) {
    ParticleEmitter emitter(EmitterVariant::SunGlow);
    ASSERT_TRUE(emitter.Initialise(5.0f));
    FreezeAll(emitter);
    Particle& p = emitter.Particles()[0];
    p.position = {1.0f, 2.0f, 0.0f};
    p.velocity = {0.5f, 0.0f, 0.0f};
    p.acceleration = {2.0f, -4.0f, 0.0f};
    p.red = 0.5f;
    p.redVelocity = 0.25f;
    // Moving with the old velocity would put the particle at (1.25, 2) instead, so the position
    // tells which order was used.
    emitter.Update(0.5f);
    // velocity (1.5, -2), then position += 0.5 * velocity.
    ExpectNear(p.velocity, {1.5f, -2.0f, 0.0f}, 1e-6f);
    ExpectNear(p.position, {1.75f, 1.0f, 0.0f}, 1e-6f);
    EXPECT_FLOAT_EQ(p.red, 0.625f);
    EXPECT_EQ(p.alpha, 1.0f);
}

TEST_F(ParticleEmitterTest, ExplosionDiscGrowsWithBurnTime) {
    struct Case {
        float seconds;
        float radius;
    };
    // Radius grows by 0.1 per second from 0.1 and stops at 0.6, which is reached at 5 seconds.
    const Case cases[] = {{0.0f, 0.1f}, {4.0f, 0.5f}, {5.0f, 0.6f}, {30.0f, 0.6f}};
    ParticleEmitter emitter(EmitterVariant::Explosion);
    ASSERT_TRUE(emitter.Initialise(0.1f));
    const Vector3 centre{3.0f, -1.0f, 10.0f};
    for (const Case& c : cases) {
        ASSERT_TRUE(emitter.BuildFan(centre, {0, 0, 1}, {1, 0, 0}, c.seconds));
        // BuildFan updates the stored radius from the time it is given, so it has to run before
        // Radius is read.
        EXPECT_FLOAT_EQ(emitter.Radius(), c.radius) << c.seconds;
        EXPECT_FLOAT_EQ(ExplosionRadius(c.seconds), c.radius);
        // The rim's mean distance from the centre is the radius (wobble averages out).
        const std::vector<ColoredTexturedVertex> fan = Vertices(1);
        float sum = 0.0f;
        // Stops at 60 because rim vertex 61 repeats the first and would count twice. The 60 points
        // span four whole waves of the wobble, so its sum is zero.
        for (int i = 1; i <= 60; ++i) {
            sum += Length(Position(fan[i]) - centre);
        }
        EXPECT_NEAR(sum / 60.0f, c.radius, 1e-5f) << c.seconds;
    }
}

TEST_F(ParticleEmitterTest, SunGlowRadiusNeverChanges) {
    ParticleEmitter emitter(EmitterVariant::SunGlow);
    ASSERT_TRUE(emitter.Initialise(5.0f));
    ASSERT_TRUE(emitter.BuildFan({}, {0, 0, 1}, {1, 0, 0}, 4.0f));
    // Compared exactly: the same burn time that widens an explosion must leave this value
    // untouched.
    EXPECT_EQ(emitter.Radius(), 5.0f);
}

// The fan: centre vertex, then 61 rim vertices in the plane facing the axis,
// at radius * (1 + 0.015 sin(8 pi (i / 60 + 0.1 t))), the last closing the disc.
TEST_F(ParticleEmitterTest, FanFacesTheAxisAndClosesItsRim) {
    const Basis b = TiltedBasis();
    struct Case {
        EmitterVariant variant;
        Vector3 centre;
        float time;
        float radius;
    };
    // The cases cover time zero, a late time and an explosion away from the origin. At 2.5 seconds
    // the explosion's radius is 0.1 + 0.25 = 0.35.
    const Case cases[] = {
        {EmitterVariant::SunGlow, {0, 0, 0}, 0.0f, 5.0f},
        {EmitterVariant::SunGlow, {0, 0, 0}, 37.3f, 5.0f},
        {EmitterVariant::Explosion, {2.0f, 0.5f, -7.0f}, 2.5f, 0.35f},
    };
    for (const Case& c : cases) {
        RecordingDevice device;
        SetCurrentDevice(&device);
        ParticleEmitter emitter(c.variant);
        ASSERT_TRUE(emitter.Initialise(c.variant == EmitterVariant::SunGlow ? 5.0f : 0.1f));
        ASSERT_TRUE(emitter.BuildFan(c.centre, b.axis, b.right, c.time));
        const RecordedBuffer& buffer = device.VertexBuffers().at(1);
        // One centre vertex and 61 rim vertices for 60 segments.
        std::vector<ColoredTexturedVertex> fan(62);
        std::memcpy(fan.data(), buffer.data.data(), buffer.data.size());

        ExpectNear(Position(fan[0]), c.centre, 1e-6f);
        EXPECT_EQ(fan[0].color, 0xFFFFFFFFu);
        EXPECT_FLOAT_EQ(fan[0].u, 0.01f);
        EXPECT_EQ(fan[0].v, 0.0f);
        const float tolerance = 1e-5f * c.radius;
        for (int i = 0; i <= 60; ++i) {
            const ColoredTexturedVertex& v = fan[i + 1];
            const Vector3 offset = Position(v) - c.centre;
            // The ripple runs through four whole waves around the rim, so its height at i = 60
            // equals that at i = 0 and the disc has no step. It repeats every 2.5 seconds, and on
            // a radius of 5 it reaches at most 0.075 either way.
            const float wobble = 1.0f + 0.015f * std::sin(8.0f * kPi * (i / 60.0f + 0.1f * c.time));
            EXPECT_NEAR(Length(offset), c.radius * wobble, tolerance) << i;
            // No part along the axis means that the rim lies flat in the plane facing the viewer.
            EXPECT_NEAR(Dot(offset, b.axis), 0.0f, tolerance) << i;
            // Counter-clockwise about the axis, starting along right.
            const float angle = 6.0f * static_cast<float>(i) * kDegToRad;
            // Axis cross right equals up in this basis, so the rim runs from right toward up in
            // steps of 6 degrees. Swapping the operands would reverse the winding.
            const Vector3 expectedDirection =
                std::cos(angle) * b.right + std::sin(angle) * Cross(b.axis, b.right);
            ExpectNear(offset, c.radius * wobble * expectedDirection, 1e-4f * c.radius);
            EXPECT_EQ(v.color, 0xFFFFFFFFu);
            EXPECT_FLOAT_EQ(v.u, 0.99f);
            EXPECT_EQ(v.v, 0.0f);
        }
        ExpectNear(Position(fan[61]), Position(fan[1]), tolerance);
        SetCurrentDevice(&device_);
    }
}

// Each particle's square lies in the plane spanned by right and up through the
// particle (pulled 0.1 toward the viewer for the Sun glow), with its corners at
// p -/+ s right -/+ s up, uv running along right and up.
TEST_F(ParticleEmitterTest, BillboardsFaceTheCamera) {
    const Basis b = TiltedBasis();
    const Vector3 centre{1.5f, -2.0f, 4.0f};
    for (const VariantCase& c : kVariants) {
        RecordingDevice device;
        SetCurrentDevice(&device);
        ParticleEmitter emitter(c.variant);
        ASSERT_TRUE(emitter.Initialise(c.radius));
        // Known colours on one particle let the packed value be checked against a literal further
        // down, independent of the helper that computes it for the rest. They must be set before
        // the build.
        Particle& probe = emitter.Particles()[10];
        probe.red = 0.9f;
        probe.green = 0.35f;
        probe.blue = 0.0f;
        ASSERT_TRUE(emitter.BuildBillboards(centre, b.axis, b.right, b.up));

        const bool sun = c.variant == EmitterVariant::SunGlow;
        // The Sun glow ignores the centre passed to it and sits 0.1 along the axis from the
        // origin, while the explosion is placed at the centre.
        const Vector3 origin = sun ? 0.1f * b.axis : centre;
        const RecordedBuffer& buffer = device.VertexBuffers().at(0);
        std::vector<ColoredTexturedVertex> quads(6 * kCount);
        std::memcpy(quads.data(), buffer.data.data(), buffer.data.size());
        // Float error grows with the size of the coordinates, so the allowance follows the ring's
        // radius and the distance of its centre.
        const float tolerance = 1e-5f * (c.radius + Length(centre));
        for (int i = 0; i < kCount; ++i) {
            const Particle& p = emitter.Particles()[i];
            const float s = p.size;
            // The particle's x and y are read as distances along right and up. This turns a ring
            // simulated in a flat plane toward the camera without touching its state.
            const Vector3 middle = origin + p.position.x * b.right + p.position.y * b.up;
            const Vector3 corner = middle - s * b.right - s * b.up;
            // Two triangles that share the diagonal between the second and third corner. A plain
            // triangle list has no indices, so those two corners are written twice.
            const Vector3 expected[6] = {
                corner,
                corner + 2 * s * b.right,
                corner + 2 * s * b.up,
                corner + 2 * s * b.right,
                corner + 2 * s * b.right + 2 * s * b.up,
                corner + 2 * s * b.up,
            };
            const float uv[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
            for (int k = 0; k < 6; ++k) {
                const ColoredTexturedVertex& v = quads[6 * i + k];
                ExpectNear(Position(v), expected[k], tolerance);
                EXPECT_NEAR(Dot(Position(v) - origin, b.axis), 0.0f, tolerance);
                EXPECT_EQ(v.u, uv[k][0]);
                EXPECT_EQ(v.v, uv[k][1]);
                EXPECT_EQ(v.color, ExpectedArgb(p.red, p.green, p.blue, p.alpha));
            }
        }
        // Vertex 60 is the first of particle 10. Channels are truncated: 0.9 * 255 = 229.5 gives
        // E5, and 0.35 * 255 = 89.25 gives 59.
        EXPECT_EQ(quads[60].color, 0xFFE55900u); // (0.9, 0.35, 0, 1)
        SetCurrentDevice(&device_);
    }
}

// No build is called after Initialise, so this also shows that Initialise fills both buffers
// itself, facing +z with right along x and up along y.
TEST_F(ParticleEmitterTest, NeutralBasisPutsTheRingInTheXyPlane) {
    for (const VariantCase& c : kVariants) {
        RecordingDevice device;
        SetCurrentDevice(&device);
        ParticleEmitter emitter(c.variant);
        ASSERT_TRUE(emitter.Initialise(c.radius));
        const float lift = c.variant == EmitterVariant::SunGlow ? 0.1f : 0.0f;
        const RecordedBuffer& billboards = device.VertexBuffers().at(0);
        const RecordedBuffer& fan = device.VertexBuffers().at(1);
        std::vector<ColoredTexturedVertex> quads(6 * kCount), disc(62);
        std::memcpy(quads.data(), billboards.data.data(), billboards.data.size());
        std::memcpy(disc.data(), fan.data.data(), fan.data.size());
        for (const ColoredTexturedVertex& v : quads) {
            EXPECT_FLOAT_EQ(v.z, lift);
        }
        for (const ColoredTexturedVertex& v : disc) {
            EXPECT_EQ(v.z, 0.0f);
        }
        // The first rim vertex lies along right, where the wobble is zero at time zero, so it is
        // exactly one radius out.
        EXPECT_NEAR(disc[1].x, c.radius, 1e-6f);
        EXPECT_NEAR(disc[1].y, 0.0f, 1e-6f);
        SetCurrentDevice(&device_);
    }
}

TEST_F(ParticleEmitterTest, DrawsBindTheirBufferAndFormat) {
    ParticleEmitter emitter(EmitterVariant::Explosion);
    ASSERT_TRUE(emitter.Initialise(0.1f));
    device_.ClearCalls();
    emitter.DrawFan(*CurrentDevice(), kFvf);
    emitter.DrawBillboards(*CurrentDevice(), kFvf);
    // Buffer numbers follow creation order, hence 1 for the fan. Both draws bind the buffer before
    // the format and use 24-byte vertices, and 300 particles need 600 triangles.
    const std::vector<std::string> expected = {
        "SetStreamSource(0, buffer#1, 24)",
        "SetVertexShader(0x142)",
        "DrawPrimitive(TriangleFan, 0, " + std::to_string(emitter.FanSegments()) + ")",
        "SetStreamSource(0, buffer#0, 24)",
        "SetVertexShader(0x142)",
        "DrawPrimitive(TriangleList, 0, " + std::to_string(2 * kCount) + ")",
    };
    EXPECT_EQ(device_.CallTexts(), expected);
}

TEST_F(ParticleEmitterTest, MagnifiedBillboardsComeFirstAndDrawWithoutTheMipFilter) {
    ParticleEmitter emitter(EmitterVariant::Explosion);
    ASSERT_TRUE(emitter.Initialise(0.1f));
    FreezeAll(emitter);
    int big = 0;
    for (int i = 0; i < kCount; ++i) {
        // Every third particle is big, 100 of the 300, and they are spread through the array. The
        // build therefore has to regroup the quads, as copying them in particle order would mix
        // the sizes.
        emitter.Particles()[static_cast<std::size_t>(i)].size = i % 3 == 0 ? 0.2f : 0.05f;
        big += i % 3 == 0 ? 1 : 0;
    }
    const Basis b = TiltedBasis();
    ASSERT_TRUE(emitter.BuildBillboards({}, b.axis, b.right, b.up, 0.1f));
    EXPECT_EQ(emitter.MagnifiedCount(), big);
    // The first group's quads are the big ones, the rest the small ones.
    const RecordedBuffer& buffer = device_.VertexBuffers().at(0);
    std::vector<ColoredTexturedVertex> v(6 * kCount);
    std::memcpy(v.data(), buffer.data.data(), buffer.data.size());
    // The first two vertices of a quad are the ends of its lower edge, which is twice the
    // particle's size: 0.4 for a big one and 0.1 for a small one.
    const auto side = [&](int quad) {
        return Length(Position(v[6 * quad + 1]) - Position(v[6 * quad]));
    };
    EXPECT_NEAR(side(0), 0.4f, 1e-4f);
    // The last big quad and the first small one are checked side by side, which fixes the border
    // at exactly the reported count.
    EXPECT_NEAR(side(big - 1), 0.4f, 1e-4f);
    EXPECT_NEAR(side(big), 0.1f, 1e-4f);

    struct DrawCase {
        float drawSize;
        std::vector<std::string> calls;
    };
    // DrawPrimitive takes a start vertex and a triangle count, so the border appears in two units:
    // with 100 big quads the first draw covers 200 triangles, and the second starts at vertex 600
    // with 400.
    const std::string split = "DrawPrimitive(TriangleList, 0, " + std::to_string(2 * big) + ")";
    const std::string rest = "DrawPrimitive(TriangleList, " + std::to_string(6 * big) + ", " +
                             std::to_string(2 * (kCount - big)) + ")";
    const DrawCase cases[] = {
        // Same view: the big ones without the mip filter, then the scene's filter.
        {0.1f,
         {"SetStreamSource(0, buffer#0, 24)", "SetVertexShader(0x142)",
          "SetTextureStageState(0, MipFilter, None)", split,
          "SetTextureStageState(0, MipFilter, Linear)", rest}},
        // The view moved away: the group may no longer be magnified.
        {0.3f,
         {"SetStreamSource(0, buffer#0, 24)", "SetVertexShader(0x142)",
          "DrawPrimitive(TriangleList, 0, " + std::to_string(2 * kCount) + ")"}},
    };
    for (const DrawCase& c : cases) {
        device_.ClearCalls();
        // The threshold at draw time may differ from the one used to build. At 0.3 the first
        // group, built for sizes above 0.1, holds quads of 0.2 that are no longer large enough, so
        // all are drawn in one call with the filter left alone.
        emitter.DrawBillboards(*CurrentDevice(), kFvf, c.drawSize);
        EXPECT_EQ(device_.CallTexts(), c.calls) << c.drawSize;
    }
}

// The function returns the half-size at which a billboard's texels match the pixels it covers,
// with a 2 % margin. Pixels per unit along an axis are the projection scale times half the
// viewport size, divided by depth, and the smaller of the two axes counts.
TEST(MagnifiedHalfSizeTest, OneTexelPerPixelAtTheCentresDepth) {
    // A camera at the origin looking down +z; a 90 degree vertical field.
    const Matrix4 view = Matrix4::MakeIdentity();
    Matrix4 projection = Matrix4::MakeIdentity();
    projection(0, 0) = 0.75f; // 4:3
    projection(1, 1) = 1.0f;
    struct Case {
        Vector3 centre;
        std::uint32_t width, height, texture;
        float expected;
    };
    // Worked through: both axes give 120 pixels per unit, so the first result is 1.02 * 64 / 240 =
    // 0.272. At depth 4 it is four times that, 1.088, and the sideways offset has no effect. At
    // 100 pixels wide, the x axis gives 0.75 * 50 = 37.5 pixels per unit, which leads to about
    // 0.870.
    const Case cases[] = {
        // 120 pixels per unit at depth 1: a 64-texel billboard is magnified
        // from 64/120 units across, half of it as half-size, plus 2 %.
        {{0.0f, 0.0f, 1.0f}, 320, 240, 64, 1.02f * 64.0f / 240.0f},
        {{3.0f, -2.0f, 4.0f}, 320, 240, 64, 4.0f * 1.02f * 64.0f / 240.0f},
        // A tall viewport: the narrower axis decides.
        {{0.0f, 0.0f, 1.0f}, 100, 240, 64, 1.02f * 64.0f / 75.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(MagnifiedHalfSize(view, projection, c.width, c.height, c.centre, c.texture),
                    c.expected, 1e-5f);
    }
    // Beside or behind the camera nothing is magnified.
    for (float z : {0.0f, -1.0f}) {
        EXPECT_EQ(MagnifiedHalfSize(view, projection, 320, 240, {0.0f, 0.0f, z}, 64),
                  ParticleEmitter::kNeverMagnified);
    }
}

TEST_F(ParticleEmitterTest, InitialiseFailsWhenABufferCannotBeMadeOrFilled) {
    struct Case {
        FailPoint point;
        std::uint32_t nth;
    };
    // Each of the two buffers fails once on creation and once on its first lock, because
    // Initialise has to both make and fill them.
    const Case cases[] = {
        {FailPoint::CreateVertexBuffer, 1},
        {FailPoint::CreateVertexBuffer, 2},
        {FailPoint::VertexBufferLock, 1},
        {FailPoint::VertexBufferLock, 2},
    };
    for (const Case& c : cases) {
        for (const VariantCase& v : kVariants) {
            RecordingDevice device;
            SetCurrentDevice(&device);
            // The failure is armed before Initialise, and the new device per case makes the count
            // start from its first call.
            device.FailNth(c.point, c.nth);
            ParticleEmitter emitter(v.variant);
            EXPECT_FALSE(emitter.Initialise(v.radius))
                << static_cast<int>(c.point) << " #" << c.nth;
            SetCurrentDevice(&device_);
        }
    }
    // Having no current device is one more way to fail, and it must be reported by the return
    // value, not by a crash.
    SetCurrentDevice(nullptr);
    ParticleEmitter orphan(EmitterVariant::SunGlow);
    EXPECT_FALSE(orphan.Initialise(5.0f));
}

TEST_F(ParticleEmitterTest, FailedLockKeepsThePreviousFrame) {
    ParticleEmitter emitter(EmitterVariant::SunGlow);
    ASSERT_TRUE(emitter.Initialise(5.0f));
    const std::vector<std::uint8_t> fanBefore = device_.VertexBuffers()[1].data;
    const std::vector<std::uint8_t> quadsBefore = device_.VertexBuffers()[0].data;
    // Moves the particles so that a build that did write would leave different bytes. Without
    // this, an unchanged buffer would prove less.
    emitter.Update(0.5f);
    device_.FailAlways(FailPoint::VertexBufferLock);
    // Both builds must report the failed lock and leave the last picture whole, so a later draw
    // still has complete vertices to show.
    EXPECT_FALSE(emitter.BuildFan({}, {0, 1, 0}, {1, 0, 0}, 9.0f));
    EXPECT_FALSE(emitter.BuildBillboards({}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}));
    EXPECT_EQ(device_.VertexBuffers()[1].data, fanBefore);
    EXPECT_EQ(device_.VertexBuffers()[0].data, quadsBefore);
}

TEST_F(ParticleEmitterTest, BuffersAreReleasedWithTheEmitter) {
    {
        ParticleEmitter emitter(EmitterVariant::Explosion);
        ASSERT_TRUE(emitter.Initialise(0.1f));
        // The second call creates two more buffers, recorded as 2 and 3, and lets go of the first
        // pair. The device keeps its records of released buffers, which is why indices 0 and 1 can
        // still be inspected.
        ASSERT_TRUE(emitter.Initialise(0.1f)); // replaces both buffers
        EXPECT_FALSE(device_.VertexBuffers()[0].alive);
        EXPECT_FALSE(device_.VertexBuffers()[1].alive);
    }
    // The inner block has ended and destroyed the emitter, so the second pair must be released as
    // well.
    for (const RecordedBuffer& b : device_.VertexBuffers()) {
        EXPECT_FALSE(b.alive);
    }
}

} // namespace
