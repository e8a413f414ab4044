// Lights without a GL context: the ring of 50 point lights, flicker, growing
// and fading over update time with the game's 15-bit generator, the test
// against the first player's view, and what one object's upload sends to the
// constant registers (the ShaderPipe keeps the values even with no program).

#include "core/tables/Globals.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "frontend/FrameSettingsFill.h"
#include "frontend/UI.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "render/GX.h"
#include "render/LightManager.h"
#include "render/Render.h"
#include "render/ShaderPipe.h"
#include "world/Level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
constexpr uint32_t kLightPos = 215;
constexpr uint32_t kLightColour = 230;
constexpr uint32_t kNumLights = 30;

// The generator the game was tuned against, written out here so the test
// does not lean on the code under test: state from 1, 15 bits per draw.
class ReferenceRandom
{
public:
    float Range(float a, float b)
    {
        mState = mState * 214013u + 2531011u;
        const float r = static_cast<float>((mState >> 16) & 0x7FFFu) / 32767.0f;
        return r * (b - a) + a;
    }

private:
    uint32_t mState = 1;
};


class LightManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gRandomState = 1;
        gAmbientBoost = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
        gLightColorBoost = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    }
    void TearDown() override
    {
        gRandomState = 1;
        gAmbientBoost = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
        gLightColorBoost = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
        delete gPlayers[0];
        gPlayers[0] = nullptr;
        delete gLevel;
        gLevel = nullptr;
        gUI = nullptr;
    }

    // Slot index of a light of mLights.
    int32_t Slot(const PointLight* light) const { return static_cast<int32_t>(light - mLights.mPointLights); }

    PointLight* Add(float x, float y, float inner, float outer)
    {
        return mLights.AddLight(VectorSet(x, y, 5.0f, 1.0f), kWhite, inner, outer, PointLight::kSteady, 1.0f,
                                0.0f, 0.0f);
    }

    LightManager mLights;
};

// The register values that an upload leaves behind.
class LightUploadTest : public LightManagerTest
{
protected:
    void SetUp() override
    {
        LightManagerTest::SetUp();
        Render::Instance()->SetResolution(1280, 720);
        // A pipe of this test's own: the markers below must not reach
        // whatever runs next in this process.
        mSavedPipe = gShaderPipe;
        mPipe = std::make_unique<ShaderPipe>();
        gShaderPipe = mPipe.get();
        // Markers, so that a register left alone shows.
        const float marker[4] = {7.0f, 7.0f, 7.0f, 7.0f};
        for (uint32_t reg = 0; reg < 256; ++reg)
        {
            gGX.SetPixelShaderConstant(reg, marker, 1);
            gGX.SetVertexShaderConstant(reg, marker, 1);
        }
    }

    void TearDown() override
    {
        gShaderPipe = mSavedPipe;
        LightManagerTest::TearDown();
    }

    static const float* Pixel(uint32_t reg) { return gShaderPipe->mPixelConstants[reg].mValues; }
    static const float* Vertex(uint32_t reg) { return gShaderPipe->mVertexConstants[reg].mValues; }
    static float LightCount() { return Pixel(kNumLights)[0]; }

    ShaderPipe* mSavedPipe = nullptr;
    std::unique_ptr<ShaderPipe> mPipe;
};
} // namespace

TEST_F(LightManagerTest, TheRingHoldsFiftyLightsAndHandsOutTheOneThatEnded)
{
    PointLight* taken[LightManager::kPointLightCount] = {};
    for (int32_t i = 0; i < LightManager::kPointLightCount; ++i)
    {
        taken[i] = Add(static_cast<float>(i), 2.0f, 1.0f, 2.0f);
        ASSERT_NE(taken[i], nullptr);
        EXPECT_EQ(Slot(taken[i]), i);
        EXPECT_EQ(taken[i]->mPosition.z, -1.0f); // in front of the play plane whatever was asked
        EXPECT_EQ(taken[i]->mOnScreen, 1);
    }
    EXPECT_EQ(Add(0.0f, 0.0f, 1.0f, 2.0f), nullptr);
    EXPECT_EQ(mLights.mRingIndex, 49);

    // A light that ends is the next one handed out, found by going round.
    mLights.RemoveLight(taken[17]);
    PointLight* again = Add(9.0f, 9.0f, 1.0f, 2.0f);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Slot(again), 17);
    EXPECT_EQ(mLights.mRingIndex, 17);

    // A pointer that is not one of ours changes nothing.
    PointLight stranger;
    stranger.mActive = 1;
    mLights.RemoveLight(&stranger);
    mLights.RemoveLight(nullptr);
    EXPECT_EQ(stranger.mActive, 1);
    EXPECT_EQ(Add(0.0f, 0.0f, 1.0f, 2.0f), nullptr);
}

TEST_F(LightManagerTest, FlickerJittersTheOuterRadiusWithTheGamesGenerator)
{
    ReferenceRandom reference;

    // Negative flicker: one draw on adding, gone after the next update.
    PointLight* flash = mLights.AddLight(VectorSet(0, 0, 0, 1), kWhite, 5.0f, 20.0f, PointLight::kSteady, 1.0f,
                                         -2.0f, 0.0f);
    ASSERT_NE(flash, nullptr);
    EXPECT_FLOAT_EQ(flash->mOuterRadius, 20.0f + reference.Range(-2.0f, 2.0f));
    EXPECT_EQ(flash->mBaseOuterRadius, 20.0f);
    EXPECT_GT(flash->mActive, 0);
    mLights.Update(1.0f / 60.0f);
    EXPECT_EQ(flash->mActive, 0);

    // Positive flicker: every update draws around the unchanged base.
    PointLight* candle = mLights.AddLight(VectorSet(0, 0, 0, 1), kWhite, 5.0f, 20.0f, PointLight::kSteady, 1.0f,
                                          3.0f, 0.0f);
    ASSERT_NE(candle, nullptr);
    for (int frame = 0; frame < 20; ++frame)
    {
        mLights.Update(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(candle->mOuterRadius, 20.0f + reference.Range(-3.0f, 3.0f)) << frame;
        EXPECT_EQ(candle->mBaseOuterRadius, 20.0f);
        EXPECT_EQ(candle->mInnerRadius, 5.0f);
        EXPECT_GT(candle->mActive, 0);
    }
}

TEST_F(LightManagerTest, AGrowingLightReachesItsTargetThenFadesAndEnds)
{
    // Speed 10 grows the outer radius by 20 a second, fades it by 5.
    PointLight* light = mLights.AddLight(VectorSet(0, 0, 0, 1), kWhite, 6.0f, 12.0f, PointLight::kGrowing, 10.0f,
                                         0.0f, 20.0f);
    ASSERT_NE(light, nullptr);
    float time = 0.0f;
    while (light->mPulseMode == PointLight::kGrowing && time < 5.0f)
    {
        mLights.Update(0.05f);
        time += 0.05f;
        EXPECT_NEAR(light->mInnerRadius, light->mOuterRadius * 0.5f, 1e-5f);
    }
    EXPECT_NEAR(time, (20.0f - 12.0f) / 20.0f, 1e-4f);
    EXPECT_NEAR(light->mOuterRadius, 20.0f, 1e-4f);

    for (int step = 0; step < 20; ++step)
    {
        mLights.Update(0.05f);
    }
    EXPECT_NEAR(light->mOuterRadius, 15.0f, 1e-3f);
    EXPECT_NEAR(light->mInnerRadius, 5.0f, 1e-3f);
    EXPECT_NEAR(light->mBaseOuterRadius, 15.0f, 1e-3f);
    EXPECT_NEAR(light->mBaseInnerRadius, 5.0f, 1e-3f);
    EXPECT_GT(light->mActive, 0);

    // 15 more units at 5 a second, then it is gone and its slot is free.
    for (int step = 0; step < 61 && light->mActive > 0; ++step)
    {
        mLights.Update(0.05f);
    }
    EXPECT_EQ(light->mActive, 0);
    EXPECT_LE(light->mOuterRadius, 0.0f);
    EXPECT_EQ(mLights.FindFreeSlot(), light);
}

TEST_F(LightManagerTest, LightsOutsideTheFirstPlayersViewAreMarkedOffScreen)
{
    Render::Instance()->SetResolution(1280, 720);
    gPlayers[0] = new Player();
    // The level's frame hands the renderer the first player's camera.
    FillFrameSettings();
    gPlayers[0]->mCamera->mViewRect = VectorSet(0.0f, 0.0f, 100.0f, 50.0f);
    PointLight* outside = Add(115.0f, 25.0f, 5.0f, 10.0f);
    PointLight* reaching = Add(105.0f, 25.0f, 5.0f, 10.0f);
    PointLight* inside = Add(50.0f, 25.0f, 5.0f, 10.0f);
    mLights.Update(0.01f);
    EXPECT_EQ(outside->mOnScreen, 0);
    EXPECT_EQ(reaching->mOnScreen, 1);
    EXPECT_EQ(inside->mOnScreen, 1);

    gPlayers[0]->mCamera->mViewRect = VectorSet(200.0f, 0.0f, 300.0f, 50.0f);
    mLights.Update(0.01f);
    EXPECT_EQ(inside->mOnScreen, 0);
}

TEST_F(LightUploadTest, SendFlagZeroSendsOnlyALightCountOfZero)
{
    Add(0.0f, 0.0f, 5.0f, 10.0f);
    mLights.Upload(MatrixIdentity(), 0, 0.0f, 0.0f, 10.0f);
    EXPECT_EQ(LightCount(), 0.0f);
    EXPECT_EQ(Pixel(3)[0], 7.0f);
    EXPECT_EQ(Pixel(kLightPos)[0], 7.0f);
    EXPECT_EQ(Vertex(21)[0], 7.0f);
}

TEST_F(LightUploadTest, AFarObjectGetsNoLightsAndEverySlotZeroed)
{
    Add(0.0f, 0.0f, 5.0f, 10.0f);
    // Exactly at outer radius + range is not near enough.
    mLights.Upload(MatrixTranslation(15.0f, 0.0f, 0.0f), 1, 15.0f, 0.0f, 5.0f);
    EXPECT_EQ(LightCount(), 0.0f);
    for (uint32_t i = 0; i < 14; ++i)
    {
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ(Pixel(kLightPos + i)[k], 0.0f);
            EXPECT_EQ(Pixel(kLightColour + i)[k], 0.0f);
        }
    }
}

TEST_F(LightUploadTest, UpToFourteenNearLightsGoOutInSlotOrderInTheObjectsOwnSpace)
{
    struct Case
    {
        int lights;       // lights added around the object, each in reach
        int expected;     // lights sent
    };
    const Case cases[] = {{0, 0}, {3, 3}, {14, 14}, {20, 14}};
    for (const Case& c : cases)
    {
        LightManager lights;
        // A light out of reach, an ended one and one off screen come first
        // and are passed over.
        lights.AddLight(VectorSet(300, 10, 0, 1), kWhite, 1, 2, 0, 1, 0, 0);
        lights.RemoveLight(lights.AddLight(VectorSet(10, 10, 0, 1), kWhite, 1, 2, 0, 1, 0, 0));
        lights.AddLight(VectorSet(10, 10, 0, 1), kWhite, 1, 2, 0, 1, 0, 0)->mOnScreen = 0;
        for (int i = 0; i < c.lights; ++i)
        {
            // Farther lights first: the order sent is the slot order.
            const float dx = 3.0f - 0.1f * static_cast<float>(i);
            lights.AddLight(VectorSet(10.0f + dx, 10.0f, 0, 1), VectorSet(0.01f * i, 0.5f, 0.25f, 0.0f), 1.0f,
                            1.5f + 0.5f * static_cast<float>(i), 0, 1, 0, 0);
        }
        // The object at (10, 10), turned a quarter about z: its own x is the
        // world's y, so a light dx to the right sits at (0, -dx) in its space.
        const Matrix4x4 world = MatrixRotationZ(0.5f * 3.14159265f) * MatrixTranslation(10.0f, 10.0f, 0.0f);
        lights.Upload(world, 1, 10.0f, 10.0f, 4.0f);
        EXPECT_EQ(LightCount(), static_cast<float>(c.expected)) << c.lights;
        for (int n = 0; n < 14; ++n)
        {
            const float* position = Pixel(kLightPos + n);
            const float* colour = Pixel(kLightColour + n);
            if (n >= c.expected)
            {
                EXPECT_EQ(position[0], 0.0f);
                EXPECT_EQ(colour[3], 0.0f);
                continue;
            }
            const float dx = 3.0f - 0.1f * static_cast<float>(n);
            EXPECT_NEAR(position[0], 0.0f, 1e-5f) << n;
            EXPECT_NEAR(position[1], -dx, 1e-5f) << n;
            EXPECT_NEAR(position[2], -1.0f, 1e-5f) << n;
            EXPECT_EQ(position[3], 1.0f) << n; // inner radius
            EXPECT_FLOAT_EQ(colour[0], 0.01f * n);
            EXPECT_FLOAT_EQ(colour[3], 1.0f / (0.5f + 0.5f * n)); // 1 / (outer - inner)
        }
    }
}

TEST_F(LightUploadTest, DirectionalLightsAndColoursCarryTheGlobalBoosts)
{
    mLights.mAmbientColor = VectorSet(0.1f, 0.2f, 0.3f, 1.0f);
    gAmbientBoost = VectorSet(0.5f, 0.0f, 0.0f, 0.0f);
    gLightColorBoost = VectorSet(0.0f, 0.25f, 0.0f, 0.0f);
    mLights.mMainLightDir = VectorSet(1.0f, 0.0f, 0.0f, 0.0f);
    mLights.mMainLightDir2 = VectorSet(0.0f, 0.0f, 1.0f, 0.0f);
    // Turned a quarter about z and moved: the translation plays no part.
    const Matrix4x4 world = MatrixRotationZ(0.5f * 3.14159265f) * MatrixTranslation(40.0f, 30.0f, 0.0f);
    mLights.Upload(world, 1, 40.0f, 30.0f, 1.0f);
    EXPECT_NEAR(Vertex(21)[0], 0.0f, 1e-6f);
    EXPECT_NEAR(Vertex(21)[1], -1.0f, 1e-6f);
    EXPECT_NEAR(Vertex(22)[2], 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(Pixel(3)[0], 0.6f);
    EXPECT_FLOAT_EQ(Pixel(3)[2], 0.3f);
    EXPECT_FLOAT_EQ(Pixel(4)[1], 1.25f);
    EXPECT_FLOAT_EQ(Pixel(5)[0], 0.4f);
    EXPECT_EQ(LightCount(), 0.0f);
}

TEST_F(LightUploadTest, EqualOrCrossedRadiiGiveAHardEdgeNotAnInfinity)
{
    Add(1.0f, 0.0f, 4.0f, 4.0f);
    Add(-1.0f, 0.0f, 6.0f, 3.0f);
    mLights.Upload(MatrixIdentity(), 1, 0.0f, 0.0f, 1.0f);
    ASSERT_EQ(LightCount(), 2.0f);
    for (uint32_t n = 0; n < 2; ++n)
    {
        const float falloff = Pixel(kLightColour + n)[3];
        EXPECT_TRUE(std::isfinite(falloff)) << n;
        EXPECT_GE(falloff, 100.0f) << n;
    }
}

TEST_F(LightUploadTest, SetWorldSendsTheLevelsLightsOrTheFrontEndsWithItsFlag)
{
    gShaderPipe->SetCamera(nullptr);
    UI ui;
    gUI = &ui;
    ui.mLightManager->AddLight(VectorSet(0, 0, 0, 1), kWhite, 1, 5, 0, 1, 0, 0);
    // Each frame hands the renderer the lights it sends: the front end's
    // while it asks for them, the running level's before all.
    FillFrameSettings();

    // No level, flag clear: nothing at all.
    gShaderPipe->SetWorld(MatrixIdentity(), 1, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(LightCount(), 7.0f);

    ui.mLightFlag = 1;
    FillFrameSettings();
    gShaderPipe->SetWorld(MatrixIdentity(), 1, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(LightCount(), 1.0f);

    // A level's lights take precedence, even with none near.
    gLevel = new Level();
    FillFrameSettings();
    gShaderPipe->SetWorld(MatrixIdentity(), 1, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(LightCount(), 0.0f);
    gLevel->mLightManager->AddLight(VectorSet(0, 0, 0, 1), kWhite, 1, 5, 0, 1, 0, 0);
    gLevel->mLightManager->AddLight(VectorSet(1, 0, 0, 1), kWhite, 1, 5, 0, 1, 0, 0);
    gShaderPipe->SetWorld(MatrixIdentity(), 1, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(LightCount(), 2.0f);
}
