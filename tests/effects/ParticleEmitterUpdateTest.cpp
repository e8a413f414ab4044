// The emitters' own frame without a GL context: when an update ends an
// emitter, the bounce off contact points, the segment test with its damage,
// the pickup touch burst and the tanks' sprites and quads.

#include "characters/FindNearestCharacter.h"
#include "characters/GO_Character.h"
#include "core/base/FrameTime.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "editor/Editor.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "effects/ParticleTank.h"
#include "frontend/UI.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "render/Camera.h"
#include "render/LightManager.h"
#include "render/ShaderPipe.h"
#include "world/Level.h"

#include "support/ScopedFileRoots.h"
#include "support/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// Checks what emitters and tanks do to plain memory, with no drawing. The fixture builds a small
// world of camera, point mesh, manager, tanks and level behind the globals that the particle code
// reads. A case starts an emitter with a neutral behaviour, changes the few fields its rule
// depends on, runs one call or a run of frames, and reads the result from the emitter, its point,
// the characters, the pools or the lights. Tests that need a level set gLevel themselves, as the
// fixture leaves it null. The tank tests at the end need no fixture and compare stored sprite and
// vertex values with numbers worked out by hand.
constexpr float kFrame = 1.0f / 60.0f;

// A level of 256 x 128 in view from (0, 0) to (100, 60), the shipped
// behaviours, the seven tanks and the loose-piece mesh for the points.
class EmitterFrameTest : public ::testing::Test
{
protected:
    // Members are initialised before this body runs, so the pipe, the mesh and the manager already
    // stand in their globals when the tanks and the level are built here.
    EmitterFrameTest()
    {
        mCamera.mViewRect = VectorSet(0.0f, 0.0f, 100.0f, 60.0f);
        mPipe.SetCamera(&mCamera);
        mMesh.mMeshType = kMeshLoosePieces;
        mMesh.mlinepoints.reserve(kLinePointPoolSize);
        for (int type = 0; type < 7; ++type)
        {
            mParticles->AddTank(type, "FX\\toon_spark.png");
        }
        mLevel = std::make_unique<Level>();
        // The particle bounds are the camera's view widened by 6 on each side: 0 - 6 = -6, 100 + 6
        // = 106 and 60 + 6 = 66. The case that leaves the level puts its emitter exactly on the
        // left bound.
        mLevel->mParticleViewLeft = -6.0f;
        mLevel->mParticleViewBottom = -6.0f;
        mLevel->mParticleViewRight = 106.0f;
        mLevel->mParticleViewTop = 66.0f;
    }
    // The order matters. The manager must outlive the level, which still uses it while being
    // destroyed, and the mesh's points are freed last, when no emitter is left to hold one.
    ~EmitterFrameTest() override
    {
        // The level clears the particles as it goes.
        gLevel = nullptr;
        mLevel.reset();
        mParticles.reset();
        FreeLinePoints(mMesh.mlinepoints);
    }

    // An emitter of a behaviour with no randomness, no fade and no motion.
    ParticleEmitter* Start(int id, Vector4 at = VectorSet(50.0f, 30.0f, 0.0f, 0.0f))
    {
        // The whole behaviour of this id is replaced, so cases that differ in id alone show what
        // the code does for the id itself, not what the shipped table holds for it.
        ParticleBehavior b;
        b.mColorChange = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
        mParticles->mBehaviors[id] = b;
        ParticleEmitter* e = mParticles->AddEmitter(id, at, Vector4{}, 1.0f, 1.0f, 0.0f, VectorSet(1, 1, 1, 1));
        e->mPhase = (gFramePhase + 1) % 6; // no cull step unless a case asks for it
        return e;
    }

    // An emitter falling onto a floor with the given contact from the grid job.
    ParticleEmitter* StartFallingOnto(LinePoint* contact);

    // Pool records are recognised by their picture cell, which packs the column and the row into
    // one number: a width of 64 and a Y of 128 give 64 + 128 / 1024 = 64.125. Behaviours that
    // share a cell are therefore counted together. A record with a birth time of 0 is free and is
    // skipped. The tolerance of 0.0001 is well below 1 / 1024, so rows one unit apart stay
    // distinct.
    int LivePoolRecords(int id) const
    {
        int count = 0;
        for (int pool = 0; pool < ParticleManager::kPoolCount; ++pool)
        {
            for (int i = 0; i < ParticleManager::kPoolSize; ++i)
            {
                const PoolParticle& p = mParticles->mPools[pool][i];
                count += p.mBirth > 0.0f && std::fabs(p.mCell - (mParticles->mBehaviors[id].mTextureWidth +
                                                                 mParticles->mBehaviors[id].mTextureY / 1024.0f)) <
                                                   1e-4f
                             ? 1
                             : 0;
            }
        }
        return count;
    }

    // A fixed seed makes the random draws the same on each run.
    ScopedGlobal<uint32_t> mRandom{gRandomState, 1u};
    ScopedGlobal<float> mElapsed{Globals::gElapsedTime, kFrame};
    ScopedGlobal<int32_t> mPhase{gFramePhase, 0};
    ScopedGlobal<int32_t> mBlast{gMeshBlastCounter, 0};
    ShaderPipe mPipe;
    Camera mCamera;
    ScopedGlobal<ShaderPipe*> mInstallPipe{gShaderPipe, &mPipe};
    ScopedGlobal<UIState*> mNoUI{gUIState, nullptr};
    ScopedGlobal<EditorState*> mNoEditor{gEditorState, nullptr};
    GO_Mesh mMesh;
    ScopedGlobal<GO_Mesh*> mInstallMesh{gParticleMesh, &mMesh};
    ScopedShippedAssets mShipped;
    // Must be declared before the wrapper below, which takes the manager's address while the
    // members are being initialised.
    std::unique_ptr<ParticleManager> mParticles = std::make_unique<ParticleManager>();
    ScopedGlobal<ParticleManager*> mInstallParticles{gParticleManager, mParticles.get()};
    std::unique_ptr<Level> mLevel;
    // Starts as null because the level is only built in the constructor's body; a test that wants
    // it assigns gLevel, and the destructor clears it again before the level goes.
    ScopedGlobal<Level*> mInstallLevel{gLevel, nullptr};
};

// Runs frames of dt until the update returns 0; the age then, or -1 when
// it lived through the frames.
float AgeAtEnd(ParticleEmitter* e, float dt, int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        if (e->Update(dt) == 0)
        {
            // The age is read after the update that ended the emitter, so an end in the very first
            // frame of 0.01 is expected as 0.01 and not as 0.
            return e->mAge;
        }
    }
    return -1.0f;
}
} // namespace

// Each case disturbs one thing on an emitter that would otherwise live on, and kHealthy proves
// that it would. The run of 120 frames of 0.01 lasts 1.2 s, three times the longest expected life
// of 0.4 s, so a result of -1 means that no rule applied.
TEST_F(EmitterFrameTest, AnUpdateEndsTheEmitterExactlyWhenItsRulesSay)
{
    gLevel = mLevel.get();
    enum Setup
    {
        kLifeOut,
        kAlphaOut,
        kSizeOut,
        kNoPoint,
        kFrames4At10,
        kLoopingFrames,
        kLeftTheLevel,
        kPulledNear,
        kPulledPickupFar,
        kPulledPickupNear,
        kPulledPlacedPickup,
        kHealthy
    };
    const struct
    {
        Setup setup;
        float endAge; // -1: alive after 120 frames
        int removal;
    } cases[] = {
        {kLifeOut, 0.01f, 0},   {kAlphaOut, 0.01f, 0},      {kSizeOut, 0.01f, 0},
        {kNoPoint, 0.01f, 0},   {kFrames4At10, 0.4f, 0},    {kLoopingFrames, -1.0f, 0},
        {kLeftTheLevel, 0.01f, 10}, {kPulledNear, 0.01f, 0}, {kPulledPickupFar, -1.0f, 0},
        {kPulledPickupNear, 0.01f, 0}, {kPulledPlacedPickup, -1.0f, 0}, {kHealthy, -1.0f, 0},
    };
    for (const auto& c : cases)
    {
        ParticleEmitter* e = Start(150);
        // Kept aside because the kNoPoint case takes the pointer away from the emitter, while the
        // removal mark is still read from the point afterwards.
        LinePoint* point = e->mPoint;
        ASSERT_NE(point, nullptr);
        switch (c.setup)
        {
        case kLifeOut: e->mLife = 0.005f; break;
        case kAlphaOut: e->mColor.w = -0.01f; break;
        case kSizeOut: e->mSize = -0.01f; break;
        case kNoPoint: e->mPoint = nullptr; break;
        case kFrames4At10:
        case kLoopingFrames:
            // Four frames at 10 per second run out after 4 / 10 = 0.4 s. A negative count marks a
            // loop, which has no last frame to end on.
            mParticles->mBehaviors[150].mTextureCount = c.setup == kFrames4At10 ? 4.0f : -4.0f;
            mParticles->mBehaviors[150].mTextureSpeedorFrame = 10.0f;
            break;
        case kLeftTheLevel:
            e->mPosition.x = -6.0f;
            // The bounds are tested only in the frame whose phase matches the emitter's. Start
            // picks a different phase, so without this line the emitter would stay alive outside.
            e->mPhase = gFramePhase;
            break;
        // An ordinary emitter 0.9 from its target already counts as arrived. A pickup has to come
        // closer: the next two cases put it 0.7 away, where it lives on, and 0.4 away, where it
        // ends.
        case kPulledNear: e->mTargetPoint = VectorSet(50.9f, 30.0f, 0.0f, 0.0f); break;
        case kPulledPickupFar:
        case kPulledPickupNear:
            e->mPickup = 3;
            e->mTargetPoint = VectorSet(c.setup == kPulledPickupFar ? 50.7f : 50.4f, 30.0f, 0.0f, 0.0f);
            break;
        case kPulledPlacedPickup:
            // A claimed level pickup ends by its grant, never by arriving.
            e->mPickup = 1;
            e->mTargetPoint = VectorSet(50.4f, 30.0f, 0.0f, 0.0f);
            break;
        case kHealthy: break;
        }
        const float age = AgeAtEnd(e, 0.01f, 120);
        if (c.endAge < 0.0f)
        {
            EXPECT_EQ(age, -1.0f) << "case " << c.setup;
        }
        else
        {
            // The tolerance is just over one frame, since adding 0.01 again and again in floats
            // may reach 0.4 a frame early or late.
            EXPECT_NEAR(age, c.endAge, 0.0101f) << "case " << c.setup;
        }
        // Only leaving the level marks the point for removal, with 10; the other ends leave the
        // mark at 0.
        EXPECT_EQ(point->mRemoval, c.removal) << "case " << c.setup;
        mParticles->mBehaviors[150].mTextureCount = 1.0f;
        e->mPoint = point;
    }
}

TEST_F(EmitterFrameTest, ARestingDirectionalEmitterStandsAtAQuarterTurn)
{
    for (float directional : {1.0f, 2.0f})
    {
        ParticleEmitter* e = Start(150);
        e->mDirectional = directional;
        // A start value away from the expected one shows that the update sets the angle. Start
        // gives no velocity, so there is no direction of travel to turn to.
        e->mRotation = 0.3f;
        ASSERT_NE(e->Update(kFrame), 0);
        EXPECT_NEAR(e->mRotation, 1.5707963f, 1e-5f) << directional;
    }
}

// A floor along y = 0 from x = -1 to x = 1, met at P = (0, 0), and an
// emitter falling onto it with P as its contact from the grid job.
struct FloorContact
{
    // The three points name this mesh as their owner, so it is declared first and outlives them.
    GO_Mesh floor;
    LinePoint a{&floor}, p{&floor}, b{&floor};

    FloorContact(int meshType, int32_t freeMark)
    {
        floor.mMeshType = meshType;
        // The mark tells the emitter's update whether the points may still be used: 0 is in use, 1
        // is given back to the pool.
        a.mFree = p.mFree = b.mFree = freeMark;
        a.mWorldPos = VectorSet(-1.0f, 0.0f, 0.0f, 0.0f);
        p.mWorldPos = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
        b.mWorldPos = VectorSet(1.0f, 0.0f, 0.0f, 0.0f);
        p.mWorldEdgeNormal = VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
        // Linking P to both neighbours gives the outline a segment on either side of the contact,
        // so a path may cross left or right of P.
        p.mPrev = &a;
        p.mNext = &b;
    }
};

ParticleEmitter* EmitterFrameTest::StartFallingOnto(LinePoint* contact)
{
    ParticleEmitter* e = Start(150, VectorSet(-0.2f, 0.3f, 0.0f, 0.0f));
    e->mSize = 1.0f;
    // Velocity is per tick of 1/60 s, so one kFrame would carry the emitter from (-0.2, 0.3) to
    // (0.1, -0.3). It meets y = 0 halfway, at x = -0.2 + 0.5 x 0.3 = -0.05, on the segment from A
    // to P.
    e->mVelocity = VectorSet(0.3f, -0.6f, 0.0f, 0.0f);
    e->mCollideMode = 1;
    e->mCollisionState = 1;
    // The contact is borrowed from the caller, whose FloorContact has to stay alive while the
    // update runs.
    e->mPoint->mContacts[0] = contact;
    return e;
}

TEST_F(EmitterFrameTest, AnEmitterBouncesOffTheOutlineInItsContacts)
{
    for (int meshType : {1, 5})
    {
        // Outline points in use, as the grid job finds them: a point given
        // back to the pool is no contact.
        FloorContact floor(meshType, 0);
        ParticleEmitter* e = StartFallingOnto(&floor.p);
        ASSERT_NE(e->Update(kFrame), 0);

        // Mesh type 5 is the counter-case: same floor, same path, but the emitter passes through
        // and keeps its size.
        if (meshType == 5)
        {
            EXPECT_FLOAT_EQ(e->mSize, 1.0f) << "a character's disc never bounces an emitter";
            EXPECT_LT(e->mPosition.y, 0.0f);
            continue;
        }
        // The expected bounce is worked out apart from the update. The direction n is about
        // (0.447, -0.894) and its mirror image r about (0.447, 0.894). Both tangents mix some of
        // the old direction back in, which tilts the bounce towards the floor: t1 sets how much
        // speed is kept and t2 sets the new direction.
        const Vector4 n = Vector3Normalize(VectorSet(0.3f, -0.6f, 0.0f, 0.0f));
        const Vector4 r = VectorSet(n.x, -n.y, 0.0f, 0.0f);
        const Vector4 t1 = Vector3Normalize(n * 0.3f + r);
        const Vector4 t2 = Vector3Normalize(r + n * 0.1f);
        // The steeper the bounce, the more speed is lost: t1.y = 1 keeps 0.1 of it and t1.y = 0
        // keeps 0.99. Here t1.y is about 0.733, so the factor is about 0.338 and the speed falls
        // from 0.671 to about 0.227.
        const float factor = (1.0f - t1.y) * 0.89f + 0.1f;
        const float speed = std::sqrt(0.3f * 0.3f + 0.6f * 0.6f) * factor;
        EXPECT_NEAR(e->mVelocity.x, t2.x * speed, 1e-5f);
        EXPECT_NEAR(e->mVelocity.y, t2.y * speed, 1e-5f);
        EXPECT_GT(e->mVelocity.y, 0.0f) << "reflected upward";
        EXPECT_FLOAT_EQ(e->mSize, 0.7f);
        EXPECT_NEAR(e->mPosition.x, -0.05f, 1e-5f) << "where the path crossed the floor";
        EXPECT_NEAR(e->mPosition.y, 0.01f, 1e-6f) << "moved off the surface along its normal";
        EXPECT_EQ(e->mCollisionState, 2);
        EXPECT_EQ(e->mTravel, 0.0f);
    }
}

TEST_F(EmitterFrameTest, AContactGivenBackToThePoolIsDroppedWithoutABounce)
{
    // The floor's points went back to the pool with their shape after the
    // grid job found them: their owner is gone and nothing may read it.
    FloorContact floor(1, 1);
    ParticleEmitter* e = StartFallingOnto(&floor.p);
    ASSERT_NE(e->Update(kFrame), 0);
    EXPECT_EQ(e->mPoint->mContacts[0], nullptr);
    EXPECT_FLOAT_EQ(e->mSize, 1.0f) << "no bounce";
    EXPECT_LT(e->mVelocity.y, 0.0f) << "it goes on falling";
}

// The segment runs from x = 40 to x = 42. The hero stands on it at 41, or behind its start at
// 38.5, where a size of 0.5 cannot reach back to 40. The owner stands far off at (80, 50), so it
// can be credited with a hit but not be struck.
TEST_F(EmitterFrameTest, TheSegmentTestHitsCharactersAheadWithTheirDamage)
{
    gLevel = mLevel.get();
    Editor editor;
    GO_Character hero(0, 0, false);
    GO_Character owner(1, 1, false);
    ScopedGlobal<GO_Character*> slot0(gCharacters[0], &hero);
    ScopedGlobal<GO_Character*> slot1(gCharacters[1], &owner);
    ScopedGlobal<int32_t> count(gCharacterCount, 2);
    hero.mSize = 0.5f;
    owner.mSize = 0.5f;
    owner.mPlayerIndex = 2;

    enum Twist
    {
        kNone,
        kCarrot,
        kHeroIsOwner,
        kHeroIsSource,
        kEditorOpen,
        kBehind
    };
    const struct
    {
        int id;
        Twist twist;
        int result;
        float damage;
        int kind;
    } cases[] = {
        {102, kNone, 2, 5.85f, 0},   {109, kNone, 2, 10.0f, 2},     {109, kCarrot, 2, 3.0f, 2},
        {158, kNone, 2, 0.0f, 0},    {160, kNone, 2, 0.0f, 0},      {150, kNone, 2, 10.0f, 0},
        {150, kHeroIsOwner, 0, 0.0f, 0}, {150, kEditorOpen, 2, 0.0f, 0}, {150, kBehind, 0, 0.0f, 0},
    };
    const Vector4 start = VectorSet(40.0f, 30.0f, 0.0f, 0.0f);
    const Vector4 right = VectorSet(1.0f, 0.0f, 0.0f, 0.0f);
    for (const auto& c : cases)
    {
        hero.mType = c.twist == kCarrot ? 3 : 0;
        hero.mHealth = 100.0f;
        // Neither -7 here nor -1 below is a value that a case expects, so a field the hit fails to
        // write shows up as a mismatch.
        hero.mLastDamageKind = -7;
        hero.mLastHitBy = -1;
        const float x = c.twist == kBehind ? 38.5f : 41.0f;
        hero.mPosition = VectorSet(x, 30.0f, 0.0f, 0.0f);
        hero.mCentre = hero.mPosition;
        owner.mPosition = VectorSet(80.0f, 50.0f, 0.0f, 0.0f);
        editor.mActive = c.twist == kEditorOpen;
        ScopedGlobal<EditorState*> installEditor(gEditorState, &editor);

        ParticleEmitter* e = Start(c.id, start);
        // The same 10 goes into each case, so the damage column shows the scaling: 5.85 for id
        // 102, 3 for id 109 on character type 3, and 0 for 158 and 160, which still report a hit.
        e->mDamage = 10.0f;
        e->mOwner = c.twist == kHeroIsOwner ? &hero : &owner;
        const int result = CollideParticleSegment(e, start, right, 2.0f, kFindAnyCharacter, nullptr, 0, nullptr);
        EXPECT_EQ(result, c.result) << "id " << c.id << " case " << c.twist;
        EXPECT_NEAR(100.0f - hero.mHealth, c.damage, 1e-4f) << "id " << c.id << " case " << c.twist;
        // The global is set by a hit even when no damage is done, as with the editor open. It is
        // cleared on a miss: the kHeroIsOwner case runs right after a hit and must find null.
        EXPECT_EQ(gParticleHitCharacter, result == 2 ? &hero : nullptr);
        if (c.damage > 0.0f)
        {
            EXPECT_EQ(hero.mLastHitBy, 2) << "the owner is credited";
            // Only a killing hit records its kind on a hero: hit again with
            // half the damage left.
            hero.mHealth = 0.5f * c.damage;
            // A second emitter is used, so nothing the first hit changed on its emitter can affect
            // the killing one.
            ParticleEmitter* again = Start(c.id, start);
            again->mDamage = 10.0f;
            again->mOwner = &owner;
            CollideParticleSegment(again, start, right, 2.0f, kFindAnyCharacter, nullptr, 0, nullptr);
            EXPECT_EQ(hero.mLastDamageKind, c.kind) << "id " << c.id;
        }
    }
}

TEST_F(EmitterFrameTest, TouchingAPickupBurstsByItsId)
{
    gLevel = mLevel.get();
    GO_Character hero(0, 0, false);
    // One unit left of the pickup at x = 50, so flying away from the character means a positive x
    // velocity.
    hero.mCentre = VectorSet(49.0f, 30.0f, 0.0f, 0.0f);
    mParticles->mParticleTime = 1.0f; // a pool record born at time 0 would count as free
    const struct
    {
        int id;
        int ring;     // particles 55
        int flash;    // particles 56
        bool emitter; // the 139 glow and a light
    } cases[] = {
        {133, 0, 0, true}, {134, 0, 0, true}, {132, 0, 1, true}, {135, 200, 1, true}, {138, 200, 1, true},
        {139, 0, 0, false}, {181, 0, 0, false}, {185, 0, 0, false},
    };
    for (const auto& c : cases)
    {
        mParticles->Clear();
        // Counts left by the case before would otherwise carry over into this one.
        for (int32_t& probes : mParticles->mSpawnCount)
        {
            probes = 0;
        }
        // All lights are switched off first, so those found active after the burst belong to this
        // case.
        for (PointLight& light : mLevel->mLightManager->mPointLights)
        {
            light.mActive = 0;
        }
        ParticleEmitter* pickup = Start(c.id);
        const Vector4 before = pickup->mVelocity;
        // Called directly, without the distance check that would lead to it, so the result depends
        // on the id and the character's side alone. Id 135, for example, must leave 200 + 1 = 201
        // records in the shared cell.
        pickup->BurstOnTouch(&hero);
        // Particles 55 and 56 share a cell of the picture: counted together.
        EXPECT_EQ(LivePoolRecords(55), c.ring + c.flash) << c.id;
        int glows = 0;
        for (int i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            const ParticleEmitter& other = mParticles->mEmitters[i];
            // The pickup itself is left out because in the case of id 139 it carries the glow's
            // own id and would be counted as one.
            glows += &other != pickup && other.mActive > 0 && other.mId == 139 ? 1 : 0;
        }
        EXPECT_EQ(glows, c.emitter ? 1 : 0) << c.id;
        int lights = 0;
        for (const PointLight& light : mLevel->mLightManager->mPointLights)
        {
            if (light.mActive != 0)
            {
                ++lights;
                if (c.id == 133 || c.id == 134)
                {
                    EXPECT_FLOAT_EQ(light.mBaseInnerRadius, 8.0f);
                    EXPECT_FLOAT_EQ(light.mBaseOuterRadius, 12.0f);
                }
            }
        }
        EXPECT_EQ(lights, c.emitter ? 1 : 0) << c.id;
        if (c.emitter)
        {
            EXPECT_GT(pickup->mVelocity.x, 0.0f) << "flies off away from the character";
        }
        else
        {
            EXPECT_EQ(pickup->mVelocity.x, before.x) << c.id;
        }
    }
}

// A liquid drop bursts into three to five pool particles of its liquid's
// splash, in a row across its position, and ends; other ids only end.
TEST_F(EmitterFrameTest, ADropBurstsIntoItsLiquidsParticlesAndEnds)
{
    gLevel = mLevel.get();
    mParticles->mParticleTime = 1.0f; // a pool record born at time 0 would count as free
    struct Case
    {
        int id;
        int particle; // the splash it bursts into, -1 none
    };
    for (const Case c : {Case{119, 33}, Case{120, 27}, Case{100, -1}})
    {
        SCOPED_TRACE(c.id);
        mParticles->Clear();
        // The guard keeps -1 from being used as an index into the behaviours; the early continue
        // below does the same for the later count.
        const int before = c.particle >= 0 ? LivePoolRecords(c.particle) : 0;
        ParticleEmitter* drop = Start(c.id);
        drop->mVelocity = VectorSet(1.0f, -2.0f, 0.0f, 0.0f);
        drop->SpawnDroplets();
        EXPECT_EQ(drop->mActive, 0);
        EXPECT_EQ(drop->mLife, 0.0f);
        if (c.particle < 0)
        {
            continue;
        }
        const int spawned = LivePoolRecords(c.particle) - before;
        EXPECT_GE(spawned, 3);
        // A row of five would start at 49.9, 49.93, 49.96, 49.99 and 50.02. The number varies but
        // the leftmost place does not, so the smallest x at the drop's height is what gets
        // checked.
        EXPECT_LE(spawned, 5);
        // The row starts 0.1 left of the drop, 0.03 apart.
        float left = 1000.0f;
        for (int pool = 0; pool < ParticleManager::kPoolCount; ++pool)
        {
            for (int i = 0; i < ParticleManager::kPoolSize; ++i)
            {
                const PoolParticle& p = mParticles->mPools[pool][i];
                if (p.mBirth > 0.0f && std::fabs(p.mY - 30.0f) < 1e-4f)
                {
                    left = std::min(left, p.mX);
                }
            }
        }
        EXPECT_NEAR(left, 49.9f, 1e-4f);
    }
}

TEST(ParticleTankTest, AFullTankDropsTheNextSprite)
{
    ParticleTank tank;
    ParticleEmitter e;
    // One more than fits. The x value numbers the sprites, so the last stored one must hold 4095
    // and not the number of the dropped one. The position is set anew on each pass, so the z
    // checked at the end shows what the refused call did to it.
    for (int i = 0; i < ParticleTank::kCapacity + 1; ++i)
    {
        e.mPosition = VectorSet(static_cast<float>(i), 1.0f, 5.0f, 5.0f);
        tank.AddSprite(&e);
    }
    EXPECT_EQ(tank.mCount, ParticleTank::kCapacity);
    EXPECT_EQ(tank.mSprites[ParticleTank::kCapacity - 1].mValues[0], 4095.0f);
    EXPECT_EQ(e.mPosition.z, 5.0f) << "a dropped sprite leaves its emitter as it was";
    EXPECT_EQ(tank.mSprites[0].mValues[2], 0.0f) << "size x 3600 of a sizeless emitter";
}

TEST(ParticleTankTest, QuadCornersForPlainStretchedAndBeamQuads)
{
    // With U along y and V along x, the corners can be read off: plain A is (10 - 0.5, 20 + 2). A
    // plain quad ends at z = 0 although the centre has 3. The taper of 0.2 moves Cc to 10 - 0.5 x
    // 0.2 = 9.9, and the beam's B lies at 10 + 0.4 x 2 + 1.5 = 12.3.
    const Vector4 c = VectorSet(10.0f, 20.0f, 3.0f, 1.0f);
    const Vector4 u = VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
    const Vector4 v = VectorSet(1.0f, 0.0f, 0.0f, 0.0f);
    const float stretch[2] = {2.0f, 3.0f};
    const struct
    {
        const float* stretch;
        int beam;
        float taper;
        // Corners A, B, Cc, D as (x, y, z).
        float corners[4][3];
    } cases[] = {
        // The rectangle C +- V' +- U' with width 0.5 and length 2.
        {nullptr, 0, 1.0f, {{9.5f, 22.0f, 0.0f}, {10.5f, 22.0f, 0.0f}, {9.5f, 18.0f, 0.0f}, {10.5f, 18.0f, 0.0f}}},
        // The taper narrows corner Cc only.
        {nullptr, 0, 0.2f, {{9.5f, 22.0f, 0.0f}, {10.5f, 22.0f, 0.0f}, {9.9f, 18.0f, 0.0f}, {10.5f, 18.0f, 0.0f}}},
        // Stretched: x parts by 2, y parts by 3, z from the centre.
        {stretch, 0, 1.0f, {{9.0f, 26.0f, 3.0f}, {11.0f, 26.0f, 3.0f}, {9.0f, 14.0f, 3.0f}, {11.0f, 14.0f, 3.0f}}},
        // A beam from C - U t to C + U t, opened by 0.4 V t and 1.5 V.x.
        {nullptr, 1, 1.0f, {{10.0f, 22.0f, -0.5f}, {12.3f, 22.0f, 0.5f}, {10.0f, 18.0f, -0.5f}, {12.3f, 18.0f, 0.5f}}},
    };
    // Six vertices make two triangles, A B Cc and B D Cc, which share the edge from B to Cc.
    static constexpr int kCornerOfVertex[6] = {0, 1, 2, 1, 3, 2};
    for (const auto& k : cases)
    {
        ParticleTank tank;
        tank.AddQuad(c, u, v, 0.5f, 2.0f, k.taper, VectorSet(0.1f, 0.2f, 0.3f, 0.4f), nullptr, k.stretch, 0.0f,
                     1.0f, 0.25f, 0.75f, k.beam, 7.0f, 0.5f);
        ASSERT_EQ(tank.mCount, 1);
        for (int i = 0; i < 6; ++i)
        {
            const float* vertex = tank.mQuadVertices[i].mValues;
            const float* corner = k.corners[kCornerOfVertex[i]];
            EXPECT_NEAR(vertex[0], corner[0], 1e-5f) << "beam " << k.beam << " vertex " << i;
            EXPECT_NEAR(vertex[1], corner[1], 1e-5f) << "beam " << k.beam << " vertex " << i;
            EXPECT_NEAR(vertex[2], corner[2], 1e-5f) << "beam " << k.beam << " vertex " << i;
            EXPECT_EQ(vertex[7], 0.4f);
            EXPECT_EQ(vertex[10], 7.0f);
            EXPECT_EQ(vertex[11], 0.5f);
        }
        // The shared corners carry a different first coordinate in each triangle: B has 1 and then
        // 0.75, Cc has 0.25 and then 0. The vertices therefore cannot be merged into four.
        const float us[6] = {0.0f, 1.0f, 0.25f, 0.75f, 1.0f, 0.0f};
        const float vs[6] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f};
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_EQ(tank.mQuadVertices[i].mValues[8], us[i]);
            EXPECT_EQ(tank.mQuadVertices[i].mValues[9], vs[i]);
        }
    }
}

TEST(ParticleTankTest, EveryTankTypeBelongsToOneDrawingGroup)
{
    const int groups[7] = {0, 1, 0, 0, 2, 2, 2};
    for (int type = 0; type < 7; ++type)
    {
        EXPECT_EQ(TankGroup(type), groups[type]) << type;
    }
    // One past the last type belongs to no group and gives -1, which a caller must not use as an
    // index.
    EXPECT_EQ(TankGroup(7), -1);
}
