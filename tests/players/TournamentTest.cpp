// The tournament: its options as the menu steps them, the round table, and
// the rules of a round (respawns, revived enemies, random pickups and the
// power-up's effects) on a level of drawn shapes with the switch set.

#include "PlayerFixture.h"

#include "core/math/Random.h"
#include "effects/WaterGrib.h"
#include "players/Tournament.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The match as the test found it comes back when the test ends.
struct SavedTournament
{
    SavedTournament() : saved(gTournament) {}
    ~SavedTournament() { gTournament = saved; }
    Tournament saved;
};

struct TournamentFixture : PlayerFixture
{
    TournamentFixture()
    {
        gTournament.Initialize();
        // A floor along the whole level and nothing above it.
        gLevel->mLevX = 40.0f;
        gLevel->mLevY = 30.0f;
        floor = world.StaticBlock(0.0f, 0.0f, 40.0f, 2.0f);
    }
    GO_Character* Enemy(int32_t slot, float health)
    {
        auto* c = new GO_Character(0, slot, false);
        c->mIsAI = 1;
        c->mHealth = health;
        c->PlaceAt(VectorSet(5.0f + slot, 10.0f, 0.0f, 0.0f), 0.0f);
        gCharacters[slot] = c;
        gCharacterCount = std::max(gCharacterCount, slot + 1);
        return c;
    }
    int32_t LiveEmitters(int32_t id) const
    {
        int32_t count = 0;
        for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            const ParticleEmitter& e = particles.mEmitters[i];
            count += e.mActive > 0 && e.mId == id ? 1 : 0;
        }
        return count;
    }
    int32_t AllLiveEmitters() const
    {
        int32_t count = 0;
        for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            count += particles.mEmitters[i].mActive > 0 ? 1 : 0;
        }
        return count;
    }
    SavedTournament savedTournament;
    ScopedGlobal<int32_t> mode{gTournamentMode, 1};
    // Every test draws the same numbers.
    ScopedGlobal<uint32_t> random{gRandomState, kRandomStartState};
    GO_Mesh* floor = nullptr;
};
} // namespace

TEST(TournamentOptions, TheMenuStepsEachOptionWithinItsLimitsAndTheArrowsFollow)
{
    SavedTournament saved;
    struct Case
    {
        const char* what;
        int32_t item;
        int32_t direction;
        int32_t players, games;
        float length;
        int32_t team;
        float slide;
    };
    // Each case starts from the start values: 2 players, 3 games, length 200, no team play.
    const Case cases[] = {
        {"more players", 570, 1, 3, 3, 200.0f, 0, -1.0f},
        {"fewer than two players", 570, 3, 2, 3, 200.0f, 0, 0.0f},
        {"more games", 572, 2, 2, 6, 200.0f, 0, -1.0f},
        {"fewer than three games", 572, 3, 2, 3, 200.0f, 0, 0.0f},
        {"shorter", 576, 3, 2, 3, 150.0f, 0, 1.0f},
        {"longer", 576, 1, 2, 3, 250.0f, 0, -1.0f},
        {"team play on by a decrease", 578, 3, 2, 3, 200.0f, 1, 1.0f},
        {"team play on by an increase", 578, 1, 2, 3, 200.0f, 1, -1.0f},
        {"play does nothing", 568, 1, 2, 3, 200.0f, 0, 0.0f},
        {"the game type does nothing", 574, 1, 2, 3, 200.0f, 0, 0.0f},
        {"an id of no item does nothing", 600, 3, 2, 3, 200.0f, 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gTournament.Initialize();
        gTournament.ChangeOption(c.item, c.direction);
        EXPECT_EQ(gTournament.mPlayerCount, c.players);
        EXPECT_EQ(gTournament.mGameCount, c.games);
        EXPECT_FLOAT_EQ(gTournament.mGameLength, c.length);
        EXPECT_EQ(gTournament.mTeamPlay, c.team);
        EXPECT_EQ(gTournament.mSlideDirection, c.slide);
    }

    // Walked to the top and past it: the last step changes nothing, the
    // arrows included.
    gTournament.Initialize();
    for (int i = 0; i < 4; ++i)
    {
        gTournament.ChangeOption(570, 1);
        gTournament.ChangeOption(572, 1);
    }
    gTournament.mSlideDirection = 0.0f;
    gTournament.ChangeOption(570, 1);
    gTournament.ChangeOption(572, 1);
    EXPECT_EQ(gTournament.mPlayerCount, 4);
    EXPECT_EQ(gTournament.mGameCount, 9);
    EXPECT_EQ(gTournament.mSlideDirection, 0.0f);
    for (int i = 0; i < 12; ++i)
    {
        gTournament.ChangeOption(576, 1);
    }
    EXPECT_FLOAT_EQ(gTournament.mGameLength, 500.0f);
    // A length with a fraction is cut to its whole part before the step.
    gTournament.mGameLength = 87.9f;
    gTournament.ChangeOption(576, 3);
    EXPECT_FLOAT_EQ(gTournament.mGameLength, 37.0f);
    gTournament.ChangeOption(576, 3);
    EXPECT_FLOAT_EQ(gTournament.mGameLength, 37.0f) << "at or below 50 the length is not lowered";
    // Team play toggles back.
    gTournament.ChangeOption(578, 1);
    gTournament.ChangeOption(578, 1);
    EXPECT_EQ(gTournament.mTeamPlay, 0);
}

TEST(TournamentRounds, RoundsRankByScoreAndANewTournamentStartsFromAnEmptyTable)
{
    SavedTournament saved;
    gTournament.Initialize();
    EXPECT_EQ(gTournament.mColours[2].z, 1.0f);
    gTournament.mPlayerCount = 3;
    gTournament.BeginRound();
    gRoundScores[0] = 10.0f;
    gRoundScores[1] = 10.9f;
    gRoundScores[2] = 5.0f;
    gTournament.RecordRound();
    EXPECT_EQ(gTournament.mRoundOver, 1);
    EXPECT_EQ(gTournament.mRankPoints[0][0], 2) << "10 is beaten by 10.9";
    EXPECT_EQ(gTournament.mRankPoints[1][0], 3);
    EXPECT_EQ(gTournament.mRankPoints[2][0], 1);
    EXPECT_EQ(gTournament.mScores[1][0], 10) << "scores keep their whole part";

    // A second round keeps the first; its scores start at 0.
    gTournament.BeginRound();
    EXPECT_EQ(gTournament.mRoundOver, 0);
    EXPECT_EQ(gRoundScores[1], 0.0f);
    EXPECT_EQ(gTournament.mRoundsPlayed, 1);
    gRoundScores[0] = 10.0f;
    gRoundScores[1] = 10.0f;
    gRoundScores[2] = 5.0f;
    gTournament.RecordRound();
    EXPECT_EQ(gTournament.mRankPoints[0][1], 3) << "ties share the higher points";
    EXPECT_EQ(gTournament.mRankPoints[1][1], 3);
    EXPECT_EQ(gTournament.mRankPoints[2][1], 1);
    EXPECT_EQ(gTournament.mRankTotals[0], 5);
    EXPECT_EQ(gTournament.mScoreTotals[2], 10);

    // With no round recorded a round start clears what a test left behind.
    gTournament.mRoundsPlayed = 0;
    gTournament.BeginRound();
    EXPECT_EQ(gTournament.mRankTotals[0], 0);
    EXPECT_EQ(gTournament.mRankPoints[1][1], 0);

    // Nine rounds fill the table; a tenth is refused and logged.
    LogCapture log;
    for (int i = 0; i < 10; ++i)
    {
        gTournament.RecordRound();
    }
    EXPECT_EQ(gTournament.mRoundsPlayed, 9);
    EXPECT_EQ(log.LinesWith("nine rounds").size(), 1u);
}

TEST_F(TournamentFixture, HeroesRespawnAboveTheGroundAndEnemiesComeBackWhileFewerThanTenLive)
{
    // A hero of slot 2 killed in a round: back at once, in its own slot.
    GO_Character* hero = Hero(1, 2, 2);
    players[2].mHeroHealth = 40.0f;
    hero->mHealth = 40.0f;
    ASSERT_TRUE(hero->ApplyDamage(60.0f, 0, nullptr));
    EXPECT_EQ(hero->mPlayerIndex, 2);
    EXPECT_EQ(hero->mHealth, 300.0f);
    EXPECT_EQ(players[2].mHeroHealth, 300.0f);
    EXPECT_EQ(hero->mMagic, 100.0f);
    // It stands where the ray started, over the floor, not on it.
    EXPECT_GT(hero->mPosition.y, 2.0f);
    EXPECT_GE(hero->mPosition.x, 1.0f);
    EXPECT_LE(hero->mPosition.x, 39.0f);
    EXPECT_EQ(hero->mPreviousPosition.y, hero->mPosition.y);
    // Its death scored for every other slot.
    EXPECT_EQ(gRoundScores[2], 0.0f);
    EXPECT_GT(gRoundScores[0], 0.0f);

    // An enemy killed by player 1 scores for player 1 alone.
    std::fill(std::begin(gRoundScores), std::end(gRoundScores), 0.0f);
    GO_Character* victim = Enemy(4, 10.0f);
    victim->mLastHitBy = 1;
    victim->ApplyDamage(20.0f, 0, nullptr);
    EXPECT_EQ(gRoundScores[1], 50.0f);
    EXPECT_EQ(gRoundScores[0] + gRoundScores[2] + gRoundScores[3], 0.0f);
    EXPECT_LE(victim->mHealth, 0.0f) << "an enemy stays down until the revival";

    // Nine living enemies: the first dead one from slot 4 up comes back.
    for (int32_t slot = 5; slot < 14; ++slot)
    {
        Enemy(slot, 100.0f);
    }
    GO_Character* alsoDead = Enemy(20, 0.0f);
    gTournament.RespawnEnemy();
    EXPECT_EQ(victim->mHealth, 300.0f);
    EXPECT_GE(victim->mType, 6);
    EXPECT_LE(victim->mType, 13);
    EXPECT_GT(victim->mPosition.y, 2.0f);
    EXPECT_LE(alsoDead->mHealth, 0.0f) << "one revival a frame";
    // Ten living: none.
    gTournament.RespawnEnemy();
    EXPECT_LE(alsoDead->mHealth, 0.0f);
}

TEST_F(TournamentFixture, WithNoGroundTheHeroStaysAndPickupsDropAboutOneFrameInTen)
{
    // A level with no ground at all; the hero is made in it (its discs are
    // the level's).
    world.NewLevel();
    gLevel->mLevX = 40.0f;
    gLevel->mLevY = 30.0f;
    GO_Character* hero = Hero(0, 0, 0);
    const Vector4 before = hero->mPosition;
    LogCapture log;
    gTournament.RespawnPlayer(hero, 50.0f);
    EXPECT_EQ(hero->mPosition.x, before.x);
    EXPECT_EQ(hero->mPosition.y, before.y);
    EXPECT_EQ(log.LinesWith("no ground").size(), 1u);

    // Over 600 frames about 60 pickups, each falling, nearly all of them magic.
    int32_t dropped = 0;
    int32_t magic = 0;
    for (int frame = 0; frame < 600; ++frame)
    {
        const int32_t before133 = LiveEmitters(133);
        const int32_t beforeAll = [&] {
            int32_t n = 0;
            for (int32_t id = 132; id <= 139; ++id)
            {
                n += LiveEmitters(id);
            }
            return n;
        }();
        gTournament.SpawnRandomPickup();
        int32_t after = 0;
        for (int32_t id = 132; id <= 139; ++id)
        {
            after += LiveEmitters(id);
        }
        dropped += after - beforeAll;
        magic += LiveEmitters(133) - before133;
    }
    EXPECT_GT(dropped, 30);
    EXPECT_LT(dropped, 100);
    EXPECT_GT(magic, dropped * 3 / 4);
    EXPECT_EQ(LiveEmitters(134), 0) << "extra time never drops";
    for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
    {
        const ParticleEmitter& e = particles.mEmitters[i];
        if (e.mActive > 0 && e.mId >= 132 && e.mId <= 139)
        {
            EXPECT_EQ(e.mFallSpeed, 2);
            EXPECT_EQ(e.mPickup, 1);
        }
    }
}

TEST_F(TournamentFixture, ThePowerUpShovesRainsGlowsOrSparksByTheHeroThatTookIt)
{
    GO_Character* coconut = Hero(0, 0, 0);
    GO_Character* other = Hero(2, 1, 1);
    Pads(Buttons(0, 1.0f, 0.5f));
    coconut->mTournamentPowerTimer = 5.0f;
    const Vector4 held = coconut->mPreviousPosition;
    Tournament::UpdatePowerUpEffects(coconut);
    EXPECT_FLOAT_EQ(players[0].mCamera->mUp.x, -0.1f);
    EXPECT_NEAR(other->mVelocity.x, 15.0f, 1e-4f);
    EXPECT_NEAR(other->mVelocity.y, 7.5f, 1e-4f);
    EXPECT_EQ(other->mOnGround, 0);
    EXPECT_NEAR(coconut->mPosition.x, held.x, 1e-4f);

    // A third player's coconut has no pad: its stick reads centred.
    GO_Character* third = Hero(0, 2, 2);
    third->mTournamentPowerTimer = 5.0f;
    Tournament::UpdatePowerUpEffects(third);
    EXPECT_FLOAT_EQ(players[0].mCamera->mUp.x, 0.0f);
    EXPECT_NEAR(other->mVelocity.x, 0.0f, 1e-4f);

    // The kiwi's rain: two drops a unit along the level's top.
    WaterGrib grib;
    ScopedGlobal<WaterGrib*> water(gWaterGrib, &grib);
    GO_Character* kiwi = Hero(1, 3, 3);
    kiwi->mTournamentPowerTimer = 5.0f;
    const int32_t requests = grib.mFluidRequests[0];
    Tournament::UpdatePowerUpEffects(kiwi);
    EXPECT_EQ(grib.mFluidRequests[0] - requests, 80);

    // The cherry's glow and the carrot's sparks come off the floor's outline.
    GO_Character* cherry = Hero(2, 4, -1);
    cherry->mTournamentPowerTimer = 5.0f;
    // Pool particles off the view are refused: what counts is that they were asked for.
    const int32_t sparkRequests = particles.mParticleRequests[23];
    const int32_t glowsBefore = LiveEmitters(105);
    for (int i = 0; i < 5; ++i)
    {
        Tournament::UpdatePowerUpEffects(cherry);
    }
    EXPECT_GT(particles.mParticleRequests[23], sparkRequests);
    EXPECT_GT(LiveEmitters(105), glowsBefore);
    EXPECT_GT(LiveEmitters(131), 0);

    GO_Character* carrot = Hero(3, 6, -1);
    carrot->mTournamentPowerTimer = 5.0f;
    cherry->mTournamentPowerTimer = 0.0f;
    int32_t requestsBefore = 0;
    for (int32_t requests : particles.mParticleRequests)
    {
        requestsBefore += requests;
    }
    const int32_t emittersBefore = AllLiveEmitters();
    Tournament::UpdatePowerUpEffects(carrot);
    int32_t requestsAfter = 0;
    for (int32_t requests : particles.mParticleRequests)
    {
        requestsAfter += requests;
    }
    EXPECT_GT(AllLiveEmitters() - emittersBefore + requestsAfter - requestsBefore, 0) << "sparks along the floor";

    // Other heroes, and a power-up whose time is out, do nothing.
    GO_Character* banana = Hero(4, 5, -1);
    banana->mTournamentPowerTimer = 5.0f;
    coconut->mTournamentPowerTimer = 0.0f;
    other->SetVelocity2D(3.0f, 0.0f);
    const int32_t afterCarrot = AllLiveEmitters();
    const int32_t requestsAfterCarrot = particles.mParticleRequests[23];
    Tournament::UpdatePowerUpEffects(banana);
    Tournament::UpdatePowerUpEffects(coconut);
    EXPECT_EQ(AllLiveEmitters(), afterCarrot);
    EXPECT_EQ(particles.mParticleRequests[23], requestsAfterCarrot);
    EXPECT_NEAR(other->mVelocity.x, 3.0f, 1e-4f);
}
