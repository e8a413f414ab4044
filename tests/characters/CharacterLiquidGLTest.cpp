// Characters in the liquid grid: damage by liquid kind and heat, enemies
// drowning, a clinging character held out of rising water, the wake and the
// coconut's pull. Cells are poured through the world update's writing lock
// and the character's liquid steps run inside it, as the world update runs them.

#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/draw/PixelRows.h"
#include "core/files/FileSystem.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "effects/ParticleManager.h"
#include "effects/WaterGrib.h"
#include "meshes/GO_Mesh.h"
#include "players/Player.h"
#include "players/RoundMessage.h"
#include "players/Ruleset.h"
#include "render/QuadTestEnv.h"
#include "world/Level.h"

#include "effects/LiquidCells.h"
#include "support/ScopedGlobal.h"
#include "support/ShapeDrawingWorld.h"
#include "support/ShapeParticleWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Tests what one frame in a liquid does to a character, and what a character does to the liquid.
// The fixture empties the grid, pours a rectangular pool into its amount and kind textures, and
// places characters inside or beside it. LiquidSteps then runs immersion, damage and stirring in
// that order under a write lock, and the tests read the outcome from the character's fields, the
// ruleset's round message or the cells. Level, ruleset and random state are globals that SetUp
// gives known values.
constexpr float kFrame = ShapeParticleWorld::kFrame;
constexpr float kWater = 100.1f;
constexpr float kAcid = 200.2f;
constexpr float kLava = 300.3f;
constexpr float kOil = 400.4f;
constexpr int32_t kKiwi = 1;
constexpr int32_t kCheddar = 7;

class CharacterLiquid : public QuadTest, protected ShapeParticleWorld
{
protected:
    void SetUp() override
    {
        QuadTest::SetUp();
        grib = EmptyLiquidGrid();
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use grib
        // without checking it.
        ASSERT_NE(grib, nullptr);
        for (int32_t type : {kKiwi, kCheddar})
        {
            LoadCharacterDefinitions(type, 1);
        }
        gLevel->mClock = 5.0f;
        gLevel->mHasLiquid = 1;
        SetRuleset(0);
        gRandomState = 1;
    }

    // A pool of the kind over world x 30..50, y 0..30, at the heat.
    void Pool(float code, float heat)
    {
        LockWaterGribTextures(nullptr, false);
        ASSERT_TRUE(grib->mKindTex->IsLocked());
        // Two cells make one world unit: cells 60 to 99 are x 30 to 50, and a character placed at
        // (40, 10) stands at cell (80, 20).
        for (int32_t y = 0; y < 60; ++y)
        {
            for (int32_t x = 60; x < 100; ++x)
            {
                SetTexelHalf4(grib->mAmountTex, x, y, VectorSet(0.5f, 0.5f, 1.0f, 0.0f));
                SetTexelHalf4(grib->mKindTex, x, y, VectorSet(0.0f, 0.0f, code, heat));
            }
        }
        UnlockWaterGribTextures(false);
    }

    std::unique_ptr<GO_Character> Make(int32_t type, bool ai, float x, float y)
    {
        auto c = std::make_unique<GO_Character>(type, ai ? 4 : 0, true);
        c->mIsAI = ai ? 1 : 0;
        c->mPlayerIndex = -1;
        c->PlaceAt(VectorSet(x, y, 0.0f, 0.0f), 0.0f);
        return c;
    }

    // The world update's liquid steps of one character, inside its lock.
    static void LiquidSteps(GO_Character* c)
    {
        LockWaterGribTextures(nullptr, false);
        c->UpdateLiquidImmersion(kFrame);
        c->TakeLiquidDamage(kFrame);
        c->StirLiquid(kFrame);
        UnlockWaterGribTextures(false);
    }

    WaterGrib* grib = nullptr;
};
} // namespace

TEST_F(CharacterLiquid, EachHotLiquidHurtsWithItsOwnKindAndWaterNever)
{
    struct Case
    {
        const char* what;
        float code;
        float heat;
        float x;
        int32_t cause; // -1: unharmed
    };
    // Acid at heat 5 has to burn and at heat 1 must not, with either sign, so the limit is tested
    // from both sides. The last row puts the hero at cell 40, twenty cells left of the pool's
    // edge.
    const Case cases[] = {
        {"water", kWater, 5.0f, 40.0f, -1},
        {"acid", kAcid, 5.0f, 40.0f, 1},
        {"lava", kLava, 5.0f, 40.0f, 2},
        {"oil", kOil, 5.0f, 40.0f, 3},
        {"cool acid", kAcid, 1.0f, 40.0f, -1},
        // The sign is the grid's lively mark; the temperature burns alike.
        {"lively acid", kAcid, -5.0f, 40.0f, 1},
        {"lively lava", kLava, -5.0f, 40.0f, 2},
        {"lively cool acid", kAcid, -1.0f, 40.0f, -1},
        {"beside the pool", kAcid, 5.0f, 20.0f, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EmptyLiquidGrid();
        Pool(c.code, c.heat);
        // 99 matches no cause in the table, so finding it afterwards shows that no cause was
        // written.
        gRuleset->mRoundMessage->mCause = 99;
        auto hero = Make(kKiwi, false, c.x, 10.0f);
        // Little enough for one frame of burning to kill, which is when the cause is expected in
        // the round message.
        hero->mHealth = 0.5f;
        LiquidSteps(hero.get());
        EXPECT_EQ(hero->mHealth > 0.0f, c.cause < 0);
        EXPECT_EQ(gRuleset->mRoundMessage->mCause, c.cause < 0 ? 99 : c.cause);
    }
}

TEST_F(CharacterLiquid, AnEnemyUnderWaterSlowsSinksAndDrownsButNeverSwims)
{
    Pool(kWater, 0.0f);
    auto enemy = Make(kCheddar, true, 40.0f, 10.0f);
    // One frame keeps 0.8 of the velocity: 5 becomes 4 and -2 becomes -1.6. The pool has heat 0,
    // so the 0.3 health lost is not from burning.
    enemy->SetVelocity(5.0f, -2.0f, 0.0f, 0.0f);
    enemy->mHealth = 100.0f;
    LiquidSteps(enemy.get());
    EXPECT_EQ(enemy->mSwimState, 0);
    EXPECT_EQ(enemy->mWadeState, 2);
    EXPECT_EQ(enemy->mAIBusy, 1);
    EXPECT_NEAR(enemy->mVelocity.x, 4.0f, 1e-4f) << "20 % slower each frame";
    EXPECT_NEAR(enemy->mVelocity.y, -1.6f, 1e-4f);
    EXPECT_NEAR(enemy->mHealth, 100.0f - 0.3f, 1e-4f);
    EXPECT_EQ(enemy->mBodyDisc->mLiquidCellCount, 6);

    gRuleset->mRoundMessage->mCause = 99;
    // Less than the 0.3 that one frame takes, so this second frame uses up the health and the
    // cause must be written.
    enemy->mHealth = 0.2f;
    LiquidSteps(enemy.get());
    EXPECT_EQ(gRuleset->mRoundMessage->mCause, 4) << "drowned";
}

TEST_F(CharacterLiquid, SubmergedOnlyWhenNotHoldingOntoTheWall)
{
    struct Case
    {
        const char* what;
        int32_t cling;
        float input;
        int32_t swimState;
        int32_t clingAfter;
    };
    const Case cases[] = {
        {"free in the water swims", 0, 0.0f, 1, 0},
        {"holding toward the wall stays on it", 1, 1.0f, 0, 1},
        {"a centred stick holds on too", 1, 0.0f, 0, 1},
        {"pushing away lets go and swims", 1, -1.0f, 1, 0},
    };
    Pool(kWater, 0.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto hero = Make(kKiwi, false, 40.0f, 10.0f);
        hero->mClingState = c.cling;
        // The wall point is one unit to the right of the centre, so stick x 1 points at it and -1
        // away. The first row has the same point, but cling state 0 lets it swim.
        hero->mAttachPoint = hero->mCentre + VectorSet(1.0f, 0.0f, 0.0f, 0.0f);
        hero->mMoveInput = VectorSet(c.input, 0.0f, 0.0f, 0.0f);
        LiquidSteps(hero.get());
        EXPECT_EQ(hero->mSwimState, c.swimState);
        EXPECT_EQ(hero->mClingState, c.clingAfter);
        if (c.swimState == 1)
        {
            EXPECT_EQ(hero->mLiquidFactor, 0.0f);
            EXPECT_GT(hero->mDiveTime, 0.0f);
        }
    }
    auto dry = Make(kKiwi, false, 10.0f, 10.0f);
    LiquidSteps(dry.get());
    EXPECT_EQ(dry->mSwimState, 0);
    EXPECT_GT(dry->mLiquidFactor, 0.0f) << "the time since the last swim runs";
    EXPECT_EQ(dry->mStirredLiquid, 0);
}

TEST_F(CharacterLiquid, TheCoconutPullsTheLiquidTowardItsAimPoint)
{
    Pool(kWater, 0.0f);
    auto coconut = Make(0, false, 10.0f, 10.0f);
    coconut->mAimPoint = VectorSet(40.0f, 10.0f, 0.0f, 0.0f); // cell (80, 20)
    coconut->mAimVelocity = VectorSet(1.0f, 0.0f, 0.0f, 0.0f);
    LockWaterGribTextures(nullptr, false);
    coconut->PullLiquid(kFrame);
    const Vector4 right = GetTexelHalf4(grib->mKindTex, 83, 20);
    const Vector4 above = GetTexelHalf4(grib->mKindTex, 80, 24);
    const Vector4 centre = GetTexelHalf4(grib->mKindTex, 80, 20);
    const Vector4 outside = GetTexelHalf4(grib->mKindTex, 88, 20);
    UnlockWaterGribTextures(false);
    // The pull grows with distance, 0.15 plus 0.025 a cell. Three cells to the right it is 0.225
    // against x, so 0.8 - 0.225 = 0.575; four cells up it is 0.25 downward, so y is -0.25 + 0.01 =
    // -0.24.
    EXPECT_NEAR(right.x, 0.8f - (0.15f + 0.025f * 3.0f), 2e-3f);
    EXPECT_NEAR(right.y, 0.01f, 2e-3f);
    EXPECT_NEAR(above.x, 0.8f, 2e-3f);
    EXPECT_NEAR(above.y, -(0.15f + 0.025f * 4.0f) + 0.01f, 2e-3f);
    EXPECT_NEAR(right.z, kWater, 0.1f) << "the kind stays";
    EXPECT_EQ(centre.x, 0.0f);
    // Cell 88 is eight cells from the aim cell, and a window of 15 reaches seven to each side, up
    // to 87.
    EXPECT_EQ(outside.x, 0.0f) << "the window is 15 cells wide";
}
