// The liquid a paired portal carries: a cell in front of the opening, near
// it and flowing in leaves and reappears at the brother with its amount and
// kind; liquid behind the portal or flowing away stays. The cells are
// poured through the world update's writing lock and the transport runs
// inside it, as the world update runs it.

#include "core/draw/PixelRows.h"
#include "core/files/FileSystem.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "effects/ParticleManager.h"
#include "effects/WaterGrib.h"
#include "meshes/Portal.h"
#include "render/QuadTestEnv.h"
#include "world/Level.h"

#include "effects/LiquidCells.h"
#include "support/ScopedGlobal.h"
#include "support/ShapeDrawingWorld.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kAcid = 290.0f; // kind 1 with a fill share of 0.8
constexpr int32_t kAcidKind = 1;
constexpr float kPoured = 0.6f;
// The pair round (40, 20): number 0 at x 35 facing -x, its opening along
// y from 16 to 24; number 1 at x 45. The brother's centre is texel (90, 40).
const Vector4 kClick = VectorSet(40.0f, 20.0f, 0.0f, 0.0f);
constexpr int32_t kBrotherX = 90;
constexpr int32_t kBrotherY = 40;

class PortalLiquid : public QuadTest
{
protected:
    void SetUp() override
    {
        QuadTest::SetUp();
        gLevel->mClock = 5.0f;
        gLevel->mHasLiquid = 1;
        world.mEditor.mActive = false;
        Portal::MakeEditorPair(kClick, 80, 81, &first, &second);
        gLevel->AddGameObject(first);
        gLevel->AddGameObject(second);
    }

    static void InLock(const std::function<void()>& step)
    {
        LockWaterGribTextures(nullptr, false);
        step();
        UnlockWaterGribTextures(false);
    }

    // One texel of liquid of the kind, with the flow.
    static void Pour(int32_t tx, int32_t ty, float flowX, float flowY)
    {
        InLock([&] {
            SetTexelHalf4(gWaterGrib->mAmountTex, tx, ty, VectorSet(0.5f, 0.5f, kPoured, 0.0f));
            SetTexelHalf4(gWaterGrib->mKindTex, tx, ty, VectorSet(flowX, flowY, kAcid, 0.0f));
        });
    }

    static Vector4 Amount(int32_t tx, int32_t ty) { return Cells(gWaterGrib->mAmountTex).At(tx, ty); }
    static Vector4 Kind(int32_t tx, int32_t ty) { return Cells(gWaterGrib->mKindTex).At(tx, ty); }

    struct AssetsPath
    {
        AssetsPath() { FileSystem::Instance()->InitAssetsPath(); }
    } assets;
    ShapeDrawingWorld world;
    ParticleManager particles;
    ScopedGlobal<ParticleManager*> savedParticles{gParticleManager, &particles};
    ScopedGlobal<float> elapsed{Globals::gElapsedTime, kFrame};
    ScopedGlobal<uint32_t> savedRandom{gRandomState, 1u};
    Portal* first = nullptr;
    Portal* second = nullptr;
};
} // namespace

TEST_F(PortalLiquid, LiquidInFrontNearTheOpeningAndFlowingInReappearsAtTheBrother)
{
    struct Case
    {
        const char* what;
        int32_t tx; // texel 69 lies in front of the opening at x 35, 70 behind it
        int32_t ty;
        float flowX;
        float flowY;
        bool carried;
    };
    const Case cases[] = {
        {"in front, flowing in", 69, 40, 0.8f, 0.1f, true},
        {"in front, flowing in along the opening's slant", 69, 44, 0.5f, -0.4f, true},
        {"behind the portal", 70, 40, -0.8f, 0.1f, false},
        {"behind the portal, flowing toward its back", 70, 40, 0.8f, 0.1f, false},
        {"in front, flowing away", 69, 40, -0.8f, 0.1f, false},
        {"in front but over a unit from the opening", 66, 40, 0.8f, 0.1f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_NE(EmptyLiquidGrid(), nullptr);
        Pour(c.tx, c.ty, c.flowX, c.flowY);

        InLock([&] {
            first->Transport(kFrame, 1);
            second->Transport(kFrame, 1);
        });

        const Vector4 here = Amount(c.tx, c.ty);
        const Vector4 there = Amount(kBrotherX, kBrotherY);
        if (c.carried)
        {
            EXPECT_LE(here.z, 0.011f) << "it left the cell (a trace stays, as boiling leaves one)";
            EXPECT_NEAR(there.z, kPoured, 2e-3f) << "the same amount at the brother";
            EXPECT_EQ(LiquidTypeOfCode(Kind(kBrotherX, kBrotherY).z), kAcidKind) << "and the same kind";
            EXPECT_GT(Kind(kBrotherX, kBrotherY).x, 0.0f) << "flowing out along the brother's front (+x)";
        }
        else
        {
            EXPECT_NEAR(here.z, kPoured, 2e-3f) << "it stays";
            EXPECT_EQ(there.z, 0.0f) << "nothing reaches the brother";
        }
    }
}

TEST_F(PortalLiquid, ADisruptedPortalKeepsItsLiquid)
{
    ASSERT_NE(EmptyLiquidGrid(), nullptr);
    Pour(69, 40, 0.8f, 0.1f);
    first->mDisrupted = 1;
    InLock([&] { first->Transport(kFrame, 1); });
    EXPECT_NEAR(Amount(69, 40).z, kPoured, 2e-3f);
    EXPECT_EQ(Amount(kBrotherX, kBrotherY).z, 0.0f);
}
