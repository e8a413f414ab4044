// The effect bursts through the particle manager, the level's lights, its
// terrain-cut queue and its radial blast.

#include "characters/CharacterDef.h"
#include "effects/ImpactBurst.h"

#include "EffectWorld.h"

#include <cmath>

namespace
{
// These tests fire each burst function once or many times and compare what it leaves behind with
// expected counts and values. A SpawnRecord made before the call counts the particles and emitters
// by id, while TakeLights and TakeCuts hand over the point lights and terrain cuts. Exact counts
// are used where the burst is fixed, and ranges where chance decides. The explosion test also
// measures the health lost by two heroes against a separate calculation of the blast's fall-off.
constexpr int32_t kCherry = 2;

using EffectBursts = EffectWorld;

// The health a hero loses to a blast of the radius and damage at the
// distance from its centre: the level's fall-off, less its defence.
float BlastLoss(float radius, float damage, float distance)
{
    // A distance equal to the radius is already out of reach, and a radius of 0 hurts nobody,
    // which also keeps the division below from dividing by zero.
    if (!(radius > distance))
    {
        return 0.0f;
    }
    const float reach = (radius - distance) / radius;
    const float resist = 1.0f - gCharacterDefs[kCherry].mDefense * 0.06f;
    // Before defence, radius 2 and damage 20 at distance 0.5 give reach 0.75, then 0.5625 + 0.2 =
    // 0.7625, a loss of 15.25. At distance 1.5 the reach is 0.25 and the loss 5.25. Close to the
    // centre the sum would pass 1 and is capped there, so the loss never exceeds the damage.
    return std::min(1.0f, reach * reach + 0.2f) * damage * resist;
}
} // namespace

TEST_F(EffectBursts, AnExplosionRunsItsLayersLightCutAndBlastByStrength)
{
    const Vector4 centre = VectorSet(50.0f, 30.0f, 0.0f, 0.0f);
    // The heroes stand 0.5 and 1.5 from the centre, so a blast of radius 2 reaches both and one of
    // radius 1 only the nearer.
    GO_Character* near = Entered(kCherry, 50.5f, 30.0f);
    GO_Character* far = Entered(kCherry, 51.5f, 30.0f);
    const struct
    {
        float strength;
        int32_t cut;
        int32_t fire;   // particles 18 and 16 each, 17
        int32_t flames; // particles 15
        int32_t debris; // emitters 117
        bool light;
        // At strength 1 the cut flag doubles both the blast's radius and its damage; at strength 0
        // there is no blast with or without a cut.
        float radius; // of the blast, 0 none
        float damage;
    } cases[] = {
        {1.0f, 1, 100, 6, 10, true, 2.0f, 20.0f},
        {1.0f, 0, 100, 6, 10, true, 1.0f, 10.0f},
        {0.0f, 1, 0, 1, 0, false, 0.0f, 0.0f},
        {0.0f, 0, 0, 1, 0, false, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "strength " << c.strength << " cut " << c.cut);
        mParticles->Clear();
        // Drops lights left from before this case, since the count below must cover this explosion
        // alone.
        TakeLights();
        // The blast lifts and pushes: every case starts from the same places.
        near->PlaceCentreAt(VectorSet(50.5f, 30.0f, 0.0f, 1.0f));
        far->PlaceCentreAt(VectorSet(51.5f, 30.0f, 0.0f, 1.0f));
        // Full health at the start of each case lets the loss be read as 100 minus what remains.
        near->mHealth = far->mHealth = 100.0f;
        const SpawnRecord record(*mParticles);
        // The near hero is also passed to the call, and is still expected to take the blast's full
        // loss.
        EXPECT_EQ(SpawnExplosion(centre, 1.0f, c.cut, 1.0f, c.strength, near), 1);

        EXPECT_EQ(record.Particles(18), c.fire);
        EXPECT_EQ(record.Particles(16), c.fire);
        // Integer arithmetic: 100 becomes 30 and 0 stays 0.
        EXPECT_EQ(record.Particles(17), c.fire * 30 / 100);
        EXPECT_EQ(record.Particles(15), c.flames);
        EXPECT_EQ(record.Emitters(117), c.debris);
        // The smoke and the splash do not depend on strength or cut, so their counts are the same
        // in all four cases.
        EXPECT_EQ(record.Emitters(143), 50);
        EXPECT_EQ(record.Emitters(115), 1);

        const std::vector<PointLight> lights = TakeLights();
        ASSERT_EQ(lights.size(), c.light ? 1u : 0u);
        if (c.light)
        {
            EXPECT_FLOAT_EQ(lights[0].mBaseInnerRadius, 10.0f);
            EXPECT_FLOAT_EQ(lights[0].mBaseOuterRadius, 16.0f);
        }
        const std::vector<TerrainCut> cuts = TakeCuts();
        // The cut follows its flag alone: the third case, with strength 0, still queues one.
        ASSERT_EQ(cuts.size(), c.cut != 0 ? 1u : 0u);
        if (c.cut != 0)
        {
            EXPECT_FLOAT_EQ(cuts[0].mRadius, 1.0f);
            EXPECT_EQ(cuts[0].mEnd.w, 0.0f) << "a circle";
            EXPECT_EQ(cuts[0].mAlterId, -1);
            EXPECT_EQ(cuts[0].mAlterOption, 0);
            EXPECT_FLOAT_EQ(cuts[0].mPointDamage, 8.0f);
        }
        EXPECT_NEAR(100.0f - near->mHealth, BlastLoss(c.radius, c.damage, 0.5f), 1e-3f);
        // In the second case the radius is 1 and the distance 1.5, so the expected loss is exactly
        // 0.
        EXPECT_NEAR(100.0f - far->mHealth, BlastLoss(c.radius, c.damage, 1.5f), 1e-3f);

        // A puff is cold: its splash whitens, its smoke swaps red and blue
        // and streaks at three times its speed.
        const ParticleEmitter* splash = record.FirstEmitter(115);
        ASSERT_NE(splash, nullptr);
        const ParticleEmitter* smoke = record.FirstEmitter(143);
        ASSERT_NE(smoke, nullptr);
        // The streak length is checked against the emitter's own velocity, so the test needs no
        // fixed speed.
        const float speed = Vector3LengthScalar(smoke->mVelocity);
        if (c.strength == 0.0f)
        {
            EXPECT_FLOAT_EQ(splash->mColor.x, 0.95f);
            EXPECT_FLOAT_EQ(splash->mColor.z, 0.99f);
            EXPECT_NEAR(smoke->mStreakLength, speed * 3.0f, 1e-6f);
        }
        else
        {
            EXPECT_NEAR(smoke->mStreakLength, speed * 1.4f, 1e-6f);
        }
    }
}

TEST_F(EffectBursts, ImpactDustFollowsTheSpeedAndItsChances)
{
    const Vector4 at = VectorSet(50.0f, 30.0f, 0.0f, 0.0f);
    const struct
    {
        // The velocity (3, 4) has length 5 and goes with 60 dust particles; standing still still
        // gives 10.
        Vector4 velocity;
        int32_t withEmitter;
        float debris;
        float extra;
        bool editor;
        int32_t dust;
        // The debris count varies from run to run, so only its bounds are fixed. Equal bounds of 0
        // demand none at all.
        int32_t minDebris, maxDebris; // particles 58
        int32_t extras;               // particles 71
    } cases[] = {
        {VectorSet(3.0f, 4.0f, 0.0f, 0.0f), 0, 0.0f, 0.0f, false, 60, 0, 0, 0},
        {VectorSet(0.0f, 0.0f, 0.0f, 0.0f), 1, 1.0f, 1.0f, false, 10, 1, 9, 10},
        {VectorSet(3.0f, 4.0f, 0.0f, 0.0f), 0, 1.0f, 0.0f, false, 60, 15, 45, 0},
        {VectorSet(3.0f, 4.0f, 0.0f, 0.0f), 1, 1.0f, 1.0f, true, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "dust " << c.dust << " editor " << c.editor);
        mParticles->Clear();
        // With the editor active the burst must spawn nothing, even though the last case asks for
        // the emitter, debris and extras.
        world.mEditor.mActive = c.editor;
        const SpawnRecord record(*mParticles);
        SpawnImpactBurst(at, c.velocity, kMaterialEarth, 10.0f, 1.0f, 1.0f, c.withEmitter, 1.0f, c.debris, c.extra);
        EXPECT_EQ(record.Particles(57), c.dust);
        EXPECT_GE(record.Particles(58), c.minDebris);
        EXPECT_LE(record.Particles(58), c.maxDebris);
        EXPECT_EQ(record.Particles(71), c.extras);
        EXPECT_EQ(record.Emitters(170), c.withEmitter != 0 && !c.editor ? 1 : 0);
    }
    // The last case leaves the editor active, so the flag is put back once the loop ends.
    world.mEditor.mActive = false;
}

TEST_F(EffectBursts, BurrowingAlwaysLeavesItsTwoTrailParticles)
{
    const SpawnRecord record(*mParticles);
    // Enough calls for the rare spawns to show: about 20 chips and 40 streaks are expected, and
    // the wide bounds below leave room for chance.
    constexpr int32_t kCalls = 400;
    for (int32_t i = 0; i < kCalls; ++i)
    {
        SpawnBurrowDebris(VectorSet(50.0f, 30.0f, 0.0f, 0.0f), VectorSet(0.1f, 0.0f, 0.0f, 0.0f), 0.5f);
    }
    EXPECT_EQ(record.Particles(64), kCalls);
    EXPECT_EQ(record.Particles(63), kCalls);
    // One in twenty adds a chip, one in ten a streak with its dust.
    EXPECT_GT(record.Particles(11), 5);
    EXPECT_LT(record.Particles(11), 45);
    EXPECT_GT(record.Emitters(145), 15);
    EXPECT_LT(record.Emitters(145), 70);
    // Each streak brings exactly one dust emitter, so these two counts must match however the
    // chances fall.
    EXPECT_EQ(record.Emitters(117), record.Emitters(145));
}

TEST_F(EffectBursts, ASparkBurstFlashesLightsAndCutsAlongItsDirection)
{
    // The flash, sparks and light are expected with and without the cut; only the queued cut
    // depends on the flag.
    for (const int32_t cut : {1, 0})
    {
        SCOPED_TRACE(cut);
        // Clears earlier lights so that the single light counted below is this burst's own.
        TakeLights();
        const SpawnRecord record(*mParticles);
        const Vector4 at = VectorSet(50.0f, 30.0f, 0.0f, 0.0f);
        EXPECT_EQ(SpawnSparkBurst(at, VectorSet(0.0f, -1.0f, 0.0f, 0.0f), 1.0f, cut), 1);
        EXPECT_EQ(record.Particles(38), 1);
        EXPECT_EQ(record.Particles(39), 150);
        EXPECT_EQ(record.Particles(40), 30);
        const std::vector<PointLight> lights = TakeLights();
        ASSERT_EQ(lights.size(), 1u);
        EXPECT_FLOAT_EQ(lights[0].mBaseOuterRadius, 25.0f);
        const std::vector<TerrainCut> cuts = TakeCuts();
        ASSERT_EQ(cuts.size(), cut != 0 ? 1u : 0u);
        if (cut != 0)
        {
            EXPECT_EQ(cuts[0].mCentre.y, 30.0f);
            // The start at y 30 plus the direction's -1 gives 29.
            EXPECT_EQ(cuts[0].mEnd.y, 29.0f) << "one unit along the direction";
            EXPECT_EQ(cuts[0].mEnd.w, 1.0f) << "a line, not a circle";
            EXPECT_EQ(cuts[0].mAlterOption, 1);
            EXPECT_FLOAT_EQ(cuts[0].mPointDamage, 15.0f);
        }
    }
}
