// The transit cloud's particles through the emitter update: the carrier the
// player steers, its sweeps along outlines, and the followers that gather
// round the character and fade once the transit is over.

#include "core/base/Helpers.h"
#include "core/math/MathUtil.h"

#include "support/PowerWorld.h"

#include <cmath>

namespace
{
// Puts a carrier or follower particle at a chosen point with a chosen speed, runs its emitter
// update, mostly for one frame, and compares the velocity, position, size or alpha that results
// with hand-worked numbers. The fixture starts the transit on a character and then cuts the other
// particles loose, so what is measured comes from one particle. The character, its transit timer
// and its move input are shared between the particle and the test. Tests that loop over cases
// empty the character list and the particle manager after each case, and the next case builds both
// anew.
constexpr int32_t kKiwi = 1;

// Carrier has to run before Follower: it creates the character that Follower takes as owner, and
// it releases the particles already owned by that character, so a follower made earlier would be
// let go with the rest.
struct TransitCloud : PowerWorldTest
{
    // A kiwi in a transit of the seconds at (x, y) and its carrier, moved to
    // the point with the velocity; the followers are let go so that only the
    // carrier acts on the kiwi.
    ParticleEmitter* Carrier(Vector4 at, Vector4 velocity, float seconds = 3.0f)
    {
        kiwi = Character(kKiwi, at.x, at.y + 0.5f);
        // The argument counts as time passed, so a negative value starts a transit of that length,
        // and a large positive one, as in the fading test, runs it out.
        kiwi->UpdateTransit(-seconds, nullptr);
        ParticleEmitter* carrier = kiwi->mTransitCarrier;
        // The whole emitter array is walked because the transit's own particles may sit in any
        // slot; the carrier is skipped by address, since it has the same owner.
        for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            ParticleEmitter& e = mParticles->mEmitters[i];
            if (&e != carrier && e.mOwner == kiwi)
            {
                e.mOwner = nullptr;
            }
        }
        Place(carrier, at, velocity);
        return carrier;
    }
    // A follower of the mode with its offset and weight.
    ParticleEmitter* Follower(int32_t mode, Vector4 at, Vector4 offset, float weight, float size)
    {
        // The emitter is made with neutral values, and the fields that matter to the transit are
        // set by hand afterwards, so each test decides mode, offset, weight and size itself.
        ParticleEmitter* e = mParticles->AddEmitter(ParticleManager::kTransitBehavior, at, Vector4{}, 1.0f, 1.0f,
                                                    0.0f, VectorSet(1.0f, 1.0f, 1.0f, 1.0f));
        e->mOwner = kiwi;
        e->mTransitMode = mode;
        e->mPickupVector = offset;
        e->mTransitWeight = weight;
        e->mSize = size;
        Place(e, at, Vector4{});
        return e;
    }
    // The previous position is set to the same point as the position, so the particle does not
    // seem to have crossed the distance from where it was created. The carrier vector is zeroed so
    // that nothing left from the start of the transit is added.
    static void Place(ParticleEmitter* e, Vector4 at, Vector4 velocity)
    {
        e->mPosition = at;
        e->mPrevPosition = at;
        e->mVelocity = velocity;
        e->mCarrierVector = Vector4{};
    }
    // Read from the behaviour table rather than written as a number, so that a retuned gravity
    // does not break the test that compares against it.
    float Gravity() const { return mParticles->mBehaviors[ParticleManager::kTransitBehavior].mGravity; }

    GO_Character* kiwi = nullptr;
};
} // namespace

TEST_F(TransitCloud, AtALevelEdgeTheCarrierBouncesBackAndTheOutwardPushIsCleared)
{
    const float width = gLevel->mLevX;
    struct Case
    {
        const char* name;
        float x, vx, input;
        float inputAfter;
    };
    // The bounce gives -0.2 times the old speed: -0.3 at the left edge becomes 0.06 to the right.
    // The third case has the same position and speed as the first, and only the stick differs,
    // which shows that the input is cleared by its direction and not by the place alone.
    const Case cases[] = {
        {"left edge pushed outward", 0.8f, -0.3f, -1.0f, 0.0f},
        {"right edge pushed outward", width - 0.8f, 0.3f, 1.0f, 0.0f},
        {"left edge pushed inward", 0.8f, -0.3f, 1.0f, 1.0f},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        ParticleEmitter* carrier = Carrier(VectorSet(k.x, 30.0f, 0.0f, 0.0f), VectorSet(k.vx, 0.0f, 0.0f, 0.0f));
        kiwi->mMoveInput = VectorSet(k.input, 0.0f, 0.0f, 0.0f);
        ASSERT_GT(carrier->Update(kFrame), 0);
        EXPECT_EQ(kiwi->mMoveInput.x, k.inputAfter);
        if (k.inputAfter == 0.0f)
        {
            EXPECT_NEAR(carrier->mVelocity.x, -0.2f * k.vx, 2e-3f) << "back at a fifth of the speed";
        }
        else
        {
            EXPECT_GT(carrier->mVelocity.x * k.input, 0.0f) << "the push inward takes over";
        }
        // Carrier adds a new character and transit on each call, so the old ones must go first or
        // they would take part in the next case.
        mCharacters.clear();
        mParticles->Clear();
    }
}

TEST_F(TransitCloud, OnlyAFloatingCarrierRisesWithTheStickAndDownIsHalved)
{
    struct Case
    {
        const char* name;
        float input;
        int32_t swim;
    };
    const Case cases[] = {
        {"no input", 0.0f, 0},
        {"up", 1.0f, 0},
        {"down", -1.0f, 0},
        {"up while floating", 1.0f, 1},
    };
    // All four speeds are kept until after the loop because the later cases are judged against the
    // first, whose change comes from gravity alone.
    float vy[4] = {};
    for (int32_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(cases[i].name);
        ParticleEmitter* carrier = Carrier(VectorSet(50.0f, 30.0f, 0.0f, 0.0f), Vector4{});
        kiwi->mMoveInput = VectorSet(0.0f, cases[i].input, 0.0f, 0.0f);
        kiwi->mSwimState = cases[i].swim;
        ASSERT_GT(carrier->Update(kFrame), 0);
        vy[i] = carrier->mVelocity.y;
        mCharacters.clear();
        mParticles->Clear();
    }
    EXPECT_NEAR(vy[0], Gravity(), 1e-5f);
    EXPECT_FLOAT_EQ(vy[1], vy[0]) << "up is dropped";
    // Taking away the no-input speed leaves the stick's share: 0.5 x 0.032 x 1.01 is about 0.0162
    // downward, and the tolerance of 0.0002 is far too small to let full strength pass.
    EXPECT_NEAR(vy[2] - vy[0], -0.5f * 0.032f * 1.01f, 2e-4f) << "down at half strength";
    EXPECT_GT(vy[3], 0.02f) << "a floating carrier rises";
}

TEST_F(TransitCloud, WithNoInputOverABodyTheCarrierSlowsByATenthAFrame)
{
    // A raft as a saved level brings a loose shape back: a drawn shape with a
    // mass, which the loader gives a body, its outline in the grid.
    GO_Mesh* raft = Block(40.0f, 20.0f, 60.0f, 24.0f, kMaterialWood);
    ASSERT_NE(raft, nullptr);
    raft->SetMass(2.0f);
    raft->CreatePhysics(0);
    world.mWater.AddObject(raft);
    ASSERT_NE(raft->mBody, nullptr);
    struct Case
    {
        const char* name;
        float y;
        float factor;
    };
    // The raft's top is at y 24, so the two heights lie 0.6 and 3 above it. The slowed speed is
    // 0.18 against 0.2 untouched, and the tolerance of 0.005 keeps the two apart.
    for (const Case k : {Case{"over the raft", 24.6f, 0.9f}, Case{"high above it", 27.0f, 1.0f}})
    {
        SCOPED_TRACE(k.name);
        ParticleEmitter* carrier = Carrier(VectorSet(50.0f, k.y, 0.0f, 0.0f), VectorSet(0.2f, 0.0f, 0.0f, 0.0f));
        // Carrier sets the character half a unit above the particle; here its centre is brought to
        // the particle's own point.
        kiwi->PlaceCentreAt(VectorSet(50.0f, k.y, 0.0f, 1.0f));
        kiwi->mMoveInput = Vector4{};
        ASSERT_GT(carrier->Update(kFrame), 0);
        EXPECT_NEAR(carrier->mVelocity.x, 0.2f * k.factor, 5e-3f);
        mCharacters.clear();
        mParticles->Clear();
    }
}

TEST_F(TransitCloud, BelowTheLevelTheCarrierKillsItsCharacter)
{
    for (const bool inTransit : {true, false})
    {
        SCOPED_TRACE(inTransit);
        ParticleEmitter* carrier = Carrier(VectorSet(50.0f, -0.5f, 0.0f, 0.0f), Vector4{});
        if (!inTransit)
        {
            // With the timer at zero the particle is still below the level, but the character is
            // no longer in transit and must keep its health.
            kiwi->mTransitTimer = 0.0f;
        }
        const float health = kiwi->mHealth;
        carrier->Update(kFrame);
        EXPECT_EQ(kiwi->mHealth, inTransit ? -1.0f : health);
        mCharacters.clear();
        mParticles->Clear();
    }
}

TEST_F(TransitCloud, ASweepSlidesAlongAnOutlineAndStopsAtAHeadOnWall)
{
    ASSERT_NE(Block(20.0f, 10.0f, 80.0f, 20.0f), nullptr); // floor, top at 20
    ASSERT_NE(Block(60.0f, 20.0f, 70.0f, 50.0f), nullptr); // wall, face at x 60
    struct Case
    {
        const char* name;
        Vector4 start, direction;
        float length;
    };
    // One over the square root of two, so the slanted direction has length 1 and the sweep length
    // is a true distance.
    const float r = 0.70710678f;
    const Case cases[] = {
        {"open air", VectorSet(30.0f, 30.0f, 0.0f, 0.0f), VectorSet(1.0f, 0.0f, 0.0f, 0.0f), 1.0f},
        {"down onto the floor at 45 degrees", VectorSet(30.0f, 20.5f, 0.0f, 0.0f), VectorSet(r, -r, 0.0f, 0.0f),
         2.0f},
        {"head-on into the wall", VectorSet(59.5f, 30.0f, 0.0f, 0.0f), VectorSet(1.0f, 0.0f, 0.0f, 0.0f), 2.0f},
    };
    for (int32_t i = 0; i < 3; ++i)
    {
        const Case& k = cases[i];
        SCOPED_TRACE(k.name);
        ParticleEmitter* carrier = Carrier(k.start, Vector4{});
        // The result is how much of the step was used. An unobstructed sweep gives 99, more than
        // any length asked for here, and the particle has then moved the whole length.
        const float used = carrier->SweepCarrier(k.start, k.direction, k.length, 0.5f, 0);
        if (i == 0)
        {
            EXPECT_EQ(used, 99.0f);
            EXPECT_NEAR(carrier->mPosition.x, 31.0f, 1e-5f);
        }
        else if (i == 1)
        {
            // The floor is 0.5 below the start, which at 45 degrees is reached after about 0.71 of
            // the 2 units, so part of the step is left over for sliding.
            EXPECT_LT(used, k.length);
            EXPECT_NEAR(carrier->mPosition.y, 20.1f, 0.05f) << "set on the surface";
            EXPECT_GT(carrier->mVelocity.x, 0.3f) << "turned along the floor";
            EXPECT_GT(carrier->mVelocity.y, -0.05f);
        }
        else
        {
            // The wall is only 0.5 away, yet more than 1.8 of the 2 units must count as used:
            // nothing is left to slide with.
            EXPECT_GT(used, 0.9f * k.length) << "a head-on hit uses up the step";
            EXPECT_NEAR(carrier->mPosition.x, 59.9f, 0.05f) << "stopped before the wall";
            EXPECT_LE(carrier->mVelocity.x, 0.0f);
        }
        mCharacters.clear();
        mParticles->Clear();
    }
}

TEST_F(TransitCloud, AFollowerAimsAtTheBodyTheFartherItIsFromItsTarget)
{
    for (const float d : {0.2f, 2.0f, 5.0f})
    {
        SCOPED_TRACE(d);
        Carrier(VectorSet(50.0f, 30.0f, 0.0f, 0.0f), Vector4{});
        kiwi->mCurrentFacing = 1.0f; // the target sits 0.2 to the left of the anchor
        const Vector4 target = kiwi->mCentre + VectorSet(-0.2f, 0.0f, 0.0f, 0.0f);
        ParticleEmitter* e = Follower(4, target + VectorSet(0.0f, d, 0.0f, 0.0f), Vector4{}, 0.5f, 0.3f);
        kiwi->mTransitSpread = 0.0f;
        ASSERT_GT(e->Update(kFrame), 0);
        // The share of the body in the aim grows with distance: 0 at 0.2, 0.51 at 2, and held at 1
        // for 5. It reaches 1 at 0.3 + 1 / 0.3, about 3.63, which is the bound tested below.
        const float g = Clamp((d - 0.3f) * 0.3f, 0.0f, 1.0f);
        const Vector4 aim = target * (1.0f - g) + kiwi->mPosition * g;
        const Vector4 from = target + VectorSet(0.0f, d, 0.0f, 0.0f);
        EXPECT_NEAR(kiwi->mTransitSpread, Vector3LengthScalar(from - aim), 1e-4f);
        if (d > 3.63f)
        {
            EXPECT_NEAR(kiwi->mTransitSpread, Vector3LengthScalar(from - kiwi->mPosition), 1e-4f)
                << "wholly toward the body";
        }
        mCharacters.clear();
        mParticles->Clear();
    }
}

TEST_F(TransitCloud, ABlockedFollowerShrinksAgainstTheSurfaceAndShedsDroplets)
{
    ASSERT_NE(Block(51.0f, 10.0f, 53.0f, 50.0f), nullptr);
    // The carrier waits on the far side of the wall, so the follower at x 50.6 is drawn into the
    // face at x 51.
    Carrier(VectorSet(56.0f, 30.0f, 0.0f, 0.0f), Vector4{});
    kiwi->mTransitTimer = 1000.0f; // no end within the test
    ParticleEmitter* e = Follower(4, VectorSet(50.6f, 30.0f, 0.0f, 0.0f), Vector4{}, 0.9f, 1.0f);
    const int32_t before = LivePoolParticles();
    int32_t blocked = 0;
    // Grown particles probe their way; one that shrank to 0.1 or less forms
    // afresh and is no longer held.
    while (e->mSize > 0.1f && blocked < 200)
    {
        // The size before the update is needed because each frame's loss, 0.75 x 1/60 = 0.0125, is
        // checked on its own.
        const float size = e->mSize;
        ASSERT_GT(e->Update(kFrame), 0);
        EXPECT_LT(e->mPosition.x, 51.0f) << "the wall holds it";
        EXPECT_EQ(e->mCarrierVector.x, 0.0f) << "no wobble against the wall";
        EXPECT_NEAR(e->mSize, std::max(size - kFrame * 0.75f, 0.02f), 1e-5f);
        ++blocked;
    }
    EXPECT_NEAR(blocked, 72, 1) << "from size 1 to 0.1 at 0.75 a second";
    const int32_t drops = LivePoolParticles() - before;
    // Shedding is by chance, so only wide bounds are asked for: some 72 frames at one in ten give
    // about seven droplets.
    EXPECT_GT(drops, 2) << "about one frame in ten";
    EXPECT_LT(drops, 20);
}

TEST_F(TransitCloud, AfterTheTransitEveryParticleFadesAHundredthAFrameAndEnds)
{
    ParticleEmitter* carrier = Carrier(VectorSet(50.0f, 30.0f, 0.0f, 0.0f), Vector4{});
    ParticleEmitter* follower = Follower(3, VectorSet(50.0f, 29.0f, 0.0f, 0.0f), Vector4{}, 0.5f, 0.3f);
    kiwi->UpdateTransit(1000.0f, nullptr);
    for (ParticleEmitter* e : {carrier, follower})
    {
        e->mColor.w = 1.0f;
        int32_t frames = 0;
        float alpha = e->mColor.w;
        // An update that returns 0 has ended the particle, and that last one is not counted, which
        // is why 99 frames are expected rather than 100.
        while (e->Update(kFrame) != 0 && frames < 200)
        {
            // The handler's hundredth and the behaviour's own slight fade.
            const float own = mParticles->mBehaviors[ParticleManager::kTransitBehavior].mColorChange.w;
            EXPECT_NEAR(alpha - e->mColor.w, 0.01f + own, 1e-5f);
            alpha = e->mColor.w;
            ++frames;
        }
        EXPECT_NEAR(frames, 99, 1) << "about 100 frames from full alpha";
        EXPECT_LE(e->mColor.w, 0.0f);
    }
}
