// Portals: the turn from one opening of a pair to the other, what crosses a
// paired portal (characters, objects) and when it may cross back, the
// dimmed effects of a disrupted portal, and the level's exit portal taking
// the players, holding them at the start and keeping the camera's "reached".

#include "audio/SoundManager.h"
#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/files/FileSystem.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "meshes/GO_Mesh.h"
#include "meshes/Portal.h"
#include "players/Player.h"
#include "world/Level.h"

#include "support/LoadedSounds.h"
#include "support/ShapeDrawingWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// The step handed to Update and Transport. The fixture also writes it to Globals::gElapsedTime, so
// code that reads the global and code that takes the argument work with the same 1/60 s.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int32_t kCherry = 2;
// Sound numbers for CountPlayRequests. The tests compare the count before and after a step, so
// requests made earlier do not matter.
constexpr int32_t kSoundTransport = 332;
constexpr int32_t kSoundExitTaken = 350;
// The editor's pair round (40, 20): number 0 at x 35 facing -x, number 1 at
// x 45 facing +x, both openings running along y.
const Vector4 kClick = VectorSet(40.0f, 20.0f, 0.0f, 0.0f);

// Does its work in the constructor so that it can be a fixture member: the assets path is then set
// while the members are being built, ahead of those declared after it.
struct AssetsRoot
{
    AssetsRoot() { FileSystem::Instance()->InitAssetsPath(); }
};

struct PortalTest : ::testing::Test
{
    // Members are built in the order of their declaration, not of this list, so the assets path is
    // set and the world exists before LoadedSounds() is called. The body then saves each global it
    // must give back and puts its own value in.
    PortalTest() : sound(LoadedSounds())
    {
        previousElapsed = Globals::gElapsedTime;
        Globals::gElapsedTime = kFrame;
        previousRandom = gRandomState;
        // Both loaded flags are cleared before the load, so it does not start from the flags an
        // earlier test left behind.
        gCharacterDefs[kCherry].mDefinitionLoaded = 0;
        gCharacterDefs[kCherry].mAllAnimationsLoaded = 0;
        LoadCharacterDefinitions(kCherry, 1);
        gSoundManager = &sound;
        gParticleManager = &particles;
        world.mEditor.mActive = false;
        // Well past the level's first second, in which an exit portal holds the player's character
        // at its start. The exit tests that do not set the clock rely on this.
        gLevel->mClock = 20.0f;
        // Every slot is saved and emptied first, then only slots 0 and 1 get the fixture's own
        // players; the slots above them stay null for the whole test.
        for (int32_t i = 0; i < kPlayerCount; ++i)
        {
            savedPlayers[i] = gPlayers[i];
            gPlayers[i] = nullptr;
        }
        for (int32_t i = 0; i < 2; ++i)
        {
            gPlayers[i] = &players[i];
            players[i].mActive = 1;
        }
        Portal::MakeEditorPair(kClick, 70, 71, &first, &second);
        gLevel->AddGameObject(first);
        gLevel->AddGameObject(second);
    }
    // The order counts: players and gCharacters let go of the heroes before heroes.clear()
    // destroys them, and the sound and particle managers are still set while that happens. The
    // world is a member, so it outlives this body.
    ~PortalTest() override
    {
        for (int32_t i = 0; i < kPlayerCount; ++i)
        {
            if (gPlayers[i] != nullptr)
            {
                gPlayers[i]->mCharacter = nullptr;
            }
            gPlayers[i] = savedPlayers[i];
        }
        // These slots are set to null, not restored: unlike gPlayers, their earlier contents are
        // not saved.
        for (GO_Character*& c : gCharacters)
        {
            c = nullptr;
        }
        heroes.clear();
        gSoundManager = nullptr;
        gParticleManager = nullptr;
        gRandomState = previousRandom;
        Globals::gElapsedTime = previousElapsed;
    }

    // A cherry with its body and its two discs in the level, bound to the
    // player slot.
    GO_Character* Hero(int32_t slot, Vector4 at)
    {
        // The fixture owns the hero; gCharacters and the player hold plain pointers. A second call
        // for the same slot replaces those pointers, while the earlier hero lives on until the
        // fixture is destroyed.
        heroes.push_back(std::make_unique<GO_Character>(kCherry, slot, true));
        GO_Character* hero = heroes.back().get();
        hero->PlaceAt(at, 0.0f);
        hero->PlaceDiscs();
        gCharacters[slot] = hero;
        // A slot beyond the players, or one without a player, still gets its gCharacters entry but
        // is bound to nobody.
        if (slot < kPlayerCount && gPlayers[slot] != nullptr)
        {
            gPlayers[slot]->mCharacter = hero;
        }
        return hero;
    }

    // A square crate of the half side, with a body, its outline in the grid.
    GO_Mesh* Crate(Vector4 at, float half)
    {
        GO_Mesh* crate = world.StaticBlock(at.x - half, at.y - half, at.x + half, at.y + half, kMaterialWood);
        crate->SetMass(1.0f);
        crate->CreatePhysics(0);
        world.mWater.AddObject(crate);
        return crate;
    }

    // The object grid as the frame rebuilds it, with the character's discs
    // moved from one place to the other between two rebuilds: their points
    // carry that step as their motion.
    void StepHero(GO_Character* hero, float fromX, float toX)
    {
        hero->PlaceAt(VectorSet(fromX, kClick.y, 0.0f, 1.0f), 0.0f);
        hero->PlaceDiscs();
        world.mWater.Update();
        hero->PlaceAt(VectorSet(toX, kClick.y, 0.0f, 1.0f), 0.0f);
        hero->PlaceDiscs();
        world.mWater.Update();
    }
    // The same two rebuilds for a crate, which has no discs to place. Only the positions are given
    // here; callers set the velocity themselves afterwards.
    void StepCrate(GO_Mesh* crate, float fromX, float toX)
    {
        crate->SetPosition(fromX, kClick.y, 0.0f, 0.0f);
        world.mWater.Update();
        crate->SetPosition(toX, kClick.y, 0.0f, 0.0f);
        world.mWater.Update();
    }

    // The newest active emitter of the behaviour.
    ParticleEmitter* Newest(int32_t id)
    {
        // The scan does not stop at the first hit, so among several active emitters with this
        // number the one in the highest slot is returned; null if there is none.
        ParticleEmitter* found = nullptr;
        for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            ParticleEmitter& e = particles.mEmitters[i];
            if (e.mActive > 0 && e.mId == id)
            {
                found = &e;
            }
        }
        return found;
    }

    // Must stay the first member, since the members below it are built after the path is set.
    AssetsRoot assets;
    ShapeDrawingWorld world;
    SoundManager& sound;
    ParticleManager particles;
    Player players[2];
    Player* savedPlayers[kPlayerCount] = {};
    // Held by pointer so that the heroes keep their addresses when the vector grows; gCharacters
    // and the players point straight at them.
    std::vector<std::unique_ptr<GO_Character>> heroes;
    Portal* first = nullptr;
    Portal* second = nullptr;
    float previousElapsed = 0.0f;
    uint32_t previousRandom = 1;
};

// The exit portal of the level, at the position, for the play mode.
struct ExitPortalTest : PortalTest
{
    // The base constructor has already built the world, so gLevel can be used here. The portal is
    // not added as a game object: the level only gets a plain pointer, and the tests call Update
    // themselves.
    ExitPortalTest()
    {
        exit = std::make_unique<Portal>();
        exit->mPosition = VectorSet(60.0f, 20.0f, 0.0f, 0.0f);
        gLevel->mExitPortal = exit.get();
    }
    // Runs before the exit member and the base are destroyed, so the level never keeps a pointer
    // to a deleted portal.
    ~ExitPortalTest() override { gLevel->mExitPortal = nullptr; }

    std::unique_ptr<Portal> exit;
};
} // namespace

TEST_F(PortalTest, TheEditorPairTurnsWhatEntersOneOpeningOutOfTheOther)
{
    EXPECT_EQ(first->Brother(), second);
    EXPECT_EQ(second->Brother(), first);
    const Vector4 out = first->ExitDirection(VectorSet(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(out.x, 1.0f, 1e-5f) << "entering 0 moving +x leaves 1 moving +x";
    EXPECT_NEAR(out.y, 0.0f, 1e-5f);
    const Vector4 back = second->ExitDirection(VectorSet(-1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(back.x, -1.0f, 1e-5f) << "and the way back";

    // Along its own opening the dot product of two unit vectors can round
    // above 1; the way out stays a number at every turn of the portal.
    for (int32_t step = 0; step < 720; ++step)
    {
        // 0.0087266 radians is half a degree, so 720 steps from pi make one full turn.
        first->mAngles.z = 3.14159265f + 0.0087266f * static_cast<float>(step);
        const Vector4 along = first->WorldFrame().mOpeningDir;
        // Both directions along the opening are tried, so the dot product comes to either end of
        // its range, near 1 and near -1.
        for (const Vector4 u : {along, along * -1.0f})
        {
            const Vector4 e = first->ExitDirection(u);
            ASSERT_TRUE(std::isfinite(e.x) && std::isfinite(e.y)) << "turn " << first->mAngles.z;
            EXPECT_NEAR(std::hypot(e.x, e.y), 1.0f, 1e-4f);
        }
    }
}

TEST_F(PortalTest, ACharacterEnteringOneLeavesTheOtherAtAClampedSpeedAndIsHeldThere)
{
    struct Case
    {
        float speed;
        float leaves;
    };
    // The expected speeds fit adding 2 and then clamping to 15..100: 0 gives 2 and is raised to
    // 15, 50 gives 52, 200 gives 202 and is cut to 100.
    const Case cases[] = {{0.0f, 15.0f}, {50.0f, 52.0f}, {200.0f, 100.0f}};
    GO_Character* hero = Hero(0, VectorSet(30.0f, kClick.y, 0.0f, 1.0f));
    ASSERT_NE(hero->mBodyDisc, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.speed);
        // The case before has left the hero and its discs on hold and the brother's flash at 1.
        // Without this reset the next crossing would be refused, or the old flash taken for a new
        // one.
        hero->mSinceTeleport = 1.0f;
        hero->mTransferCooldown = 0;
        hero->mBodyDisc->mTransferCooldown = 0;
        hero->mFootDisc->mTransferCooldown = 0;
        second->mTransferTimer = 0.0f;
        // A step of 0.6 along +x that ends 0.4 short of the opening at x 35, in front of portal 0.
        StepHero(hero, 34.0f, 34.6f);
        hero->SetVelocity(c.speed, 0.0f, 0.0f, 0.0f);
        const int32_t sounds = sound.CountPlayRequests(kSoundTransport);

        first->Transport(kFrame, 0);

        EXPECT_NEAR(hero->mPosition.x, 45.0f, 1e-3f) << "put out at the brother";
        EXPECT_NEAR(hero->mVelocity.x, c.leaves, 1e-3f) << "moving +x";
        EXPECT_NEAR(hero->mVelocity.y, 0.0f, 1e-3f);
        EXPECT_EQ(hero->mPortalExitPos[0], 45.0f);
        EXPECT_EQ(hero->mPortalExitPos[1], kClick.y);
        EXPECT_NEAR(hero->mPortalExitVel[0], c.leaves, 1e-3f);
        EXPECT_EQ(hero->mTransferCooldown, 6) << "5 frames and a tenth of the 10 units between the portals";
        EXPECT_EQ(hero->mSinceTeleport, 0.0f);
        EXPECT_EQ(second->mTransferTimer, 1.0f) << "the brother flashes";
        EXPECT_EQ(sound.CountPlayRequests(kSoundTransport), sounds + 1);
    }
}

TEST_F(PortalTest, NothingGoesBackThroughTheOtherPortalUntilItsHoldIsOver)
{
    // A character is held for its frames and 0.15 s more; an object for 6
    // frames. Each frame the thing steps back into the brother's opening
    // and the game's own counters run.
    GO_Character* hero = Hero(0, VectorSet(30.0f, kClick.y, 0.0f, 1.0f));
    hero->mSinceTeleport = 1.0f;
    StepHero(hero, 34.0f, 34.6f);
    hero->SetVelocity(20.0f, 0.0f, 0.0f, 0.0f);
    first->Transport(kFrame, 0);
    ASSERT_NEAR(hero->mPosition.x, 45.0f, 1e-3f);
    int32_t frames = 0;
    // The middle of the pair is x 40: above it the hero is still at the brother (45), below it he
    // has come back to 35. The limit of 60 frames ends the loop if he never does.
    while (frames < 60 && hero->mPosition.x > 40.0f)
    {
        ++frames;
        // The counters run before the step and the transport, so each pass tries the crossing with
        // the hold already lowered for that frame. StepHero then puts the hero back in front of
        // the brother, moving -x toward its opening at 45.
        hero->UpdateCharacter(kFrame, 0);
        hero->mBodyDisc->Update(kFrame);
        hero->mFootDisc->Update(kFrame);
        StepHero(hero, 45.9f, 45.3f);
        second->Transport(kFrame, 0);
    }
    // 0.15 s is 9 frames at 1/60 s, and 6 + 9 = 15. The upper bound of 20 leaves a few frames for
    // rounding and for the order in which the counters run.
    EXPECT_GE(frames, 15) << "6 frames of hold, then more than 0.15 s";
    EXPECT_LE(frames, 20) << "and then it does go back";
    EXPECT_NEAR(hero->mPosition.x, 35.0f, 1e-3f);

    GO_Mesh* crate = Crate(VectorSet(30.0f, kClick.y, 0.0f, 0.0f), 1.0f);
    StepCrate(crate, 34.0f, 34.6f);
    crate->SetVelocity(5.0f, 0.0f, 0.0f, 0.0f);
    first->Transport(kFrame, 0);
    ASSERT_NEAR(crate->mPosition.x, 45.0f, 1e-3f);
    EXPECT_EQ(crate->mTransferCooldown, 6);
    frames = 0;
    while (frames < 30 && crate->mPosition.x > 40.0f)
    {
        ++frames;
        crate->Update(kFrame);
        StepCrate(crate, 45.9f, 45.3f);
        second->Transport(kFrame, 0);
    }
    // The count is exact because Update comes before Transport: the hold of 6 reaches 0 in the
    // sixth pass, and the crossing happens in that same pass.
    EXPECT_EQ(frames, 6) << "the object's 6 frames, counted down by its update";
}

TEST_F(PortalTest, ACrateSmallerThanThreeCrossesALargerOneOnlyFlashesBothPortals)
{
    struct Case
    {
        const char* name;
        float half;
        bool crosses;
    };
    // The mass-sphere radius of a square is its corners' distance.
    const Case cases[] = {
        {"radius 2.9", 2.9f / std::sqrt(2.0f), true},
        {"radius 3.1", 3.1f / std::sqrt(2.0f), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        first->mTransferTimer = 0.0f;
        second->mTransferTimer = 0.0f;
        GO_Mesh* crate = Crate(VectorSet(30.0f, kClick.y, 0.0f, 0.0f), c.half);
        // Checks the case itself before using it: a half side of 2.9 / sqrt(2), about 2.05, must
        // really give a radius below 3, and 3.1 / sqrt(2), about 2.19, one that is not.
        ASSERT_EQ(crate->mRadius < 3.0f, c.crosses) << crate->mRadius;
        StepCrate(crate, 33.4f, 34.0f);
        crate->SetVelocity(4.0f, 0.0f, 0.0f, 0.0f);

        first->Transport(kFrame, 0);

        // Both flashes are expected in either case; the size only decides whether the crate is
        // moved.
        EXPECT_EQ(first->mTransferTimer, 1.0f);
        EXPECT_EQ(second->mTransferTimer, 1.0f);
        if (c.crosses)
        {
            EXPECT_NEAR(crate->mPosition.x, 45.0f, 1e-4f) << "at the brother's centre";
            EXPECT_NEAR(crate->mPosition.y, kClick.y, 1e-4f);
            EXPECT_NEAR(crate->mVelocity.x, 5.0f, 1e-4f) << "speed + 1, moving +x";
        }
        else
        {
            EXPECT_NEAR(crate->mPosition.x, 34.0f, 1e-4f) << "stays";
            EXPECT_NEAR(crate->mVelocity.x, 4.0f, 1e-4f);
        }
        // Taken out of the level so that this crate is not standing at either opening when the
        // next case brings its own.
        gLevel->RemoveGameObject(crate, true, true);
    }
}

TEST_F(PortalTest, ADisruptedPortalDimsItsEffectsAndMovesNothing)
{
    // The same draws give the same emitters: only the portal's dimming differs.
    const auto glow = [&](int32_t disrupted) {
        first->mDisrupted = disrupted;
        first->mEffectClock = 0.5f;
        gRandomState = 7;
        first->Update(kFrame, 0);
        const ParticleEmitter* burst = Newest(162);
        const ParticleEmitter* e = Newest(114);
        EXPECT_NE(burst, nullptr);
        // Returned by value, because the next Update may change or reuse the emitter's slot in the
        // pool. If no glow was emitted, a default emitter stands in.
        return e != nullptr ? *e : ParticleEmitter();
    };
    const ParticleEmitter plain = glow(0);
    const ParticleEmitter dimmed = glow(1);
    EXPECT_GT(plain.mColor.w, 0.0f);
    EXPECT_NEAR(dimmed.mColor.w, plain.mColor.w * 0.2f, 1e-5f) << "the glow's alpha at 0.2";
    EXPECT_NEAR(dimmed.mColorChange.w, plain.mColorChange.w * 0.3f, 1e-5f);
    EXPECT_NEAR(dimmed.mColorChange.x, plain.mColorChange.x * 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(dimmed.mColor.x, plain.mColor.x) << "its colour stays";

    GO_Mesh* crate = Crate(VectorSet(30.0f, kClick.y, 0.0f, 0.0f), 1.0f);
    // The portal is still disrupted here: glow(1) ran last and left mDisrupted set.
    StepCrate(crate, 34.0f, 34.6f);
    crate->SetVelocity(4.0f, 0.0f, 0.0f, 0.0f);
    first->mTransferTimer = 0.0f;
    first->Update(kFrame, 0);
    EXPECT_NEAR(crate->mPosition.x, 34.6f, 1e-4f) << "nothing crosses a disrupted portal";
    EXPECT_EQ(first->mTransferTimer, 0.0f);

    first->mDisrupted = 0;
    // The grid has not been rebuilt since StepCrate, so the crate's points still carry the same
    // +0.6 step. Clearing mDisrupted is the only change, and it is enough for the crossing.
    first->Update(kFrame, 0);
    EXPECT_NEAR(crate->mPosition.x, 45.0f, 1e-4f) << "and crosses once it is let go";
}

TEST_F(PortalTest, APairColourNumberOutsideTheTableTakesTheFirstColour)
{
    const auto glowColour = [&](int32_t number) {
        first->mPortalColorNumber = number;
        gRandomState = 11;
        first->Update(kFrame, 0);
        const ParticleEmitter* e = Newest(114);
        return e != nullptr ? e->mColor : Vector4{};
    };
    // The number is used one entry further on, as the last check shows with 2 giving entry 3. So
    // -1 is the valid way to reach entry 0, and the numbers outside the table are compared with
    // it.
    const Vector4 entryZero = glowColour(-1);
    for (int32_t number : {-7, 9, 1000})
    {
        SCOPED_TRACE(number);
        const Vector4 c = glowColour(number);
        EXPECT_FLOAT_EQ(c.x, entryZero.x);
        EXPECT_FLOAT_EQ(c.y, entryZero.y);
        EXPECT_FLOAT_EQ(c.z, entryZero.z);
    }
    first->mPortalColorNumber = 2;
    EXPECT_EQ(first->PairColor().x, gElectricColors[3].x);
    EXPECT_EQ(first->PairColor().y, gElectricColors[3].y);
}

TEST_F(PortalTest, APortalWithoutABrotherLeavesEverythingWhereItIs)
{
    // The list holds plain pointers, so each link is deleted before the list is cleared. Only this
    // side is cut; the second portal's own list is not touched.
    for (ObjectLink* link : first->mPortalBrother)
    {
        delete link;
    }
    first->mPortalBrother.clear();
    GO_Mesh* crate = Crate(VectorSet(30.0f, kClick.y, 0.0f, 0.0f), 1.0f);
    StepCrate(crate, 34.0f, 34.6f);
    crate->SetVelocity(4.0f, 0.0f, 0.0f, 0.0f);
    first->Update(kFrame, 0);
    EXPECT_NEAR(crate->mPosition.x, 34.6f, 1e-4f);
    EXPECT_EQ(first->mTransferTimer, 0.0f);
    // The opening runs 4 units to each side of the centre: 20 + 4 = 24.
    EXPECT_NEAR(first->mOpeningA.y, 24.0f, 1e-4f) << "its own frame is still kept";
}

TEST_F(ExitPortalTest, InOnePlayerPlayTheExitTakesPlayerZerosCharacterWithinFiveUnits)
{
    struct Case
    {
        const char* name;
        float distance;
        int32_t disrupted;
        int32_t specialPending;
        bool taken;
    };
    const Case cases[] = {
        {"4.9 units away", 4.9f, 0, 0, true},
        {"5.1 units away", 5.1f, 0, 0, false},
        {"disrupted", 1.0f, 1, 0, false},
        {"the special still to find", 1.0f, 0, 1, false},
    };
    gLevel->mPlayMode = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GO_Character* hero = Hero(0, VectorSet(0.0f, 0.0f, 0.0f, 1.0f));
        // Placed by its centre rather than its origin, so that 4.9 and 5.1 are the distances meant
        // and lie on either side of the limit of 5.
        hero->PlaceCentreAt(exit->mPosition - VectorSet(c.distance, 0.0f, 0.0f, 0.0f));
        // A case that was taken leaves the entered value behind, so it is cleared each time. The
        // hero is new in each case, so its exit state needs no reset.
        exit->mPlayersThrough = 0;
        exit->mDisrupted = c.disrupted;
        gLevel->mHasSpecialPickup = c.specialPending;
        const int32_t sounds = sound.CountPlayRequests(kSoundExitTaken);
        exit->Update(kFrame, 0);
        EXPECT_EQ(hero->mExitState, c.taken ? 1 : 0);
        EXPECT_EQ(exit->mPlayersThrough, c.taken ? kExitPortalEntered : 0);
        EXPECT_EQ(sound.CountPlayRequests(kSoundExitTaken), sounds + (c.taken ? 1 : 0));
    }
}

TEST_F(ExitPortalTest, WithTwoPlayersTheExitIsTakenWhileEveryPlayersCharacterIsOut)
{
    gLevel->mPlayMode = 2;
    gLevel->mNumBoundPlayers = 2;
    GO_Character* near = Hero(0, VectorSet(0.0f, 0.0f, 0.0f, 1.0f));
    GO_Character* far = Hero(1, VectorSet(0.0f, 0.0f, 0.0f, 1.0f));
    near->PlaceCentreAt(exit->mPosition - VectorSet(2.0f, 0.0f, 0.0f, 0.0f));
    far->PlaceCentreAt(exit->mPosition - VectorSet(20.0f, 0.0f, 0.0f, 0.0f));

    exit->Update(kFrame, 0);
    // Each character within reach is taken on its own, at 2 units here, while the exit as a whole
    // waits until both are out.
    EXPECT_EQ(near->mExitState, 1);
    EXPECT_EQ(far->mExitState, 0);
    EXPECT_EQ(exit->mPlayersThrough, 0) << "player 1 is still outside";

    // On the far side of the exit this time, 3 units away: the reach does not depend on the side.
    far->PlaceCentreAt(exit->mPosition + VectorSet(3.0f, 0.0f, 0.0f, 0.0f));
    exit->Update(kFrame, 0);
    EXPECT_EQ(far->mExitState, 1);
    EXPECT_EQ(exit->mPlayersThrough, kExitPortalEntered);

    // The camera's flight in ends the exit; the next update leaves that be,
    // so the level end after it sees it.
    exit->mPlayersThrough = kExitPortalReached;
    exit->Update(kFrame, 0);
    EXPECT_EQ(exit->mPlayersThrough, kExitPortalReached);

    gLevel->mPlayMode = 0;
    exit->Update(kFrame, 0);
    EXPECT_EQ(exit->mPlayersThrough, kExitPortalReached) << "in one-player play too";
}

TEST_F(ExitPortalTest, TheLevelsFirstSecondHoldsThePlayersCharacterAtItsStart)
{
    gLevel->mPlayMode = 0;
    // About 41 units from the exit at (60, 20), far outside its reach, so only the hold at the
    // start can move this hero.
    GO_Character* hero = Hero(0, VectorSet(20.0f, 12.0f, 0.0f, 1.0f));
    const Vector4 start = hero->mCentre;
    // This first update records the start. The later ones must not record it anew, or the hero,
    // already shifted by then, would be held at the wrong place.
    gLevel->mClock = 0.05f;
    exit->Update(kFrame, 0);
    EXPECT_FLOAT_EQ(exit->mStartPoint.x, start.x) << "the start is recorded";

    struct Case
    {
        float clock;
        bool held;
    };
    // 0.89 and 0.9 bracket the end of the hold, which is over at 0.9 itself.
    for (const Case c : {Case{0.1f, true}, Case{0.5f, true}, Case{0.89f, true}, Case{0.9f, false}})
    {
        SCOPED_TRACE(c.clock);
        gLevel->mClock = c.clock;
        // Pushed away and set moving before each update: a held hero must be back at the start
        // with no x speed, a free one must keep both the shift of 1.5 and the speed of 6.
        hero->PlaceCentreAt(start + VectorSet(1.5f, -0.5f, 0.0f, 0.0f));
        hero->SetVelocity(6.0f, -3.0f, 0.0f, 0.0f);
        exit->Update(kFrame, 0);
        EXPECT_NEAR(hero->mCentre.x, c.held ? start.x : start.x + 1.5f, 1e-4f);
        EXPECT_NEAR(hero->mCentre.y, c.held ? start.y : start.y - 0.5f, 1e-4f);
        EXPECT_EQ(hero->mVelocity.x, c.held ? 0.0f : 6.0f);
    }
}
