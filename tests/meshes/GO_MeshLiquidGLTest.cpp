// Drawn shapes in the liquid grid: the lift, side pushes and refusals of the
// liquid forces, and what water, acid, lava and oil do to the outline points
// they touch. Cells are poured through the world update's writing lock and
// the shapes' liquid steps run inside it, as the world update runs them.

#include "core/draw/PixelRows.h"
#include "core/files/FileSystem.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "effects/ParticleManager.h"
#include "effects/WaterGrib.h"
#include "frontend/UI.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "render/QuadTestEnv.h"
#include "world/Level.h"

#include "effects/LiquidCells.h"
#include "support/ScopedGlobal.h"
#include "support/ShapeDrawingWorld.h"
#include "support/ShapeParticleWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
// Checks the liquid code of GO_Mesh by comparing forces, outline point values and grid cell totals
// with numbers worked out by hand. A typical case makes a level, fetches its liquid grid, pours
// one liquid into a box of cells, puts a crate with a body there and runs one liquid step under
// the texture lock. The fixture's helpers share the grid pointer and the world, so the grid has to
// be fetched before pouring. Forces are read from the physics body before any physics step, while
// contact effects are read from the points and by summing the cells before and after.
constexpr float kFrame = ShapeParticleWorld::kFrame;
// Kind codes with a fill share of 0.8 (the hundreds give the kind).
constexpr float kWater = 190.0f;
constexpr float kAcid = 290.0f;
constexpr float kLava = 390.0f;
constexpr float kOil = 490.0f;
// Material numbers handed to Crate in the same way as the kMaterial constants; kSandstone also
// serves as an index into gMaterialTypes.
constexpr int32_t kBamboo = 13;
constexpr int32_t kBark = 12;
constexpr int32_t kSandstone = 20;

// Fixture joining the GL environment with the drawn-shape world. Pour, Crate and Forces are meant
// to be called in that order, since a step sees just the cells and points that are there when it
// runs.
class MeshLiquid : public QuadTest, protected ShapeParticleWorld
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, before the grid whose textures the tests lock is fetched.
        QuadTest::SetUp();
        grib = EmptyLiquidGrid();
        ASSERT_NE(grib, nullptr);
        gLevel->mClock = 5.0f;
        gLevel->mHasLiquid = 1;
        // A fixed start for the random numbers, so that tests whose outcome depends on chance draw
        // the same sequence in each run.
        gRandomState = 1;
    }

    // Liquid of the kind over the world box, at the heat and flow.
    void Pour(float left, float bottom, float right, float top, float code, float heat, float flow = 0.0f)
    {
        // Cells are half a unit wide, so world coordinates are doubled, and the upper bounds are
        // exclusive. Pouring from x 10 to 40 and y 2 to 20 fills columns 20 to 79 and rows 4 to
        // 39. Pour takes the lock itself, so it belongs outside InLock.
        LockWaterGribTextures(nullptr, false);
        ASSERT_TRUE(grib->mKindTex->IsLocked());
        for (int32_t y = static_cast<int32_t>(2.0f * bottom); y < static_cast<int32_t>(2.0f * top); ++y)
        {
            for (int32_t x = static_cast<int32_t>(2.0f * left); x < static_cast<int32_t>(2.0f * right); ++x)
            {
                // The third component holds the liquid amount, here 1 per cell; in the kind
                // texture the fourth holds the heat. Sum reads back these same two components.
                SetTexelHalf4(grib->mAmountTex, x, y, VectorSet(0.5f, 0.5f, 1.0f, 0.0f));
                SetTexelHalf4(grib->mKindTex, x, y, VectorSet(flow, flow, code, heat));
            }
        }
        UnlockWaterGribTextures(false);
    }

    // A drawn shape of the material, with a body of the weight its outline
    // and material give it, its points placed in the world.
    GO_Mesh* Crate(int32_t material, float left, float bottom, float right, float top, float angle = 0.0f)
    {
        GO_Mesh* mesh = world.StaticBlock(left, bottom, right, top, material);
        // The mass must not be zero before the body is created, because a shape of mass 0 is a
        // fixed one and gets no body to push. The value 1 is a placeholder until the material
        // properties are worked out.
        mesh->mMass = 1.0f;
        mesh->CreatePhysics(0);
        mesh->UpdateMaterialProperties();
        if (angle != 0.0f)
        {
            world.mEditor.RotateObject(mesh, Vector4{}, 0, angle);
        }
        // Entered last, after any rotation, so that the water process receives the shape in its
        // final pose.
        world.mWater.AddObject(mesh);
        return mesh;
    }

    // The world update's liquid steps of one shape, inside its lock.
    static void InLock(const std::function<void()>& step)
    {
        // The same writing lock as in Pour. The step must not call Pour or Sum, which lock and
        // unlock the textures themselves.
        LockWaterGribTextures(nullptr, false);
        step();
        UnlockWaterGribTextures(false);
    }

    // The force and torque the liquid forces of one call leave on the body.
    struct Push
    {
        double fx = 0.0;
        double fy = 0.0;
        double torque = 0.0;
    };
    // Runs a single force call at a chosen vertical speed and reads what it added to the body.
    // Because speed, force and torque are set anew each time, several calls on one crate can be
    // compared with each other.
    Push Forces(GO_Mesh* mesh, float vy)
    {
        mesh->SetVelocity2D(0.0f, vy);
        // ODE adds up forces until the next physics step clears them, and no step runs here.
        // Without the reset a second call would report the sum of both. Gravity does not show in
        // the result either, as ODE adds it during the step.
        dBodySetForce(mesh->mBody, 0, 0, 0);
        dBodySetTorque(mesh->mBody, 0, 0, 0);
        InLock([&] { mesh->ApplyLiquidForces(kFrame); });
        const dReal* f = dBodyGetForce(mesh->mBody);
        const dReal* t = dBodyGetTorque(mesh->mBody);
        return {f[0], f[1], t[2]};
    }

    // The liquid amount and the heat summed over the cells of the world box.
    struct Totals
    {
        double amount = 0.0;
        double heat = 0.0;
    };
    // Covers the same half-open cell range as Pour for the same box, so a total before and after a
    // step differs just by what the step changed. The sums are doubles because a loss of about
    // 0.015 per point must stay visible in a total of thousands.
    Totals Sum(float left, float bottom, float right, float top)
    {
        Totals t;
        LockWaterGribTextures("read", false);
        for (int32_t y = static_cast<int32_t>(2.0f * bottom); y < static_cast<int32_t>(2.0f * top); ++y)
        {
            for (int32_t x = static_cast<int32_t>(2.0f * left); x < static_cast<int32_t>(2.0f * right); ++x)
            {
                t.amount += GetTexelHalf4(grib->mAmountTex, x, y).z;
                t.heat += GetTexelHalf4(grib->mKindTex, x, y).w;
            }
        }
        UnlockWaterGribTextures(false);
        return t;
    }

    // Belongs to the current level: the loops fetch it again after each world.NewLevel(), before
    // they pour.
    WaterGrib* grib = nullptr;
    // The game's gravity, as the start-up sets it.
    ScopedGlobal<float> gravity{gGravity, 53.0f};
};
} // namespace

// Derives the lift from differences between calls, so that any part of the force that does not
// depend on the vertical speed cancels out. The expected lift is 1.8 times the wet share, capped
// by the material's factor. For fully wet wood 1.8 is cut to 1.03; at a share of 0.5 the result
// would be 0.9, under the cap.
TEST_F(MeshLiquid, LiftFollowsTheWetShareUpToTheDensityCapAndHoldsASinkingBodyHarder)
{
    // Only the lift depends on the body's own vertical speed: the
    // difference between a sinking (or rising) call and a still one is the
    // lift's damping share of the lift.
    struct Case
    {
        const char* what;
        int32_t material;
        float liquidTop; // the liquid reaches this high over a crate from y 10 to 12
        // The most lift the material can get, as a multiple of the reduced weight g. With gravity
        // 53 a factor of 1.03 gives 1.03 * 52 = 53.56 per unit of mass, just above the body's
        // weight, so it can float; bark's 0.85 gives 44.2, and it sinks.
        float densityFactor;
    };
    const Case cases[] = {
        {"bamboo (1.0) fully wet", kBamboo, 20.0f, 1.03f},
        {"wood (2.0) fully wet", kMaterialWood, 20.0f, 1.03f},
        {"bark, the heavy wood", kBark, 20.0f, 0.85f},
        {"glass (3.0)", kMaterialGlass, 20.0f, 0.8f},
        {"earth (4.0) fully wet", kMaterialEarth, 20.0f, 0.6f},
        {"bamboo half wet", kBamboo, 11.0f, 1.03f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        world.NewLevel();
        grib = EmptyLiquidGrid();
        Pour(10.0f, 2.0f, 40.0f, c.liquidTop, kWater, 0.0f);
        GO_Mesh* crate = Crate(c.material, 20.0f, 10.0f, 22.0f, 12.0f);
        ASSERT_NE(crate->mBody, nullptr);
        const float g = (gGravity - 1.0f) * crate->mMass;

        const Push still = Forces(crate, 0.0f);
        const float n = static_cast<float>(crate->mlinepoints.size());
        // Valid only after a Forces call, which is what counts the submerged points; the still
        // call above has done so.
        const float share = static_cast<float>(crate->mSubmergedPoints) / n;
        const float expected = std::fmin(1.8f * share * g, c.densityFactor * g);
        const Push sinking = Forces(crate, -2.0f);
        const Push rising = Forces(crate, 2.0f);
        // Sinking at 2 adds a tenth of the lift to the still force, so dividing the difference by
        // 0.1 gives back the whole lift.
        const double lift = (sinking.fy - still.fy) / 0.1;
        EXPECT_NEAR(lift, expected, 1e-4 * g) << "sinking at 2 gets 10 % more";
        EXPECT_NEAR(still.fy - rising.fy, 0.01 * expected, 1e-5 * g) << "rising at 2 gets 1 % less";
        EXPECT_FLOAT_EQ(crate->mLiquidLevel, 2.0f * share);
        if (c.liquidTop < 12.0f)
        {
            EXPECT_GT(share, 0.3f);
            EXPECT_LT(share, 0.7f);
            // The cap takes over from a share of 1.03 / 1.8, about 0.572, so this bound is tighter
            // than the 0.7 above. It makes sure the case really tests the part of the curve that
            // grows with the wet share.
            EXPECT_LT(1.8f * share, c.densityFactor) << "half wet stays below the density cap";
        }
        else
        {
            EXPECT_FLOAT_EQ(share, 1.0f);
        }
    }
}

TEST_F(MeshLiquid, ACrateTiltedInWaterIsTurnedBackUprightAndASeaMineOnlyBobs)
{
    struct Case
    {
        const char* what;
        float angle;
        int32_t device;
    };
    const Case cases[] = {{"turned left", 0.4f, -1}, {"turned right", -0.4f, -1}, {"sea mine", 0.4f, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        world.NewLevel();
        grib = EmptyLiquidGrid();
        Pour(10.0f, 2.0f, 40.0f, 11.0f, kWater, 0.0f);
        GO_Mesh* crate = Crate(kMaterialWood, 18.0f, 10.0f, 24.0f, 12.0f, c.angle);
        crate->mDeviceType = c.device;
        const Push push = Forces(crate, 0.0f);
        // Guards the checks below: a crate clear of the water would also show no sideways force,
        // and the sea mine case would then pass without testing anything.
        EXPECT_GT(crate->mSubmergedPoints, 0);
        if (c.device == 4)
        {
            EXPECT_EQ(push.fx, 0.0) << "no drift for a sea mine";
        }
        else
        {
            // A counter-clockwise tilt (positive angle) is righted clockwise.
            EXPECT_LT(push.torque * c.angle, 0.0);
        }
    }
}

TEST_F(MeshLiquid, HeldShapesPartsDevicesAndFrozenOrEditedLevelsGetNoLiquidForce)
{
    // Declared before the scoped pointer, so that on leaving the test gUIState gets its old value
    // back before this object is destroyed.
    UI ui;
    ScopedGlobal<UIState*> savedUi{gUIState, &ui};
    struct Case
    {
        const char* what;
        std::function<void(GO_Mesh*)> set;
        // Tells the two ways of refusing apart: most cases return before the points are looked at,
        // while the held device still counts them and then gets no force.
        bool countsWetPoints;
    };
    const Case cases[] = {
        {"anchored by the editor", [](GO_Mesh* m) { m->mAnchorState = 1; }, false},
        {"a part object", [](GO_Mesh* m) { m->mMeshType = kMeshPart; }, false},
        {"a device part", [](GO_Mesh* m) { m->mPicIndex = 1; }, false},
        {"a plain shape held by a hard joint", [this](GO_Mesh* m) { world.Weld(m, 0.0f); }, false},
        {"the editor is open", [this](GO_Mesh*) { world.mEditor.mActive = true; }, false},
        {"the freeze timer runs", [&ui](GO_Mesh*) { ui.mFreezeTimer = 0.5f; }, false},
        {"a held device counts its wet points only",
         [this](GO_Mesh* m) {
             m->mDeviceType = 1;
             world.Weld(m, 0.0f);
         },
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        world.NewLevel();
        grib = EmptyLiquidGrid();
        // Undoes the switches of earlier cases. If the freeze timer were still running, the held
        // device would not have its points counted, and its case would fail.
        world.mEditor.mActive = false;
        ui.mFreezeTimer = 0.0f;
        Pour(10.0f, 2.0f, 40.0f, 20.0f, kWater, 0.0f);
        GO_Mesh* crate = Crate(kMaterialWood, 20.0f, 10.0f, 22.0f, 12.0f);
        c.set(crate);
        // A value no count can give, so that "not counted" differs from "counted, and none were
        // wet".
        crate->mSubmergedPoints = -1;
        const Push push = Forces(crate, 0.0f);
        EXPECT_EQ(push.fx, 0.0);
        EXPECT_EQ(push.fy, 0.0);
        EXPECT_EQ(crate->mLiquidLevel, 0.0f);
        if (c.countsWetPoints)
        {
            EXPECT_EQ(crate->mSubmergedPoints, static_cast<int32_t>(crate->mlinepoints.size()));
        }
        else
        {
            EXPECT_EQ(crate->mSubmergedPoints, -1) << "not even counted";
        }
    }
    world.mEditor.mActive = false;
}

TEST_F(MeshLiquid, SamplesOutsideTheGridReadAsDry)
{
    // Liquid along the grid's borders; each crate lies just past one, its
    // outside samples reaching beyond the grid.
    struct Case
    {
        const char* what;
        float left, bottom;
        float poolLeft, poolBottom;
    };
    // The pools end exactly at the borders: 0 on the lower left, and 226 + 30 = 256 by 98 + 30 =
    // 128 on the upper right. If outside samples were clamped to the nearest border cell, they
    // would find water and the crates would count as wet.
    const Case cases[] = {{"left of and below the grid", -6.0f, -6.0f, 0.0f, 0.0f},
                          {"right of and above the grid", 257.0f, 129.0f, 226.0f, 98.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        world.NewLevel();
        grib = EmptyLiquidGrid();
        Pour(c.poolLeft, c.poolBottom, c.poolLeft + 30.0f, c.poolBottom + 30.0f, kWater, 0.0f);
        GO_Mesh* crate = Crate(kMaterialWood, c.left, c.bottom, c.left + 3.0f, c.bottom + 3.0f);
        const Push push = Forces(crate, 0.0f);
        EXPECT_EQ(crate->mSubmergedPoints, 0);
        EXPECT_EQ(push.fy, 0.0);
    }
}

TEST_F(MeshLiquid, EachLiquidActsOnTheOutlinePointsItTouches)
{
    // Every point of the shape is in the liquid, each at the same heat.
    struct Case
    {
        const char* what;
        int32_t material;
        float code;
        float cellHeat;
        float pointHeat;
        std::function<void(const GO_Mesh*, const LinePoint*)> check;
    };
    // Copied out before the loop starts, because each case replaces the grid; the checks capture
    // the number and not the grid.
    const float boiling = grib->mBoilingHeat;
    const Case cases[] = {
        {"acid eats earth", kMaterialEarth, kAcid, 0.5f, 0.0f,
         [](const GO_Mesh* m, const LinePoint* p) {
             // Every point corrodes and passes half as much to each neighbour. A point between two
             // wet ones therefore gathers 0.0167 + 2 * 0.00835 = 0.0334 times the material's rate.
             const float rate = gMaterialTypes[kMaterialEarth].liquidHeat;
             EXPECT_NEAR(p->mMelt, rate * (0.0167f + 2.0f * 0.00835f), 1e-6f) << "its own share and both neighbours'";
             EXPECT_NEAR(p->mDent, -0.1f, 1e-6f);
             EXPECT_EQ(m->mHeatState, 2) << "erosion follows";
         }},
        {"acid eats sandstone faster", kSandstone, kAcid, 0.5f, 0.0f,
         [](const GO_Mesh*, const LinePoint* p) {
             const float rate = gMaterialTypes[kSandstone].liquidHeat;
             // Confirms that the table gives sandstone the higher rate; the check after it would
             // hold for any rate.
             EXPECT_GT(rate, gMaterialTypes[kMaterialEarth].liquidHeat);
             EXPECT_NEAR(p->mMelt, rate * (0.0167f + 2.0f * 0.00835f), 1e-5f);
         }},
        {"acid leaves metal alone", kMaterialMetal, kAcid, 0.5f, 0.0f,
         [](const GO_Mesh* m, const LinePoint* p) {
             EXPECT_EQ(p->mMelt, 0.0f);
             EXPECT_EQ(p->mDent, 0.0f);
             EXPECT_EQ(m->mHeatState, 1);
         }},
        {"lava warms by 5 % of the difference", kMaterialMetal, kLava, 4.0f, 0.0f,
         [](const GO_Mesh*, const LinePoint* p) { EXPECT_NEAR(p->mHeat, 0.05f * 4.0f, 1e-6f); }},
        {"water boils most of the excess away", kMaterialMetal, kWater, 0.0f, boiling + 2.0f,
         [boiling](const GO_Mesh*, const LinePoint* p) {
             // The share boiled away may lie anywhere from 91 to 95 %. Of an excess of 2 between
             // 0.1 and 0.18 remains, with a small margin for rounding.
             EXPECT_GE(p->mHeat, boiling + 2.0f - 0.95f * 2.0f - 1e-5f);
             EXPECT_LE(p->mHeat, boiling + 2.0f - 0.91f * 2.0f + 1e-5f);
         }},
        {"water leaves a point below the boiling heat", kMaterialMetal, kWater, 0.0f, boiling - 0.1f,
         [boiling](const GO_Mesh*, const LinePoint* p) { EXPECT_EQ(p->mHeat, boiling - 0.1f); }},
        {"hot oil passes heat to a cool point", kMaterialMetal, kOil, 4.0f, 0.0f,
         [](const GO_Mesh*, const LinePoint* p) { EXPECT_NEAR(p->mHeat, 0.01f * (4.0f - 2.0f), 1e-6f); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        world.NewLevel();
        grib = EmptyLiquidGrid();
        Pour(10.0f, 2.0f, 40.0f, 30.0f, c.code, c.cellHeat);
        GO_Mesh* shape = Crate(c.material, 20.0f, 10.0f, 22.0f, 12.0f);
        for (LinePoint* p : shape->mlinepoints)
        {
            p->mHeat = c.pointHeat;
        }
        // Heat came in from outside: the contact looks every frame.
        shape->mHeatState = 1;
        InLock([&] { shape->UpdateLiquidContact(kFrame); });
        // Any point would do, since all are wet and start at the same heat; the outline needs at
        // least six.
        c.check(shape, shape->mlinepoints[5]);
    }
}

// Balances the books of the grid: the cells must lose or gain what the touching points account
// for, and both totals are checked in each case. A point 0.5 above boiling uses up 0.5 + 0.01 =
// 0.51 of the water, and a point at heat 3 gives the oil 0.1 * (3 - 1) = 0.2.
TEST_F(MeshLiquid, CorrodingAndBoilingUseTheLiquidUpAndHotPointsHeatOil)
{
    // Every point is in the liquid; only the hot one is above the boiling
    // heat and the oil's warming heat.
    struct Case
    {
        const char* what;
        int32_t material;
        float code;
        float hotPoint;
        float amountLostPerPoint; // by every point
        float amountLostByHot;    // by the hot point alone
        float heatGained;
    };
    const float boiling = grib->mBoilingHeat;
    const Case cases[] = {
        {"acid corroding earth", kMaterialEarth, kAcid, 0.0f, 0.015f, 0.0f, 0.0f},
        {"acid on metal", kMaterialMetal, kAcid, 0.0f, 0.0f, 0.0f, 0.0f},
        {"water under a point at boiling + 0.5", kMaterialMetal, kWater, boiling + 0.5f, 0.0f, 0.5f + 0.01f, 0.0f},
        {"oil under a point at heat 3", kMaterialMetal, kOil, 3.0f, 0.0f, 0.0f, 0.1f * (3.0f - 1.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        world.NewLevel();
        grib = EmptyLiquidGrid();
        Pour(10.0f, 2.0f, 40.0f, 30.0f, c.code, 1.0f);
        GO_Mesh* shape = Crate(c.material, 20.0f, 10.0f, 22.0f, 12.0f);
        // At state 0 the contact skips about half of its calls, and a single call could then
        // change nothing.
        shape->mHeatState = 1;
        for (LinePoint* p : shape->mlinepoints)
        {
            p->mHeat = 0.0f;
        }
        shape->mlinepoints[2]->mHeat = c.hotPoint;
        const Totals before = Sum(10.0f, 2.0f, 40.0f, 30.0f);
        InLock([&] { shape->UpdateLiquidContact(kFrame); });
        const Totals after = Sum(10.0f, 2.0f, 40.0f, 30.0f);
        const double points = static_cast<double>(shape->mlinepoints.size());
        // The texels are half floats, whose steps just below 1 are about 0.0005, so each changed
        // cell may be rounded a little; the tolerance leaves room for the sum of these errors.
        EXPECT_NEAR(before.amount - after.amount, points * c.amountLostPerPoint + c.amountLostByHot, 4e-3);
        EXPECT_NEAR(after.heat - before.heat, c.heatGained, 2e-3);
    }
}

TEST_F(MeshLiquid, ABurningEdgeInWaterGoesOutAndItsNeighboursCool)
{
    Pour(10.0f, 2.0f, 40.0f, 30.0f, kWater, 0.0f);
    GO_Mesh* shape = Crate(kMaterialWood, 20.0f, 10.0f, 24.0f, 12.0f);
    for (LinePoint* p : shape->mlinepoints)
    {
        p->mHeat = 0.8f; // below the boiling heat: water leaves them as they are
    }
    LinePoint* burning = shape->mlinepoints[6];
    burning->mHeat = 3.0f;
    burning->mFire = 1.0f;
    burning->mCutRequest = 1.0f;
    shape->mHeatState = 2;
    InLock([&] { shape->UpdateLiquidContact(kFrame); });
    EXPECT_EQ(burning->mFire, 0.0f);
    EXPECT_EQ(burning->mHeat, 0.0f);
    EXPECT_EQ(burning->mCutRequest, 0.0f);
    // Heat left at one, two and three steps from the extinguished point, on both sides: 0.8
    // becomes 0.24, 0.40 and 0.56.
    const float factors[3] = {0.3f, 0.5f, 0.7f};
    LinePoint* next = burning;
    LinePoint* prev = burning;
    for (float factor : factors)
    {
        // Walks the ring both ways at once. The outline must have at least eight points, or the
        // fourth one checked after the loop would also be among the cooled ones on the other side.
        next = next->mNext;
        prev = prev->mPrev;
        EXPECT_NEAR(next->mHeat, 0.8f * factor, 1e-6f);
        EXPECT_NEAR(prev->mHeat, 0.8f * factor, 1e-6f);
    }
    EXPECT_FLOAT_EQ(next->mNext->mHeat, 0.8f) << "four steps away is untouched";
}

TEST_F(MeshLiquid, ACoolShapeLooksAtTheLiquidEveryOtherFrameOnAverage)
{
    Pour(10.0f, 2.0f, 40.0f, 30.0f, kLava, 4.0f);
    GO_Mesh* shape = Crate(kMaterialMetal, 20.0f, 10.0f, 22.0f, 12.0f);
    LinePoint* probe = shape->mlinepoints[0];
    int32_t visits = 0;
    constexpr int32_t kCalls = 1000;
    for (int32_t i = 0; i < kCalls; ++i)
    {
        // Lava lifts a point from 0 to 0.05 * 4 = 0.2 when the contact looks, so any heat above 0
        // marks a visit. Without the reset one visit would be counted again in all later passes.
        probe->mHeat = 0.0f;
        // Set again for each call, as a state of 1 would make the contact look every time.
        shape->mHeatState = 0;
        InLock([&] { shape->UpdateLiquidContact(kFrame); });
        visits += probe->mHeat > 0.0f ? 1 : 0;
    }
    // With even odds 500 visits are expected and the standard deviation is about 16, so limits 100
    // away leave ample room for chance.
    EXPECT_GT(visits, kCalls * 4 / 10);
    EXPECT_LT(visits, kCalls * 6 / 10);
}


TEST_F(MeshLiquid, TheWaterProcessCountsTheLiquidCellsTouchingAShapeInTheLiquidArea)
{
    struct Case
    {
        const char* what;
        float poolTop;
        float levelHeight; // the level's height sets the liquid area
        bool allWet;
    };
    // A level at most 64 high has a liquid area of 32 units' height.
    const Case cases[] = {
        {"under water", 30.0f, 128.0f, true},
        {"dry beside the water", 8.0f, 128.0f, false},
        {"under water above the liquid area", 30.0f, 60.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        world.NewLevel();
        grib = EmptyLiquidGrid();
        grib->UpdateActiveSize(256.0f, c.levelHeight);
        Pour(10.0f, 2.0f, 40.0f, c.poolTop, kWater, 0.0f);
        GO_Mesh* shape = Crate(kMaterialWood, 20.0f, c.levelHeight < 100.0f ? 35.0f : 10.0f, 22.0f,
                               c.levelHeight < 100.0f ? 37.0f : 12.0f);
        shape->Update(kFrame); // the mesh update keeps whether it lies in the liquid area
        // Impossible as a count, so the cases expecting 0 also prove that the count was written.
        shape->mLiquidCellCount = -1;
        InLock([&] { world.mWater.CountLiquidCells(shape); });
        // Under water each outline point adds one to the count, so the full count equals the
        // number of points.
        EXPECT_EQ(shape->mLiquidCellCount, c.allWet ? static_cast<int32_t>(shape->mlinepoints.size()) : 0);
    }
}
