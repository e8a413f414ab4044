// Moving in liquid: one frame of a swimmer without input by swim ability,
// the speed power-up's stroke, and the tilt toward the stick.

#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/files/FileSystem.h"
#include "core/tables/Globals.h"
#include "world/Level.h"

#include "support/ScopedGlobal.h"
#include "support/ShapeDrawingWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kPi = 3.14159265f;

struct AssetsPath
{
    AssetsPath() { FileSystem::Instance()->InitAssetsPath(); }
};

// Each of the three loaded types stands for one swim ability in the first test: 7 for mode 0, 0
// for mode 1 and 1 for mode 2. A test that builds another type has to add it to the constructor's
// list.
struct CharacterSwim : ::testing::Test
{
    CharacterSwim()
    {
        for (int32_t type : {0, 1, 7})
        {
            LoadCharacterDefinitions(type, 1);
        }
        gLevel->mClock = 5.0f;
    }

    // A swimmer of the type under water, well into its swim.
    std::unique_ptr<GO_Character> Swimmer(int32_t type)
    {
        auto c = std::make_unique<GO_Character>(type, 4, true);
        c->PlaceAt(VectorSet(40.0f, 30.0f, 0.0f, 0.0f), 0.0f);
        c->mSwimState = 1;
        c->mAirTime = 1.0f;
        return c;
    }

    // Members are built in this order, so the assets path is set before the world, and all of them
    // exist before the constructor body loads definitions and writes the level's clock.
    AssetsPath assets;
    ShapeDrawingWorld world;
    ScopedGlobal<float> elapsed{Globals::gElapsedTime, kFrame};
};
} // namespace

TEST_F(CharacterSwim, OneFrameWithoutInputLosesAQuarterThenSinksOrRisesByAbility)
{
    struct Case
    {
        const char* what;
        int32_t type;
        float startY;
        float targetY; // before the body's blend with the starting velocity
    };
    // A mode-1 swimmer also rises by 2.5 (at most 6) before the quarter goes.
    const Case cases[] = {
        {"mode 0 sinks by 3.1", 7, 0.0f, -3.1f},
        {"mode 0 never below -30", 7, -38.0f, -30.0f},
        {"mode 1 rises by 2.5", 0, 0.0f, 0.75f * 2.5f + 2.5f},
        {"mode 1 never above 9", 0, 8.0f, std::min(0.75f * 6.0f + 2.5f, 9.0f)},
        {"mode 2 rises by 0.5", 1, 0.0f, 0.5f},
        {"mode 2 never above 1", 1, 1.2f, 1.0f},
    };
    // The limits act after the quarter is lost. From -38 in mode 0, 0.75 * -38 - 3.1 = -31.6 is
    // held at -30. From 8 in mode 1 the rise is first held at 6, giving 4.5 + 2.5 = 7. From 1.2 in
    // mode 2, 0.9 + 0.5 = 1.4 is held at 1.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto swimmer = Swimmer(c.type);
        swimmer->SetVelocity(4.0f, c.startY, 0.0f, 0.0f);
        swimmer->MoveInLiquid(kFrame);
        // The body gets 0.3 of the new velocity and 0.7 of the old.
        EXPECT_NEAR(swimmer->mVelocity.x, 0.3f * 0.75f * 4.0f + 0.7f * 4.0f, 1e-4f);
        // The limit holds the target and not the blended result: starting at -38 the swimmer ends
        // at 0.3 * -30 + 0.7 * -38 = -35.6.
        EXPECT_NEAR(swimmer->mVelocity.y, 0.3f * c.targetY + 0.7f * c.startY, 1e-4f);
        EXPECT_NEAR(static_cast<float>(dBodyGetLinearVel(swimmer->mBody)[1]), swimmer->mVelocity.y, 1e-4f);
    }
}

TEST_F(CharacterSwim, TheSpeedPowerUpDoublesTheStroke)
{
    float gained[2] = {};
    for (int32_t speed = 0; speed < 2; ++speed)
    {
        auto swimmer = Swimmer(7);
        swimmer->mSpeedTimer = speed != 0 ? 5.0f : 0.0f;
        swimmer->mMoveInput = VectorSet(1.0f, 0.0f, 0.0f, 0.0f);
        swimmer->MoveInLiquid(kFrame);
        gained[speed] = swimmer->mVelocity.x;
    }
    // Without this check two swimmers that never moved would also pass the doubling, as 0 is twice
    // 0.
    ASSERT_GT(gained[0], 0.0f);
    EXPECT_NEAR(gained[1], 2.0f * gained[0], 1e-4f);
}

// Tilt is measured from upright: 0 for a stick pushed up, -pi/2 for sideways, -pi for down. The
// sign of the stick's x picks the facing, and an x of 0 gives facing 0. Only targets are checked,
// since one call sets them at once.
TEST_F(CharacterSwim, TheBodyTiltsTowardTheStick)
{
    struct Case
    {
        const char* what;
        float x;
        float y;
        int32_t swimState;
        float tilt;
        float facing;
    };
    const Case cases[] = {
        {"straight down", 0.0f, -1.0f, 1, -kPi, 0.0f},
        {"sideways right", 1.0f, 0.0f, 1, -0.5f * kPi, -0.5f * kPi},
        {"sideways left", -1.0f, 0.0f, 1, -0.5f * kPi, 0.5f * kPi},
        {"straight up", 0.0f, 1.0f, 1, 0.0f, 0.0f},
        {"at the surface by the stick's x", 0.5f, 0.0f, 2, -0.75f, -0.5f * kPi},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto swimmer = Swimmer(1);
        swimmer->mSwimState = c.swimState;
        swimmer->mMoveInput = VectorSet(c.x, c.y, 0.0f, 0.0f);
        swimmer->SteerSwimming(kFrame);
        EXPECT_NEAR(swimmer->mTargetTilt, c.tilt, 1e-4f);
        EXPECT_NEAR(swimmer->mFacing, c.facing, 1e-4f);
        EXPECT_FLOAT_EQ(swimmer->mTiltRate, 5.0f);
    }
    auto still = Swimmer(1);
    // Starts away from 0 so that the expected 0 proves the steering wrote it.
    still->mTargetTilt = -1.0f;
    still->SteerSwimming(kFrame);
    EXPECT_EQ(still->mTargetTilt, 0.0f) << "a centred stick stands the swimmer up";
    EXPECT_FLOAT_EQ(still->mTiltRate, 1.5f);
}
