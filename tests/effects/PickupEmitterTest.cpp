// The pickups' own frame without a GL context: placed through the game's
// AddEffect, touched through the characters' TouchHazards and run by the
// particle manager's update. Pulse and sparkles, the claim and the grant of
// every kind, the fall of a dropped pickup and the ride on a moving object.

#include "audio/SoundManager.h"
#include "characters/GO_Character.h"
#include "core/base/FrameTime.h"
#include "world/Chains.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "frontend/UI.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "players/Player.h"
#include "players/Tournament.h"
#include "render/LightManager.h"
#include "render/ResourceManager.h"
#include "render/ShaderPipe.h"
#include "render/TextManager.h"
#include "world/Level.h"

#include "support/LoadedSounds.h"
#include "support/LoadedTexts.h"
#include "support/ScopedFileRoots.h"
#include "support/ScopedGlobal.h"
#include "support/ShapeDrawingWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr float kFrame = 1.0f / 60.0f;

// A running level with the drawing page, the water process's object grid,
// the shipped behaviours, the four player slots, the front end and the
// game's sound table and text manager; the hero is a plain cherry.
class PickupTest : public ::testing::Test
{
protected:
    PickupTest()
    {
        mPieces.mMeshType = kMeshLoosePieces;
        mPieces.mlinepoints.reserve(kLinePointPoolSize);
        mWorld.mWater.mPieceMesh = &mPieces;
        for (int32_t i = 0; i < kPlayerCount; ++i)
        {
            mGamePlayers[i] = gPlayers[i];
            gPlayers[i] = &mPlayers[i];
        }
        mUI.mLevel = 3;
        mTexts.ClearFloatingTexts();
        gLevel->mLevX = 128.0f;
        gLevel->mLevY = 64.0f;
    }
    ~PickupTest() override
    {
        delete gLevel;
        gLevel = nullptr;
        // A game booted earlier in the program keeps its own slots.
        for (int32_t i = 0; i < kPlayerCount; ++i)
        {
            gPlayers[i] = mGamePlayers[i];
        }
        mTexts.ClearFloatingTexts();
        // The emitters let go of their points before the points go back to
        // the pool, or a later user of those points would find them marked.
        gParticleManager = nullptr;
        mParticles.reset();
        FreeLinePoints(mPieces.mlinepoints);
    }

    // A hero of the type whose centre stands at (x, y), steered by slot.
    std::unique_ptr<GO_Character> Hero(int32_t type, float x, float y, int32_t slot = 0)
    {
        auto hero = std::make_unique<GO_Character>(type, slot, false);
        hero->mCentre = VectorSet(x, y, 0.0f, 0.0f);
        hero->mPosition = hero->mCentre;
        hero->mPlayerIndex = slot;
        mPlayers[slot].mCharacter = hero.get();
        mPlayers[slot].mHeroHealth = hero->mHealth;
        return hero;
    }

    // A level pickup as the loader places it.
    ParticleEmitter* Place(int32_t id, float x, float y, float time = 0.0f, float period = 0.0f)
    {
        ParticleEmitter* pickup = AddEffect(id, VectorSet(x, y, 0.0f, 0.0f));
        pickup->mPulseTime = time;
        pickup->mPulsePeriod = period;
        return pickup;
    }

    // One frame of what these tests need of the game's: the object grid's
    // rebuild, then the particle manager.
    void Frame()
    {
        mWorld.mWater.Update();
        mParticles->Update(kFrame);
        gFramePhase = (gFramePhase + 1) % 6;
    }

    // A frame, then the hero touches what lies in its reach, as its update
    // does: an emitter enters the object grid only once it has run.
    void Touch(GO_Character& hero)
    {
        Frame();
        mWorld.mWater.Update();
        hero.TouchHazards(kFrame);
    }

    int32_t LiveEmitters(int32_t id, int32_t pickup = -1) const
    {
        int32_t count = 0;
        for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            const ParticleEmitter& e = mParticles->mEmitters[i];
            count += e.mActive > 0 && e.mId == id && (pickup < 0 || e.mPickup == pickup) ? 1 : 0;
        }
        return count;
    }

    int32_t LiveLights() const
    {
        int32_t count = 0;
        for (const PointLight& light : gLevel->mLightManager->mPointLights)
        {
            count += light.mActive != 0 ? 1 : 0;
        }
        return count;
    }

    // The live floating text of that content, or null.
    const FloatingText* TextOf(const std::u16string& text) const
    {
        for (const FloatingText& t : mTexts.mFloatingTexts)
        {
            if (t.mColor.w > 0.0f && text == t.mText)
            {
                return &t;
            }
        }
        return nullptr;
    }

    // One pickup of each case taken the way a player takes it: the hero walks
    // into the pickup, the pull brings it in and the grant ends it; then the
    // case checks the hero and the level score.
    struct GrantCase
    {
        const char* name;
        int32_t id;
        int32_t type;
        int32_t slot;
        std::function<void(GO_Character&)> before;
        std::function<void(GO_Character&, float score)> check;
    };
    void ExpectEachGrant(const std::vector<GrantCase>& cases)
    {
        for (const GrantCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            mWorld.NewLevel();
            mParticles->Clear();
            LoadedSounds(); // from silence
            mTexts.ClearFloatingTexts();
            gLevelScore = 0.0f;
            mUI.mLevel = 3;
            for (Player& player : mPlayers)
            {
                std::fill(std::begin(player.mLevelTokens), std::end(player.mLevelTokens), 0);
                std::fill(std::begin(player.mLevelGems), std::end(player.mLevelGems), 0);
                std::fill(std::begin(player.mCollectedFlags), std::end(player.mCollectedFlags), 0);
                player.mLevelTokenCount = 0;
                player.mLevelGemCount = 0;
                player.mCharacter = nullptr;
            }
            std::unique_ptr<GO_Character> hero = Hero(c.type, 40.0f, 30.0f, c.slot);
            ParticleEmitter* pickup = Place(c.id, 41.0f, 31.0f);
            EXPECT_EQ(gLevel->mHasSpecialPickup, 0);
            if (c.id >= 181)
            {
                gLevel->mHasSpecialPickup = 1; // as the loader leaves a level holding a token
            }
            if (c.before)
            {
                c.before(*hero);
            }
            Touch(*hero);
            ASSERT_EQ(pickup->mTarget, hero.get());
            const int32_t frames = [&] {
                for (int32_t frame = 1; frame <= 300; ++frame)
                {
                    Frame();
                    if (pickup->mActive == 0)
                    {
                        return frame;
                    }
                }
                return -1;
            }();
            ASSERT_GT(frames, 0) << "granted and ended";
            c.check(*hero, gLevelScore);
        }
    }

    ScopedGlobal<uint32_t> mRandom{gRandomState, 1u};
    ScopedGlobal<float> mElapsed{Globals::gElapsedTime, kFrame};
    ScopedGlobal<int32_t> mPhase{gFramePhase, 0};
    ScopedGlobal<int32_t> mBlast{gMeshBlastCounter, 0};
    ScopedGlobal<int32_t> mTournament{gTournamentMode, 0};
    ScopedGlobal<float> mScore{gLevelScore, 0.0f};
    ScopedGlobal<ShaderPipe*> mNoPipe{gShaderPipe, nullptr};
    ScopedGlobal<ResourceManager*> mNoCache{gResourceManager, nullptr};
    ScopedShippedAssets mShipped;
    std::unique_ptr<ParticleManager> mParticles = std::make_unique<ParticleManager>();
    ScopedGlobal<ParticleManager*> mInstallParticles{gParticleManager, mParticles.get()};
    GO_Mesh mPieces;
    ScopedGlobal<GO_Mesh*> mInstallPieces{gParticleMesh, &mPieces};
    ShapeDrawingWorld mWorld;
    SoundManager& mSounds = LoadedSounds();
    ScopedGlobal<SoundManager*> mInstallSounds{gSoundManager, &mSounds};
    TextManager& mTexts = LoadedTexts();
    ScopedGlobal<TextManager*> mInstallTexts{gTextManager, &mTexts};
    UI mUI;
    ScopedGlobal<UIState*> mInstallUI{gUIState, &mUI};
    Player mPlayers[kPlayerCount];
    Player* mGamePlayers[kPlayerCount] = {};
};
} // namespace

// With "ptimemax" above 1 the clock runs down and wraps once a period: a
// health pickup's at 0.75 of the frame time, a magic pickup's and a star
// power's at the frame time; only magic and star power sparkle.
TEST_F(PickupTest, APickupPulsesAndSparklesOnlyWithAPeriodAboveOne)
{
    const struct
    {
        int32_t id;
        float period;
        float wrapEvery; // seconds; 0 for no pulse
        bool sparkles;
    } cases[] = {
        {132, 1.0f, 0.0f, false}, {133, 1.0f, 0.0f, false}, {136, 0.5f, 0.0f, false},
        {132, 2.0f, 2.0f / 0.75f, false}, {133, 2.0f, 2.0f, true}, {136, 2.0f, 2.0f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " period " << c.period);
        mParticles->Clear();
        ParticleEmitter* pickup = Place(c.id, 40.0f, 30.0f, 0.25f, c.period);
        const float size = pickup->mSize;
        float wraps[2] = {-1.0f, -1.0f};
        int32_t wrapCount = 0;
        int32_t sparkles = 0;
        float previous = pickup->mPulseTime;
        for (int32_t frame = 1; frame <= 400; ++frame)
        {
            Frame();
            sparkles = std::max(sparkles, LiveEmitters(171));
            if (pickup->mPulseTime > previous && wrapCount < 2)
            {
                wraps[wrapCount++] = static_cast<float>(frame) * kFrame;
            }
            previous = pickup->mPulseTime;
        }
        if (c.wrapEvery == 0.0f)
        {
            EXPECT_FLOAT_EQ(pickup->mPulseTime, 0.25f);
            EXPECT_FLOAT_EQ(pickup->mSize, size);
            EXPECT_EQ(wrapCount, 0);
        }
        else
        {
            ASSERT_EQ(wrapCount, 2);
            EXPECT_NEAR(wraps[1] - wraps[0], c.wrapEvery, 1.5f * kFrame);
        }
        EXPECT_EQ(sparkles > 0, c.sparkles);
    }
}

// The extra-time pickup flashes 172 and 173, a fifth of their size, once
// each time its clock passes 0.5.
TEST_F(PickupTest, TheExtraTimeFlashesAsItsClockPassesHalfASecond)
{
    ParticleEmitter* pickup = Place(134, 40.0f, 30.0f, 0.6f, 2.0f);
    int32_t flashes = 0;
    for (int32_t frame = 0; frame < 200; ++frame)
    {
        const bool before = pickup->mPulseTime > 0.5f;
        Frame();
        if (LiveEmitters(172) > 0)
        {
            ++flashes;
            EXPECT_TRUE(before && pickup->mPulseTime < 0.5f) << "frame " << frame;
            EXPECT_EQ(LiveEmitters(173), 1);
            for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
            {
                const ParticleEmitter& e = mParticles->mEmitters[i];
                if (e.mActive > 0 && (e.mId == 172 || e.mId == 173))
                {
                    const ParticleBehavior& b = mParticles->mBehaviors[e.mId];
                    EXPECT_LE(e.mSize, (b.mStartSize + std::fabs(b.mStartSizeRandom)) * 0.2f + 1e-4f);
                }
            }
            for (int32_t id : {172, 173})
            {
                for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
                {
                    if (mParticles->mEmitters[i].mId == id)
                    {
                        mParticles->mEmitters[i].mLife = -1.0f; // counted: let it go
                    }
                }
            }
        }
    }
    // 200 frames run the clock down by 2.5 s x 0.75: from 0.6 past 0.5 once,
    // then once more after the wrap at 2.0.
    EXPECT_EQ(flashes, 2);
}

// A claimed pickup held at a distance D from the character (which keeps
// running from it) is granted once the claim is older than D - size - 0.3;
// a character falling faster than 40 collects at any distance.
TEST_F(PickupTest, AClaimedPickupArrivesByItsAgeOrAFastFall)
{
    const struct
    {
        float distance;
        float fall;
        int32_t grantFrame; // -1: the first frame
    } cases[] = {
        {3.0f, 0.0f, 0}, {6.0f, 0.0f, 0}, {9.0f, 0.0f, 0}, {9.0f, -41.0f, -1}, {9.0f, -39.0f, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "distance " << c.distance << " fall " << c.fall);
        mParticles->Clear();
        // A long level: the pickup chases the character for seconds.
        gLevel->mLevX = 5000.0f;
        std::unique_ptr<GO_Character> hero = Hero(2, 40.0f, 30.0f);
        ParticleEmitter* pickup = Place(135, 41.0f, 30.0f);
        Touch(*hero);
        ASSERT_EQ(pickup->mTarget, hero.get());
        hero->mVelocity = VectorSet(0.0f, c.fall, 0.0f, 0.0f);
        const float latest =
            (c.distance - hero->mSize - 0.3f) / (1.0f + 0.05f * Vector3LengthScalar(hero->mVelocity));
        int32_t granted = -2;
        for (int32_t frame = 0; frame < 600 && granted == -2; ++frame)
        {
            // The character stays the distance ahead of where the pickup
            // moves this frame.
            hero->mCentre = pickup->mPosition + pickup->mVelocity + VectorSet(c.distance, 0.0f, 0.0f, 0.0f);
            Frame();
            if (pickup->mActive == 0)
            {
                granted = frame;
            }
        }
        ASSERT_NE(granted, -2);
        EXPECT_GT(hero->mSpeedTimer, 0.0f);
        if (c.grantFrame < 0)
        {
            EXPECT_EQ(granted, 0);
        }
        else
        {
            const float claimAge = static_cast<float>(granted + 1) * kFrame;
            EXPECT_GT(claimAge, latest - 0.5f * kFrame);
            EXPECT_LE(claimAge, latest + 1.5f * kFrame);
        }
    }
}

// A second touch of a claimed pickup restarts its claim and bursts no more.
TEST_F(PickupTest, TouchingAgainRestartsTheClaimWithoutASecondBurst)
{
    std::unique_ptr<GO_Character> hero = Hero(2, 40.0f, 30.0f);
    ParticleEmitter* pickup = Place(138, 40.5f, 31.5f);
    Touch(*hero);
    ASSERT_EQ(pickup->mTarget, hero.get());
    EXPECT_EQ(LiveEmitters(139), 1);
    EXPECT_EQ(LiveLights(), 1);
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        hero->mCentre = pickup->mPosition + pickup->mVelocity + VectorSet(0.0f, -3.0f, 0.0f, 0.0f);
        Frame();
    }
    ASSERT_GT(pickup->mClaimTime, 0.0f);
    ASSERT_GT(pickup->mActive, 0);
    // The pickup is in the object grid from its last frame.
    hero->mCentre = pickup->mPosition + VectorSet(0.0f, -2.5f, 0.0f, 0.0f);
    mWorld.mWater.Update();
    hero->TouchHazards(kFrame);
    EXPECT_EQ(pickup->mClaimTime, 0.0f);
    EXPECT_EQ(LiveLights(), 1) << "no second burst";
}

// Every kind's grant, taken the way a player takes it. Health, magic and
// extra time add their amounts with their flashes.
TEST_F(PickupTest, HealthMagicAndExtraTimeGrantTheirAmounts)
{
    ExpectEachGrant({
        {"health heals 30 with its flash, glow, light and sound", 132, 2, 0,
         [&](GO_Character& h) {
             mPlayers[0].mHeroHealth = 50.0f;
             h.mHealth = 50.0f;
         },
         [&](GO_Character& h, float score) {
             EXPECT_FLOAT_EQ(h.mHealth, 80.0f);
             EXPECT_EQ(h.mLastDamageKind, -1);
             EXPECT_FLOAT_EQ(h.mHealthFlash, 1.0f);
             EXPECT_FLOAT_EQ(h.mGlowAmount, 0.25f);
             EXPECT_EQ(LiveLights(), 2) << "the touch's and the grant's";
             EXPECT_EQ(mSounds.CountRecords(323), 1);
             EXPECT_EQ(score, 0.0f);
         }},
        {"magic goes past 100 and sends ten sparkles in", 133, 2, 0, [&](GO_Character& h) { h.mMagic = 100.0f; },
         [&](GO_Character& h, float score) {
             EXPECT_FLOAT_EQ(h.mMagic, 105.0f);
             EXPECT_FLOAT_EQ(h.mMagicFlash, 0.4f);
             EXPECT_EQ(LiveEmitters(171, 3), 10);
             for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
             {
                 const ParticleEmitter& e = mParticles->mEmitters[i];
                 if (e.mActive > 0 && e.mPickup == 3)
                 {
                     EXPECT_EQ(e.mTarget, &h);
                 }
             }
             EXPECT_EQ(score, 3.0f);
         }},
        {"extra time adds two seconds and the flash", 134, 2, 0,
         [&](GO_Character&) {
             gLevel->mTimeLeft = 30.0f;
             gLevel->mTimeGlow = 0.45f;
         },
         [&](GO_Character&, float score) {
             EXPECT_FLOAT_EQ(gLevel->mTimeLeft, 32.0f);
             EXPECT_FLOAT_EQ(gLevel->mTimeGlow, 0.5f);
             EXPECT_EQ(score, 5.0f);
         }},
    });
}

// Speed and invincibility run five seconds, with their text (unless every
// floating text is in use) and sound.
TEST_F(PickupTest, SpeedAndInvincibilityStartTheirTimersWithTextAndSound)
{
    ExpectEachGrant({
        {"speed", 135, 2, 0, nullptr,
         [&](GO_Character& h, float score) {
             EXPECT_FLOAT_EQ(h.mSpeedTimer, 5.0f);
             EXPECT_NE(TextOf(u"SPEED"), nullptr);
             EXPECT_EQ(mSounds.CountRecords(224), 1);
             EXPECT_EQ(score, 50.0f);
         }},
        {"speed with every floating text in use", 135, 2, 0,
         [&](GO_Character&) {
             for (int32_t i = 0; i < kFloatingTextCount; ++i)
             {
                 mTexts.AddFloatingText(u"busy", VectorSet(0, 0, 0, 0), VectorSet(0, 0, 0, 0), VectorSet(1, 1, 1, 1),
                                        1.0f);
             }
         },
         [&](GO_Character& h, float) {
             EXPECT_FLOAT_EQ(h.mSpeedTimer, 5.0f);
             EXPECT_EQ(TextOf(u"SPEED"), nullptr);
         }},
        {"invincibility", 138, 2, 0, nullptr,
         [&](GO_Character& h, float score) {
             EXPECT_FLOAT_EQ(h.mInvincibleTimer, 5.0f);
             EXPECT_NE(TextOf(u"INVINCIBLE"), nullptr);
             EXPECT_EQ(mSounds.CountRecords(325), 1);
             EXPECT_EQ(score, 50.0f);
         }},
    });
}

// Star power gives each of the five heroes its own power.
TEST_F(PickupTest, StarPowerGivesEachHeroItsOwnPower)
{
    ExpectEachGrant({
        {"star power flies a coconut", 136, 0, 0, nullptr,
         [&](GO_Character& h, float) { EXPECT_FLOAT_EQ(h.mFlightTimer, 5.0f); }},
        {"star power carries a kiwi's running transit 5 s further", 136, 1, 0,
         [&](GO_Character& h) { h.mTransitTimer = 2.0f; },
         [&](GO_Character& h, float) { EXPECT_FLOAT_EQ(h.mTransitTimer, 7.0f); }},
        {"star power burrows a cherry, with its cheer", 136, 2, 0, nullptr,
         [&](GO_Character& h, float) {
             EXPECT_FLOAT_EQ(h.mBurrowTimer, 5.0f);
             EXPECT_EQ(mSounds.CountRecords(862) + mSounds.CountRecords(863), 1);
         }},
        {"star power lights a carrot", 136, 3, 0, nullptr,
         [&](GO_Character& h, float) { EXPECT_FLOAT_EQ(h.mCarrotStarTimer, 5.0f); }},
        {"star power gives a banana only the score, text and sound", 136, 4, 0, nullptr,
         [&](GO_Character& h, float score) {
             for (float timer : {h.mFlightTimer, h.mTransitTimer, h.mBurrowTimer, h.mCarrotStarTimer})
             {
                 EXPECT_EQ(timer, 0.0f);
             }
             EXPECT_EQ(score, 50.0f);
             EXPECT_NE(TextOf(u"SPECIAL"), nullptr);
             EXPECT_EQ(mSounds.CountRecords(962), 1);
         }},
    });
}

// The level star and the tokens mark the level's and the slots' tables.
TEST_F(PickupTest, TheLevelStarAndTheTokensMarkTheirTables)
{
    ExpectEachGrant({
        {"the level star", 137, 2, 0, nullptr,
         [&](GO_Character&, float score) {
             EXPECT_EQ(gLevel->mCrystalCollected, 1);
             EXPECT_FLOAT_EQ(gLevel->mCrystalFlash, 1.0f);
             EXPECT_EQ(score, 0.0f);
         }},
        {"token 181 marks slot 0's second table for another player", 181, 2, 1,
         [&](GO_Character&) { mPlayers[0].mLevelGems[7] = 1; },
         [&](GO_Character&, float) {
             EXPECT_EQ(mPlayers[0].mLevelGems[3], 1);
             EXPECT_EQ(mPlayers[0].mLevelGemCount, 2);
             EXPECT_EQ(mPlayers[1].mLevelGems[3], 0);
             EXPECT_EQ(mPlayers[0].mLevelTokens[3], 0);
             EXPECT_EQ(gLevel->mHasSpecialPickup, 0);
         }},
        {"token 182 marks the first table", 182, 2, 0, nullptr,
         [&](GO_Character&, float) {
             EXPECT_EQ(mPlayers[0].mLevelTokens[3], 1);
             EXPECT_EQ(mPlayers[0].mLevelTokenCount, 1);
             EXPECT_EQ(gLevel->mHasSpecialPickup, 0);
         }},
        {"token 182 beyond the 20 levels marks nothing", 182, 2, 0, [&](GO_Character&) { mUI.mLevel = 20; },
         [&](GO_Character&, float) {
             EXPECT_EQ(mPlayers[0].mLevelTokenCount, 0);
             EXPECT_EQ(gLevel->mHasSpecialPickup, 0);
         }},
        {"tokens 183", 183, 2, 0, nullptr,
         [&](GO_Character&, float) { EXPECT_EQ(mPlayers[0].mCollectedFlags[2], 1); }},
        {"tokens 185", 185, 2, 1, nullptr,
         [&](GO_Character&, float) {
             EXPECT_EQ(mPlayers[0].mCollectedFlags[0], 1);
             EXPECT_EQ(mPlayers[0].mCollectedFlags[2], 0);
         }},
    });
}

// Two speed pickups taken one after the other leave ten seconds less the
// time between them.
TEST_F(PickupTest, TwoSpeedPickupsAddUp)
{
    std::unique_ptr<GO_Character> hero = Hero(2, 40.0f, 30.0f);
    for (int32_t taken = 0; taken < 2; ++taken)
    {
        ParticleEmitter* pickup = Place(135, 40.5f, 30.5f);
        Touch(*hero);
        for (int32_t frame = 0; frame < 120 && pickup->mActive != 0; ++frame)
        {
            hero->UpdatePowerTimers(kFrame);
            Frame();
        }
        ASSERT_EQ(pickup->mActive, 0);
        if (taken == 0)
        {
            for (int32_t frame = 0; frame < 90; ++frame)
            {
                hero->UpdatePowerTimers(kFrame);
            }
        }
    }
    EXPECT_NEAR(hero->mSpeedTimer, 10.0f - 1.5f, 0.2f);
    EXPECT_LT(hero->mSpeedTimer, 10.0f - 1.5f);
}

// A dropped pickup falls until an outline lies within 0.4 of it and ends
// there without a grant, however near a character stands.
TEST_F(PickupTest, AFallingPickupEndsAtTheGroundWithoutAGrant)
{
    mWorld.DrawPath(ShapeDrawingWorld::DenseRectangle(20.0f, 2.0f, 60.0f, 6.0f));
    ASSERT_NE(mWorld.mPage->CreateLineObject(mWorld.mPath, nullptr, kMeshStatic, 4.0f, -1, -1), nullptr);
    std::unique_ptr<GO_Character> hero = Hero(2, 20.0f, 30.0f);
    hero->mMagic = 10.0f;
    ParticleEmitter* pickup = Place(133, 40.0f, 16.0f);
    pickup->mFallSpeed = 8;
    int32_t frames = 0;
    while (pickup->mActive != 0 && frames < 300)
    {
        Frame();
        ++frames;
    }
    ASSERT_EQ(pickup->mActive, 0);
    EXPECT_NEAR(pickup->mPosition.y, 6.4f, 0.2f);
    EXPECT_NEAR(static_cast<float>(frames) * kFrame, (16.0f - 6.4f) / 8.0f, 0.05f);
    EXPECT_FLOAT_EQ(hero->mMagic, 10.0f);
    EXPECT_EQ(gLevelScore, 0.0f);
}

// In the level's first frames an idle pickup over an object moving on a
// path takes its offset and rides; it keeps the offset while the object
// moves and lets go when the object leaves from under it.
TEST_F(PickupTest, AnIdlePickupRidesAnObjectOnAPath)
{
    mWorld.DrawPath(ShapeDrawingWorld::DenseRectangle(36.0f, 10.0f, 44.0f, 11.0f));
    GO_Mesh* lift = mWorld.mPage->CreateLineObject(mWorld.mPath, nullptr, kMeshStatic, 4.0f, -1, -1);
    ASSERT_NE(lift, nullptr);
    lift->mOnPath = 1;
    ParticleEmitter* pickup = Place(132, 41.0f, 12.5f);
    gLevel->mRebindCountdown = 4; // as a load leaves it
    const Vector4 offset = pickup->mPosition - lift->mPosition;
    Frame();
    EXPECT_FLOAT_EQ(pickup->mPickupVector.w, 1.0f);
    EXPECT_NEAR(pickup->mPickupVector.x, offset.x, 1e-4f);
    EXPECT_NEAR(pickup->mPickupVector.y, offset.y, 1e-4f);
    gLevel->mRebindCountdown = 0;
    const struct
    {
        float dx;
        float dy;
    } moves[] = {{0.5f, 0.0f}, {0.5f, 0.3f}, {-0.2f, 0.4f}};
    for (const auto& m : moves)
    {
        lift->mPosition += VectorSet(m.dx, m.dy, 0.0f, 0.0f);
        Frame();
        EXPECT_NEAR(pickup->mPosition.x, lift->mPosition.x + offset.x, 1e-4f);
        EXPECT_NEAR(pickup->mPosition.y, lift->mPosition.y + offset.y, 1e-4f);
    }
    const Vector4 left = pickup->mPosition;
    lift->mPosition += VectorSet(30.0f, 0.0f, 0.0f, 0.0f);
    Frame();
    EXPECT_EQ(pickup->mPickupVector.w, 0.0f) << "the ride ended";
    Frame();
    EXPECT_NEAR(pickup->mPosition.x, left.x, 1e-4f);
    EXPECT_NEAR(pickup->mPosition.y, left.y, 1e-4f);
}
