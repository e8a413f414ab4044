// The generated liquid levels in the running game: the basin of water and the
// pool of lava load from their containers, the water settles in its basin,
// moving water throws particles, water poured by a brush spreads past the
// margin the brush marked, the water shows on screen until it is erased, a
// saved level loads again with the same liquid, warm frames with liquid
// allocate nothing, and liquids of two kinds poured together meet and lie
// by their weight.

#include "StoryLevelLayout.h"

#include "audio/SoundManager.h"
#include "characters/GO_Character.h"
#include "meshes/GO_Mesh.h"
#include "frontend/UI.h"
#include "core/tables/MaterialTypes.h"
#include "game/Game.h"
#include "game/StateGame.h"
#include "game/StateManager.h"
#include "core/input/InputSource.h"
#include "effects/ParticleManager.h"
#include "effects/WaterProcess.h"
#include "effects/WaterGrib.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "world/Level.h"

#include "LiquidCells.h"
#include "support/AllocationCount.h"
#include "support/CardTexels.h"
#include "support/DamagedAssets.h"
#include "support/FreshProcess.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace
{
using namespace StoryLevelLayout;

constexpr int kBasinLeftCell = static_cast<int>(kBasinLeft * 2.0f);
constexpr int kBasinRightCell = static_cast<int>(kBasinRight * 2.0f) - 1;
constexpr int kGroundTopCell = static_cast<int>(kGroundTop * 2.0f);
constexpr int kStagedCells = (kBasinRightCell + 1 - kBasinLeftCell) *
                             static_cast<int>((kLiquidTop - kLiquidBottom) * 2.0f);

struct Liquid
{
    double total = 0.0;
    double byKind[4] = {};
    double meanRow = 0.0;
    int wet = 0;
    int left = 1 << 20;
    int right = -1;
    int lowest = 1 << 20;
    int rightOf = -1; // the rightmost wet cell from column `from` on
};

// The liquid of the grid as the card holds it.
Liquid Measure(int from = kWaterGribWidth)
{
    const Cells s3(gWaterGrib->mAmountTex);
    const Cells s4(gWaterGrib->mKindTex);
    Liquid m;
    double rows = 0.0;
    for (int y = 0; y < kWaterGribHeight; ++y)
    {
        for (int x = 0; x < kWaterGribWidth; ++x)
        {
            const float amount = s3.At(x, y).z;
            if (!(amount > 0.0f))
            {
                continue;
            }
            const int kind = static_cast<int>(std::floor(s4.At(x, y).z * 0.01f)) - 1;
            m.total += amount;
            m.byKind[std::clamp(kind, 0, 3)] += amount;
            rows += amount * y;
            ++m.wet;
            m.left = std::min(m.left, x);
            m.right = std::max(m.right, x);
            m.lowest = std::min(m.lowest, y);
            m.rightOf = x >= from ? std::max(m.rightOf, x) : m.rightOf;
        }
    }
    m.meanRow = m.total > 0.0 ? rows / m.total : 0.0;
    return m;
}

// Pool particles born after the particle clock read `since`, inside the box.
int ParticlesBornIn(float since, float x0, float y0, float x1, float y1)
{
    int count = 0;
    for (int p = 0; p < ParticleManager::kPoolCount; ++p)
    {
        for (int i = 0; i < ParticleManager::kPoolSize; ++i)
        {
            const PoolParticle& q = gParticleManager->mPools[p][i];
            count += q.mBirth > since && q.mX >= x0 && q.mX <= x1 && q.mY >= y0 && q.mY <= y1 ? 1 : 0;
        }
    }
    return count;
}
struct LevelCase
{
    int32_t world;
    int32_t index;
    int flag; // the level's liquid flag
    int kind; // the liquid it holds
};

void PlayTheWaterLevel();
void RoundTripEachLevel(const LevelCase (&cases)[2]);
void LeaveTheBasinAlone(int32_t world, int32_t index, const float* motion);
void BrushSquaresOfTheWaterLevel();
void WalkAwayFromTheBasinAndBack();
void WatchTheSwimLevelsPools();
void MeltIceOnMoltenRock();
void PourKindsIntoThePools();
} // namespace

TEST(LiquidLevelGame, TheWaterSettlesInItsBasinSplashesWhenStirredAndSpreadsPastItsFirstMargin)
{
    // A game of its own: the players it leaves behind must not steer the
    // program's later tests.
    RunInFreshProcess([] { PlayTheWaterLevel(); });
}

TEST(LiquidLevelGame, AnEmptyPropertiesFileIsNamedOnceAndTheWaterStillFallsIntoItsBasin)
{
    // Read at the level's load, the file refused: every liquid keeps its
    // built-in properties, so the staged water still has weight and comes
    // down into its basin rather than hanging where it was staged.
    RunInFreshProcess([] {
        ScopedUserRoot user;
        FileSystem::Instance()->InitAssetsPath();
        DamagedAssets assets({"Levels"});
        assets.Write(kFluidDataFile, "");
        FileSystem::Instance()->PinAssetsPath(assets.Root());
        BootToFrontEnd();
        LaunchStoryLevel(kWaterLevelWorld, kWaterLevelIndex, 0);
        ASSERT_NE(gLevel, nullptr) << "the level plays";
        EXPECT_EQ(ErrorLinesWith(user.UserRoot(), "Failed to load fluiddata: Levels/fluiddata.xml; every liquid "
                                                  "keeps its built-in properties")
                      .size(),
                  1u);
        for (int k = 0; k < kFluidKindCount; ++k)
        {
            EXPECT_EQ(gWaterGrib->mFluid[k].mGravity, DefaultFluidProperties(k).mGravity) << k;
            EXPECT_EQ(gWaterGrib->mFluid[k].mDensity, DefaultFluidProperties(k).mDensity) << k;
        }
        const Liquid landed = Measure();
        EXPECT_NEAR(landed.total, kStagedCells * kLiquidAmount, kStagedCells * 0.01);
        EXPECT_LE(landed.lowest, kGroundTopCell + 1) << "on the ground";
        EXPECT_LT(landed.meanRow, (kLiquidBottom + kLiquidTop) - 1.0) << "below where it was staged";
        GameShutdown();
        FileSystem::Instance()->PinAssetsPath("");
    });
}

namespace
{
void PlayTheWaterLevel()
{
    ScopedUserRoot user;
    BootToFrontEnd();
    LaunchStoryLevel(kWaterLevelWorld, kWaterLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    EXPECT_EQ(gLevel->mHasLiquid, 1);

    // Staged a unit above the ground, the water has come down into its basin.
    const Liquid landed = Measure();
    EXPECT_NEAR(landed.total, kStagedCells * kLiquidAmount, kStagedCells * 0.01);
    EXPECT_NEAR(landed.byKind[0], landed.total, 1e-6) << "all water";
    // The ground's top row is half solid: the water rests on it or just above.
    EXPECT_LE(landed.lowest, kGroundTopCell + 1) << "on the ground";
    EXPECT_GE(landed.left, kBasinLeftCell);
    EXPECT_LE(landed.right, kBasinRightCell);
    RunGameFrames(120);
    const Liquid settled = Measure();
    EXPECT_NEAR(settled.total, landed.total, landed.total * 0.01) << "no water is lost or made";
    EXPECT_NEAR(settled.meanRow, landed.meanRow, 1.0) << "at rest";
    EXPECT_LT(settled.meanRow, (kLiquidBottom + kLiquidTop) - 1.0) << "below where it was staged";
    EXPECT_GE(settled.left, kBasinLeftCell);
    EXPECT_LE(settled.right, kBasinRightCell);

    // Water poured from above falls into the basin and throws drops.
    const float since = gParticleManager->mParticleTime;
    const float middle = (kBasinLeft + kBasinRight) * 0.5f;
    gWaterGrib->AddFluid(0, VectorSet(0.0f, -0.5f, 0.0f, 0.0f), VectorSet(middle, kBasinWallTop, 0.0f, 0.0f), 2,
                         kLiquidAmount);
    float motion = 0.0f;
    for (int frame = 0; frame < 40; ++frame)
    {
        RunGameFrames(1);
        motion = std::max(motion, gWaterMotion);
    }
    EXPECT_GT(motion, 0.0f) << "the scans saw the water move";
    EXPECT_GT(ParticlesBornIn(since, kBasinLeft - 6.0f, kGroundTop - 2.0f, kBasinRight + 6.0f, kBasinWallTop + 6.0f), 0)
        << "drops rose from the moving water";

    // Water poured on the open ground: the brush marks 8 cells round its
    // square; it flows further only as the marking scans grow the rectangle.
    const float pourX = kLiquidHeroX + 14.0f;
    const int pourCell = static_cast<int>(pourX * 2.0f);
    constexpr int kRadius = 4;
    gWaterGrib->AddFluid(0, Vector4{}, VectorSet(pourX, kGroundTop + 3.0f, 0.0f, 0.0f), kRadius, kLiquidAmount);
    const int firstMargin = pourCell + kRadius + 8;
    EXPECT_LE(gWaterGrib->mDirty.mMaxX, firstMargin) << "the brush's own marking";
    RunGameFrames(240);
    const Liquid spread = Measure(pourCell);
    EXPECT_GT(spread.rightOf, firstMargin) << "the water ran past the cells the brush marked";
    EXPECT_GT(gWaterGrib->mDirty.mMaxX, firstMargin);

    // The basin's water shows on screen: erased, the picture there loses its blue.
    const Camera& camera = *gPlayers[0]->mCamera;
    const std::vector<uint32_t> wet = RunFrameAndReadWindow();
    gWaterGrib->EraseFluid(VectorSet(middle, kGroundTop + 2.0f, 0.0f, 0.0f), 20);
    const std::vector<uint32_t> dry = RunFrameAndReadWindow();
    const Liquid erased = Measure();
    EXPECT_GT(erased.left, kBasinRightCell) << "no water is left in the basin";
    int points = 0;
    int bluer = 0;
    for (float x = kBasinLeft + 1.0f; x < kBasinRight - 1.0f; x += 1.0f)
    {
        for (float y = kGroundTop + 0.75f; y < kGroundTop + 2.5f; y += 0.5f)
        {
            const WindowPixel p = PixelAt(wet, camera, x, y);
            const WindowPixel q = PixelAt(dry, camera, x, y);
            if (!p.inside || !q.inside)
            {
                continue;
            }
            ++points;
            const int blue = static_cast<int>((p.value >> 16) & 0xFF) - static_cast<int>((q.value >> 16) & 0xFF);
            const int red = static_cast<int>(p.value & 0xFF) - static_cast<int>(q.value & 0xFF);
            bluer += blue - red > 30 ? 1 : 0;
        }
    }
    EXPECT_GT(points, 40) << "the basin is in the window";
    EXPECT_GT(bluer, points / 2) << bluer << " of " << points << " points were bluer with the water";
    GameShutdown();
}
} // namespace

TEST(LiquidLevelGame, EachLiquidLevelLoadsItsKindAndSavesAndLoadsAgainTheSame)
{
    const LevelCase cases[] = {{kWaterLevelWorld, kWaterLevelIndex, 1, 0}, {kLavaLevelWorld, kLavaLevelIndex, 2, 2}};
    RunInFreshProcess([&cases] { RoundTripEachLevel(cases); });
}

namespace
{
void RoundTripEachLevel(const LevelCase (&cases)[2])
{
    ScopedUserRoot user;
    BootToFrontEnd();
    for (const LevelCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "world " << c.world << " level " << c.index);
        LaunchStoryLevel(c.world, c.index, 0);
        ASSERT_NE(gLevel, nullptr);
        EXPECT_EQ(gLevel->mHasLiquid, c.flag);
        RunGameFrames(120);
        const Liquid before = Measure();
        EXPECT_NEAR(before.byKind[c.kind], kStagedCells * kLiquidAmount, kStagedCells * 0.01);

        // Saved into the editor's copy slot, then loaded again as Paste Level does.
        gLevel->mSaveAsCopy = 1;
        gLevel->Save();
        gLevel->mSaveAsCopy = 0;
        gLevel->mPasteRequest = 1;
        RunGameFrames(1);
        ASSERT_NE(gLevel, nullptr);
        EXPECT_EQ(gLevel->mHasLiquid, c.flag);
        const Liquid after = Measure();
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_NEAR(after.byKind[k], before.byKind[k], before.total * 0.005) << "kind " << k;
        }
        EXPECT_NEAR(after.meanRow, before.meanRow, 0.5);
        EXPECT_NEAR(after.wet, before.wet, before.wet / 50 + 2);
        gStateGame->mEditorTestLevel = 0;
    }

    // Warm frames of a level with liquid, its scans included, allocate nothing.
    RunGameFrames(60);
    RunGameFramesPastTheLevelTitle();
    AllocationWatch watch(true);
    RunGameFrames(30);
    EXPECT_EQ(watch.Count(), 0) << watch.Sources();
    GameShutdown();
}
} // namespace

TEST(LiquidLevelGame, StillWaterInTheBasinComesToRestWithoutSplashesAndDropsAreBornAtItsSurface)
{
    RunInFreshProcess([] { LeaveTheBasinAlone(kWaterLevelWorld, kWaterLevelIndex, &gWaterMotion); });
}

TEST(LiquidLevelGame, StillLavaInTheBasinComesToRest)
{
    RunInFreshProcess([] { LeaveTheBasinAlone(kLavaLevelWorld, kLavaLevelIndex, &gLavaMotion); });
}

namespace
{
constexpr int kFramesPerSecond = 1000 / 16;
constexpr int kWaterSplash = 33; // the scans' splash drops
constexpr int kWaterDrop = 31;   // and their drops of very lively water
constexpr int kSplashSounds[] = {106, 107};

// The grid's amounts and its fastest cell as the card holds them.
struct Stillness
{
    std::vector<float> amounts;
    double total = 0.0;
    float fastest = 0.0f;
};

Stillness ReadStillness()
{
    const Cells s3(gWaterGrib->mAmountTex);
    const Cells s4(gWaterGrib->mKindTex);
    Stillness m;
    m.amounts.reserve(static_cast<size_t>(kWaterGribWidth) * kWaterGribHeight);
    for (int y = 0; y < kWaterGribHeight; ++y)
    {
        for (int x = 0; x < kWaterGribWidth; ++x)
        {
            const float amount = s3.At(x, y).z;
            m.amounts.push_back(amount);
            if (amount > 0.0f)
            {
                m.total += amount;
                const Vector4 state = s4.At(x, y);
                m.fastest = std::max(m.fastest, std::sqrt(state.x * state.x + state.y * state.y));
            }
        }
    }
    return m;
}

int SplashSoundRequests()
{
    int count = 0;
    for (const int id : kSplashSounds)
    {
        count += gSoundManager->CountPlayRequests(id);
    }
    return count;
}

int DropRequests()
{
    return gParticleManager->mParticleRequests[kWaterSplash] + gParticleManager->mParticleRequests[kWaterDrop];
}

// Splash drops born since the clock read `since` over the basin and its walls
// (whatever their height) and the lowest of them.
struct Births
{
    int count = 0;
    float lowest = 1.0e9f;
};

Births SplashesBornOverTheBasin(float since)
{
    Births b;
    for (int p = 0; p < ParticleManager::kPoolCount; ++p)
    {
        for (int i = 0; i < ParticleManager::kPoolSize; ++i)
        {
            const PoolParticle& q = gParticleManager->mPools[p][i];
            if (q.mBirth > since && q.mX >= kBasinLeft - 2.0f && q.mX <= kBasinRight + 2.0f)
            {
                ++b.count;
                b.lowest = std::min(b.lowest, q.mY);
            }
        }
    }
    return b;
}

// The basin of the level left alone: its liquid, staged a unit over the
// ground, falls in, settles and comes to rest, and the scans' motion figure
// of its kind (`motion`) falls to zero with it. The water level also checks
// its splashes and their sounds.
void LeaveTheBasinAlone(int32_t world, int32_t index, const float* motion)
{
    ScopedUserRoot user;
    BootToFrontEnd();
    const bool water = motion == &gWaterMotion;
    const float since = gParticleManager->mParticleTime;
    const int splashesBefore = gParticleManager->mParticleRequests[kWaterSplash];
    // The water falls into the basin in the level's first frames: the drops
    // it throws start at its surface.
    LaunchStoryLevel(world, index, 0);
    ASSERT_NE(gLevel, nullptr);
    if (water)
    {
        const Births fall = SplashesBornOverTheBasin(since);
        EXPECT_GT(gParticleManager->mParticleRequests[kWaterSplash], splashesBefore) << "the falling water splashed";
        EXPECT_GT(fall.count, 0);
        EXPECT_GE(fall.lowest, kGroundTop - 0.25f) << "no drop is born under the ground";
    }

    // The first second in which no cell's amount changes from frame to frame.
    Stillness last = ReadStillness();
    int calmSecond = -1;
    for (int second = 0; second < 30 && calmSecond < 0; ++second)
    {
        bool changed = false;
        for (int frame = 0; frame < kFramesPerSecond; ++frame)
        {
            RunGameFrames(1);
            Stillness now = ReadStillness();
            changed = changed || now.amounts != last.amounts;
            last = std::move(now);
        }
        calmSecond = changed ? -1 : second;
    }
    ASSERT_GE(calmSecond, 0) << "the basin's amounts never stopped changing";
    EXPECT_NEAR(last.total, kStagedCells * kLiquidAmount, kStagedCells * kLiquidAmount * 0.005);

    // Within five seconds of its start (one of them gone) every cell is at
    // rest and the scans say so.
    constexpr int kRestBudget = 4 * kFramesPerSecond;
    const int restFrame = RunUntil(kRestBudget, [&last, motion] {
        last = ReadStillness();
        return last.fastest == 0.0f && *motion == 0.0f;
    });
    EXPECT_LE(restFrame, kRestBudget) << "fastest cell " << last.fastest << ", motion " << *motion;
    if (!water)
    {
        EXPECT_NEAR(last.total, kStagedCells * kLiquidAmount, kStagedCells * kLiquidAmount * 0.005);
        GameShutdown();
        return;
    }

    // At rest it stays so: no splash drop is asked for and no splash is heard,
    // while the scans still see the water (its calm loop plays on).
    const int drops = DropRequests();
    const int sounds = SplashSoundRequests();
    float fastest = 0.0f;
    float motion = 0.0f;
    for (int frame = 0; frame < 3 * kFramesPerSecond; ++frame)
    {
        RunGameFrames(1);
        last = ReadStillness();
        fastest = std::max(fastest, last.fastest);
        motion = std::max(motion, gWaterMotion);
    }
    EXPECT_EQ(fastest, 0.0f);
    EXPECT_EQ(motion, 0.0f);
    EXPECT_EQ(DropRequests() - drops, 0) << "splash drops from still water";
    EXPECT_EQ(SplashSoundRequests() - sounds, 0) << "splash sounds from still water";
    EXPECT_GT(gLiquidCellCount, 50.0f) << "the scans see the basin";
    EXPECT_NEAR(last.total, kStagedCells * kLiquidAmount, kStagedCells * kLiquidAmount * 0.005);
    GameShutdown();
}
} // namespace

TEST(LiquidLevelGame, ABrushWritesLiquidOnlyIntoTheOpenCellsOfItsSquare)
{
    RunInFreshProcess([] { BrushSquaresOfTheWaterLevel(); });
}

namespace
{
struct BrushCase
{
    const char* name;
    float y;    // the square's centre, over the ground right of the hero
    int solid;  // -1: every cell solid, 0: some of each, 1: every cell open
};

void BrushSquaresOfTheWaterLevel()
{
    ScopedUserRoot user;
    BootToFrontEnd();
    LaunchStoryLevel(kWaterLevelWorld, kWaterLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    constexpr float kX = kLiquidHeroX + 4.0f;
    constexpr int kRadius = 2;
    constexpr float kAmount = 0.5f;
    const BrushCase cases[] = {
        {"deep in the ground", (kGroundBottom + kGroundTop) * 0.5f, -1},
        {"across the ground's top", kGroundTop, 0},
        {"in the open air", kGroundTop + 4.0f, 1},
    };
    const int cx = static_cast<int>(kX * 2.0f);
    for (const BrushCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int cy = static_cast<int>(c.y * 2.0f);
        const Cells before(gWaterGrib->mAmountTex);
        const bool added = gWaterGrib->AddFluid(0, Vector4{}, VectorSet(kX, c.y, 0.0f, 0.0f), kRadius, kAmount);
        const Cells after(gWaterGrib->mAmountTex);
        // The level's shapes as the grid's passes see them: the pair of
        // obstacle images the last frames drew.
        const Cells hardA(gWaterGrib->mObstacleTex[0]);
        const Cells hardB(gWaterGrib->mObstacleTex[1]);
        int open = 0;
        int solid = 0;
        int filled = 0;
        for (int y = cy - kRadius; y <= cy + kRadius; ++y)
        {
            for (int x = cx - kRadius; x <= cx + kRadius; ++x)
            {
                const bool hard = hardA.At(x, y).w > 0.5f || hardB.At(x, y).w > 0.5f;
                const float gained = after.At(x, y).z - before.At(x, y).z;
                (hard ? solid : open) += 1;
                filled += gained == kAmount ? 1 : 0;
                EXPECT_EQ(gained, hard ? 0.0f : kAmount) << "cell " << x << ", " << y << (hard ? " solid" : " open");
            }
        }
        EXPECT_EQ(open > 0 && solid > 0 ? 0 : (open > 0 ? 1 : -1), c.solid) << open << " open, " << solid << " solid";
        EXPECT_EQ(filled, open);
        EXPECT_EQ(added, open > 0) << "the brush answers whether it added liquid";
    }

    // The open-air square now holds water. Lava (kind 2) poured there finds
    // no cell of its kind and leaves the water as it is (a cell has one kind:
    // written over, all of the water would have become lava); more water
    // still goes in.
    const float openY = kGroundTop + 4.0f;
    const int cy = static_cast<int>(openY * 2.0f);
    const Cells amounts(gWaterGrib->mAmountTex);
    const Cells kinds(gWaterGrib->mKindTex);
    EXPECT_FALSE(gWaterGrib->AddFluid(2, Vector4{}, VectorSet(kX, openY, 0.0f, 0.0f), kRadius, kAmount));
    const Cells amountsAfterLava(gWaterGrib->mAmountTex);
    const Cells kindsAfterLava(gWaterGrib->mKindTex);
    EXPECT_TRUE(gWaterGrib->AddFluid(0, Vector4{}, VectorSet(kX, openY, 0.0f, 0.0f), kRadius, kAmount));
    const Cells amountsAfterWater(gWaterGrib->mAmountTex);
    for (int y = cy - kRadius; y <= cy + kRadius; ++y)
    {
        for (int x = cx - kRadius; x <= cx + kRadius; ++x)
        {
            EXPECT_EQ(amountsAfterLava.At(x, y).z, amounts.At(x, y).z) << "cell " << x << ", " << y;
            EXPECT_EQ(LiquidTypeOfCode(kindsAfterLava.At(x, y).z), 0) << "cell " << x << ", " << y;
            EXPECT_EQ(LiquidTypeOfCode(kinds.At(x, y).z), 0) << "cell " << x << ", " << y;
            EXPECT_EQ(amountsAfterWater.At(x, y).z, amounts.At(x, y).z + kAmount) << "cell " << x << ", " << y;
        }
    }
    GameShutdown();
}
} // namespace

TEST(LiquidLevelGame, TheBasinKeepsItsWaterWhileTheHeroIsAwayFromItAndBack)
{
    RunInFreshProcess([] { WalkAwayFromTheBasinAndBack(); });
}

namespace
{
// Holds the key until the hero's centre passes x the key's way; the frames
// it took, or limit + 1.
int WalkHeroTo(TestInputSource& keys, int scancode, float x, int limit)
{
    const GO_Character* hero = gPlayers[0]->mCharacter;
    const float way = scancode == SDL_SCANCODE_RIGHT ? 1.0f : -1.0f;
    keys.SetKey(scancode, true);
    const int frames = RunUntil(limit, [hero, x, way] { return (hero->mCentre.x - x) * way > 0.0f; });
    keys.SetKey(scancode, false);
    return frames;
}

void WalkAwayFromTheBasinAndBack()
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    LaunchStoryLevel(kWaterLevelWorld, kWaterLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    ASSERT_NE(gPlayers[0]->mCharacter, nullptr);
    RunGameFrames(120);
    const Liquid before = Measure();
    EXPECT_NEAR(before.total, kStagedCells * kLiquidAmount, kStagedCells * kLiquidAmount * 0.005);

    // Sixty units away, where the camera no longer shows the basin, for four
    // seconds, then back.
    const float home = gPlayers[0]->mCharacter->mCentre.x;
    ASSERT_LE(WalkHeroTo(keys, SDL_SCANCODE_RIGHT, home + 60.0f, 1200), 1200) << "the hero walked away";
    const float outerWall = kBasinRight + 2.0f * kBasinWallHalfWidth;
    EXPECT_GT(gPlayers[0]->mCamera->mViewRect.x, outerWall) << "the basin is out of view";
    RunGameFrames(4 * kFramesPerSecond);
    const Liquid away = Measure();
    ASSERT_LE(WalkHeroTo(keys, SDL_SCANCODE_LEFT, home, 1200), 1200) << "the hero came back";
    RunGameFrames(kFramesPerSecond);
    const Liquid back = Measure();
    for (const Liquid* m : {&away, &back})
    {
        SCOPED_TRACE(m == &away ? "while the hero was away" : "once the hero was back");
        EXPECT_NEAR(m->total, before.total, before.total * 0.005) << "the basin holds its water";
        EXPECT_GE(m->lowest, kGroundTopCell - 1) << "no water under the ground";
        EXPECT_GE(m->left, kBasinLeftCell) << "none beyond the left wall";
        EXPECT_LE(m->right, kBasinRightCell) << "none beyond the right wall";
    }
    SetInputSource(nullptr);
    GameShutdown();
}
} // namespace

TEST(LiquidLevelGame, TheSwimLevelsPoolsKeepTheirWaterAndAcid)
{
    RunInFreshProcess([] { WatchTheSwimLevelsPools(); });
}

namespace
{
// The swim level's pools, dug into the ground between banks, each over a
// floor of its own: from the launch on, the acid stays in its pool and
// nothing runs under the floors, while enemies fall into both.
void WatchTheSwimLevelsPools()
{
    ScopedUserRoot user;
    BootToFrontEnd();
    LaunchStoryLevel(kSwimLevelWorld, kSwimLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    const int acidLeft = static_cast<int>(kSwimAcidLeft * 2.0f);
    const int acidRight = static_cast<int>(kSwimAcidRight * 2.0f) - 1;
    const int floorRow = static_cast<int>(kSwimPoolFloor * 2.0f);
    RunGameFrames(kFramesPerSecond);
    const double staged = Measure().byKind[1];
    ASSERT_GT(staged, 0.0);
    for (int second = 0; second < 4; ++second)
    {
        SCOPED_TRACE(testing::Message() << "second " << second);
        RunGameFrames(kFramesPerSecond);
        const Liquid m = Measure(acidRight + 1);
        EXPECT_NEAR(m.byKind[1], staged, staged * 0.005) << "the acid pool holds its acid";
        EXPECT_GE(m.lowest, floorRow - 1) << "nothing under the pools' floors";
        EXPECT_LT(m.rightOf, acidRight + 1) << "no liquid right of the acid pool";
        EXPECT_LE(m.left, acidLeft) << "the water pool is still there";
    }
    GameShutdown();
}
} // namespace

TEST(LiquidLevelGame, IceMeltingOnMoltenRockRunsOffAsWater)
{
    RunInFreshProcess([] { MeltIceOnMoltenRock(); });
}

namespace
{
// A level of the player's own: an ice block lying on a slab of molten rock
// beside a pool of water, so the grid draws its obstacles from the start.
// The rock in view, hot, animates the lava picture as lava would.
constexpr int32_t kMeltLevelId = 9;
constexpr float kSlabLeft = 40.0f;
constexpr float kSlabRight = 52.0f;
constexpr float kSlabTop = kGroundTop + 1.0f;
constexpr float kIceLeft = 42.0f;
constexpr float kIceRight = 50.0f;
constexpr float kIceTop = kSlabTop + 2.0f;

GO_Mesh* IceBlock()
{
    for (GameObject* object : gLevel->mObjects)
    {
        GO_Mesh* mesh = AsMesh(object);
        if (mesh != nullptr && mesh->mMaterialType == kMaterialIce && mesh->mRemoveCode == 0)
        {
            return mesh;
        }
    }
    return nullptr;
}

void MeltIceOnMoltenRock()
{
    ScopedUserRoot user;
    BootToFrontEnd();
    SaveUserLevel(kMeltLevelId, 0, {{0, 15.0f, kGroundTop + 1.0f}}, [] {
        const auto box = [](float left, float bottom, float right, float top, int32_t material) {
            AddCornerShape({VectorSet(left, bottom, 0.0f, 0.0f), VectorSet(right, bottom, 0.0f, 0.0f),
                            VectorSet(right, top, 0.0f, 0.0f), VectorSet(left, top, 0.0f, 0.0f)},
                           material);
        };
        box(5.0f, kGroundBottom, 90.0f, kGroundTop, kMaterialEarth);
        box(20.0f, kGroundTop, 22.0f, kGroundTop + 4.0f, kMaterialEarth);
        box(30.0f, kGroundTop, 32.0f, kGroundTop + 4.0f, kMaterialEarth);
        box(kSlabLeft, kGroundTop, kSlabRight, kSlabTop, kMaterialMolten);
        box(kIceLeft, kSlabTop, kIceRight, kIceTop, kMaterialIce);
        // The editor's brush pours the pool between the two low walls.
        gWaterGrib->AddFluid(0, VectorSet(0.0f, 0.0f, 0.0f, 0.0f), VectorSet(26.0f, kGroundTop + 1.0f, 0.0f, 0.0f),
                             4, 1.0f);
    });
    gUI->mPlayMode = 0;
    ASSERT_TRUE(StartSelectedLevel(kMeltLevelId));
    RunGameFrames(kFramesPerSecond);
    ASSERT_NE(gLevel, nullptr);
    ASSERT_NE(gLevel->mHasLiquid, 0) << "the pool came with the level";
    EXPECT_EQ(gLevel->mHasLiquid, 1) << "no lava";
    EXPECT_GT(LitTexels(gWaterProcess->mLavaTarget), 512 * 512 / 10)
        << "the molten rock in view animates the lava picture";
    GO_Mesh* ice = IceBlock();
    ASSERT_NE(ice, nullptr);
    const double pool = Measure().byKind[0];
    ASSERT_GT(pool, 0.0);
    int32_t bites = 0;
    int32_t uid = ice->mUID;
    RunUntil(20 * kFramesPerSecond, [&] {
        GO_Mesh* now = IceBlock();
        if (now == nullptr || now->mUID != uid)
        {
            ++bites;
            uid = now != nullptr ? now->mUID : -1;
        }
        return bites >= 3 || now == nullptr;
    });
    RunGameFrames(kFramesPerSecond);
    const double water = Measure().byKind[0];
    EXPECT_GE(bites, 1) << "the molten rock melted the ice";
    EXPECT_GT(water - pool, 1.0 * bites) << "each bite of the ice ran off as water";
    GameShutdown();
}
} // namespace

// The liquid-forces level holds water, acid and lava in pools of their own.
// Poured by the game's brush over its water, oil comes down onto the water
// and spreads over it, and acid sinks through it to the floor: each pair
// meets along the pool with no dry row between, the lighter liquid on top,
// and no liquid in the pool gains or loses anything.
TEST(LiquidLevelGame, OilPouredOverWaterFloatsOnItAndAcidSinksUnderIt)
{
    RunInFreshProcess([] { PourKindsIntoThePools(); });
}

namespace
{
void PourKindsIntoThePools()
{
    ScopedUserRoot user;
    BootToFrontEnd();
    LaunchStoryLevel(kFloatLevelWorld, kFloatLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    RunGameFrames(60);
    // The water pool's cells, walls left out, above the ground's top row:
    // that row is half solid, and the water staged in it stays there.
    const int left = static_cast<int>(kFloatPoolLeft[0] * 2.0f);
    const int right = static_cast<int>(kFloatPoolRight[0] * 2.0f);
    const int bottom = static_cast<int>(kGroundTop * 2.0f) + 1;
    const Meeting before =
        Meet(Cells(gWaterGrib->mAmountTex), Cells(gWaterGrib->mKindTex), 1, 4, left, right, bottom);
    ASSERT_GT(before.a.total, 0.0) << "the pool holds water";
    struct Pour
    {
        const char* name;
        int kind;     // the poured liquid
        int heavier;  // the two liquids that meet, by their codes' hundreds
        int lighter;
        float amount; // per cell of the brush's square
        float x;
        bool kept;    // acid eats the stone block in the pool and is spent on it
    };
    const Pour pours[] = {{"oil over the water", 3, 1, 4, 0.5f, kFloatPoolLeft[0] + 3.0f, true},
                          {"acid through the water", 1, 2, 1, 1.0f, kFloatPoolRight[0] - 3.0f, false}};
    constexpr int kRadius = 2; // squares of 5 x 5 cells, well above the surface
    for (const Pour& p : pours)
    {
        ASSERT_TRUE(gWaterGrib->AddFluid(p.kind, Vector4{}, VectorSet(p.x, kFloatLiquidTop + 4.0f, 0.0f, 0.0f), kRadius,
                                         p.amount));
    }
    RunGameFrames(300);
    const Cells s3(gWaterGrib->mAmountTex);
    const Cells s4(gWaterGrib->mKindTex);
    for (const Pour& p : pours)
    {
        SCOPED_TRACE(p.name);
        const Meeting end = Meet(s3, s4, p.heavier, p.lighter, left, right, bottom);
        const double poured = (2 * kRadius + 1) * (2 * kRadius + 1) * p.amount;
        const KindCells& pouredKind = p.kind + 1 == p.heavier ? end.a : end.b;
        const KindCells& water = p.kind + 1 == p.heavier ? end.b : end.a;
        if (p.kept)
        {
            EXPECT_NEAR(pouredKind.total, poured, poured * 0.01) << "the poured liquid keeps its amount";
        }
        EXPECT_LE(pouredKind.total, poured * 1.001) << "and never gains any";
        EXPECT_NEAR(water.total, before.a.total, before.a.total * 0.01) << "and so does the water";
        EXPECT_GE(end.sharedEdges, (right - left) / 2) << "the two meet along the pool";
        EXPECT_LE(end.gaps * 4, end.sharedEdges) << "no dry row between them";
        EXPECT_EQ(end.lighterUnder, 0) << "nothing lighter lies under the heavier liquid";
        EXPECT_GT(end.b.MeanRow(), end.a.MeanRow()) << "the lighter liquid lies higher";
    }
    GameShutdown();
}
} // namespace
