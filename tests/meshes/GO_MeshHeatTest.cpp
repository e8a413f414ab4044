// Heat and fire along a drawn shape's outline: ignition, spreading, cooling,
// molten material, and the lights of burning runs.

#include "support/ShapeDrawingWorld.h"

#include "core/tables/MaterialTypes.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "render/LightManager.h"
#include "world/Level.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr float kFrame = 1.0f / 60.0f;

struct MeshHeatTest : ::testing::Test
{
    // A drawn shape of the material, its points placed in the world as the
    // water process places them, with heat just come in from outside.
    GO_Mesh* Shape(int32_t material, float left, float bottom, float right, float top)
    {
        GO_Mesh* mesh = world.StaticBlock(left, bottom, right, top, material);
        world.mWater.AddObject(mesh);
        mesh->mHeatState = 1;
        return mesh;
    }

    static std::vector<const PointLight*> ActiveLights()
    {
        std::vector<const PointLight*> lights;
        for (const PointLight& light : gLevel->mLightManager->mPointLights)
        {
            if (light.mActive > 0)
            {
                lights.push_back(&light);
            }
        }
        return lights;
    }

    ShapeDrawingWorld world;
};
} // namespace

TEST_F(MeshHeatTest, WoodHeatedAboveItsIgnitionBurnsAndTheFireClimbsThreeTimesFasterThanItCreepsDown)
{
    // A tall post: on its side walls one neighbour of a point is above it,
    // the other below. Whichever of them comes first in the walk gains
    // cleanly; the later one also cools by the wood's step in that frame.
    struct Case
    {
        const char* side;
        float x;
    };
    const Case cases[] = {{"left wall", 10.0f}, {"right wall", 11.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.side);
        world.NewLevel();
        GO_Mesh* post = Shape(kMaterialWood, 10.0f, 10.0f, 11.0f, 20.0f);
        LinePoint* hot = nullptr;
        for (LinePoint* p : post->mlinepoints)
        {
            if (std::fabs(p->mWorldPos.x - c.x) < 0.01f && std::fabs(p->mWorldPos.y - 15.0f) < 0.01f)
            {
                hot = p;
            }
        }
        ASSERT_NE(hot, nullptr);
        hot->mHeat = 2.5f;

        post->UpdateHeat(kFrame);
        EXPECT_FLOAT_EQ(hot->mFire, 0.5f) << "ignites with the heat above 2.0";
        EXPECT_EQ(post->mHeatState, 1) << "a point that only ignited does not spread yet";

        post->UpdateHeat(kFrame);
        EXPECT_FLOAT_EQ(hot->mFire, 0.5f);
        EXPECT_FLOAT_EQ(hot->mHeat, 2.5f - 0.003f);
        EXPECT_NEAR(hot->mMelt, 0.1f * 0.0167f, 1e-6f) << "burning eats the point";
        EXPECT_EQ(post->mHeatState, 2);
        const float cooling = gMaterialTypes[kMaterialWood].heatStep;
        const float nextGain = hot->mNext->mHeat;
        const float prevGain = hot->mPrev->mHeat + cooling;
        const bool nextUp = hot->mNext->mWorldPos.y > hot->mWorldPos.y;
        const float up = nextUp ? nextGain : prevGain;
        const float down = nextUp ? prevGain : nextGain;
        EXPECT_NEAR(up, 1.5f * 0.6f * 2.5f * 0.01f, 1e-6f);
        EXPECT_NEAR(up, 3.0f * down, 1e-6f);
    }
}

TEST_F(MeshHeatTest, EachMaterialRelaxesTowardItsRestingHeatAndOnlyBurningPointsInHeatGoOut)
{
    struct Case
    {
        const char* name;
        int32_t material;
        int32_t topEdge; // 6 lets the top decoration burn
        float heat;
        float fire;
        float heatAfter;
        float fireAfter;
    };
    const Case cases[] = {
        {"earth never burns", kMaterialEarth, 0, 9.0f, 0.0f, 9.0f - 0.03f, 0.0f},
        {"earth cools by 0.03", kMaterialEarth, 0, 5.0f, 0.0f, 4.97f, 0.0f},
        {"molten rests at 10", kMaterialMolten, 0, 10.0f, 0.0f, 10.0f, 0.0f},
        {"cooled molten rises by 0.01", kMaterialMolten, 0, 9.0f, 0.0f, 9.01f, 0.0f},
        {"burning wood sinking below ignition goes out", kMaterialWood, 0, 2.002f, 0.1f, 1.999f, 0.0f},
        {"burning top decoration on molten stays lit", kMaterialMolten, 6, 0.2f, 0.07f, 0.2f, 0.2f - 0.13f},
        {"wood above its cap", kMaterialWood, 0, 9.0f, 0.0f, 6.0f, 7.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        world.NewLevel();
        GO_Mesh* shape = Shape(c.material, 20.0f, 20.0f, 24.0f, 22.0f);
        shape->mTopTexEdgeIndex = c.topEdge;
        // The point on top, with a grown decoration blade not yet scorched.
        LinePoint* point = nullptr;
        for (LinePoint* p : shape->mlinepoints)
        {
            if (std::fabs(p->mWorldPos.y - 22.0f) < 0.01f && std::fabs(p->mWorldPos.x - 22.0f) < 0.01f)
            {
                point = p;
            }
        }
        ASSERT_NE(point, nullptr);
        point->mDirection.w = 1.0f;
        point->mScorch = 0.0f;
        point->mHeat = c.heat;
        point->mFire = c.fire;
        shape->UpdateHeat(kFrame);
        EXPECT_NEAR(point->mHeat, c.heatAfter, 1e-5f);
        EXPECT_NEAR(point->mFire, c.fireAfter, 1e-5f);
        EXPECT_NE(shape->mHeatState, 0);
    }
}

TEST_F(MeshHeatTest, AShapeWithNothingHotGoesIdleAndAnIdleShapeIsLeftAlone)
{
    GO_Mesh* shape = Shape(kMaterialEarth, 30.0f, 30.0f, 32.0f, 32.0f);
    LinePoint* point = shape->mlinepoints[3];
    point->mHeat = 0.06f;
    shape->UpdateHeat(kFrame);
    EXPECT_EQ(shape->mHeatState, 1) << "still warm";
    shape->UpdateHeat(kFrame);
    EXPECT_FLOAT_EQ(point->mHeat, 0.0f);
    EXPECT_EQ(shape->mHeatState, 0) << "cooled off";

    // Idle: heat set behind its back is not simulated.
    point->mHeat = 5.0f;
    shape->UpdateHeat(kFrame);
    EXPECT_FLOAT_EQ(point->mHeat, 5.0f);
}

TEST_F(MeshHeatTest, BurningRunsOfUpToTwentyOnePointsShareOneFlickeringLight)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> burning; // point indices counted back from the last
        std::vector<float> sizes;     // D of each light, in the order they are made
    };
    const Case cases[] = {
        {"30 in a row", {}, {0.3f * 21.0f + 3.0f, 0.3f * 9.0f + 3.0f}},
        {"one, then four cold", {5}, {3.3f}},
        {"one at the end of the walk", {-1}, {3.3f}},
        {"two with three cold between", {10, 14}, {3.6f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        world.NewLevel();
        GO_Mesh* shape = Shape(kMaterialWood, 40.0f, 40.0f, 50.0f, 45.0f);
        const int32_t n = static_cast<int32_t>(shape->mlinepoints.size());
        ASSERT_GT(n, 40);
        std::vector<int32_t> lit = c.burning;
        if (lit.empty())
        {
            for (int32_t i = 0; i < 30; ++i)
            {
                lit.push_back(i);
            }
        }
        Vector4 sum = VectorSet(0, 0, 0, 0);
        for (int32_t back : lit)
        {
            // -1 stands for the first point of the ring, the walk's last.
            LinePoint* p = back < 0 ? shape->mlinepoints[0] : shape->mlinepoints[n - 1 - back];
            p->mHeat = 3.0f;
            p->mFire = 1.0f;
            sum = sum + p->mWorldPos + p->mWorldNormal;
        }
        shape->UpdateHeat(kFrame);
        const std::vector<const PointLight*> lights = ActiveLights();
        ASSERT_EQ(lights.size(), c.sizes.size());
        for (size_t i = 0; i < lights.size(); ++i)
        {
            EXPECT_NEAR(lights[i]->mBaseOuterRadius, 1.3f * c.sizes[i], 1e-4f);
            EXPECT_NEAR(lights[i]->mBaseInnerRadius, 0.7f * c.sizes[i], 1e-4f);
            EXPECT_LT(lights[i]->mFlicker, 0.0f) << "lasts one frame";
        }
        if (lights.size() == 1)
        {
            const float count = static_cast<float>(lit.size());
            EXPECT_NEAR(lights[0]->mPosition.x, sum.x / count, 1e-4f);
            EXPECT_NEAR(lights[0]->mPosition.y, sum.y / count, 1e-4f);
        }
        // Made again every frame while the run burns, gone once it stops.
        gLevel->mLightManager->Update(kFrame);
        EXPECT_EQ(ActiveLights().size(), 0u);
    }
}
