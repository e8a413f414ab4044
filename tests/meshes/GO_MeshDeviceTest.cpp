// Devices: the power channels levers switch, the state emitters and lamps
// that follow them, mines, the mushroom, barrels, the lever's motion, the
// generator, balloon and magnet, and the bounds of the tables that numbers
// from a level file index.

#include "audio/SoundManager.h"
#include "characters/GO_Character.h"
#include "core/files/FileSystem.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "effects/ImpactBurst.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "effects/WaterGrib.h"
#include "meshes/GO_Mesh.h"
#include "players/Player.h"
#include "render/LightManager.h"
#include "world/Level.h"
#include "world/Physics.h"
#include "game/StateGame.h"

#include "support/LoadedSounds.h"
#include "support/LogCapture.h"
#include "support/ScopedGlobal.h"
#include "support/ShapeDrawingWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
constexpr float kFrame = 1.0f / 60.0f;
constexpr int32_t kLever = 6;

// The shipped assets (particle behaviours, liquid data) come first.
struct AssetsRoot
{
    // Done in a constructor so that a fixture can run it ahead of its other members, before its
    // constructor body is reached.
    AssetsRoot() { FileSystem::Instance()->InitAssetsPath(); }
};

// Gives each test a level, managers and a player behind the globals that device code reads. Tests
// either update one device directly or run Frame, which updates the devices of the whole level and
// so carries lever outputs to the other devices.
struct DeviceTest : ::testing::Test
{
    DeviceTest() : sound(LoadedSounds())
    {
        // The globals point into this fixture, except for the sound manager, which it only refers
        // to. They can be set here because the members are already built when the constructor body
        // runs.
        gSoundManager = &sound;
        gParticleManager = &particles;
        gWaterGrib = &grib;
        gLevel->mClock = 20.0f;
        world.mEditor.mActive = false;
        for (GO_Character*& c : gCharacters)
        {
            c = nullptr;
        }
        gPlayers[0] = &player;
    }
    ~DeviceTest() override
    {
        // The destructor body runs while the members still exist, so no global is left pointing at
        // a character, manager or player that is about to be destroyed.
        for (GO_Character*& c : gCharacters)
        {
            c = nullptr;
        }
        player.mCharacter = nullptr;
        gPlayers[0] = nullptr;
        gSoundManager = nullptr;
        gParticleManager = nullptr;
        gWaterGrib = nullptr;
    }

    // A device of the type in the level, at the position, on the channel.
    GO_Mesh* Device(int32_t type, Vector4 position, float channel = 0.0f)
    {
        auto* mesh = new GO_Mesh();
        mesh->mDeviceType = type;
        mesh->mPosition = position;
        mesh->mElectricColor = channel;
        // The device is handed to the level as a raw pointer, and the tests never delete it
        // themselves.
        gLevel->AddGameObject(mesh);
        return mesh;
    }
    // The moving part of a lever set to the output.
    GO_Mesh* LeverPart(float channel, float output)
    {
        GO_Mesh* lever = Device(kLever, VectorSet(5.0f, 5.0f, 0.0f, 0.0f), channel);
        // This index marks the moving part, as opposed to the base. State and output get the same
        // value, so the lever starts settled at that side instead of travelling there.
        lever->mPicIndex = 1;
        lever->mElectricState = output;
        lever->mLeverGoToState = output;
        return lever;
    }
    GO_Character* Character(int32_t slot, Vector4 position)
    {
        // The characters are held by unique_ptr so that the pointers in gCharacters stay valid
        // when the vector grows.
        characters.push_back(std::make_unique<GO_Character>(2, slot, false));
        GO_Character* c = characters.back().get();
        c->mPosition = position;
        c->mCentre = position;
        // Both times start at 5 seconds, long past, so a test that needs a character fresh off the
        // ground sets a small air time itself.
        c->mRopeReleaseTime = 5.0f;
        c->mAirTime = 5.0f;
        gCharacters[slot] = c;
        return c;
    }
    static void Frame() { gLevel->UpdateDevices(kFrame); }
    // A body of mass 1 in the level's physics world, as a movable shape has.
    static void GiveBody(GameObject* object)
    {
        object->mMass = 1.0f;
        object->mBody = dBodyCreate(PhysicsWorld());
        dMass mass;
        dMassSetSphereTotal(&mass, 1.0, 1.0);
        dBodySetMass(object->mBody, &mass);
        // A new body starts at the origin, so the object's position has to be copied to it by
        // hand.
        dBodySetPosition(object->mBody, object->mPosition.x, object->mPosition.y, 0.0);
    }
    static int32_t ActiveLights()
    {
        int32_t n = 0;
        for (const PointLight& light : gLevel->mLightManager->mPointLights)
        {
            n += light.mActive > 0 ? 1 : 0;
        }
        return n;
    }

    // Members are built in the order of these lines, so the assets path is set before the world,
    // particles and liquids are made. Keep it first.
    AssetsRoot assets;
    ShapeDrawingWorld world;
    SoundManager& sound;
    ParticleManager particles;
    WaterGrib grib;
    Player player;
    std::vector<std::unique_ptr<GO_Character>> characters;
};
} // namespace

// Two levers share a channel with one lamp. Outputs of 1 and -1 leave channel 3 off, as a single
// lever that is off is enough, while channel 0 powers the lamp even with both levers off.
TEST_F(DeviceTest, AChannelIsOnOnlyWhileEveryLeverOfItsColourIsOn)
{
    struct Case
    {
        const char* name;
        float channel;
        float first;
        float second;
        float powered;
    };
    const Case cases[] = {
        {"one on, one off", 3.0f, 1.0f, -1.0f, 0.0f},
        {"both on", 3.0f, 1.0f, 1.0f, 1.0f},
        {"channel 0 is always on", 0.0f, -1.0f, -1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each row needs a fresh level, or the levers of the row before would still take part in
        // channel 3.
        world.NewLevel();
        gLevel->mClock = 20.0f;
        LeverPart(c.channel, c.first);
        LeverPart(c.channel, c.second);
        GO_Mesh* lamp = Device(18, VectorSet(10.0f, 10.0f, 0.0f, 0.0f), c.channel);
        Frame();
        EXPECT_EQ(lamp->mPowered, c.powered);
        EXPECT_EQ(lamp->mLight != nullptr, c.powered == 1.0f);
        // Channel 0 is left out here because its power does not depend on the stored value.
        if (c.channel > 0.0f)
        {
            EXPECT_EQ(gLevel->mElectricChannels[static_cast<int32_t>(c.channel)], c.powered == 1.0f ? 1 : 0);
        }
    }
}

// Update and UpdateStateEmitter treat channel 10 differently: the first counts it as always
// powered, the second finds it outside its table, reads it as off and falls back to the colour of
// row 0.
TEST_F(DeviceTest, ADeviceOnChannelTenIsPoweredButShowsItsOffEmitterInColourZero)
{
    GO_Mesh* lamp = Device(18, VectorSet(10.0f, 10.0f, 0.0f, 0.0f), 10.0f);
    LogCapture log;
    lamp->Update(kFrame);
    lamp->UpdateStateEmitter(Vector4{}, 151, 150, 1.0f);
    // Asked a second time so that the log check below can show that the message is not repeated.
    lamp->UpdateStateEmitter(Vector4{}, 151, 150, 1.0f);
    EXPECT_EQ(lamp->mPowered, 1.0f);
    EXPECT_EQ(lamp->mStatePowered, 0.0f);
    ASSERT_NE(lamp->mOffEmitter, nullptr);
    EXPECT_EQ(lamp->mOnEmitter, nullptr);
    EXPECT_EQ(lamp->mOffEmitter->mColor.y, gElectricColors[0].y);
    EXPECT_EQ(static_cast<int32_t>(log.LinesWith("outside its table").size()), 1) << "one line, however often it is asked";

    // A negative colour is always on and shows channel 0's colour too.
    GO_Mesh* negative = Device(18, VectorSet(10.0f, 10.0f, 0.0f, 0.0f), -3.0f);
    // Update was not called on this lamp, so the powered state checked next comes from
    // UpdateStateEmitter itself.
    negative->UpdateStateEmitter(Vector4{}, 151, 150, 1.0f);
    EXPECT_EQ(negative->mStatePowered, 1.0f);
    ASSERT_NE(negative->mOnEmitter, nullptr);
    EXPECT_EQ(negative->mOnEmitter->mColor.z, gElectricColors[0].z);
}

TEST_F(DeviceTest, ALampLosesItsLightWithItsChannelAndLightsAgainWhenItComesBack)
{
    GO_Mesh* lever = LeverPart(4.0f, 1.0f);
    GO_Mesh* lamp = Device(18, VectorSet(10.0f, 10.0f, 0.0f, 0.0f), 4.0f);
    struct Step
    {
        float output;
        bool lit;
    };
    const Step steps[] = {{1.0f, true}, {-1.0f, false}, {1.0f, true}};
    for (const Step& s : steps)
    {
        // Setting both values puts the lever at the new side at once, with no travel over several
        // frames.
        lever->mElectricState = s.output;
        lever->mLeverGoToState = s.output;
        Frame();
        // The second frame lets the lamp follow the lever one frame late and still pass.
        Frame();
        EXPECT_EQ(lamp->mLight != nullptr, s.lit) << "lever at " << s.output;
        // Counting in the light manager shows that the light is really released there, and that
        // lighting the lamp again leaves one active light, not two.
        EXPECT_EQ(ActiveLights(), s.lit ? 1 : 0);
    }
}

// Numbers from a level file may lie outside the tables they index. Such a device must write to no
// channel and log one line, however often it is updated.
TEST_F(DeviceTest, ChannelsAndDeviceTypesFromAFileIndexOnlyTheirTablesAndLogOnce)
{
    struct Case
    {
        const char* name;
        float channel;
        int32_t deviceType;
        int32_t cleared; // the channel a destroyed lever switches off, -1 none
        size_t logLines;
    };
    const Case cases[] = {
        {"lever of channel 5", 5.0f, kLever, 5, 0},
        {"lever of channel 12", 12.0f, kLever, -1, 1},
        {"lever of channel -4", -4.0f, kLever, -1, 1},
        {"device type 57", 1.0f, 57, -1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // All channels start on, so any channel that is switched off by mistake shows up in the
        // loop below.
        std::fill(std::begin(gLevel->mElectricChannels), std::end(gLevel->mElectricChannels), 1);
        GO_Mesh* device = Device(c.deviceType, VectorSet(5.0f, 5.0f, 0.0f, 0.0f), c.channel);
        device->mPicIndex = 1;
        LogCapture log;
        device->UpdateDevice(kFrame);
        device->UpdateDevice(kFrame);
        // Destroying the lever of channel 5 switches that channel off. Channels 12 and -4 have no
        // entry, so nothing may change for them.
        device->OnDestroyed();
        for (int32_t i = 0; i < kElectricChannelCount; ++i)
        {
            EXPECT_EQ(gLevel->mElectricChannels[i], i == c.cleared ? 0 : 1) << "channel " << i;
        }
        EXPECT_EQ(log.LinesWith("outside its table").size(), c.logLines);
        EXPECT_EQ(device->mPicFrameCount, 1) << "no picture row";
    }
}

// Follows a lever from the middle to its end. With steps of 0.1 s at two a second the state moves
// by 0.2 an update, the first one going from 0.001 to 0.201.
TEST_F(DeviceTest, TheLeverStateRunsAtTwoASecondFlipsItsOutputAtZeroAndHoldsTheJoints)
{
    GO_Mesh* lever = LeverPart(2.0f, -1.0f);
    GameObject joint;
    GameObject base;
    ObjectLink toJoint{&joint, 1};
    ObjectLink toBase{&base, 2};
    // The lever reaches its base in two hops, through the joint that lies between them.
    lever->mObjects.push_back(&toJoint);
    joint.mObjects.push_back(&toBase);
    // The use input asks for the other side.
    lever->mLeverGoToState = 0.001f;
    // Set to 0 so that the 2 checked below can only come from the update that moves the lever.
    gLevel->mLeverCooldown = 0;
    lever->UpdateDevice(0.1f);
    EXPECT_NEAR(lever->mLeverGoToState, 0.201f, 1e-5f);
    EXPECT_EQ(lever->mElectricState, 1.0f) << "the output flips as soon as the state crosses 0";
    EXPECT_EQ(gLevel->mLeverCooldown, 2);
    // Four of these updates bring the state to about 1.001, where it settles. A fifth step would
    // give 1.201 and break the upper bound below.
    for (int32_t i = 0; i < 5; ++i)
    {
        lever->UpdateDevice(0.1f);
    }
    EXPECT_GE(lever->mLeverGoToState, 1.0f);
    EXPECT_LT(lever->mLeverGoToState, 1.2f) << "settles just past 1";
    gLevel->mLeverCooldown = 0;
    lever->UpdateDevice(0.1f);
    EXPECT_EQ(gLevel->mLeverCooldown, 0) << "a settled lever leaves the joints alone";
    // The lever belongs to the level and outlives the links on this stack frame, so its list must
    // not keep pointing at them.
    lever->mObjects.clear();
    joint.mObjects.clear();
}

TEST_F(DeviceTest, LeversWithoutTheirLinksDoNothingForThePartThatNeedsThem)
{
    // This lever has no links at all, so it stays without an emitter for either state.
    GO_Mesh* base = Device(kLever, VectorSet(5.0f, 5.0f, 0.0f, 0.0f), 2.0f);
    base->UpdateDevice(kFrame);
    EXPECT_EQ(base->mOnEmitter, nullptr);
    EXPECT_EQ(base->mOffEmitter, nullptr);

    // One-entry lists: the joint knows only the base, not the moving part.
    GO_Mesh* part = LeverPart(2.0f, -1.0f);
    GameObject joint;
    ObjectLink toJoint{&joint, 1};
    ObjectLink toBase{base, base->mUID};
    part->mJointsLinked.push_back(&toJoint);
    base->mJointsLinked.push_back(&toJoint);
    joint.mJointsLinked.push_back(&toBase);
    // A moving lever would go on to about 0.034 in one frame. The exact comparison below shows
    // that this one did not move at all.
    part->mLeverGoToState = 0.001f;
    part->UpdateDevice(kFrame);
    base->UpdateDevice(kFrame);
    EXPECT_EQ(part->mLeverGoToState, 0.001f) << "no base through its first link: the part does not move";
    EXPECT_NE(base->mOffEmitter, nullptr) << "the base still shows its channel";
    // Both levers stay in the level after the test, while the links and the joint die with it.
    part->mJointsLinked.clear();
    base->mJointsLinked.clear();
    joint.mJointsLinked.clear();
}

// The mine stands at x = 0 and the character at the same height, so the character's x is the
// distance between them. At size + 2 exactly the mine stays quiet, so the limit itself does not
// trigger it.
TEST_F(DeviceTest, AMineTriggersWithinSizePlusTwoAndExplodesSixStepsLater)
{
    struct Case
    {
        float gap; // beyond the character's size
        bool triggers;
    };
    const Case cases[] = {{2.0f, false}, {1.0f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.gap);
        GO_Mesh* mine = Device(3, VectorSet(0.0f, 10.0f, 0.0f, 0.0f));
        GO_Character* hero = Character(0, Vector4{});
        hero->mCentre = VectorSet(hero->mSize + c.gap, 10.0f, 0.0f, 0.0f);
        mine->UpdateDevice(kFrame);
        EXPECT_EQ(mine->mPicObjectFrame, c.triggers ? 1 : 0);
        if (!c.triggers)
        {
            continue;
        }
        // The character leaves; one step of a long frame still moves one picture frame.
        hero->mCentre = VectorSet(90.0f, 90.0f, 0.0f, 0.0f);
        // A full second passes in this one update, yet the picture goes only from 1 to 2: a long
        // frame does not skip steps of the countdown. The countdown also runs on with nobody near.
        mine->UpdateDevice(1.0f);
        EXPECT_EQ(mine->mPicObjectFrame, 2);
        // The explosion counter is a global that runs on between tests, so only the difference
        // means anything.
        const int32_t blasts = gExplosionRequests;
        int32_t frames = 1;
        // The cap of 200 frames makes a mine that never goes off fail the checks below instead of
        // hanging the test.
        while (mine->mRemoveCode == 0 && frames < 200)
        {
            mine->UpdateDevice(kFrame);
            ++frames;
        }
        EXPECT_EQ(gExplosionRequests, blasts + 1);
        EXPECT_EQ(gLastExplosion.mSize, 5.0f);
        EXPECT_EQ(sound.CountPlayRequests(221), 1);
        gCharacters[0] = nullptr;
    }
}

// An air time of 0.1 s is short enough for a bounce at a distance of 1.5, with no contact noted;
// 0.3 s at the same distance is too long. The launch raises the air time to 0.25, which stops the
// same character from being launched again at once.
TEST_F(DeviceTest, TheMushroomSoundsOncePerBounceAndLaunchesACharacterThatJustLeftTheGround)
{
    GO_Mesh* mushroom = Device(1, VectorSet(30.0f, 10.0f, 0.0f, 0.0f));
    GO_Character* hero = Character(0, VectorSet(31.5f, 10.0f, 0.0f, 0.0f));
    hero->mAirTime = 0.1f;
    hero->mJumpFrames = 0; // the last jump's start frames are over
    mushroom->UpdateDevice(kFrame);
    EXPECT_EQ(mushroom->mPicObjectFrame, 1) << "a bounce starts";
    EXPECT_GT(hero->mJumpFrames, 0) << "launched";
    EXPECT_FLOAT_EQ(hero->mAirTime, 0.25f) << "and counted as airborne past the bounce window";
    EXPECT_EQ(hero->mNearestMushroom, mushroom);
    // Moved far away so that nothing can start a second bounce during the 60 frames that follow,
    // and the sound count has to stay at one.
    hero->mPosition = VectorSet(60.0f, 60.0f, 0.0f, 0.0f);
    for (int32_t i = 0; i < 60; ++i)
    {
        mushroom->UpdateDevice(kFrame);
    }
    EXPECT_EQ(sound.CountPlayRequests(311), 1);
    // Frames 1 to 14 belong to the bounce. Frame 0 or one from 16 up means that it is over.
    EXPECT_EQ(mushroom->mPicObjectFrame == 0 || mushroom->mPicObjectFrame >= 16, true) << "the bounce ended";

    // Far off the ground for long, within 2.0 but not touching: no bounce.
    GO_Mesh* other = Device(1, VectorSet(40.0f, 10.0f, 0.0f, 0.0f));
    GO_Character* late = Character(1, VectorSet(41.5f, 10.0f, 0.0f, 0.0f));
    late->mAirTime = 0.3f;
    late->mJumpFrames = 0;
    // A fixed random state makes the frame seen after the update the same in every run.
    gRandomState = 1;
    other->UpdateDevice(kFrame);
    EXPECT_FALSE(other->mPicObjectFrame >= 1 && other->mPicObjectFrame <= 14);
    EXPECT_FLOAT_EQ(late->mAirTime, 0.3f);
    EXPECT_EQ(late->mJumpFrames, 0);
}

// The contact rules let characters through a mushroom and note the toucher
// in the mushroom's touch object only: that toucher bounces, long off the
// ground, and is launched once the bounce reaches its fourth frame. A
// character whose own touch object is the mushroom is not touching it.
TEST_F(DeviceTest, TheMushroomLaunchesTheCharacterItsContactNoted)
{
    struct Case
    {
        bool noted; // the mushroom's touch object is the character
        bool launched;
    };
    const Case cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.noted);
        GO_Mesh* mushroom = Device(1, VectorSet(30.0f, 10.0f, 0.0f, 0.0f));
        GO_Character* hero = Character(0, VectorSet(31.0f, 10.0f, 0.0f, 0.0f));
        hero->mAirTime = 3.0f;
        hero->mJumpFrames = 0;
        hero->mHasContact = 1;
        // In the second row the contact is noted on the wrong side, in the character. Being 1 away
        // with an air time of 3 s, it must not be launched.
        hero->mTouchObject = c.noted ? nullptr : mushroom;
        gRandomState = 1;
        bool launched = false;
        for (int32_t i = 0; i < 10 && !launched; ++i)
        {
            // Noted again before each update, so the contact holds until the bounce reaches its
            // fourth frame, even if an update drops it.
            mushroom->mTouchObject = c.noted ? hero : nullptr;
            mushroom->UpdateDevice(kFrame);
            launched = hero->mJumpFrames > 0;
            if (launched)
            {
                EXPECT_GE(mushroom->mPicObjectFrame, 4) << "not before the fourth frame";
            }
        }
        EXPECT_EQ(launched, c.launched);
        gCharacters[0] = nullptr;
    }
}

TEST_F(DeviceTest, SplitPiecesOfDevicesWithHandlersGoAndHeatedBarrelsExplode)
{
    struct Case
    {
        int32_t type;
        bool goes;
    };
    // Types marked false stay in the level although they are fresh pieces; the others are marked
    // for removal in their first update.
    const Case cases[] = {{0, false}, {1, true},  {2, true},  {3, true},  {5, false}, {10, false},
                          {12, false}, {14, false}, {16, true}, {18, true}, {20, true}, {22, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        GO_Mesh* device = Device(c.type, VectorSet(50.0f, 10.0f, 0.0f, 0.0f));
        // A count above zero marks the device as a piece that has just been split off.
        device->mFreshFrames = 3;
        device->UpdateDevice(kFrame);
        EXPECT_EQ(device->mRemoveCode != 0, c.goes);
    }

    struct Heat
    {
        int32_t type;
        float size;
        float volume;
    };
    const Heat heats[] = {{2, 7.0f, 1.5f}, {16, 4.0f, 0.5f}};
    for (const Heat& h : heats)
    {
        SCOPED_TRACE(h.type);
        GO_Mesh* device = Device(h.type, VectorSet(50.0f, 10.0f, 0.0f, 0.0f));
        // Heat alone sets the barrel off, within one update. Type 2 makes a blast of size 7 and
        // type 16 one of size 4.
        device->mHeatState = 1;
        // Counted beforehand because both barrels ask for the same sound, so the second starts
        // from a count that is not zero.
        const int32_t sounds = sound.CountPlayRequests(222);
        device->UpdateDevice(kFrame);
        EXPECT_NE(device->mRemoveCode, 0);
        EXPECT_EQ(gLastExplosion.mSize, h.size);
        EXPECT_EQ(gLastExplosion.mCut, 1);
        EXPECT_EQ(sound.CountPlayRequests(222), sounds + 1);
    }
}

// The liquid kind is the type less one, held between 0 and 4: type 3 gives 2, type 0 would give -1
// and becomes 0, type 9 would give 8 and becomes 4.
TEST_F(DeviceTest, TheGeneratorMakesWaterOrTheLastKindAndTheBalloonRisesAtMostTen)
{
    struct Case
    {
        int32_t type;
        int32_t kind;
    };
    const Case cases[] = {{0, 0}, {1, 0}, {3, 2}, {6, 4}, {9, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        GO_Mesh* generator = Device(11, VectorSet(50.0f, 10.0f, 0.0f, 0.0f));
        generator->mGenerateLiquidType = c.type;
        const int32_t before = grib.mFluidRequests[c.kind];
        generator->UpdateDevice(kFrame);
        EXPECT_EQ(grib.mFluidRequests[c.kind], before + 1);
    }

    GO_Mesh* balloon = Device(22, VectorSet(50.0f, 10.0f, 0.0f, 0.0f));
    GiveBody(balloon);
    // Starts well above the limit. Both the object's own velocity and that of its body must come
    // down to 10, or the two would disagree on the next step.
    balloon->SetVelocity(0.0f, 30.0f, 0.0f, 0.0f);
    balloon->UpdateDevice(kFrame);
    EXPECT_LE(balloon->mVelocity.y, 10.0f);
    EXPECT_LE(dBodyGetLinearVel(balloon->mBody)[1], 10.0);
}

// The target lies above the magnet, so a pull gives it a force with a negative y. The chain row is
// made of wood, which shows that being a chain is enough whatever the material.
TEST_F(DeviceTest, MagnetRaysPullMetalsAndChainsButNotWood)
{
    struct Case
    {
        const char* name;
        int32_t material;
        bool chain;
        bool pulled;
    };
    const Case cases[] = {
        {"metal", 7, false, true}, {"rusty metal", 9, false, true}, {"plate", 10, false, true},
        {"sharp", 25, false, true}, {"chain", kMaterialWood, true, true}, {"wood", kMaterialWood, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new level for each row keeps the targets and magnets of earlier rows from taking part.
        world.NewLevel();
        GO_Mesh* target = world.StaticBlock(48.0f, 20.0f, 52.0f, 22.0f, c.material);
        target->mMaterialType = c.material;
        target->mIsRope = c.chain;
        target->mRopeType = c.chain ? 3 : -1;
        world.mWater.AddObject(target);
        // The block gets a body and a mass here so that it can be pulled like a movable shape.
        GiveBody(target);
        // Cleared so that the sign checked below can only come from the magnet's update.
        target->mLastForce = Vector4{};
        GO_Mesh* magnet = Device(20, VectorSet(50.0f, 10.0f, 0.0f, 0.0f));
        GiveBody(magnet);
        magnet->UpdateDevice(kFrame);
        // The magnet was made on channel 0, which is always on, so it works without a lever.
        EXPECT_EQ(magnet->mDeviceActive, 1);
        EXPECT_EQ(target->mLastForce.y < 0.0f, c.pulled) << "pulled toward the magnet";
    }
}
