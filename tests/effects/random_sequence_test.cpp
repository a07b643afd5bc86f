#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "EffectsTestSupport.h"
#include "effects/ParticleEmitter.h"
#include "effects/StarField.h"

namespace {

// Known answers of state = state * 214013 + 2531011 (mod 2^32),
// result = (state >> 16) & 0x7FFF.
TEST(RandomIntTest, FollowsTheLinearCongruentialFormula) {
    struct Case {
        std::uint32_t seed;
        std::vector<int> values;
        std::uint32_t stateAfter;
    };
    const Case cases[] = {
        {555, {1851, 9309, 7149, 21000, 31812}, 4232321446u},
        {0, {38, 7719, 21238, 2437, 8855}, 2727824503u},
        // The state wraps modulo 2^32 and only 15 bits of the high half are used.
        {0xFFFFFFFFu, {35}, 0x00235AC6u},
    };
    for (const Case& c : cases) {
        SeedRandomInt(c.seed);
        std::vector<int> drawn;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            drawn.push_back(RandomInt());
        }
        EXPECT_EQ(drawn, c.values) << "seed " << c.seed;
        EXPECT_EQ(RandomIntState(), c.stateAfter) << "seed " << c.seed;
    }
}

// Number of draws between two generator states (up to `limit`), -1 if the
// second is not reached.
int DrawsBetween(std::uint32_t from, std::uint32_t to, int limit) {
    SeedRandomInt(from);
    for (int n = 0; n <= limit; ++n) {
        if (RandomIntState() == to) {
            return n;
        }
        RandomInt();
    }
    return -1;
}

// The scene builds the Sun glow, the explosion and the sky in this order: both
// emitters restart the sequence at 555, the sky then takes 6 draws per square
// and 5 per point without reseeding, so every start builds the same sky.
TEST(RandomIntTest, EffectsDrawTheSharedSequenceInSceneOrder) {
    RecordingDevice device;
    SetCurrentDevice(&device);
    SeedRandomInt(99);
    ParticleEmitter sun(EmitterVariant::SunGlow);
    ASSERT_TRUE(sun.Initialise(5.0f));
    const std::uint32_t afterSun = RandomIntState();
    ParticleEmitter explosion(EmitterVariant::Explosion);
    ASSERT_TRUE(explosion.Initialise(0.1f));
    const std::uint32_t afterExplosion = RandomIntState();
    StarField stars;
    ASSERT_TRUE(stars.Initialise(2000, 98.0f, 1.25f, 4000));
    const std::uint32_t afterStars = RandomIntState();
    SetCurrentDevice(nullptr);

    EXPECT_EQ(afterExplosion, afterSun);
    // 300 spawns plus the respawns of the warm-up second, four draws each.
    const int emitterDraws = DrawsBetween(555, afterSun, 4000);
    EXPECT_GE(emitterDraws, 1200);
    EXPECT_EQ(emitterDraws % 4, 0);
    EXPECT_EQ(DrawsBetween(afterExplosion, afterStars, 40000), 2000 * 6 + 4000 * 5);
}

} // namespace
