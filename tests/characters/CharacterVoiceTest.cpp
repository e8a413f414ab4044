// Voice lines by type and event, landing sounds by the ground's material, the
// power timers and the stop of the burn loop; the picks drawn from the game's
// generator set to a chosen state.

#include "audio/SoundManager.h"
#include "characters/CharacterVoices.h"
#include "characters/GO_Character.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "world/GameObject.h"

#include "support/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
constexpr int32_t kSentinelChannel = 12345;

// The first generator state from which the draws meet the wish.
uint32_t StateWhere(const std::function<bool()>& wish)
{
    for (uint32_t state = 1; state < 1000000u; ++state)
    {
        gRandomState = state;
        if (wish())
        {
            return state;
        }
    }
    ADD_FAILURE() << "no generator state gives the wanted draws";
    return 1;
}

// The first state whose next draw gives r = rand() mod count.
uint32_t StateForPick(int32_t count, int32_t r)
{
    return StateWhere([&] { return GameRand() % count == r; });
}

class CharacterSounds : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitMaterialTypes();
        gSoundManager = mSound.get();
    }

    std::unique_ptr<SoundManager> mSound = std::make_unique<SoundManager>();
    ScopedGlobal<SoundManager*> mSoundGlobal{gSoundManager, nullptr};
    ScopedGlobal<uint32_t> mRandom{gRandomState, 1u};
};
} // namespace

TEST_F(CharacterSounds, VoiceCellsPickTheirLinesByTheGeneratorsDraw)
{
    struct Case
    {
        int32_t type;
        int32_t event;
        int32_t count; // rand() mod count
        int32_t r;
        int32_t id;    // -1 silent
        float factor;
    };
    const Case cases[] = {
        {11, 3, 9, 3, 707, 0.8f},  // the cheese wedge's idle: past the first three lines
        {11, 3, 9, 8, 712, 0.8f},
        {11, 3, 9, 2, 409, 0.8f},
        {8, 10, 6, 4, -1, 0.0f},   // the meatball's look rule has a silent draw
        {8, 10, 6, 5, 715, 1.0f},
        {8, 11, 6, 3, 626, 1.0f},
        {10, 10, 5, 3, 717, 1.2f}, // the steak's look rule
        {10, 11, 5, 4, 718, 1.2f},
        {7, 5, 7, 6, 703, 0.7f},   // the cheddar chunk's fifth idle
        {12, 5, 5, 4, 712, 1.3f},  // the gorgonzola's
        {8, 2, 6, 2, 599, 1.0f},   // one of a list
        {0, 1, 6, 5, 919, 1.3f},   // a hero's victory
        {3, 7, 8, 7, 871, 0.7f},
        {9, 13, 4, 0, 529, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " event " << c.event << " r " << c.r);
        gRandomState = StateForPick(c.count, c.r);
        const SoundChoice line = PickVoiceLine(c.type, c.event);
        EXPECT_EQ(line.mSoundId, c.id);
        if (c.id >= 0)
        {
            EXPECT_FLOAT_EQ(line.mFactor, c.factor);
        }
    }
}

TEST_F(CharacterSounds, SilentTypesAndEmptyCellsPlayNothing)
{
    struct Case
    {
        int32_t type;
        int32_t event;
    };
    // Banana and pineapple never speak; the enemies have no effort or fall
    // voice; only the steak punches; events outside 1..19 are nobody's.
    const Case cases[] = {{4, 1}, {4, 6}, {5, 7}, {5, 12}, {6, 8}, {11, 9}, {0, 2}, {1, 18}, {8, 15}, {10, 0}, {10, 20}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " event " << c.event);
        GO_Character character(c.type, 5, false);
        const GO_Character::SoundRequest request = character.PlayVoice(c.event, 1.0f);
        EXPECT_EQ(request.mSoundId, -1);
        EXPECT_EQ(request.mChannel, -1);
    }
}

TEST_F(CharacterSounds, TheSteaksLastPunchPlaysOnlyWhenTheExtraDrawExceedsOneHalf)
{
    GO_Character steak(10, 5, false);
    for (const bool loud : {true, false})
    {
        for (int32_t r : {0, 1})
        {
            SCOPED_TRACE(testing::Message() << "extra above one half " << loud << " r " << r);
            gRandomState = StateWhere([&] { return GameRand() % 2 == r && (Random01() > 0.5f) == loud; });
            const GO_Character::SoundRequest request = steak.PlayVoice(18, 1.0f);
            EXPECT_EQ(request.mSoundId, loud ? 673 + r : -1);
        }
    }
    // The same event of another type plays nothing whatever the draw.
    GO_Character hotdog(6, 6, false);
    gRandomState = StateWhere([] { return Random01() > 0.5f && Random01() > 0.5f; });
    EXPECT_EQ(hotdog.PlayVoice(18, 1.0f).mSoundId, -1);
}

TEST_F(CharacterSounds, AVoiceIsPositionalAtTheCharactersPlaceWithItsFactorTimesTheVolume)
{
    GO_Character kiwi(1, 5, false);
    kiwi.mPosition = VectorSet(12.0f, 34.0f, 0.0f, 1.0f);
    gRandomState = StateForPick(8, 4); // the kiwi's hit: 737..744
    const GO_Character::SoundRequest request = kiwi.PlayVoice(6, 0.5f);
    EXPECT_EQ(request.mSoundId, 741);
    EXPECT_FLOAT_EQ(request.mVolume, 0.99f * 0.5f);
    EXPECT_TRUE(request.mPositional);
    EXPECT_FLOAT_EQ(request.mPosition.x, 12.0f);
    EXPECT_FLOAT_EQ(request.mPosition.y, 34.0f);
}

TEST_F(CharacterSounds, TheFallScreamKeepsItsChannelForTheHeroesOnly)
{
    for (int32_t type = 0; type <= 12; ++type)
    {
        SCOPED_TRACE(testing::Message() << "type " << type);
        GO_Character character(type, 5, false);
        character.mFallVoiceChannel = kSentinelChannel;
        const GO_Character::SoundRequest request = character.PlayVoice(8, 1.0f);
        if (type <= 3)
        {
            EXPECT_GE(request.mSoundId, 0);
            EXPECT_EQ(character.mFallVoiceChannel, request.mChannel);
        }
        else
        {
            EXPECT_EQ(request.mSoundId, -1);
            EXPECT_EQ(character.mFallVoiceChannel, kSentinelChannel);
        }
    }
}

TEST_F(CharacterSounds, TheEffortVoiceRestartsTheVoiceTimerForEveryType)
{
    for (int32_t type : {0, 4, 8})
    {
        GO_Character character(type, 5, false);
        character.mVoiceTimer = 3.0f;
        character.PlayVoice(9, 1.0f);
        EXPECT_EQ(character.mVoiceTimer, 0.0f) << "type " << type;
        character.mVoiceTimer = 3.0f;
        character.PlayVoice(6, 1.0f);
        EXPECT_EQ(character.mVoiceTimer, 3.0f) << "type " << type;
    }
}

TEST_F(CharacterSounds, LandingPlaysTheHeavyLandingThenTheGroundMaterialsSound)
{
    struct Case
    {
        int32_t material;
        float kind;
        int32_t id;
        float factor;
    };
    const Case cases[] = {
        {kMaterialWood, 1.0f, 119, 2.5f}, {kMaterialMetal, 2.0f, 72, 1.8f}, {kMaterialMolten, 3.0f, 85, 1.0f},
        {kMaterialIce, 4.0f, 41, 1.0f},   {kMaterialTire, 0.0f, 56, 0.3f},  {kMaterialEarth, 5.0f, 56, 0.3f},
    };
    GO_Character hero(0, 5, false);
    GameObject ground;
    hero.mGroundObject = &ground;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "material " << c.material);
        ASSERT_EQ(gMaterialTypes[c.material].soundKind, c.kind);
        ground.mMaterialType = c.material;
        const GO_Character::LandingSounds sounds = hero.PlayLandingSound(2.0f);
        EXPECT_EQ(sounds.mHeavy.mSoundId, 56);
        EXPECT_FLOAT_EQ(sounds.mHeavy.mVolume, 0.8f);
        EXPECT_FALSE(sounds.mHeavy.mPositional);
        EXPECT_EQ(sounds.mMaterial.mSoundId, c.id);
        EXPECT_FLOAT_EQ(sounds.mMaterial.mVolume, c.factor * 2.0f);
        EXPECT_FALSE(sounds.mMaterial.mPositional);
    }
    hero.mGroundObject = nullptr;
    const GO_Character::LandingSounds none = hero.PlayLandingSound(2.0f);
    EXPECT_EQ(none.mHeavy.mSoundId, -1);
    EXPECT_EQ(none.mMaterial.mSoundId, -1);
}

TEST_F(CharacterSounds, PowerTimersRunDownToZeroAndStayThere)
{
    GO_Character hero(0, 5, false);
    float GO_Character::*const timers[] = {&GO_Character::mSpeedTimer, &GO_Character::mInvincibleTimer,
                                           &GO_Character::mBurrowTimer, &GO_Character::mCarrotStarTimer,
                                           &GO_Character::mFlightTimer};
    for (auto timer : timers)
    {
        hero.*timer = 0.25f;
    }
    hero.mTransitTimer = 0.25f; // a portal trip: the transit step counts it, with no cloud to end
    hero.UpdatePowerTimers(0.1f);
    for (auto timer : timers)
    {
        EXPECT_FLOAT_EQ(hero.*timer, 0.15f);
    }
    EXPECT_FLOAT_EQ(hero.mTransitTimer, 0.15f);
    hero.UpdatePowerTimers(0.5f);
    for (auto timer : timers)
    {
        EXPECT_EQ(hero.*timer, 0.0f);
    }
    EXPECT_EQ(hero.mTransitTimer, 0.0f) << "counted to 0 by the transit step, as the others";
    // A timer above the longest power comes back within it.
    hero.mSpeedTimer = 5000.0f;
    hero.UpdatePowerTimers(0.1f);
    EXPECT_EQ(hero.mSpeedTimer, 1000.0f);
}

TEST_F(CharacterSounds, TheBurnLoopStopsOnceNoLivingCharacterWasHurtForTwoFrames)
{
    auto burning = std::make_unique<GO_Character>(0, 0, false);
    auto other = std::make_unique<GO_Character>(7, 1, false);
    ScopedGlobal<GO_Character*> slot0{gCharacters[0], burning.get()};
    ScopedGlobal<GO_Character*> slot1{gCharacters[1], other.get()};
    burning->mHealth = 50.0f;
    other->mHealth = 50.0f;
    burning->mSoundChannels[GO_Character::kBurnLoopChannel] = 3;

    // Someone alive was hurt lately: the loop goes on.
    other->mRecentHitFrames = 1;
    burning->UpdateSoundEvents(0.016f);
    EXPECT_EQ(burning->mSoundChannels[GO_Character::kBurnLoopChannel], 3);
    // A dead character's hurt does not count.
    other->mHealth = 0.0f;
    burning->UpdateSoundEvents(0.016f);
    EXPECT_EQ(burning->mSoundChannels[GO_Character::kBurnLoopChannel], -1);
    EXPECT_FLOAT_EQ(burning->mVoiceTimer, 0.032f);
}
