// The timed powers of a character: the count-down, the look of the power
// that shows, the cherry's digging, the carrot's trail and the transit's
// start, carry and end.

#include "core/base/Helpers.h"
#include "core/tables/Globals.h"
#include "effects/ImpactBurst.h"

#include "support/PowerWorld.h"

#include <cmath>

namespace
{
constexpr int32_t kCoconut = 0;
constexpr int32_t kKiwi = 1;
constexpr int32_t kCherry = 2;
constexpr int32_t kCarrot = 3;

using PowerTimers = PowerWorldTest;

// The tolerance of 1e-5 per component, w included, absorbs rounding where the expected colour is a
// table colour times a factor such as 0.5.
bool SameColour(Vector4 a, Vector4 b)
{
    return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f &&
           std::fabs(a.w - b.w) < 1e-5f;
}

// The drawable material of the greatest or the least density.
int32_t DensestMaterial(bool densest)
{
    // The -1 stands for nothing found yet. The best < 0 test below comes first in its condition,
    // so the table is not read at index -1.
    int32_t best = -1;
    for (int32_t id = 0; id < kMaterialTypeCount; ++id)
    {
        if (gMaterialTypes[id].category < 0)
        {
            continue;
        }
        const float d = gMaterialTypes[id].density;
        // The comparison is strict, so of several materials with equal density the lowest id wins.
        if (best < 0 || (densest ? d > gMaterialTypes[best].density : d < gMaterialTypes[best].density))
        {
            best = id;
        }
    }
    // Stays -1 if every category is negative. The dig test indexes gMaterialTypes with the result
    // straight away, so it relies on at least one drawable material.
    return best;
}
} // namespace

TEST_F(PowerTimers, EachTimerCountsDownToZeroStopsThereAndHoldsAtMost1000)
{
    // Pointers to members let one loop run the same checks on all seven timers of a single
    // character.
    float GO_Character::*const timers[] = {
        &GO_Character::mSpeedTimer,  &GO_Character::mInvincibleTimer, &GO_Character::mBurrowTimer,
        &GO_Character::mLiftTimer,   &GO_Character::mFlightTimer,     &GO_Character::mCarrotStarTimer,
        &GO_Character::mTournamentPowerTimer,
    };
    GO_Character* c = Character(kCoconut, 50.0f, 30.0f);
    for (auto timer : timers)
    {
        c->*timer = 0.25f;
        c->UpdatePowerTimers(0.1f);
        EXPECT_NEAR(c->*timer, 0.15f, 1e-6f);
        // 0.15 less 0.5 would be negative, so the exact 0 below shows the count-down clamps and
        // does not overshoot.
        c->UpdatePowerTimers(0.5f);
        EXPECT_EQ(c->*timer, 0.0f) << "stops at 0";
        c->*timer = -0.5f;
        c->UpdatePowerTimers(0.1f);
        EXPECT_EQ(c->*timer, -0.5f) << "a timer below 0 is left alone";
        // The exact 1000 also fixes the order: 5000 - 0.1 = 4999.9 is capped after the
        // subtraction. Capping first would leave 999.9.
        c->*timer = 5000.0f;
        c->UpdatePowerTimers(0.1f);
        EXPECT_EQ(c->*timer, 1000.0f);
        // The character is shared by all rounds, so each timer goes back to 0 before the next one
        // is tried alone.
        c->*timer = 0.0f;
    }
}

// The rows pin down an order of precedence: speed hides invincibility, the cherry's star hides
// invincibility and flight, invincibility hides the transit and flight, and a transit hides
// flight. Only the winner may set the glow and add its light.
TEST_F(PowerTimers, OnlyTheFirstRunningPowerShowsItsGlowAndLight)
{
    // The expected colours are read from the same table the powers use, so a retuned colour does
    // not break the rows; only the factor on it is fixed here.
    const Vector4 speed = gEffectColors[3];
    const Vector4 invincible = gEffectColors[4];
    const Vector4 star = gEffectColors[5];
    const Vector4 flight = gEffectColors[6];
    struct Case
    {
        const char* name;
        int32_t type;
        float speed, burrow, carrot, invincible, transit, flight;
        Vector4 glow;    // strength, spread, rate, rate2
        int32_t lights;  // 0 or 1
        Vector4 colour;
        float inner, outer;
        float below;     // the light sits this far below the centre
    };
    // The running timers stand at 3 s, the time left at which the blink test below finds a steady
    // light. A shorter time could bring in the bright light with its other radius and colour.
    const Case cases[] = {
        {"speed", kKiwi, 3, 0, 0, 0, 0, 0, {0.01f, 0.03f, 35, 20}, 1, speed * 0.5f, 3, 5, 0},
        {"speed with invincibility shows only speed", kKiwi, 3, 0, 0, 3, 0, 0, {0.01f, 0.03f, 35, 20}, 1,
         speed * 0.5f, 3, 5, 0},
        {"the cherry's star", kCherry, 0, 3, 0, 3, 0, 3, {0.02f, 0.02f, 25, 0.1f}, 1, star * 0.5f, 2, 3, 0},
        {"the carrot's star", kCarrot, 0, 0, 3, 0, 0, 0, {0.02f, 0.02f, 25, 0.1f}, 1, {1, 0.7f, 0.3f, 0.5f}, 3, 4,
         1},
        {"invincibility before the transit", kKiwi, 0, 0, 0, 3, 3, 3, {0.1f, 0.05f, 20, 10}, 1, invincible * 0.5f,
         3, 5, 0},
        {"a transit", kKiwi, 0, 0, 0, 0, 3, 3, {0.1f, 0.05f, 20, 10}, 1, invincible * 0.5f, 2, 3, 0},
        {"flight", kCoconut, 0, 0, 0, 0, 0, 3, {0, 0, 0, 0}, 1, flight * 0.5f, 2, 8, 0},
        {"nothing", kCoconut, 0, 0, 0, 0, 0, 0, {0, 0, 0, 0}, 0, {}, 0, 0, 0},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        GO_Character* c = Character(k.type, 50.0f, 30.0f);
        c->mOnGround = 0;
        c->mSpeedTimer = k.speed;
        c->mBurrowTimer = k.burrow;
        c->mCarrotStarTimer = k.carrot;
        c->mInvincibleTimer = k.invincible;
        c->mTransitTimer = k.transit; // a trip without a cloud
        c->mFlightTimer = k.flight;
        // No row expects 9, so a glow value the update fails to write shows up. This matters most
        // for flight and for no power, where all four must be set to 0.
        c->mGlowStrength = c->mGlowSpread = c->mGlowRate = c->mGlowRate2 = 9.0f;
        // Throws away lights left from earlier work, so that the call after the update returns
        // only what this update added.
        TakeLights();
        c->UpdatePowerTimers(kFrame);
        EXPECT_FLOAT_EQ(c->mGlowStrength, k.glow.x);
        EXPECT_FLOAT_EQ(c->mGlowSpread, k.glow.y);
        EXPECT_FLOAT_EQ(c->mGlowRate, k.glow.z);
        EXPECT_FLOAT_EQ(c->mGlowRate2, k.glow.w);
        // The cherry's digging lights its feet as well, with a wider flicker.
        std::vector<PointLight> lights;
        for (const PointLight& light : TakeLights())
        {
            if (light.mFlicker == -1.0f)
            {
                lights.push_back(light);
            }
        }
        ASSERT_EQ(static_cast<int32_t>(lights.size()), k.lights);
        if (k.lights == 1)
        {
            const PointLight& light = lights[0];
            EXPECT_TRUE(SameColour(light.mColor, k.colour));
            EXPECT_FLOAT_EQ(light.mBaseInnerRadius, k.inner);
            EXPECT_FLOAT_EQ(light.mBaseOuterRadius, k.outer);
            // The speed light hangs on the position, the others on the centre. The carrot's is
            // lowered by 1 from there, which is what k.below takes off.
            const Vector4 at = k.speed > 0.0f ? c->mPosition : c->mCentre;
            EXPECT_NEAR(light.mPosition.y, at.y - k.below, 1e-4f);
        }
    }
}

// Blinking means that one light replaces the other: every frame must add exactly one light, either
// the steady one of radius 5 or the bright one of radius 7 at 0.6 of the colour instead of 0.5.
TEST_F(PowerTimers, InItsLastSecondsAPowerBlinksBetweenItsLightAndABrightOneWithFourSparkles)
{
    struct Case
    {
        float left;
        bool blinks;
    };
    for (const Case k : {Case{3.0f, false}, Case{2.0f, true}})
    {
        SCOPED_TRACE(k.left);
        GO_Character* c = Character(kKiwi, 50.0f, 30.0f);
        c->mOnGround = 0;
        int32_t steady = 0;
        int32_t bright = 0;
        const int32_t sparklesBefore = LivePoolParticles();
        for (int32_t frame = 0; frame < 60; ++frame)
        {
            // Setting the timer again and stepping by 0 holds the time left at k.left for all 60
            // frames, so a change of light between frames cannot come from the count-down.
            c->mSpeedTimer = k.left;
            c->UpdatePowerTimers(0.0f);
            const std::vector<PointLight> lights = TakeLights();
            ASSERT_EQ(lights.size(), 1u);
            steady += lights[0].mBaseOuterRadius == 5.0f ? 1 : 0;
            bright += lights[0].mBaseOuterRadius == 7.0f && SameColour(lights[0].mColor, gEffectColors[3] * 0.6f)
                          ? 1
                          : 0;
        }
        EXPECT_EQ(steady + bright, 60);
        // Sparkles come with bright frames only: 25 bright frames, for example, must leave 100
        // more live particles.
        EXPECT_EQ(LivePoolParticles() - sparklesBefore, 4 * bright);
        if (k.blinks)
        {
            // Only a loose minimum is asked of each kind, because the split between steady and
            // bright frames is not fixed.
            EXPECT_GT(bright, 10);
            EXPECT_GT(steady, 10);
        }
        else
        {
            EXPECT_EQ(bright, 0);
        }
    }
}

TEST_F(PowerTimers, TheDigFactorFollowsTheTerrainsDensityAndSetsWhereTheCutGoes)
{
    const int32_t hard = DensestMaterial(true);
    const int32_t soft = DensestMaterial(false);
    // These two bounds keep the rows apart: a density of 10 or more is held at the lowest factor
    // 0.5, while the soft material must come out above it.
    ASSERT_GE(gMaterialTypes[hard].density, 10.0f);
    const float softDensity = gMaterialTypes[soft].density;
    ASSERT_LT(softDensity, 10.0f);
    // Below 10 the ease rises by 0.05 per unit of density lost, to 1.0 at 0.
    const float softFactor = Clamp((10.0f - softDensity) * 0.05f + 0.5f, 0.5f, 1.0f);
    struct Case
    {
        const char* name;
        int32_t material; // -1: no terrain near
        float factor;
        float s;
    };
    const Case cases[] = {
        {"hard terrain", hard, 0.5f, 0.75f},
        {"the softest terrain", soft, softFactor, softFactor * 0.5f + 0.5f},
        {"nothing to dig", -1, 1.0f, 1.0f},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        // A new level for each round starts with an empty cut queue, which the count of exactly 1
        // below depends on.
        world.NewLevel();
        gLevel->mClock = 5.0f;
        if (k.material >= 0)
        {
            ASSERT_NE(Block(40.0f, 10.0f, 60.0f, 29.0f, k.material), nullptr);
        }
        GO_Character* c = Character(kCherry, 50.0f, 30.0f);
        c->mBurrowTimer = 3.0f;
        c->mSpecialState = 1; // no stick direction and no sweep
        c->mTilt = 0.0f;
        // No row expects 0, so the factor checked below must have been written by this call.
        c->mTerrainSpeedFactor = 0.0f;
        c->UpdateBurrowing(1.0f);
        EXPECT_FLOAT_EQ(c->mTerrainSpeedFactor, k.factor);
        ASSERT_EQ(gLevel->mTerrainCutCount, 1);
        const TerrainCut& cut = gLevel->mTerrainCuts[0];
        EXPECT_EQ(cut.mRadius, kBurrowCutRadius) << "the level knows a burrow cut by this exact radius";
        EXPECT_EQ(cut.mRadius, 1.201f);
        EXPECT_EQ(cut.mEnd.w, 0.0f) << "a round cut";
        EXPECT_EQ(cut.mAlterId, -1);
        // Upright with no input: the cut sits half a body above the position moved up by 0.1 s.
        const float s = (cut.mCentre.y - c->mPosition.y - c->mHeight * 0.5f - 0.5f) / 0.1f;
        EXPECT_NEAR(s, k.s, 1e-3f);
        EXPECT_LE(std::fabs(cut.mCentre.x - c->mPosition.x), 0.15f);
        mCharacters.clear();
    }
}

TEST_F(PowerTimers, ACherryOnlyDigsWhileItsStarPowerRuns)
{
    ASSERT_NE(Block(40.0f, 10.0f, 60.0f, 29.0f), nullptr);
    GO_Character* c = Character(kCherry, 50.0f, 30.0f);
    c->mSpecialState = 1;
    // With 2.5 frames of power the first two updates leave 1.5 and 0.5 frames and cut. The third
    // runs down to 0 and does not, so the timer is counted down before the dig is decided.
    c->mBurrowTimer = 2.5f * kFrame;
    for (int32_t frame = 0; frame < 5; ++frame)
    {
        c->UpdatePowerTimers(kFrame);
    }
    EXPECT_EQ(gLevel->mTerrainCutCount, 2) << "one cut a frame, none once the power ran out mid-dig";
    // The kiwi gets a running burrow timer as well, so only its type can keep it from cutting.
    // Nothing empties the queue here, hence the count still stands at 2.
    GO_Character* kiwi = Character(kKiwi, 50.0f, 30.0f);
    kiwi->mBurrowTimer = 1.0f;
    kiwi->UpdatePowerTimers(kFrame);
    EXPECT_EQ(gLevel->mTerrainCutCount, 2) << "only a cherry digs";
}

TEST_F(PowerTimers, AFullCutQueueRefusesTheBurrowCutAndTheDigGoesOn)
{
    ASSERT_NE(Block(40.0f, 10.0f, 60.0f, 29.0f), nullptr);
    for (int32_t i = 0; i < kMaxTerrainCuts; ++i)
    {
        // The filler cuts have radius 2, unlike the burrow's 1.201, so a burrow cut written over
        // one of them would be noticed below.
        ASSERT_GE(gLevel->AddTerrainCut(VectorSet(1.0f, 1.0f, 0.0f, 0.0f), Vector4{}, 2.0f, -1, 0, 0.0f), 0);
    }
    GO_Character* c = Character(kCherry, 50.0f, 30.0f);
    c->mSpecialState = 1;
    c->mBurrowTimer = 3.0f;
    c->UpdateBurrowing(1.0f);
    EXPECT_EQ(gLevel->mTerrainCutCount, kMaxTerrainCuts);
    for (const TerrainCut& cut : gLevel->mTerrainCuts)
    {
        EXPECT_EQ(cut.mRadius, 2.0f) << "no queued cut was overwritten";
    }
    // The block was made without naming a material, and the expected factor takes it to be earth.
    // A changed default in Block would have to be followed here.
    const float density = gMaterialTypes[kMaterialEarth].density;
    EXPECT_FLOAT_EQ(c->mTerrainSpeedFactor, Clamp((10.0f - density) * 0.05f + 0.5f, 0.5f, 1.0f))
        << "the dig itself went on";
}

TEST_F(PowerTimers, ADeviceWithinTwoOfTheDiggingCherryTakes200EachFrame)
{
    struct Case
    {
        const char* name;
        float deviceLeft; // the device block spans from here 4 units right
        bool terrainNearer;
        float damage;     // after two frames
    };
    // The cherry is at x = 50: a device starting at 51.5 is 1.5 away and in reach, one at 53 is 3
    // away and is not. Terrain that is nearer must not shield the device, so the second row
    // expects the same damage as the first.
    const Case cases[] = {
        {"device beside the cherry", 51.5f, false, 400.0f},
        {"device behind nearer terrain", 51.5f, true, 400.0f},
        {"device out of reach", 53.0f, false, 0.0f},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        world.NewLevel();
        gLevel->mClock = 5.0f;
        GO_Mesh* device = Block(k.deviceLeft, 28.0f, k.deviceLeft + 4.0f, 32.0f, kMaterialMetal);
        ASSERT_NE(device, nullptr);
        device->mDeviceType = 3;
        // Well above the 400 that two frames take, so the device's health does not reach 0 and the
        // difference gives the full damage.
        device->mHealth = 1000.0f;
        if (k.terrainNearer)
        {
            ASSERT_NE(Block(46.0f, 28.0f, 50.7f, 32.0f), nullptr);
        }
        GO_Character* c = Character(kCherry, 50.0f, 30.0f);
        c->mSpecialState = 1;
        c->mBurrowTimer = 3.0f;
        // Two calls tell damage on each frame, 2 * 200 = 400, from damage dealt once on contact.
        c->UpdateBurrowing(1.0f);
        c->UpdateBurrowing(1.0f);
        EXPECT_FLOAT_EQ(1000.0f - device->mHealth, k.damage);
        mCharacters.clear();
    }
}

TEST_F(PowerTimers, TheCarrotTrailsSixDebrisBurstsPerStepOfItsSpeed)
{
    struct Case
    {
        const char* name;
        float vx;
        int32_t swim;
        int32_t bursts;
    };
    // The counts are multiples of six: one step when standing, four when running at 10, and only
    // two when swimming at that same speed.
    const Case cases[] = {
        {"standing", 0.0f, 0, 6},
        {"running at 10", 10.0f, 0, 24},
        {"swimming fast", 10.0f, 1, 12},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        GO_Character* c = Character(kCarrot, 50.0f, 30.0f);
        c->mCarrotStarTimer = 3.0f;
        c->mVelocity = VectorSet(k.vx, 0.0f, 0.0f, 0.0f);
        c->mSwimState = k.swim;
        // The request counter runs on across the rounds, so only its growth during this one call
        // is compared.
        const int32_t before = gBurrowDebrisRequests;
        c->UpdateBurrowing(1.0f);
        EXPECT_EQ(gBurrowDebrisRequests - before, k.bursts);
        EXPECT_EQ(gLevel->mTerrainCutCount, 0) << "the carrot cuts nothing";
    }
}

TEST_F(PowerTimers, SpeedDustGrowsWithTheSpeedAndAStillCharacterThrowsNone)
{
    for (const float vx : {0.0f, 0.5f, 20.0f})
    {
        SCOPED_TRACE(vx);
        GO_Character* c = Character(kKiwi, 50.0f, 30.0f);
        c->mVelocity = VectorSet(vx, 0.0f, 0.0f, 0.0f);
        const int32_t before = LivePoolParticles();
        c->EmitSpeedParticles(1.2f, 1.0f, 1.3f);
        // Speeds 0 and 0.5 give floor(0) and floor(0.12), so the bounds below allow no particle at
        // all. Speed 20 gives floor(4.8) = 4, so 4 to 8 are accepted.
        const int32_t n = static_cast<int32_t>(std::floor(vx * 0.2f * 1.2f));
        const int32_t made = LivePoolParticles() - before;
        EXPECT_GE(made, n) << "one dust particle each, a puff with some";
        EXPECT_LE(made, 2 * n);
    }
}

TEST_F(PowerTimers, ANegativeTimeStartsOneCloudOf300ThatLastsItsSeconds)
{
    GO_Character* kiwi = Character(kKiwi, 50.0f, 30.0f);
    // A negative time is a request to start: its size becomes the time left, and the cloud and its
    // carrier are created. Positive times, as in the loop below, count down.
    kiwi->UpdateTransit(-5.0f, nullptr);
    EXPECT_FLOAT_EQ(kiwi->mTransitTimer, 5.0f);
    // The first number is the total, the rest count the emitters by mode: 1 + 29 + 30 + 240 = 300.
    // The single one is the carrier, whose mode is 1.
    EXPECT_EQ(CloudModes(kiwi), (std::vector<int32_t>{300, 1, 29, 30, 240}));
    ASSERT_NE(kiwi->mTransitCarrier, nullptr);
    EXPECT_EQ(kiwi->mTransitCarrier->mTransitMode, 1);
    for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
    {
        const ParticleEmitter& e = mParticles->mEmitters[i];
        // Modes above 1 leave out the carrier; the weights of the followers are cubes of values
        // from 0.38 to 0.98, so about 0.055 to 0.941.
        if (e.mActive > 0 && e.mOwner == kiwi && e.mTransitMode > 1)
        {
            EXPECT_GE(e.mTransitWeight, 0.38f * 0.38f * 0.38f - 1e-6f);
            EXPECT_LE(e.mTransitWeight, 0.98f * 0.98f * 0.98f + 1e-6f);
        }
    }

    kiwi->UpdateTransit(-2.0f, nullptr);
    EXPECT_FLOAT_EQ(kiwi->mTransitTimer, 7.0f) << "a second start only extends the running transit";
    EXPECT_EQ(CloudModes(kiwi)[0], 300);

    int32_t frames = 0;
    // The limit of 1000 ends the loop if the timer sticks. The 7 s should take 420 frames, give or
    // take one for rounding in the repeated subtraction.
    while (kiwi->mTransitTimer > 0.0f && frames < 1000)
    {
        kiwi->UpdateTransit(kFrame, nullptr);
        ++frames;
    }
    EXPECT_NEAR(frames, 7 * 60, 1);
    EXPECT_EQ(kiwi->mTransitCarrier, nullptr);
}

TEST_F(PowerTimers, TheEndSetsTheCharacterDownAtTheCarrierAndHandsTheCloudOn)
{
    struct Case
    {
        const char* name;
        bool newOwner;
    };
    for (const Case k : {Case{"the switch's 1000 to a new character", true}, Case{"the timer runs out", false}})
    {
        SCOPED_TRACE(k.name);
        GO_Character* kiwi = Character(kKiwi, 50.0f, 30.0f);
        GO_Character* next = Character(kCherry, 20.0f, 30.0f);
        kiwi->UpdateTransit(-5.0f, nullptr);
        ParticleEmitter* carrier = kiwi->mTransitCarrier;
        ASSERT_NE(carrier, nullptr);
        // Far from where either character was placed, so a centre found here afterwards can only
        // have come from the carrier.
        carrier->mPosition = VectorSet(60.0f, 35.0f, 0.0f, 0.0f);
        carrier->mPrevPosition = carrier->mPosition;
        if (k.newOwner)
        {
            next->mTransitCarrier = carrier; // the switch copies the whole character
            // 1000 is far more than the 5 s left, so the transit ends in this one call. The second
            // argument names the character that takes over the cloud.
            kiwi->UpdateTransit(1000.0f, next);
            EXPECT_EQ(next->mTransitCarrier, nullptr) << "the new character rides no carrier";
        }
        else
        {
            // Half a frame is left, so one update ends the transit. Going through
            // UpdatePowerTimers shows that the ordinary frame update also carries out the full
            // ending, and the cloud then stays with the kiwi.
            kiwi->mTransitTimer = 0.5f * kFrame;
            kiwi->UpdatePowerTimers(kFrame);
        }
        EXPECT_EQ(kiwi->mTransitTimer, 0.0f);
        EXPECT_EQ(kiwi->mTransitCarrier, nullptr);
        EXPECT_NEAR(kiwi->mCentre.x, 60.0f, 1e-3f);
        EXPECT_NEAR(kiwi->mCentre.y, 35.0f, 1e-3f);
        EXPECT_EQ(kiwi->mTransitEndTime, 0.0f) << "the squeeze test's clock starts again";
        GO_Character* owner = k.newOwner ? next : kiwi;
        // Compared with the start, the carrier's count drops from 1 to 0 and the next one rises
        // from 29 to 30, so the total stays 300.
        EXPECT_EQ(CloudModes(owner), (std::vector<int32_t>{300, 0, 30, 30, 240}))
            << "the carrier became a hands follower";
        mCharacters.clear();
        // The cloud outlives the transit, so its emitters are removed as well before the next
        // round starts its own.
        mParticles->Clear();
    }
}

TEST_F(PowerTimers, ATransitWithoutACarrierOnlyCountsDown)
{
    struct Case
    {
        const char* name;
        bool cloudRetired; // a kiwi's cloud whose carrier slot went to another emitter
    };
    for (const Case k : {Case{"a portal trip", false}, Case{"a retired carrier", true}})
    {
        SCOPED_TRACE(k.name);
        GO_Character* kiwi = Character(kKiwi, 50.0f, 30.0f);
        if (k.cloudRetired)
        {
            kiwi->UpdateTransit(-5.0f, nullptr);
            // The carrier is moved away before it is retired, so a character wrongly set down at
            // its old place would show a changed centre.
            kiwi->mTransitCarrier->mPosition = VectorSet(10.0f, 10.0f, 0.0f, 0.0f);
            mParticles->Clear();
            EXPECT_EQ(kiwi->mTransitCarrier, nullptr) << "the retired slot let go of its character";
        }
        else
        {
            // 0.05 s is three frames; the loop below allows a fourth in case rounding leaves a
            // remainder.
            kiwi->mTransitTimer = 0.05f; // as a portal sets it
        }
        // A marker value: an ending with a carrier sets this to 0, as the test above shows, so
        // finding 0.7 afterwards proves that part was skipped.
        kiwi->mTransitEndTime = 0.7f;
        const Vector4 centre = kiwi->mCentre;
        for (int32_t frame = 0; frame < 4 && kiwi->mTransitTimer > 0.0f; ++frame)
        {
            kiwi->UpdateTransit(k.cloudRetired ? 1000.0f : kFrame, nullptr);
        }
        EXPECT_EQ(kiwi->mTransitTimer, 0.0f);
        EXPECT_EQ(kiwi->mCentre.x, centre.x);
        EXPECT_EQ(kiwi->mCentre.y, centre.y);
        EXPECT_EQ(kiwi->mTransitEndTime, 0.7f) << "nothing else happens";
        mCharacters.clear();
    }
}

TEST_F(PowerTimers, DuringATransitTheBodyRidesTheCarrier)
{
    GO_Character* kiwi = Character(kKiwi, 50.0f, 30.0f);
    kiwi->UpdateTransit(-5.0f, nullptr);
    ParticleEmitter* carrier = kiwi->mTransitCarrier;
    carrier->mPosition = VectorSet(55.0f, 31.0f, 0.0f, 0.0f);
    carrier->mVelocity = VectorSet(0.1f, -0.05f, 0.0f, 0.0f);
    kiwi->UpdateTransit(kFrame, nullptr);
    // While riding, it is the body's position that matches the carrier; at the end of a transit it
    // is the centre that is set there.
    EXPECT_NEAR(kiwi->mPosition.x, 55.0f, 1e-4f);
    EXPECT_NEAR(kiwi->mPosition.y, 31.0f, 1e-4f);
    // The carrier's velocity reaches the body multiplied by 30: 0.1 becomes 3 and -0.05 becomes
    // -1.5.
    EXPECT_NEAR(kiwi->mVelocity.x, 3.0f, 1e-4f);
    EXPECT_NEAR(kiwi->mVelocity.y, -1.5f, 1e-4f);
    EXPECT_NEAR(kiwi->mTransitTimer, 5.0f - kFrame, 1e-5f) << "the timer is given back";
}
