// Pool particles and emitters without a GL context: where a particle goes,
// what it starts with, when the sweep frees it, and how emitter slots are
// found, reused and cleared.

#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "effects/ParticleTank.h"
#include "frontend/UI.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "render/Camera.h"
#include "render/ShaderPipe.h"

#include "core/base/FrameTime.h"
#include "world/Chains.h"
#include "core/math/Random.h"

#include "support/ScopedFileRoots.h"
#include "support/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// A behaviour with no randomness, so that every start value is exact.
ParticleBehavior Plain()
{
    ParticleBehavior b;
    // Zeroed so that no fade sets the lifetime; a test that wants one writes the w component
    // itself.
    b.mColorChange = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    return b;
}

// The manager with the shipped behaviours, the camera looking at the
// rectangle (0, 0) .. (100, 60), and the loose-piece mesh of a level.
class ParticleSpawnTest : public ::testing::Test
{
protected:
    // The members, the manager among them, are built before this body runs, so the manager exists
    // before the camera is set. The view has to be in place by the first spawn, because particles
    // are culled against it.
    ParticleSpawnTest()
    {
        mCamera.mViewRect = VectorSet(0.0f, 0.0f, 100.0f, 60.0f);
        mPipe.SetCamera(&mCamera);
        mMesh.mMeshType = kMeshLoosePieces;
        // Room taken up front, so the list does not reallocate while it holds no more points than
        // this.
        mMesh.mlinepoints.reserve(kLinePointPoolSize);
    }
    ~ParticleSpawnTest() override
    {
        // The emitters hold pointers to these points, so the manager goes first. Left to the
        // members' own destruction, it would outlive the points freed on the next line.
        mParticles.reset();
        FreeLinePoints(mMesh.mlinepoints);
    }

    // Finds the pool by address: a record belongs to the pool whose array spans it. Gives -1 when
    // no array does.
    int PoolOf(const PoolParticle* p) const
    {
        for (int pool = 0; pool < ParticleManager::kPoolCount; ++pool)
        {
            if (p >= mParticles->mPools[pool] && p < mParticles->mPools[pool] + ParticleManager::kPoolSize)
            {
                return pool;
            }
        }
        return -1;
    }

    // The default position is the middle of the 100 by 60 view, so the cull does not refuse it.
    // Alpha, size, colour and fade factors are all 1, which leaves the behaviour's own values
    // visible, and the closing 0 means the particle may be thinned out.
    PoolParticle* Spawn(int id, Vector4 position = VectorSet(50.0f, 30.0f, 0.0f, 0.0f))
    {
        return mParticles->AddParticle(id, position, VectorSet(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 1.0f, 0.0f,
                                       VectorSet(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);
    }

    // A fixed random state for each test, so that runs repeat exactly.
    ScopedGlobal<uint32_t> mRandom{gRandomState, 1u};
    ShaderPipe mPipe;
    Camera mCamera;
    // The pipe is declared above its installer, as the mesh is below. Members are destroyed in
    // reverse order, so each global gets its old value back before the object it pointed to is
    // gone.
    ScopedGlobal<ShaderPipe*> mInstallPipe{gShaderPipe, &mPipe};
    // No UI state means no space level; the test that needs one installs its own over this null.
    ScopedGlobal<UIState*> mNoUI{gUIState, nullptr};
    GO_Mesh mMesh;
    ScopedGlobal<GO_Mesh*> mInstallMesh{gParticleMesh, &mMesh};
    // Must stay above the manager: members are built in declaration order, and the manager reads
    // the shipped behaviours when it is constructed.
    ScopedShippedAssets mShipped;
    std::unique_ptr<ParticleManager> mParticles = std::make_unique<ParticleManager>();
};
} // namespace

// The cull lets a particle through while a circle of radius 12 around it touches the view. At x =
// -11.5 the left edge is 11.5 away, so it is made; at -12.5 it is not. At y = 73 the top edge at
// 60 is 13 away, so it is refused. A refused spawn returns null, which callers have to expect.
TEST_F(ParticleSpawnTest, AParticleOffViewIsNeverMade)
{
    const struct
    {
        Vector4 position;
        bool made;
    } cases[] = {
        {VectorSet(50.0f, 30.0f, 0.0f, 0.0f), true},
        {VectorSet(-11.5f, 30.0f, 0.0f, 0.0f), true}, // the radius-12 circle still reaches the view
        {VectorSet(-12.5f, 30.0f, 0.0f, 0.0f), false},
        {VectorSet(50.0f, 73.0f, 0.0f, 0.0f), false},
        {VectorSet(300.0f, 300.0f, 0.0f, 0.0f), false},
    };
    for (int id : {5, 15, 27})
    {
        for (const auto& c : cases)
        {
            EXPECT_EQ(Spawn(id, c.position) != nullptr, c.made) << "id " << id << " at x " << c.position.x;
        }
    }
}

// Exactly 0 selects pool 0 and exactly 1 selects pool 1; any other value tried here, fractions and
// negatives included, goes to pool 2.
TEST_F(ParticleSpawnTest, ThePoolFollowsTheOutlineSettingAndOverflowsIntoPoolTwo)
{
    const struct
    {
        float outline;
        int pool;
    } cases[] = {{0.0f, 0}, {1.0f, 1}, {0.5f, 2}, {2.0f, 2}, {-1.0f, 2}};
    for (const auto& c : cases)
    {
        ParticleBehavior b = Plain();
        b.mOutlineEffect = c.outline;
        mParticles->mBehaviors[40] = b;
        PoolParticle* p = Spawn(40);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(PoolOf(p), c.pool) << "outline " << c.outline;
    }

    // Pool 0 fills up within one frame: once it has taken 2000 probes, its
    // particles go to pool 2 (some are refused while its ring cycles fast).
    mParticles->Update(0.016f);
    mParticles->mBehaviors[40] = Plain();
    int sentToTwo = 0;
    for (int i = 0; i < 20000; ++i)
    {
        // Read before the spawn, because the spawn itself raises the count: the one that brings it
        // up to the cap still lands in pool 0.
        const bool capped = mParticles->mSpawnCount[0] >= ParticleManager::kPoolSpawnCap;
        const PoolParticle* p = Spawn(40);
        // A null result is allowed here, so the loop checks where particles went and not how many
        // were made.
        if (p != nullptr)
        {
            EXPECT_EQ(PoolOf(p), capped ? 2 : 0) << "spawn " << i;
            sentToTwo += capped ? 1 : 0;
        }
    }
    EXPECT_GE(mParticles->mSpawnCount[0], ParticleManager::kPoolSpawnCap);
    EXPECT_GT(sentToTwo, 0);
    // Pool 2 takes the overflow of 20000 attempts, yet its count stays close to the cap and does
    // not grow with the attempts.
    EXPECT_LE(mParticles->mSpawnCount[2], ParticleManager::kPoolSpawnCap + 500);
    // The next frame starts the counts again.
    mParticles->Update(0.016f);
    EXPECT_EQ(mParticles->mSpawnCount[0], 0);
}

// The sources are tried in order and the shortest does not win. In the first case the animation
// gives 16, though the fade alone would give 0.2 / 0.5 = 0.4. In the second the fade gives 0.2 /
// 0.01 = 20, though a shrink of 1 per second would be over sooner. Lifetimes are in tenths of a
// second: a shrink of 0.5 per second gives 10 / 0.5 = 20, which is 2 s. The slowest fade would
// come to 20000 and gets 9999 instead, the value for a particle nothing ends.
TEST_F(ParticleSpawnTest, LifetimeComesFromTheAnimationTheFadeOrTheShrink)
{
    const struct
    {
        const char* what;
        float count, speed, alphaChange, growth, fade;
        float lifetime;
    } cases[] = {
        {"four frames at speed two", 4.0f, 2.0f, 0.5f, -1.0f, 1.0f, 16.0f},
        {"a fade of 0.01", 1.0f, 0.0f, 0.01f, -1.0f, 1.0f, 20.0f},
        {"the fade factor halves the fade", 1.0f, 0.0f, 0.01f, 0.0f, 0.5f, 40.0f},
        {"a shrink of 0.5 per second", 1.0f, 0.0f, 0.0f, -0.5f, 1.0f, 20.0f},
        {"an alpha that grows does not end it", 1.0f, 0.0f, -0.01f, -0.5f, 1.0f, 20.0f},
        {"nothing ends it", 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 9999.0f},
        {"a fade too slow to count", 1.0f, 0.0f, 0.00001f, 0.0f, 1.0f, 9999.0f},
    };
    for (const auto& c : cases)
    {
        ParticleBehavior b = Plain();
        b.mTextureCount = c.count;
        b.mTextureSpeedorFrame = c.speed;
        b.mColorChange.w = c.alphaChange;
        b.mScale = c.growth;
        mParticles->mBehaviors[41] = b;
        // Called directly because Spawn fixes the fade factor at 1, and this table varies it.
        PoolParticle* p = mParticles->AddParticle(41, VectorSet(50.0f, 30.0f, 0.0f, 0.0f), VectorSet(0, 0, 0, 0), 1.0f,
                                                  1.0f, 0.0f, VectorSet(1.0f, 1.0f, 1.0f, 1.0f), c.fade, 0);
        ASSERT_NE(p, nullptr) << c.what;
        EXPECT_NEAR(p->mLifetime, c.lifetime, 1e-2f) << c.what;
    }
}

TEST_F(ParticleSpawnTest, StartValuesAndTheStoredNegations)
{
    ParticleBehavior b = Plain();
    // The x and z entries match, as do y and w, so the random offset can only come out as (1, 2).
    // That moves the start from (50, 30) to (51, 32).
    b.mOffsetRandom = VectorSet(1.0f, 2.0f, 1.0f, 2.0f);
    b.mVelocityRandom = VectorSet(0.1f, 0.2f, 0.0f, 0.0f);
    b.mStartColor = VectorSet(0.5f, 0.25f, 1.0f, 0.8f);
    b.mColorChange = VectorSet(0.01f, 0.02f, 0.03f, 0.04f);
    b.mStartSize = 2.0f;
    b.mScale = 0.5f;
    b.mAccelleration = -0.02f;
    b.mGravity = -0.01f;
    b.mStartRotation = 0.3f;
    b.mRotationSpeed = 2.0f;
    b.mRotationSlow = 0.7f;
    b.mTextureCount = 1.0f;
    b.mTextureSpeedorFrame = 3.0f;
    b.mTextureWidth = 64.0f;
    b.mTextureY = 512.0f;
    b.mRefract = 0.0f;
    mParticles->mBehaviors[42] = b;
    // The same behaviour under two ids, one spawned into a pool and one started as an emitter, so
    // that the two ways of storing it can be compared.
    mParticles->mBehaviors[142] = b;
    const Vector4 colour = VectorSet(0.5f, 1.0f, 1.0f, 0.5f);
    const Vector4 at = VectorSet(50.0f, 30.0f, 0.0f, 0.0f);
    const Vector4 velocity = VectorSet(0.3f, -0.1f, 0.0f, 0.0f);

    PoolParticle* p = mParticles->AddParticle(42, at, velocity, 0.5f, 3.0f, 0.1f, colour, 0.5f, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->mX, 51.0f);
    EXPECT_FLOAT_EQ(p->mY, 32.0f);
    // The behaviour's velocity is added to the caller's: 0.3 + 0.1 in x and -0.1 + 0.2 in y.
    EXPECT_FLOAT_EQ(p->mVelocityX, 0.4f);
    EXPECT_FLOAT_EQ(p->mVelocityY, 0.1f);
    EXPECT_FLOAT_EQ(p->mBirth, mParticles->mParticleTime);
    // The size argument of 3 scales both the start size (2 x 3) and the growth (0.5 x 3), so a
    // particle keeps its proportions as it changes. Rotation is added instead: 0.3 + 0.1.
    EXPECT_FLOAT_EQ(p->mSize, 6.0f);
    EXPECT_FLOAT_EQ(p->mGrowth, 1.5f);
    EXPECT_FLOAT_EQ(p->mAccel, -0.02f);
    EXPECT_FLOAT_EQ(p->mGravity, -0.01f);
    EXPECT_FLOAT_EQ(p->mRotation, 0.4f);
    EXPECT_FLOAT_EQ(p->mRotationSpeed, 2.0f);
    EXPECT_FLOAT_EQ(p->mRotationDamping, -0.7f) << "the pool stores the damping negated";
    // Two values packed in one float: the frame count as the whole part and the speed or frame in
    // hundredths, 1 + 3 / 100.
    EXPECT_FLOAT_EQ(p->mFrameData, 1.03f);
    // Packed the same way: the cell width as the whole part and the texture row as a fraction of
    // 1024, 64 + 512 / 1024.
    EXPECT_FLOAT_EQ(p->mCell, 64.5f);
    EXPECT_FLOAT_EQ(p->mColor.x, 0.25f);
    EXPECT_FLOAT_EQ(p->mColor.y, 0.25f);
    EXPECT_FLOAT_EQ(p->mColor.w, 0.8f * 0.5f * 0.5f) << "alpha: factor x colour x alpha";
    EXPECT_FLOAT_EQ(p->mColorChange.x, -0.01f) << "the pool stores the colour change negated";
    EXPECT_FLOAT_EQ(p->mColorChange.z, -0.03f);
    EXPECT_FLOAT_EQ(p->mColorChange.w, -0.02f) << "alpha change x fade, negated";
    // One frame and a positive growth leave the fade to decide: 0.2 / (0.04 x 0.5) = 10.
    EXPECT_FLOAT_EQ(p->mLifetime, 10.0f);

    // The emitter keeps them as they are, its damping base raised by 1.
    ParticleEmitter* e = mParticles->AddEmitter(142, at, velocity, 0.5f, 3.0f, 0.1f, colour);
    EXPECT_FLOAT_EQ(e->mColorChange.x, 0.01f);
    // Not halved as in the pool record: AddEmitter takes no fade factor.
    EXPECT_FLOAT_EQ(e->mColorChange.w, 0.04f);
    EXPECT_FLOAT_EQ(e->mRotationSlow, 1.7f);
}

// Lifetime is in tenths of a second and the clock in seconds, so a lifetime of 16 is over at an
// age of 1.6. The sweep visits one chunk of one pool per frame, so a particle can outlive its time
// until its chunk comes up. The test predicts each visit and checks that the record changes on no
// other frame.
TEST_F(ParticleSpawnTest, TheSweepFreesAParticleOnceOlderThanATenthOfItsLifetime)
{
    ParticleBehavior b = Plain();
    b.mTextureCount = 4.0f;
    b.mTextureSpeedorFrame = 2.0f;
    mParticles->mBehaviors[43] = b;
    // Moves the clock on before the spawn, since a birth time of 0 or less marks a free record.
    mParticles->Update(0.1f);
    PoolParticle* p = Spawn(43);
    ASSERT_NE(p, nullptr);
    ASSERT_FLOAT_EQ(p->mLifetime, 16.0f);
    const int pool = PoolOf(p);
    // Pointer difference gives the slot in the pool, and dividing by the chunk size gives the
    // chunk the sweep visits it in.
    const int chunk = static_cast<int>(p - mParticles->mPools[pool]) / mParticles->mSweepChunkSize;
    const float birth = p->mBirth;

    int visits = 0;
    // The limit of 200 frames ends the loop even if the record is never freed; the check after it
    // then fails.
    for (int frame = 0; frame < 200 && p->mBirth > 0.0f; ++frame)
    {
        // The pair the sweep of this frame visits, and the age it sees.
        const bool visit = (mParticles->mSweepPool + 1) % 3 == pool && mParticles->mSweepChunk == chunk;
        // Taken before Update, like the visit prediction above, because Update moves both the
        // clock and the sweep position. Read afterwards, the age would be 0.1 s more than the
        // sweep compared.
        const float age = mParticles->mParticleTime - birth;
        mParticles->Update(0.1f);
        if (visit)
        {
            ++visits;
            EXPECT_EQ(p->mBirth <= 0.0f, age > 1.6f) << "visit at age " << age;
        }
        else
        {
            EXPECT_GT(p->mBirth, 0.0f) << "freed outside its chunk's visit";
        }
    }
    EXPECT_LE(p->mBirth, 0.0f);
    // Freeing clears size and growth along with the birth time.
    EXPECT_EQ(p->mSize, 0.0f);
    EXPECT_EQ(p->mGrowth, 0.0f);
    EXPECT_GE(visits, 1);
}

// The clock goes back to 0 once it passes 10000, and birth times are not adjusted. A particle born
// at 9999.9 then has an age near -9999.9, which is below any lifetime, so the sweep leaves it.
// Code that looks for live records must allow for births later than the clock.
TEST_F(ParticleSpawnTest, AParticleBornBeforeTheClockWrapsStaysUntilItsSlotIsReused)
{
    ParticleBehavior b = Plain();
    b.mColorChange.w = 0.1f; // lifetime 2, gone after 0.2 s
    mParticles->mBehaviors[44] = b;
    mParticles->Update(9999.9f);
    PoolParticle* p = Spawn(44);
    ASSERT_NE(p, nullptr);
    // 9999.9 + 0.2 passes 10000. The clock restarts at exactly 0 and does not carry the 0.1 over.
    mParticles->Update(0.2f);
    EXPECT_FLOAT_EQ(mParticles->mParticleTime, 0.0f) << "the clock wraps past 10000";
    // Nine seconds of frames, far more than the 0.2 s this particle would have lived without the
    // wrap.
    for (int frame = 0; frame < 90; ++frame)
    {
        mParticles->Update(0.1f);
    }
    EXPECT_GT(p->mBirth, 0.0f) << "its age is negative, so the sweep passes it";
}

TEST_F(ParticleSpawnTest, AnEmitterStartsFromItsBehaviourWithItsPointAndTanks)
{
    for (int type = 0; type < 7; ++type)
    {
        mParticles->AddTank(type, "FX\\toon_spark.png");
    }
    // A second tank of type 0, added last, shows which one an emitter picks when several share its
    // type.
    ParticleTank* secondZero = mParticles->AddTank(0, "FX\\toon_spark.png");
    ASSERT_EQ(mParticles->mTankCount, 8);

    ParticleBehavior b = Plain();
    b.mOffsetRandom = VectorSet(-1.0f, 0.5f, -1.0f, 0.5f);
    b.mVelocityRandom = VectorSet(0.2f, 0.0f, 0.0f, 0.0f);
    b.mStartColor = VectorSet(1.0f, 0.5f, 1.0f, 1.0f);
    b.mStartSize = 0.5f;
    b.mScale = -0.1f;
    b.mGravity = -0.01f;
    b.mTextureCount = 8.0f;
    b.mTextureSpeedorFrame = 12.0f;
    b.mTextureWidth = 64.0f;
    b.mTextureY = 256.0f;
    b.mOutlineEffect = 1.0f;
    b.mCollideable = 1.0f;
    b.mForce = 2.0f;
    b.mDamage = 5.0f;
    b.mDirectional = 1.0f;
    mParticles->mBehaviors[150] = b;
    // The z and w values are there to be dropped: the emitter must start with both at 0.
    const Vector4 at = VectorSet(20.0f, 10.0f, 3.0f, 4.0f);
    ParticleEmitter* e = mParticles->AddEmitter(150, at, VectorSet(0.1f, 0.3f, 0.0f, 0.0f), 0.5f, 2.0f, 0.25f,
                                                VectorSet(0.5f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(e->mActive, 1);
    EXPECT_EQ(e->mId, 150);
    EXPECT_FLOAT_EQ(e->mPosition.x, 19.0f);
    EXPECT_FLOAT_EQ(e->mPosition.y, 10.5f);
    EXPECT_EQ(e->mPosition.z, 0.0f);
    EXPECT_EQ(e->mPosition.w, 0.0f);
    EXPECT_FLOAT_EQ(e->mPrevPosition.x, 19.0f);
    EXPECT_FLOAT_EQ(e->mVelocity.x, 0.3f);
    EXPECT_FLOAT_EQ(e->mVelocity.y, 0.3f);
    EXPECT_FLOAT_EQ(e->mColor.x, 0.5f);
    EXPECT_FLOAT_EQ(e->mColor.y, 0.5f);
    EXPECT_FLOAT_EQ(e->mColor.w, 0.5f);
    // Size and growth scale as for pool particles: 0.5 x 2 and -0.1 x 2.
    EXPECT_FLOAT_EQ(e->mSize, 1.0f);
    EXPECT_FLOAT_EQ(e->mGrowth, -0.2f);
    EXPECT_FLOAT_EQ(e->mRotation, 0.25f);
    EXPECT_FLOAT_EQ(e->mRotationSlow, 1.0f);
    EXPECT_FLOAT_EQ(e->mGravity, -0.01f);
    EXPECT_EQ(e->mFrame, 12);
    // Unlike the pool record, the emitter keeps the cell data in separate fields: the count in
    // hundredths (8 / 100), width and row as fractions of 1024 (64 / 1024 and 256 / 1024).
    EXPECT_FLOAT_EQ(e->mTexCount, 0.08f);
    EXPECT_FLOAT_EQ(e->mTexWidth, 0.0625f);
    EXPECT_FLOAT_EQ(e->mTexY, 0.25f);
    EXPECT_FLOAT_EQ(e->mLife, 99999.9f);
    EXPECT_FLOAT_EQ(e->mVisible, 2.0f);
    EXPECT_EQ(e->mCollideMode, 1);
    EXPECT_EQ(e->mCollisionState, 1);
    EXPECT_FLOAT_EQ(e->mForce, 2.0f);
    EXPECT_FLOAT_EQ(e->mDamage, 5.0f);
    EXPECT_FLOAT_EQ(e->mDirectional, 1.0f);
    // The phase is drawn at random, so only its range can be checked.
    EXPECT_GE(e->mPhase, 0);
    EXPECT_LE(e->mPhase, 5);
    EXPECT_EQ(e->mPickup, 0);
    EXPECT_EQ(e->mTank, secondZero) << "the last tank of the behaviour's type";
    // Set because the behaviour asks for an outline; the outline sprites go to the tank of type 5.
    ASSERT_NE(e->mOutlineTank, nullptr);
    EXPECT_EQ(e->mOutlineTank->mType, 5);

    // Its point: last in the loose-piece list, naming it.
    ASSERT_NE(e->mPoint, nullptr);
    ASSERT_FALSE(mMesh.mlinepoints.empty());
    EXPECT_EQ(mMesh.mlinepoints.back(), e->mPoint);
    EXPECT_EQ(e->mPoint->mEmitter, e);
    EXPECT_FLOAT_EQ(e->mPoint->mTag, 150.0f);
    EXPECT_FLOAT_EQ(e->mPoint->mWorldPos.x, 19.0f);
    EXPECT_FLOAT_EQ(e->mPoint->mGridPos.y, 10.5f);
    EXPECT_FLOAT_EQ(e->mPoint->mVel.x, 0.3f);
    EXPECT_EQ(e->mPoint->mPointKind, 0);
    EXPECT_EQ(e->mPoint->mRemoval, 0);

    // A tank type of its own and no outline tank for a refracting one.
    b.mRefract = 3.0f;
    // Only the tank type differs from behaviour 150. The outline is still asked for, so the null
    // outline tank below comes from the type.
    mParticles->mBehaviors[151] = b;
    ParticleEmitter* refracting = mParticles->AddEmitter(151, at, VectorSet(0, 0, 0, 0), 1.0f, 1.0f, 0.0f,
                                                         VectorSet(1, 1, 1, 1));
    ASSERT_NE(refracting->mTank, nullptr);
    EXPECT_EQ(refracting->mTank->mType, 3);
    EXPECT_EQ(refracting->mOutlineTank, nullptr);

    // In the space level an arc segment turns orange.
    UI ui;
    ui.mSpaceLevel = 1;
    // Declared after the UI it points to, so the global is put back to null before that object is
    // destroyed.
    ScopedGlobal<UIState*> space(gUIState, &ui);
    ParticleEmitter* arc = mParticles->AddEmitter(106, at, VectorSet(0, 0, 0, 0), 1.0f, 1.0f, 0.0f,
                                                  VectorSet(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(arc->mColor.x, 0.8f);
    EXPECT_FLOAT_EQ(arc->mColor.y, 0.4f);
}

// mNextEmitter names the slot taken last, and the next search begins on that slot. With 0 to 2
// busy and the search standing on 2, the freed slot 1 lies behind it and slot 3 is taken. Set back
// to 0, the search passes busy slot 0 and finds slot 1.
TEST_F(ParticleSpawnTest, TheSlotSearchGoesRoundTheRing)
{
    ParticleEmitter* slots = mParticles->mEmitters;
    const Vector4 at = VectorSet(5.0f, 5.0f, 0.0f, 0.0f);
    auto start = [&] { return mParticles->AddEmitter(120, at, VectorSet(0, 0, 0, 0), 1.0f, 1.0f, 0.0f,
                                                     VectorSet(1, 1, 1, 1)); };
    EXPECT_EQ(start(), &slots[0]);
    EXPECT_EQ(start(), &slots[1]);
    EXPECT_EQ(start(), &slots[2]);
    // A freed slot behind the search is not taken until the search comes round.
    slots[1].mActive = 0;
    EXPECT_EQ(start(), &slots[3]);
    // The level load starts the search at 0 again.
    mParticles->mNextEmitter = 0;
    EXPECT_EQ(start(), &slots[1]);
    // The search wraps from the last slot to the first.
    slots[0].mActive = 0;
    mParticles->mNextEmitter = ParticleManager::kMaxEmitters - 1;
    EXPECT_EQ(start(), &slots[ParticleManager::kMaxEmitters - 1]);
    EXPECT_EQ(start(), &slots[0]);
}

// The search probes up to 1000 slots from where it stands, one by one and
// round the ring's end, and takes the first free one; with none it stops on
// the slot after the last probed and starts it afresh. Slots are freed the
// ways the game frees them: by the frame when an emitter ends, and by a drop
// bursting into pool particles outside the manager's frame.
TEST_F(ParticleSpawnTest, TheSlotSearchTakesTheFirstFreeSlotWithinItsProbesWhereverItWasFreed)
{
    // How a case frees its slots. The two ways take different paths, and the search must notice
    // both: kFrame ends the emitter inside the manager's Update, kDroplets ends it through
    // SpawnDroplets with no Update after it.
    enum class FreedBy
    {
        kFrame,
        kDroplets
    };
    struct Case
    {
        const char* what;
        int32_t start;
        std::vector<int32_t> freed;
        FreedBy how;
        int32_t taken;
    };
    // From start s the probes cover s to s + 999, and a failed search ends on s + 1000, both
    // wrapped round the ring. From 0 that is 0 to 999, then 1000. From 2500 the probes run to the
    // end of the ring and on through 499, so slot 10 is found, while 501 is out of reach and busy
    // slot 500 restarts. The cases at 63, 64 and 127 sit on the edges of 64-slot words.
    const Case cases[] = {
        {"free at the last probe", 0, {999}, FreedBy::kFrame, 999},
        {"free just past the probes: reached anyway", 0, {1000}, FreedBy::kDroplets, 1000},
        {"free beyond reach: the busy slot reached restarts", 0, {1001}, FreedBy::kFrame, 1000},
        {"round the ring's end", 2500, {10}, FreedBy::kDroplets, 10},
        {"round the end and out of reach", 2500, {501}, FreedBy::kFrame, 500},
        {"the start slot itself, at a word's end", 63, {63, 64}, FreedBy::kDroplets, 63},
        {"a word's first slot; the one behind is not looked at", 64, {63, 127}, FreedBy::kFrame, 127},
        {"the nearer of two", 10, {1009, 5, 700}, FreedBy::kDroplets, 700},
        {"a full ring", 100, {}, FreedBy::kFrame, 1100},
        {"a full ring from the last slot", ParticleManager::kMaxEmitters - 1, {}, FreedBy::kDroplets, 999},
    };
    // SpawnDroplets is handed no manager, so the global one has to be the manager under test.
    ScopedGlobal<ParticleManager*> install(gParticleManager, mParticles.get());
    ParticleEmitter* slots = mParticles->mEmitters;
    const Vector4 at = VectorSet(5.0f, 5.0f, 0.0f, 0.0f);
    auto start = [&](int32_t id) {
        return mParticles->AddEmitter(id, at, VectorSet(0, 0, 0, 0), 1.0f, 1.0f, 0.0f, VectorSet(1, 1, 1, 1));
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Clear makes the emitters let go of their points before FreeLinePoints deletes them; the
        // other way round, emitters would hold freed points.
        mParticles->Clear();
        FreeLinePoints(mMesh.mlinepoints);
        mParticles->mNextEmitter = 0;
        // Fills the whole ring. The check on each slot also confirms that the search moves forward
        // one slot at a time.
        for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            ASSERT_EQ(start(120), &slots[i]);
        }
        for (int32_t slot : c.freed)
        {
            if (c.how == FreedBy::kDroplets)
            {
                slots[slot].SpawnDroplets();
            }
            else
            {
                // This only runs the life out. The slot stays busy until the Update below ends the
                // emitter.
                slots[slot].mLife = -1.0f;
            }
        }
        if (c.how == FreedBy::kFrame)
        {
            mParticles->Update(1.0f / 60.0f);
        }
        // Guards the case itself: if the frame had ended any other emitter, the search could stop
        // on a slot the table does not name.
        int32_t free = 0;
        for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            free += slots[i].mActive > 0 ? 0 : 1;
        }
        ASSERT_EQ(free, static_cast<int32_t>(c.freed.size())) << "only the chosen slots ended";

        // Set after the filling and freeing, since filling the ring left the search on its last
        // slot.
        mParticles->mNextEmitter = c.start;
        // An id other than the 120 that filled the ring, so a restarted busy slot can be told from
        // its old occupant.
        ParticleEmitter* e = start(119);
        EXPECT_EQ(e, &slots[c.taken]);
        EXPECT_EQ(mParticles->mNextEmitter, c.taken);
        EXPECT_EQ(e->mId, 119);
        EXPECT_GT(e->mActive, 0);
    }

    // A copy of an emitter is the emitter's value only: ending the copy
    // leaves the slot busy, and a cleared ring is free from any start.
    ParticleEmitter copy = slots[1];
    copy.mActive = 0;
    mParticles->mNextEmitter = 0;
    EXPECT_EQ(start(120), &slots[1000]) << "slot 1 is still busy";
    mParticles->Clear();
    mParticles->mNextEmitter = 1234;
    EXPECT_EQ(start(120), &slots[1234]);
}

// A full ring still gives an emitter by restarting a busy one, but a pickup must survive this
// because the player can still collect it. The search from 0 stops on slot 1000, finds the star
// there and moves on to 1001.
TEST_F(ParticleSpawnTest, AFullRingRestartsABusySlotButNeverAPickupAndDetachesItsPoint)
{
    ParticleEmitter* slots = mParticles->mEmitters;
    const Vector4 at = VectorSet(5.0f, 5.0f, 0.0f, 0.0f);
    // AddEffect is a free function without a manager argument, so the global manager must be this
    // one.
    ScopedGlobal<ParticleManager*> install(gParticleManager, mParticles.get());
    for (int i = 0; i < ParticleManager::kMaxEmitters; ++i)
    {
        // Slot 1000, where a search from 0 stops, holds the level's star.
        ParticleEmitter* e = i == 1000 ? AddEffect(137, at)
                                       : mParticles->AddEmitter(120, at, VectorSet(0, 0, 0, 0), 1.0f, 1.0f, 0.0f,
                                                                VectorSet(1, 1, 1, 1));
        ASSERT_EQ(e, &slots[i]);
    }
    // Both points are kept here because the restart gives slot 1001 a new one, and the old one has
    // to be checked afterwards.
    LinePoint* starPoint = slots[1000].mPoint;
    LinePoint* oldPoint = slots[1001].mPoint;
    ASSERT_NE(starPoint, nullptr);
    ASSERT_NE(oldPoint, nullptr);

    mParticles->mNextEmitter = 0;
    ParticleEmitter* e = mParticles->AddEmitter(119, at, VectorSet(0, 0, 0, 0), 1.0f, 1.0f, 0.0f,
                                                VectorSet(1, 1, 1, 1));
    EXPECT_EQ(e, &slots[1001]) << "the busy slot after the star is restarted";
    EXPECT_EQ(slots[1000].mId, 137);
    EXPECT_EQ(slots[1000].mPickup, 1);
    EXPECT_EQ(starPoint->mEmitter, &slots[1000]) << "the star keeps its point";
    EXPECT_EQ(starPoint->mRemoval, 0);
    // The restarted slot's old point no longer names it, and is marked for removal.
    EXPECT_EQ(oldPoint->mEmitter, nullptr);
    EXPECT_EQ(oldPoint->mRemoval, 10);
    EXPECT_NE(e->mPoint, oldPoint);
    EXPECT_EQ(e->mPoint->mEmitter, e);
    EXPECT_EQ(e->mId, 119);

    // A level's end: every slot freed, every point let go of the same way.
    mParticles->Clear();
    for (int i = 0; i < ParticleManager::kMaxEmitters; ++i)
    {
        EXPECT_EQ(slots[i].mActive, 0);
        EXPECT_EQ(slots[i].mLife, -1.0f);
        EXPECT_EQ(slots[i].mPoint, nullptr);
    }
    // The points are still in the list. Clear detaches and marks them but does not delete them.
    for (const LinePoint* point : mMesh.mlinepoints)
    {
        EXPECT_EQ(point->mEmitter, nullptr);
        EXPECT_EQ(point->mRemoval, 10);
    }
    for (int pool = 0; pool < ParticleManager::kPoolCount; ++pool)
    {
        EXPECT_EQ(mParticles->mNextPoolSlot[pool], 0);
    }
}

TEST_F(ParticleSpawnTest, AFrameUpdatesEveryActiveEmitterAndFreesTheDead)
{
    ParticleEmitter* e = mParticles->AddEmitter(120, VectorSet(5.0f, 5.0f, 0.0f, 0.0f), VectorSet(0, 0, 0, 0), 1.0f,
                                                1.0f, 0.0f, VectorSet(1, 1, 1, 1));
    // Kept aside because the emitter drops its pointer when it ends, while the point itself stays
    // in the list.
    LinePoint* point = e->mPoint;
    mParticles->Update(0.5f);
    EXPECT_FLOAT_EQ(e->mAge, 0.5f);
    EXPECT_EQ(e->mActive, 1);
    // The next frame brings the age to 1.0, past this life, so that same frame ends the emitter
    // and detaches its point.
    e->mLife = 0.1f; // a handler cut it short
    mParticles->Update(0.5f);
    EXPECT_EQ(e->mActive, 0);
    EXPECT_EQ(e->mPoint, nullptr);
    EXPECT_EQ(point->mEmitter, nullptr);
    EXPECT_EQ(point->mRemoval, 10);
}

TEST_F(ParticleSpawnTest, SlowFramesThinNothingAtTheDefaultDensity)
{
    ParticleBehavior b = Plain();
    b.mOutlineEffect = 1.0f; // pool 1, which the ring speed never refuses
    mParticles->mBehaviors[45] = b;
    // A frame time of 0.05 s, slow enough for thinning to apply once the density is lowered.
    ScopedGlobal<float> slow(Globals::gElapsedTime, 0.05f);
    auto made = [&](int32_t keep) {
        int count = 0;
        for (int i = 0; i < 200; ++i)
        {
            // A new frame for each particle restarts the spawn counts, so the per-frame cap plays
            // no part in the result.
            mParticles->Update(0.05f);
            count += mParticles->AddParticle(45, VectorSet(50.0f, 30.0f, 0, 0), VectorSet(0, 0, 0, 0), 1.0f, 1.0f,
                                             0.0f, VectorSet(1, 1, 1, 1), 1.0f, keep) != nullptr
                         ? 1
                         : 0;
        }
        return count;
    };
    EXPECT_EQ(made(0), 200) << "the density is 1.0: however slow the frame, nothing is thinned";
    // Turned down, slow frames shed particles, except those kept.
    ScopedGlobal<float> thin(gParticleDensity, 0.5f);
    EXPECT_LT(made(0), 150);
    // The last argument set to 1 exempts a particle from thinning, so all 200 are made on the same
    // slow frames.
    EXPECT_EQ(made(1), 200);
}

// The range runs from the first drawable record to the last, gaps included: slots 5 and 100 give
// first 5 and count 100 - 5 + 1 = 96. A record that can no longer show is left out at the ends.
// Leaving out one that could still show would make it vanish, so the edge cases lean towards
// keeping it.
TEST_F(ParticleSpawnTest, ThePoolDrawRangeSpansTheRecordsThePoolProgramCanLight)
{
    // Records at slots 5 and 100 of pool 1, on a clock at 100 s; a live
    // record at slot 5 unless the case says otherwise. Lifetimes are in
    // tenths of a second, as the program reads them.
    struct Record
    {
        // Birth is in seconds on the particle clock, lifetime in tenths of a second, and growth in
        // size per second.
        float birth, lifetime, size, growth;
    };
    const Record live{99.9f, 10.0f, 1.0f, 0.0f};
    const Record free{-1.0f, 10.0f, 0.0f, 0.0f};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // At clock 100, a birth of 98 is an age of 2 s against a lifetime of 1 s, so it is out; a
    // birth of 99 is exactly 1 s old and still in. A birth of 101 gives a negative age and is out.
    // With growth -10, an age of 0.5 s takes size 1 to -4, out, and 0.05 s takes it to 0.5, in. A
    // growth that is not a number cannot show the size is used up, so that record stays in.
    const struct
    {
        const char* name;
        Record at5;
        Record at100;
        int32_t first;
        int32_t count;
    } cases[] = {
        {"every record free", free, free, 0, 0},
        {"two live records", live, live, 5, 96},
        {"past its lifetime", live, {98.0f, 10.0f, 1.0f, 0.0f}, 5, 1},
        {"within its lifetime, just", live, {99.0f, 10.0f, 1.0f, 0.0f}, 5, 96},
        {"living until its slot is reused", free, {1.0f, 9999.0f, 1.0f, 0.0f}, 100, 1},
        {"born after the clock wrapped", live, {101.0f, 10.0f, 1.0f, 0.0f}, 5, 1},
        {"shrunk away", live, {99.5f, 10.0f, 1.0f, -10.0f}, 5, 1},
        {"still shrinking", live, {99.95f, 10.0f, 1.0f, -10.0f}, 5, 96},
        {"a growth that is not a number", free, {99.9f, 10.0f, 1.0f, nan}, 100, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        mParticles->Clear();
        // Set directly, so that no Update runs and no sweep frees the records written below.
        mParticles->mParticleTime = 100.0f;
        for (const auto& [slot, record] : {std::pair{5, c.at5}, std::pair{100, c.at100}})
        {
            PoolParticle& p = mParticles->mPools[1][slot];
            // Written straight into the slots, because AddParticle would choose the slot and birth
            // time itself.
            p.mBirth = record.birth;
            p.mLifetime = record.lifetime;
            p.mSize = record.size;
            p.mGrowth = record.growth;
        }
        // Starting at -1 makes sure an expected 0 was really written by the call.
        int32_t first = -1;
        int32_t count = -1;
        mParticles->PoolDrawRange(1, &first, &count);
        EXPECT_EQ(count, c.count);
        // For an empty range only the count is checked; callers should look at it before they use
        // the first slot.
        if (c.count > 0)
        {
            EXPECT_EQ(first, c.first);
        }
        // The other pools hold nothing to draw.
        mParticles->PoolDrawRange(0, &first, &count);
        EXPECT_EQ(count, 0);
    }
}
