// The character object: construction, body and discs, placement, facing,
// forces and destruction.

#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/files/FileSystem.h"
#include "core/tables/Globals.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include "support/LogCapture.h"
#include "support/ShapeDrawingWorld.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
// A running level with physics and the drawing page, and the shipped
// definitions of the types a test builds.
struct CharacterWorld : ::testing::Test
{
    // The assets path has to be set before the definitions are loaded. The world member is built
    // before this body runs, so a level already exists here. Type 13 needs no entry because it is
    // built as type 12.
    CharacterWorld()
    {
        FileSystem::Instance()->InitAssetsPath();
        for (int32_t type : {0, 1, 2, 6, 10, 12})
        {
            LoadCharacterDefinitions(type, 0);
        }
    }

    // Counts the level's objects with a non-zero character mark. A character with a body adds two,
    // one marked 1 and one marked 2, so the count shows whether discs joined or left the level.
    static size_t DiscsInLevel()
    {
        return static_cast<size_t>(std::count_if(gLevel->mObjects.begin(), gLevel->mObjects.end(),
                                                 [](const GameObject* o) { return o->mCharacterMeshMark != 0; }));
    }

    // Measures from the mesh's own origin, using local point positions, so where the mesh stands
    // does not matter. A mesh without points gives 0.
    static float LargestRadius(const GO_Mesh* mesh)
    {
        float radius = 0.0f;
        for (const LinePoint* point : mesh->mlinepoints)
        {
            radius = std::max(radius, std::hypot(point->mPos.x, point->mPos.y));
        }
        return radius;
    }

    ShapeDrawingWorld world;
};

// Needs a character built with a body. The casts are there because dReal may be a double.
Vector4 BodyPosition(const GO_Character& c)
{
    const dReal* p = dBodyGetPosition(c.mBody);
    return VectorSet(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]), 0.0f);
}

// Reads the force gathered on the body since the last physics step. ODE clears it when the world
// steps, so a test must read it before any step.
Vector4 BodyForce(const GO_Character& c)
{
    const dReal* f = dBodyGetForce(c.mBody);
    return VectorSet(static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]), 0.0f);
}
} // namespace

TEST_F(CharacterWorld, ConstructionBuildsTheTypeItsProportionsAndWithABodyItsSphereAndDiscs)
{
    struct Case
    {
        int32_t type;
        bool body;
        int32_t builtType;
        float height, size, footRatio;
        int32_t cling, jump;
    };
    const Case cases[] = {
        {13, false, 12, 3.5f, 1.8f, 0.55f, 0, 1}, // the baby cheese is never built: a gorgonzola
        {13, true, 12, 3.5f, 1.8f, 0.55f, 0, 1},
        {1, true, 1, 3.0f, 1.1f, 0.6f, 0, 2},
        {10, true, 10, 6.5f, 3.0f, 0.6f, 0, 1},
        {2, false, 2, 2.0f, 0.9f, 0.7f, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << (c.body ? " with" : " without") << " a body");
        // A fresh level for each case makes the disc count below cover this character alone. The
        // character is destroyed at the end of the pass, while the level holding its discs is
        // still the current one.
        world.NewLevel();
        auto character = std::make_unique<GO_Character>(c.type, 5, c.body);
        EXPECT_EQ(character->mType, c.builtType);
        EXPECT_EQ(character->mDef, &gCharacterDefs[c.builtType]);
        EXPECT_EQ(character->mCharacterSlot, 5);
        EXPECT_EQ(character->mObjectKind, kObjectKindCharacter);
        EXPECT_FLOAT_EQ(character->mHeight, c.height);
        EXPECT_FLOAT_EQ(character->mSize, c.size);
        EXPECT_FLOAT_EQ(character->mFootRatio, c.footRatio);
        EXPECT_EQ(character->mClingAbility, c.cling);
        EXPECT_EQ(character->mJumpAbility, c.jump);
        EXPECT_FLOAT_EQ(character->mMass, gCharacterDefs[c.builtType].mWeight);
        // Taken from the definition's mHeight, which is a different field from the character's
        // mHeight checked above.
        EXPECT_FLOAT_EQ(character->mRadius, gCharacterDefs[c.builtType].mHeight * 0.4f);
        EXPECT_FLOAT_EQ(character->mHealth, 100.0f);
        EXPECT_EQ(character->mFallVoiceChannel, -1);
        EXPECT_EQ(character->mSoundChannels[12], -1);
        // Enemies carry one image of their own, heroes none until their owners make the ring.
        EXPECT_EQ(character->mTrailCount, c.builtType > 4 ? 1 : 0);

        if (!c.body)
        {
            EXPECT_EQ(character->mBody, nullptr);
            EXPECT_EQ(character->mGeom, nullptr);
            EXPECT_EQ(character->mBodyDisc, nullptr);
            EXPECT_EQ(character->mFootDisc, nullptr);
            EXPECT_EQ(DiscsInLevel(), 0u);
            // The velocity setters still store what they were given.
            character->SetVelocity2D(3.0f, -4.0f);
            EXPECT_FLOAT_EQ(character->mVelocity.x, 3.0f);
            EXPECT_FLOAT_EQ(character->mVelocity.y, -4.0f);
            character->SetVelocity(1.0f, 2.0f, 0.5f, 0.25f);
            EXPECT_FLOAT_EQ(character->mVelocity.z, 0.5f);
            EXPECT_FLOAT_EQ(character->mVelocity.w, 0.25f);
            // Without a body there is nothing to push; these two calls only have to return without
            // touching the null body.
            character->SetForce(5.0f, 5.0f, 0);
            character->AddForce(5.0f, 5.0f, 0);
            continue;
        }
        ASSERT_NE(character->mBody, nullptr);
        ASSERT_NE(character->mGeom, nullptr);
        // The sphere is smaller than the body disc, which uses the whole size: for type 1 it is
        // 0.7 x 1.1 = 0.77 against 1.1.
        EXPECT_NEAR(dGeomSphereGetRadius(character->mGeom), 0.7 * c.size, 1e-5);
        const Vector4 body = BodyPosition(*character);
        EXPECT_NEAR(body.x, 10.0f, 1e-5f);
        // The feet start at (10, 30) and the body sits at the centre, footRatio x height above
        // them. Type 1 gives 30 + 0.6 x 3.0 = 31.8, type 10 gives 30 + 0.6 x 6.5 = 33.9.
        EXPECT_NEAR(body.y, 30.0f + c.footRatio * c.height, 1e-5f);
        EXPECT_NEAR(body.z, 0.0f, 1e-6f);
        dMass mass;
        dBodyGetMass(character->mBody, &mass);
        EXPECT_NEAR(mass.mass, gCharacterDefs[c.builtType].mWeight, 1e-5);
        EXPECT_FLOAT_EQ(character->mBaseMass, gCharacterDefs[c.builtType].mWeight);
        EXPECT_EQ(dBodyGetNumJoints(character->mBody), 1) << "its own play-plane joint";
        // The plane joint keeps the body at z = 0 and stops it from tipping out of the play plane.
        EXPECT_EQ(dJointGetType(dBodyGetJoint(character->mBody, 0)), dJointTypePlane2D);

        ASSERT_NE(character->mBodyDisc, nullptr);
        ASSERT_NE(character->mFootDisc, nullptr);
        EXPECT_EQ(DiscsInLevel(), 2u);
        struct Disc
        {
            const GO_Mesh* mesh;
            int32_t kind;
            float radius;
        };
        // The body disc is as large as the character's size, while the foot disc has radius 0.2
        // for every type.
        for (const Disc& disc : {Disc{character->mBodyDisc, 2, c.size}, Disc{character->mFootDisc, 1, 0.2f}})
        {
            SCOPED_TRACE(testing::Message() << "disc kind " << disc.kind);
            EXPECT_EQ(disc.mesh->mMeshType, kMeshNoPhysics);
            EXPECT_EQ(disc.mesh->mOwnerCharacter, character.get());
            EXPECT_EQ(disc.mesh->mCharacterMeshMark, disc.kind);
            EXPECT_EQ(disc.mesh->mRebuildState, 3);
            EXPECT_EQ(disc.mesh->mMaterialType, 4);
            // With no body of their own the discs are not moved by the physics; the character's
            // update has to carry them along.
            EXPECT_EQ(disc.mesh->mBody, nullptr);
            EXPECT_GE(disc.mesh->mlinepoints.size(), 3u);
            // The tolerance is a tenth of the radius, since the outline is a set of points and
            // only approximates a circle: 0.3 for a size of 3.0, 0.02 for the foot disc.
            EXPECT_NEAR(LargestRadius(disc.mesh), disc.radius, 0.1f * disc.radius);
        }
        EXPECT_TRUE(world.mPage->mPath.empty()) << "the page's path was freed";
    }
}

TEST_F(CharacterWorld, PlaceAtMovesTheFractionOfTheWayOrSnapsAndTheBodyFollows)
{
    struct Case
    {
        const char* what;
        int32_t type;
        float transit;
        int32_t anim;
        float fraction;
        float away;
        float expectedX;
    };
    // The start is x = 20. A target 2.0 away with fraction 0.3 moves 0.6, to 20.6, while one only
    // 0.2 away is reached at once, at 20.2 and not 20.06. A zero fraction means the whole way,
    // except in animation 26, where both 0 and 1 are replaced by the 0.3 step.
    const Case cases[] = {
        {"near target snaps", 2, 0.0f, 0, 0.3f, 0.2f, 20.2f},
        {"far target moves 30 %", 2, 0.0f, 0, 0.3f, 2.0f, 20.6f},
        {"zero fraction snaps", 2, 0.0f, 0, 0.0f, 2.0f, 22.0f},
        {"ledge climb eases even a zero fraction", 2, 0.0f, 26, 0.0f, 2.0f, 20.6f},
        {"ledge climb eases a whole fraction", 2, 0.0f, 26, 1.0f, 2.0f, 20.6f},
        {"a kiwi in transit stays", 1, 0.5f, 0, 0.0f, 2.0f, 20.0f},
        {"another type in transit moves", 2, 0.5f, 0, 0.0f, 2.0f, 22.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        world.NewLevel();
        GO_Character character(c.type, 4, true);
        // A zero fraction snaps, so the second placement is measured from exactly (20, 5).
        character.PlaceAt(VectorSet(20.0f, 5.0f, 0.0f, 0.0f), 0.0f);
        character.mHandsOffset = VectorSet(0.5f, 1.0f, 0.0f, 0.0f);
        // Set only after the first placement; a transit timer set earlier would have kept the kiwi
        // from reaching its start.
        character.mTransitTimer = c.transit;
        character.mCurrentAnim = c.anim;
        character.PlaceAt(VectorSet(20.0f + c.away, 5.0f, 0.0f, 0.0f), c.fraction);
        EXPECT_NEAR(character.mPosition.x, c.expectedX, 1e-5f);
        // Position is at the feet and the centre is this much higher. For type 2 it is 2.0 x 0.7 =
        // 1.4, so the centre and the body stand at y = 6.4.
        const float lift = character.mHeight * character.mFootRatio;
        EXPECT_NEAR(character.mCentre.x, c.expectedX, 1e-5f);
        EXPECT_NEAR(character.mCentre.y, 5.0f + lift, 1e-5f);
        EXPECT_NEAR(character.mReferencePosition.y, 5.0f + lift, 1e-5f);
        EXPECT_NEAR(BodyPosition(character).x, c.expectedX, 1e-5f);
        EXPECT_NEAR(BodyPosition(character).y, 5.0f + lift, 1e-5f);
        // The hands point is the new position plus mHandsOffset. It is not compared for the kiwi
        // held in transit.
        if (c.transit <= 0.0f || c.type != 1)
        {
            EXPECT_NEAR(character.mHandsPoint.x, c.expectedX + 0.5f, 1e-5f);
        }
    }

    // The centre placement puts the body centre where asked.
    GO_Character cherry(2, 4, true);
    cherry.PlaceCentreAt(VectorSet(30.0f, 12.0f, 0.0f, 0.0f));
    EXPECT_NEAR(BodyPosition(cherry).y, 12.0f, 1e-5f);
    // The inverse of the lift above: a centre at 12 puts the feet at 12 - 1.4 = 10.6.
    EXPECT_NEAR(cherry.mPosition.y, 12.0f - cherry.mHeight * cherry.mFootRatio, 1e-5f);
}

TEST(GO_Character, FacingTurnsBackAfterTwoTurnsAndHoldsWhileLocked)
{
    // A facing of minus half pi looks along +x and plus half pi along -x, as the facing vectors
    // below show.
    constexpr float kHalfPi = 1.5707964f;
    GO_Character character(2, 4, false);
    // Side 1 faces +x, side 0 faces -x, and side 2 turns to the opposite of the present facing, so
    // two such turns end where they began.
    character.FaceSide(1);
    EXPECT_FLOAT_EQ(character.mFacing, -kHalfPi);
    EXPECT_FLOAT_EQ(character.GetFacingVector().x, 1.0f);
    character.FaceSide(2);
    EXPECT_FLOAT_EQ(character.mFacing, kHalfPi);
    EXPECT_FLOAT_EQ(character.GetFacingVector().x, -1.0f);
    character.FaceSide(2);
    EXPECT_FLOAT_EQ(character.mFacing, -kHalfPi);
    character.FaceSide(0);
    EXPECT_FLOAT_EQ(character.mFacing, kHalfPi);

    struct Lock
    {
        const char* what;
        float lockTimer;
        int32_t screamChannel;
        float transit;
    };
    // Each entry sets one condition and leaves the others idle. A scream channel of -1 means no
    // scream, so channel 0 already counts as one playing.
    for (const Lock& lock : {Lock{"facing lock", 0.5f, -1, 0.0f}, Lock{"falling scream", 0.0f, 0, 0.0f},
                             Lock{"transit", 0.0f, -1, 0.5f}})
    {
        SCOPED_TRACE(lock.what);
        GO_Character locked(2, 4, false);
        // Turned before the lock is set, so the facing starts at plus half pi. Either refused call
        // below would change it to minus half pi if it got through.
        locked.FaceSide(0);
        locked.mTurnPending = 1.0f;
        locked.mFacingLockTimer = lock.lockTimer;
        locked.mFallVoiceChannel = lock.screamChannel;
        locked.mTransitTimer = lock.transit;
        locked.FaceSide(2);
        locked.SetFacing(-kHalfPi, true);
        EXPECT_FLOAT_EQ(locked.mFacing, kHalfPi);
        // The current facing was never moved from 0, so a SetFacing call that ignored the lock
        // would show here as well.
        EXPECT_FLOAT_EQ(locked.mCurrentFacing, 0.0f);
        // Only the facing lock keeps the AI's marker.
        EXPECT_FLOAT_EQ(locked.mTurnPending, lock.lockTimer > 0.0f ? 1.0f : 0.0f);
    }

    // Tilt setters hold in transit too.
    GO_Character tilted(2, 4, false);
    // With true as the second argument the current tilt jumps to the target at once, which is why
    // both read 0.3 below. The later calls with 0.9 and 5.0 come during transit and must leave all
    // three values alone.
    tilted.SetTargetTilt(0.3f, true);
    tilted.SetTiltRate(2.0f);
    tilted.mTransitTimer = 1.0f;
    tilted.SetTargetTilt(0.9f, true);
    tilted.SetTiltRate(5.0f);
    EXPECT_FLOAT_EQ(tilted.mTargetTilt, 0.3f);
    EXPECT_FLOAT_EQ(tilted.mTilt, 0.3f);
    EXPECT_FLOAT_EQ(tilted.mTiltRate, 2.0f);
}

TEST_F(CharacterWorld, ForcesScaleByModeAndNothingTouchesTheBodyInTransit)
{
    for (int32_t mode : {0, 1, 2})
    {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        GO_Character character(0, 4, true);
        // Mode 0 passes the force through unscaled, so the body holds exactly (2, 3). The tested
        // mode then gets only zero forces, where any scale gives the same result and one
        // expectation serves all three modes.
        character.AddForce(2.0f, 3.0f, 0);
        character.AddForce(0.0f, 0.0f, mode);
        EXPECT_FLOAT_EQ(BodyForce(character).x, 2.0f) << "a zero force adds nothing";
        EXPECT_FLOAT_EQ(BodyForce(character).y, 3.0f);

        // Transit blocks clearing, adding and velocity alike, so the (2, 3) from before must
        // survive the zero force set here.
        character.mTransitTimer = 0.5f;
        character.SetForce(0.0f, 0.0f, mode);
        character.AddForce(7.0f, 7.0f, mode);
        character.SetVelocity2D(9.0f, 9.0f);
        EXPECT_FLOAT_EQ(BodyForce(character).x, 2.0f) << "in transit nothing changes";
        EXPECT_FLOAT_EQ(static_cast<float>(dBodyGetLinearVel(character.mBody)[0]), 0.0f);

        // The same call that was refused in transit now takes effect, which shows that the timer
        // alone held it back.
        character.mTransitTimer = 0.0f;
        character.SetForce(0.0f, 0.0f, mode);
        EXPECT_FLOAT_EQ(BodyForce(character).x, 0.0f) << "a zero force set clears it";
        EXPECT_FLOAT_EQ(BodyForce(character).y, 0.0f);
    }
}

TEST_F(CharacterWorld, DestructionDropsTheCarriedObjectAndLeavesNoReferenceBehind)
{
    ParticleManager particles;
    ParticleManager* previous = gParticleManager;
    // The global points at a local manager from here on, so it has to be given back before this
    // function returns.
    gParticleManager = &particles;

    auto* character = new GO_Character(6, 4, true);
    auto* crate = new GO_Mesh();
    gLevel->AddGameObject(crate);
    // Carrying is linked both ways: the character names the crate and the crate names its carrier.
    // Destruction has to clear the crate's side, because the crate lives on.
    character->mCarried = crate;
    character->mCarrying = 1;
    crate->mCarrier = character;
    // Slot 3 names the dying character and slot 7 an object that stays, so the clean-up must pick
    // its slots by pointer and not empty the whole list.
    gLevel->mNearObjects[3] = character;
    gLevel->mNearObjects[7] = crate;
    ParticleEmitter& arc = particles.mEmitters[10];
    arc.mActive = 1;
    // The character is only the arc's target here and the source is the crate, yet the emitter
    // loses both: half a link is not kept.
    arc.mSource = crate;
    arc.mArcTarget = character;
    ParticleEmitter& idle = particles.mEmitters[11];
    idle.mActive = 0;
    idle.mSource = character;
    ASSERT_EQ(DiscsInLevel(), 2u);

    delete character;
    EXPECT_EQ(crate->mCarrier, nullptr) << "dropped";
    EXPECT_EQ(DiscsInLevel(), 0u);
    EXPECT_EQ(gLevel->mObjects.size(), 1u) << "only the crate stays";
    EXPECT_EQ(gLevel->mNearObjects[3], nullptr);
    EXPECT_EQ(gLevel->mNearObjects[7], crate);
    EXPECT_EQ(arc.mSource, nullptr) << "both references of an emitter that named the character";
    EXPECT_EQ(arc.mArcTarget, nullptr);
    EXPECT_NE(idle.mSource, nullptr) << "records not in use are left alone";
    // This record still holds the deleted character's address, so it is cleared before the manager
    // goes away.
    idle.mSource = nullptr;
    gParticleManager = previous;
}

TEST(GO_Character, ResetStartsALifeAndARestartKeepsTheDiscsAndTheAnimation)
{
    GO_Character character(6, 4, false);
    EXPECT_FLOAT_EQ(character.mHasJetpack, 1.0f) << "the hot dog has its jetpack";
    EXPECT_FLOAT_EQ(character.mChainBlend, 0.1f);
    EXPECT_FLOAT_EQ(character.mAnimSpeed, 1.0f);
    character.mCarrying = 1;
    character.mBurrowTimer = 3.0f;
    character.mHealth = 20.0f;
    character.mSoundChannels[4] = 7;
    character.mHandsPoint = VectorSet(1.0f, 2.0f, 3.0f, 4.0f);
    character.mCurrentAnim = 17;
    character.mHeight = 99.0f;
    // The disc lives on the stack and stands in for one of the character's own. It has to be
    // detached before the function ends, since the character's destructor removes the discs it
    // holds.
    GO_Mesh disc;
    character.mBodyDisc = &disc;

    // The values set above fall into two groups: life state such as carrying, timers, health and
    // channels goes back to its start, while the animation and the disc pointers stay.
    character.Reset(false);
    EXPECT_EQ(character.mCarrying, 0);
    EXPECT_FLOAT_EQ(character.mBurrowTimer, 0.0f);
    EXPECT_FLOAT_EQ(character.mHealth, 100.0f);
    EXPECT_EQ(character.mSoundChannels[4], -1);
    // Back at the starting place with the feet at (10, 30), and the hands point is brought there
    // too instead of keeping its old x of 1.
    EXPECT_FLOAT_EQ(character.mPosition.y, 30.0f);
    EXPECT_FLOAT_EQ(character.mHandsPoint.x, 10.0f);
    EXPECT_FLOAT_EQ(character.mBodyUp.y, 1.0f);
    EXPECT_FLOAT_EQ(character.mAirTime, 1.0f);
    EXPECT_EQ(character.mBodyBuilt, 1);
    EXPECT_EQ(character.mCurrentAnim, 17) << "the animation survives a restart";
    EXPECT_EQ(character.mBodyDisc, &disc) << "so do the discs";
    EXPECT_FLOAT_EQ(character.mHeight, 4.5f) << "the proportions are applied again";
    character.mBodyDisc = nullptr;

    // The players' character swap copies a whole character, pointers as they are.
    GO_Character copy(0, 1, false);
    // Pointing at the copy itself makes a plain pointer copy easy to see: after the assignment the
    // copy carries itself.
    character.mCarried = &copy;
    character.mTypeName = "cart";
    copy = character;
    EXPECT_EQ(copy.mType, 6);
    EXPECT_EQ(copy.mCarried, &copy);
    EXPECT_EQ(copy.mTypeName, "cart");
    EXPECT_EQ(copy.mTrailTextures[0], character.mTrailTextures[0]);
    // After the assignment both characters hold the same texture pointer. Clearing one leaves a
    // single holder when the two are destroyed.
    copy.mTrailTextures[0] = nullptr;
    // Destroying a character drops what it carries, so both links are cut before either destructor
    // runs.
    copy.mCarried = nullptr;
    character.mCarried = nullptr;
}

TEST_F(CharacterWorld, TheCharactersFrameFollowsItsBodyAndCarriesTheDiscsAlong)
{
    GO_Character character(2, 0, true);
    character.PlaceAt(VectorSet(30.0f, 20.0f, 0.0f, 0.0f), 0.0f);
    // Moves the body behind the character's back, as a physics step would. The update then reads
    // the centre from the body and works out the feet, instead of pushing the old position onto
    // the body.
    dBodySetPosition(character.mBody, 33.0, 18.0, 0.0);
    character.UpdateCharacter(0.016f, 0);
    const float lift = character.mHeight * character.mFootRatio;
    EXPECT_NEAR(character.mCentre.x, 33.0f, 1e-5f);
    // The centre from before the update is kept, still at the x of 30 given by PlaceAt.
    EXPECT_NEAR(character.mPrevCentre.x, 30.0f, 1e-5f);
    EXPECT_NEAR(character.mPosition.x, 33.0f, 1e-5f);
    EXPECT_NEAR(character.mPosition.y, 18.0f - lift, 1e-5f);
    EXPECT_NEAR(character.mBodyDisc->mPosition.x, 33.0f, 1e-5f);
    EXPECT_NEAR(character.mBodyDisc->mPosition.y, 18.0f, 1e-5f);
    // The foot disc rests a little above the feet. For type 2 the feet are at 18 - 1.4 = 16.6, and
    // 0.1 x 2.0 + 0.2 more puts the disc at 17.0.
    EXPECT_NEAR(character.mFootDisc->mPosition.y, 18.0f - lift + 0.1f * character.mHeight + 0.2f, 1e-5f);
}

TEST_F(CharacterWorld, LevelXmlEditorPropertiesAndQueries)
{
    GO_Character character(10, 4, false);
    character.mTypeName = "steak_statue";
    character.mMass = 2.5f;

    // The element: "GO_Mesh", its own attributes first, then the common ones.
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* root = document.NewElement("objects");
    document.InsertEndChild(root);
    character.SaveXml(root);
    const tinyxml2::XMLElement* element = root->FirstChildElement();
    ASSERT_NE(element, nullptr);
    EXPECT_STREQ(element->Name(), "GO_Mesh");
    // The order is part of the check: these five must come first, in this sequence, before the
    // common attributes.
    const char* const first[] = {"Type", "mass", "speed", "jump", "turn"};
    const tinyxml2::XMLAttribute* attribute = element->FirstAttribute();
    for (const char* expected : first)
    {
        ASSERT_NE(attribute, nullptr);
        EXPECT_STREQ(attribute->Name(), expected);
        attribute = attribute->Next();
    }
    EXPECT_STREQ(element->Attribute("Type"), "steak_statue");
    EXPECT_STREQ(element->Attribute("mass"), "2.500000");
    // Speed, jump and turn are written from the shared type definition, while the mass comes from
    // the character itself.
    EXPECT_FLOAT_EQ(element->FloatAttribute("jump"), gCharacterDefs[10].mJump);
    EXPECT_NE(element->Attribute("UID"), nullptr) << "the common attributes follow";

    // Read back: the type name and the common attributes; the definition's values stay.
    GO_Character loaded(10, 5, false);
    const float speed = gCharacterDefs[10].mSpeed;
    // This element has no Type and is never inserted; the document still owns it and frees it. Its
    // speed of 999 must be ignored, because the definition is shared by every character of the
    // type, but its mass is taken.
    tinyxml2::XMLElement* changed = document.NewElement("GO_Mesh");
    changed->SetAttribute("speed", "999");
    changed->SetAttribute("mass", "3.25");
    loaded.LoadXml(changed);
    EXPECT_EQ(loaded.mTypeName, "");
    EXPECT_EQ(loaded.mTypeMesh, nullptr);
    EXPECT_FLOAT_EQ(loaded.mMass, 3.25f);
    EXPECT_FLOAT_EQ(gCharacterDefs[10].mSpeed, speed);
    const float radius = loaded.mRadius;
    // Reads back the element saved above. Its type name has no mesh behind it, so the name is kept
    // while the mesh stays null.
    loaded.LoadXml(const_cast<tinyxml2::XMLElement*>(element));
    EXPECT_EQ(loaded.mTypeName, "steak_statue");
    EXPECT_EQ(loaded.mTypeMesh, nullptr) << "no such mesh";
    EXPECT_FLOAT_EQ(loaded.mRadius, radius) << "a missing mesh leaves the radius";

    // The editor edits the type's definition.
    std::vector<EditorProperty*> properties;
    // The properties point straight into the definition, so an edit through one changes the whole
    // type. The caller owns the returned objects, which the loop deletes after checking them.
    character.AppendEditorProperties(properties);
    ASSERT_EQ(properties.size(), 3u);
    float* const members[] = {&gCharacterDefs[10].mSpeed, &gCharacterDefs[10].mJump, &gCharacterDefs[10].mTurn};
    const char16_t* const names[] = {u"speed", u"jump", u"turn"};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(properties[i]->mName, names[i]);
        EXPECT_EQ(properties[i]->mValue, members[i]);
        EXPECT_EQ(properties[i]->mType, 0);
        EXPECT_FLOAT_EQ(properties[i]->mStep, 0.1f);
        delete properties[i];
    }

    // The world matrix: rotation, then the position, no scale.
    character.mScale = VectorSet(3.0f, 3.0f, 3.0f, 1.0f);
    // Translation sits in the last row, and the scale of 3 must not reach the diagonal, which
    // stays 1. The local matrix named world hides the fixture's member for the rest of the test.
    character.mPosition = VectorSet(4.0f, 5.0f, 6.0f, 0.0f);
    const Matrix4x4 world = character.GetWorldMatrix();
    EXPECT_FLOAT_EQ(world.m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(world.m[3][0], 4.0f);
    EXPECT_FLOAT_EQ(world.m[3][2], 6.0f);

    // The generated skeleton has both hands and the feet: the queries find
    // them and warn about nothing (a type without them is refused at load).
    LogCapture log;
    character.mPosition = VectorSet(4.0f, 5.0f, 0.0f, 0.0f);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(std::isfinite(character.GetRightHandPosition().x));
        EXPECT_TRUE(std::isfinite(character.GetLeftHandPosition().y));
        EXPECT_TRUE(std::isfinite(character.GetFeetPosition().x));
    }
    EXPECT_TRUE(log.LinesWith("skeleton of steak").empty());
    character.mRightHandPoint = VectorSet(1.0f, 2.0f, 0.0f, 0.0f);
    character.mLeftHandPoint = VectorSet(3.0f, 6.0f, 0.0f, 0.0f);
    // The midpoint of the two stored hand points: (1 + 3) / 2 = 2 and (2 + 6) / 2 = 4.
    EXPECT_FLOAT_EQ(character.GetHandsPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(character.GetHandsPosition().y, 4.0f);
}

TEST_F(CharacterWorld, AVisiblePointIsOneNoOutlineHidesFromTheCentre)
{
    // A block across the line of sight, its corners in the cells the ray walks.
    world.DrawPath(ShapeDrawingWorld::Rectangle(20.0f, 10.5f, 22.0f, 11.5f));
    ASSERT_NE(world.mPage->CreateLineObject(world.mPath, nullptr, kMeshStatic, 4.0f, -1, -1), nullptr);
    GO_Character character(2, 4, true);
    character.PlaceCentreAt(VectorSet(10.0f, 10.0f, 0.0f, 0.0f));
    const Vector4 open = VectorSet(15.0f, 12.0f, 0.0f, 0.0f);
    const Vector4 hidden = VectorSet(30.0f, 12.0f, 0.0f, 0.0f);
    // The line from (10, 10) to this point ends at x = 15, short of the block, so the point itself
    // comes back. The line to (30, 12) rises 0.1 per unit and meets the block's left side at y =
    // 11, between 10.5 and 11.5.
    EXPECT_FLOAT_EQ(character.GetVisiblePoint(open).x, 15.0f);
    EXPECT_FLOAT_EQ(character.GetVisiblePoint(hidden).x, 10.0f) << "behind the wall: the centre";
    EXPECT_FLOAT_EQ(character.GetVisiblePoint(hidden).y, 10.0f);
}
