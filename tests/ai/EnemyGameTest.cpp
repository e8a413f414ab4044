// Whole game: levels written by the game's own level writer, a flat slab of
// earth with a hero and one enemy on it, launched through the front end and
// played only through the keyboard. The shooting enemies notice a hero
// standing on flat ground, attack it and hurt it without throwing it out of
// the level; the carrot's fire kills a steak with the magic it has; a killed
// enemy leaves the level, frees its slot and acts no more; a hot dog that
// lost its hero flies home and lands; a meatball rolling into a wall turns.

#include "ai/EnemyAIShared.h"
#include "characters/GO_Character.h"
#include "game/Game.h"
#include "world/Chains.h"
#include "core/input/InputSource.h"
#include "core/math/MathUtil.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "editor/EditorPage_Static.h"
#include "frontend/UI.h"
#include "meshes/LinePoint.h"
#include "players/Player.h"
#include "world/Level.h"

#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

namespace
{
constexpr float kGroundTop = 8.0f;
constexpr float kGroundLeft = 10.0f;
constexpr float kGroundRight = 110.0f;
constexpr float kHeroX = 30.0f;
constexpr int32_t kCoconut = 0;
constexpr int32_t kKiwi = 1;
constexpr int32_t kCarrot = 3;
constexpr int32_t kHotdog = 6;
constexpr int32_t kMeatball = 8;
constexpr int32_t kSteak = 10;
constexpr int32_t kWedge = 11;
constexpr int32_t kGorgonzola = 12;

// A block of earth drawn into the level.
void AddBlock(float left, float bottom, float right, float top)
{
    AddCornerShape({VectorSet(left, bottom, 0.0f, 0.0f), VectorSet(right, bottom, 0.0f, 0.0f),
              VectorSet(right, top, 0.0f, 0.0f), VectorSet(left, top, 0.0f, 0.0f)});
}

void AddGround()
{
    AddBlock(kGroundLeft, 2.0f, kGroundRight, kGroundTop);
}

// A full bar of magic under the hero's start: twenty pickups of 5 each.
constexpr int32_t kMagicPickup = 133;
constexpr int32_t kFullMagicPickups = 20;

void AddFullMagic()
{
    for (int32_t i = 0; i < kFullMagicPickups; ++i)
    {
        const float x = kHeroX - 1.0f + 0.1f * static_cast<float>(i);
        ASSERT_NE(AddEffect(kMagicPickup, VectorSet(x, kGroundTop + 1.0f, 0.0f, 0.0f)), nullptr);
    }
}

// What a flat level holds beside the slab: the hero, the enemy and perhaps
// a second enemy (of another type) on the slab, more shapes.
struct FlatSetup
{
    int32_t heroType = 0;
    float heroX = kHeroX;
    int32_t enemyType = -1;
    float enemyX = 0.0f;
    bool fullMagic = false;           // a full bar of magic under the hero
    std::function<void()> more = {};  // more shapes
    float heroY = kGroundTop + 1.0f;  // the hero's feet
    int32_t allyType = -1;            // the second enemy
    float allyX = 0.0f;
};

// The game with a level of the hero and its enemies on the flat slab,
// launched and past its camera intro; the keys are the game's keyboard.
struct FlatLevel
{
    FlatLevel(int32_t levelId, const FlatSetup& setup)
    {
        SetInputSource(&keys);
        BootToFrontEnd();
        std::vector<LevelStart> starts = {{setup.heroType, setup.heroX, setup.heroY},
                                          {-1, 0.0f, 0.0f},
                                          {-1, 0.0f, 0.0f},
                                          {-1, 0.0f, 0.0f},
                                          {setup.enemyType, setup.enemyX, kGroundTop + 1.0f}};
        if (setup.allyType >= 0)
        {
            starts.push_back({setup.allyType, setup.allyX, kGroundTop + 1.0f});
        }
        SaveUserLevel(levelId, 0, starts, [&setup] {
            AddGround();
            if (setup.fullMagic)
            {
                AddFullMagic();
            }
            if (setup.more)
            {
                setup.more();
            }
        });
        gUI->mPlayMode = 0;
        launched = StartSelectedLevel(levelId);
        RunGameFrames(1);
        hero = gPlayers[0] != nullptr ? gPlayers[0]->mCharacter : nullptr;
        for (int32_t i = 0; i < kMaxCharacters; ++i)
        {
            GO_Character* c = gCharacters[i];
            if (c != nullptr && c->mType == setup.enemyType)
            {
                enemy = c;
                enemySlot = i;
            }
            else if (c != nullptr && c->mType == setup.allyType)
            {
                ally = c;
            }
        }
    }
    // The game shuts down as a player's would: its sounds, loops and
    // characters do not carry into the next start in this run.
    ~FlatLevel()
    {
        SetInputSource(nullptr);
        GameShutdown();
    }

    bool InLevel(const GO_Character* c) const
    {
        return c->mCentre.x > 0.0f && c->mCentre.x < gLevel->mLevX && c->mCentre.y > 0.0f;
    }

    ScopedUserRoot user;
    TestInputSource keys;
    bool launched = false;
    GO_Character* hero = nullptr;
    GO_Character* enemy = nullptr;
    GO_Character* ally = nullptr;
    int32_t enemySlot = -1;
};

struct ShooterCase
{
    const char* name;
    int32_t type;
    int32_t levelId;
    float enemyX;
    bool burns;               // the attack is fire: the hero's burn loop sounds
    void (*more)() = nullptr; // shapes around the hero
    float heroY = kGroundTop + 1.0f;
};

// A wall at the hero's back; a slope it stands on (its top 4 above the
// ground at the hero's feet).
void WallBehindTheHero()
{
    AddBlock(kHeroX - 3.5f, kGroundTop, kHeroX - 1.5f, kGroundTop + 12.0f);
}
constexpr float kSlopeAtHero = kGroundTop + 4.0f;
void SlopeUnderTheHero()
{
    AddCornerShape({VectorSet(kHeroX - 8.0f, kGroundTop, 0.0f, 0.0f), VectorSet(kHeroX + 8.0f, kGroundTop, 0.0f, 0.0f),
              VectorSet(kHeroX - 8.0f, kGroundTop + 8.0f, 0.0f, 0.0f)});
}

class ShooterGame : public ::testing::TestWithParam<ShooterCase>
{
};
} // namespace

// The hero stands still on the ground, in front of the enemy and within its
// notice radius: the enemy notices it, attacks and hurts it, and the hero
// stays where it stood. The hot dog's flames burn, and push a hero neither
// through a wall at its back nor down a slope; the wedge, lobbed, comes down
// on a hero far away too.
TEST_P(ShooterGame, NoticesAStandingHeroAttacksAndHurtsItWithoutFlingingIt)
{
    const ShooterCase& c = GetParam();
    FlatLevel level(c.levelId,
                    {.heroType = kCoconut, .enemyType = c.type, .enemyX = c.enemyX, .more = c.more, .heroY = c.heroY});
    ASSERT_TRUE(level.launched);
    ASSERT_NE(level.hero, nullptr);
    ASSERT_NE(level.enemy, nullptr);
    GO_Character* hero = level.hero;
    GO_Character* enemy = level.enemy;
    const float startHealth = hero->mHealth;
    float noticedAt = -1.0f;
    float hurtAt = -1.0f;
    float farthest = 0.0f;
    bool burned = false;
    for (int32_t frame = 0; frame < 600 && hero->mHealth > 0.0f; ++frame)
    {
        RunGameFrames(1);
        if (noticedAt < 0.0f && enemy->mAlert > 0.0f)
        {
            noticedAt = gLevel->mClock;
        }
        if (hurtAt < 0.0f && hero->mHealth < startHealth)
        {
            hurtAt = gLevel->mClock;
        }
        farthest = std::max(farthest, std::fabs(hero->mCentre.x - kHeroX));
        burned = burned || hero->mSoundChannels[GO_Character::kBurnLoopChannel] >= 0;
        EXPECT_TRUE(level.InLevel(hero)) << "frame " << frame << " at " << hero->mCentre.x << ", " << hero->mCentre.y;
        if (hurtAt > 0.0f && gLevel->mClock > hurtAt + 2.0f)
        {
            break;
        }
    }
    EXPECT_GE(noticedAt, 3.0f) << "noticed, after the first 3 s";
    EXPECT_GT(hurtAt, noticedAt) << "and hurt";
    EXPECT_LT(hero->mHealth, startHealth);
    EXPECT_EQ(burned, c.burns);
    EXPECT_LT(farthest, 3.0f) << "the attack does not fling the hero across the level: " << farthest;
}

INSTANTIATE_TEST_SUITE_P(Enemies, ShooterGame,
                         ::testing::Values(ShooterCase{"HotDog", kHotdog, 21, kHeroX + 8.0f, true},
                                           ShooterCase{"HotDogAtAWall", kHotdog, 32, kHeroX + 8.0f, true,
                                                       WallBehindTheHero},
                                           ShooterCase{"HotDogOnASlope", kHotdog, 33, kHeroX + 8.0f, true,
                                                       SlopeUnderTheHero, kSlopeAtHero + 1.0f},
                                           ShooterCase{"CheeseWedge", kWedge, 22, kHeroX + 8.0f, false},
                                           ShooterCase{"FarCheeseWedge", kWedge, 23, kHeroX + 20.0f, false}),
                         [](const ::testing::TestParamInfo<ShooterCase>& info) { return info.param.name; });

namespace
{
struct KillCase
{
    const char* name;
    int32_t type;
    int32_t levelId;
};

class KillGame : public ::testing::TestWithParam<KillCase>
{
};
} // namespace

// The carrot holds its special with the enemy ahead of it: the blasts kill
// it before a full bar of magic runs out. The dead enemy is moved off the
// level, lies there without acting and falls out of the level, its slot
// freed.
TEST_P(KillGame, TheCarrotsFireKillsTheEnemyThatThenLeavesTheLevelAndFreesItsSlot)
{
    FlatLevel level(GetParam().levelId,
                    {.heroType = kCarrot, .enemyType = GetParam().type, .enemyX = kHeroX + 12.0f, .fullMagic = true});
    ASSERT_TRUE(level.launched);
    ASSERT_NE(level.hero, nullptr);
    ASSERT_NE(level.enemy, nullptr);
    GO_Character* hero = level.hero;
    GO_Character* enemy = level.enemy;
    const int32_t slot = level.enemySlot;
    ASSERT_LE(RunUntil(300, [&] { return hero->mMagic >= 100.0f; }), 300) << "it took the full bar of magic";
    const float startMagic = hero->mMagic;

    level.keys.SetKey(SDL_SCANCODE_C, true);
    RunUntil(1200, [&] { return enemy->mDead != 0 || hero->mHealth <= 0.0f || hero->mMagic <= 0.0f; });
    level.keys.SetKey(SDL_SCANCODE_C, false);
    ASSERT_NE(enemy->mDead, 0) << "the blasts killed it; its health " << enemy->mHealth;
    EXPECT_GT(hero->mMagic, 0.0f) << "with magic to spare";
    EXPECT_LT(hero->mMagic, startMagic);

    // Dead, it lies off the level without walking or flying, then goes.
    const int32_t gone = RunUntil(600, [&] {
        if (gCharacters[slot] != enemy)
        {
            return true;
        }
        EXPECT_NEAR(enemy->mCentre.x, -100.0f, 1.0f) << "a dead enemy does not move by itself";
        return false;
    });
    EXPECT_LE(gone, 600) << "the level took the dead enemy out";
    EXPECT_EQ(gCharacters[slot], nullptr) << "its slot is free";
}

INSTANTIATE_TEST_SUITE_P(Enemies, KillGame,
                         ::testing::Values(KillCase{"Steak", kSteak, 24}, KillCase{"HotDog", kHotdog, 25}),
                         [](const ::testing::TestParamInfo<KillCase>& info) { return info.param.name; });

namespace
{
// The hot dog's flight states, as the game numbers them.
constexpr int32_t kOnFoot = 0;
constexpr int32_t kFlyToGoal = 1;
constexpr int32_t kFlyHome = 4;
constexpr int32_t kRetrace = 5;
} // namespace

// Once the hot dog behind it has noticed it, the kiwi runs off to the right
// under a hanging wall too low for the hot dog, until the wall hides it. The
// hot dog sets off after it, goes back along its trail, sees home, flies
// there and lands within 2 of it, and stays: no going back and forth between
// flying home and retracing on the way.
TEST(HotDogFlight, LeftBehindTheHotDogRetracesItsTrailFliesHomeAndStaysThere)
{
    constexpr float kCurtainLeft = kHeroX + 20.0f;
    FlatLevel level(26, {.heroType = kKiwi,
                         .enemyType = kHotdog,
                         .enemyX = kHeroX - 6.0f,
                         .more = [] {
                             AddBlock(kCurtainLeft, kGroundTop + 3.0f, kCurtainLeft + 2.0f, kGroundTop + 60.0f);
                         }});
    ASSERT_TRUE(level.launched);
    ASSERT_NE(level.hero, nullptr);
    ASSERT_NE(level.enemy, nullptr);
    GO_Character* hero = level.hero;
    GO_Character* hotdog = level.enemy;
    ASSERT_LE(RunUntil(600, [&] { return hotdog->mAlert > 0.0f; }), 600) << "it noticed the kiwi";
    const Vector4 home = hotdog->mHomePosition;

    // The flight states it passes through from here on, each change once.
    std::vector<int32_t> states = {hotdog->mFlightState};
    int32_t homeToRetrace = 0;
    const auto note = [&] {
        const int32_t state = hotdog->mFlightState;
        if (state != states.back())
        {
            homeToRetrace += states.back() == kFlyHome && state == kRetrace ? 1 : 0;
            states.push_back(state);
        }
    };
    level.keys.SetKey(SDL_SCANCODE_RIGHT, true);
    const int32_t away = RunUntil(600, [&] {
        note();
        return hero->mCentre.x > kCurtainLeft + 40.0f && hotdog->mAlert <= 0.0f;
    });
    level.keys.SetKey(SDL_SCANCODE_RIGHT, false);
    ASSERT_LE(away, 600) << "the kiwi got away; it is at " << hero->mCentre.x << ", the hot dog at "
                         << hotdog->mCentre.x;
    ASSERT_GT(hero->mHealth, 0.0f);

    const int32_t landed = RunUntil(1200, [&] {
        note();
        EXPECT_EQ(hotdog->mAlert, 0.0f) << "it does not see the kiwi again";
        return hotdog->mFlightState == kOnFoot;
    });
    ASSERT_LE(landed, 1200) << "it got home; it is at " << hotdog->mCentre.x << ", " << hotdog->mCentre.y
                            << " in state " << hotdog->mFlightState;
    EXPECT_EQ(states, (std::vector<int32_t>{kOnFoot, kFlyToGoal, kRetrace, kFlyHome, kOnFoot}));
    EXPECT_EQ(homeToRetrace, 0) << "no flicker between flying home and retracing";
    EXPECT_LT(std::hypot(hotdog->mCentre.x - home.x, hotdog->mCentre.y - home.y), 2.0f) << "it landed within 2 of home";

    // Home, it stays on foot.
    RunUntil(120, [&] {
        EXPECT_EQ(hotdog->mFlightState, kOnFoot);
        return false;
    });
}

// The hero stands on a raised block, the meatball on the floor beside it sees
// it and rolls at it, into the block's side: it meets the wall ahead of it
// and turns round instead of rolling on against it.
TEST(WallBump, AMeatballRollingIntoAWallTurnsRound)
{
    constexpr float kStepRight = kHeroX + 4.0f;
    constexpr float kStepTop = kGroundTop + 2.0f;
    FlatLevel level(27, {.heroType = kCoconut,
                         .enemyType = kMeatball,
                         .enemyX = kStepRight + 14.0f,
                         .more = [] { AddBlock(kHeroX - 10.0f, kGroundTop, kStepRight, kStepTop); },
                         .heroY = kStepTop + 1.0f});
    ASSERT_TRUE(level.launched);
    ASSERT_NE(level.hero, nullptr);
    ASSERT_NE(level.enemy, nullptr);
    GO_Character* meatball = level.enemy;
    const float reach = meatball->mSize + 0.5f;
    const int32_t met = RunUntil(900, [&] { return meatball->mCentre.x < kStepRight + reach; });
    ASSERT_LE(met, 900) << "it came to the wall; it is at " << meatball->mCentre.x << " playing "
                        << meatball->mCurrentAnim;
    EXPECT_GT(meatball->mFacing, 0.0f) << "facing the wall";
    const int32_t turned = RunUntil(60, [&] { return meatball->mFacing < 0.0f; });
    EXPECT_LE(turned, 60) << "it turned away from the wall";
}

namespace
{
constexpr int32_t kFlame = 109;

// The hot dog's flames sprayed in this frame or the one before.
int32_t FreshFlames(const GO_Character* hotdog)
{
    int32_t fresh = 0;
    for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
    {
        const ParticleEmitter& e = gParticleManager->mEmitters[i];
        const bool flame = e.mActive > 0 && e.mId == kFlame && e.mOwner == hotdog;
        fresh += flame && e.mAge < 1.5f * Globals::gElapsedTime ? 1 : 0;
    }
    return fresh;
}

struct HoldFireCase
{
    const char* name;
    int32_t levelId;
    float heroX;
    float hotdogX;
    int32_t allyType; // an enemy standing between, or -1
    float allyX;
};

class HotDogHoldsFire : public ::testing::TestWithParam<HoldFireCase>
{
};
} // namespace

// A hot dog that notices the hero farther than its flames reach flies at it
// and sprays only once within 20; one with another enemy on its line of
// fire sprays nothing while the other is in the way. (The camera stops at
// the level's left side, so a hero near it sees farther to the right.)
TEST_P(HotDogHoldsFire, OnlyWithinTheFlamesReachAndWithNoOtherEnemyInTheWay)
{
    const HoldFireCase& c = GetParam();
    FlatLevel level(c.levelId, {.heroType = kCoconut,
                                .heroX = c.heroX,
                                .enemyType = kHotdog,
                                .enemyX = c.hotdogX,
                                .allyType = c.allyType,
                                .allyX = c.allyX});
    ASSERT_TRUE(level.launched);
    ASSERT_NE(level.hero, nullptr);
    ASSERT_NE(level.enemy, nullptr);
    GO_Character* hero = level.hero;
    GO_Character* hotdog = level.enemy;
    const auto reach = [&] {
        return Vector3LengthScalar(EnemyAI::AimPointOn(*hotdog, *hero) -
                                   (hotdog->mCentre + VectorSet(0.0f, 1.0f, 0.0f, 0.0f)));
    };
    float noticedFrom = -1.0f;
    int32_t blockedFrames = 0;
    bool sprayed = false;
    bool blockedBefore = false;
    for (int32_t frame = 0; frame < 900 && hero->mHealth > 0.0f && !(sprayed && frame > 600); ++frame)
    {
        RunGameFrames(1);
        if (noticedFrom < 0.0f && hotdog->mAlert > 0.0f)
        {
            noticedFrom = reach();
        }
        const bool fresh = FreshFlames(hotdog) > 0;
        // Another enemy in the way of a hot dog that would spray the hero.
        const bool blocked = hotdog->mAllyInLine != 0 && hotdog->mAlert > 0.0f && hotdog->mOnScreen != 0 &&
                             reach() < 20.0f;
        if (fresh)
        {
            sprayed = true;
            EXPECT_LT(reach(), 20.0f + 0.5f) << "frame " << frame << ": sprayed beyond the flames' reach";
            EXPECT_FALSE(blocked && blockedBefore) << "frame " << frame << ": sprayed through another enemy";
        }
        blockedFrames += blocked ? 1 : 0;
        blockedBefore = blocked;
    }
    ASSERT_GT(noticedFrom, 0.0f) << "it noticed the hero";
    if (c.allyType < 0)
    {
        EXPECT_GT(noticedFrom, 20.0f + 1.0f) << "noticed from beyond the flames' reach";
        EXPECT_TRUE(sprayed) << "and sprayed the hero once in reach";
    }
    else
    {
        EXPECT_GT(blockedFrames, 0) << "the other enemy stood in its line of fire";
    }
}

INSTANTIATE_TEST_SUITE_P(Enemies, HotDogHoldsFire,
                         ::testing::Values(HoldFireCase{"BeyondTheReach", 28, 12.0f, 12.0f + 22.0f, -1, 0.0f},
                                           HoldFireCase{"ThroughAnotherEnemy", 29, kHeroX, kHeroX - 12.0f, kSteak,
                                                        kHeroX - 8.0f}),
                         [](const ::testing::TestParamInfo<HoldFireCase>& info) { return info.param.name; });

namespace
{
constexpr int32_t kGasBomb = 104;

class GorgonzolaThrow : public ::testing::TestWithParam<ShooterCase>
{
};
} // namespace

// The gorgonzola lobs its gas bomb as the wedge is lobbed, higher with
// distance: the bomb first touches down (or hits) at the hero, near or far,
// not short of it.
TEST_P(GorgonzolaThrow, TheBombComesDownAtTheHero)
{
    const ShooterCase& c = GetParam();
    FlatLevel level(c.levelId, {.heroType = kCoconut, .enemyType = kGorgonzola, .enemyX = c.enemyX});
    ASSERT_TRUE(level.launched);
    ASSERT_NE(level.hero, nullptr);
    ASSERT_NE(level.enemy, nullptr);
    GO_Character* hero = level.hero;
    GO_Character* gorgonzola = level.enemy;
    // Where each bomb in flight first came down: its fuse starts there, or
    // it bursts on the hero and is gone (last seen there).
    struct InFlight
    {
        const ParticleEmitter* bomb;
        float x;
    };
    std::vector<InFlight> flying;
    std::vector<float> downAt;
    RunUntil(900, [&] {
        for (size_t k = flying.size(); k-- > 0;)
        {
            const ParticleEmitter& e = *flying[k].bomb;
            const bool same = e.mActive > 0 && e.mId == kGasBomb && e.mOwner == gorgonzola;
            if (!same || e.mFuse != 0.0f)
            {
                downAt.push_back((same ? e.mPosition.x : flying[k].x) - hero->mCentre.x);
                flying.erase(flying.begin() + static_cast<std::ptrdiff_t>(k));
                continue;
            }
            flying[k].x = e.mPosition.x;
        }
        for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            const ParticleEmitter& e = gParticleManager->mEmitters[i];
            const bool known =
                std::any_of(flying.begin(), flying.end(), [&](const InFlight& f) { return f.bomb == &e; });
            if (e.mActive > 0 && e.mId == kGasBomb && e.mOwner == gorgonzola && e.mFuse == 0.0f && !known)
            {
                flying.push_back({&e, e.mPosition.x});
            }
        }
        return downAt.size() >= 2 || hero->mHealth <= 0.0f;
    });
    ASSERT_FALSE(downAt.empty()) << "it threw";
    for (const float x : downAt)
    {
        EXPECT_LT(std::fabs(x), 3.0f) << "the bomb came down " << x << " from the hero";
    }
}

INSTANTIATE_TEST_SUITE_P(Enemies, GorgonzolaThrow,
                         ::testing::Values(ShooterCase{"Near", kGorgonzola, 30, kHeroX + 8.0f, false},
                                           ShooterCase{"Far", kGorgonzola, 31, kHeroX + 16.0f, false}),
                         [](const ::testing::TestParamInfo<ShooterCase>& info) { return info.param.name; });
