// The spaceship's overlays through the game's screen quads, recorded as the
// pipe draws them: the four hull lights at their projected, turned hull
// points, sized by the camera's distance, with the lit light's trail; the
// hit and shield flashes; and nothing while the editor is open or the
// space level's pictures are not loaded.

#include "render/QuadTestEnv.h"

#include "core/base/FrameTime.h"
#include "core/math/MathUtil.h"
#include "meshes/GO_Mesh.h"
#include "meshes/MeshTextureTables.h"
#include "world/EditorState.h"

#include "support/DrawCapture.h"
#include "support/ScopedGlobal.h"

#include <cmath>

namespace
{
// Runs the ship's attack update under a draw recorder and compares the recorded quads with
// positions, sizes and colours worked out in the tests. Lights, hit flash and shield flash each
// get a texture of their own, so a quad's texture tells which overlay it is. The fixture sets a
// fixed place, angle and spin and a frame time of 0, so repeated draws start from the same state.
// Each test then changes the camera, the hit timer, the editor flag or the frame time to see its
// effect.
class SpaceshipDrawTest : public QuadTest
{
protected:
    void SetUp() override
    {
        QuadTest::SetUp();
        UseCamera();
        mLight = MakeTexture(1, 1, {0xFFFFFFFFu});
        mHit = MakeTexture(1, 1, {0xFFFFFFFFu});
        mShield = MakeTexture(1, 1, {0xFFFFFFFFu});
        gSpaceshipLightTexture = mLight;
        gSpaceshipHitTexture = mHit;
        gSpaceshipShieldTexture = mShield;
        mShip.mDeviceType = 13;
        mShip.mPosition = VectorSet(3.0f, -2.0f, 0.0f, 0.0f);
        mShip.mAngles = VectorSet(0.0f, 0.0f, 0.3f, 0.0f);
        // Mid-spin, held still by a frame of 0 s.
        mShip.mAttackState = 0.1f;
        mShip.mSpinTarget = 40.0f;
        mShip.mSpinCounter = 17.5f;
        Globals::gElapsedTime = 0.0f;
    }
    void TearDown() override
    {
        for (Texture* t : {mLight, mHit, mShield})
        {
            DiscardTexture(t);
        }
        QuadTest::TearDown();
    }

    // This is a whole update, not just a draw: with a frame time above 0 it also moves the attack
    // cycle on.
    DrawnPass Draw()
    {
        return CaptureDrawing([this] { mShip.UpdateSpaceshipAttack(); });
    }

    ScopedGlobal<Texture*> mLightSlot{gSpaceshipLightTexture, nullptr};
    ScopedGlobal<Texture*> mHitSlot{gSpaceshipHitTexture, nullptr};
    ScopedGlobal<Texture*> mShieldSlot{gSpaceshipShieldTexture, nullptr};
    ScopedGlobal<float> mElapsed{Globals::gElapsedTime, 0.0f};
    Texture* mLight = nullptr;
    Texture* mHit = nullptr;
    Texture* mShield = nullptr;
    GO_Mesh mShip;
};
} // namespace

TEST_F(SpaceshipDrawTest, TheFourLightsSitOnTheTurnedHullAtTheCamerasScaleWithTheLitLightsTrail)
{
    const DrawnPass drawn = Draw();
    const std::vector<ScreenRectRecord> lights = drawn.With(mLight);
    ASSERT_EQ(lights.size(), 4u);
    EXPECT_TRUE(drawn.With(mHit).empty() && drawn.With(mShield).empty()) << "no flash without a hit";
    // The camera is at z -80, so the scale is 100 * 0.0027 + 1 = 1.27 and the side 35 * 1.27 =
    // 44.45.
    const float side = 35.0f * ((-80.0f + 180.0f) * 0.0027f + 1.0f);
    const float offsets[4] = {-5.5f, -2.0f, 2.0f, 5.5f};
    const Vector4 colours[4] = {VectorSet(1.0f, 0.0f, 0.0f, 0.0f), VectorSet(0.0f, 1.0f, 0.0f, 0.0f),
                                VectorSet(0.9f, 0.5f, 0.2f, 0.0f), VectorSet(1.0f, 0.0f, 1.0f, 0.0f)};
    // Counter 17.5: light 1 lit, 0 just behind it, then 3 and 2.
    const float alphas[4] = {0.375f, 0.75f, 0.0625f, 0.1875f};
    for (int32_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        // Each light sits at (offset, 2) on the hull and is turned by the ship's angle before the
        // position is added. For offset 2.0 that gives about (4.32, 0.50).
        const float c = std::cos(0.3f);
        const float s = std::sin(0.3f);
        // Turned counter-clockwise by the ship's angle in the play plane.
        const Vector4 at = VectorSet(3.0f + offsets[i] * c - 2.0f * s, -2.0f + offsets[i] * s + 2.0f * c, 0.0f, 1.0f);
        const Vector4 screen = mCamera.WorldToScreen(at);
        const ScreenRectRecord& r = lights[i];
        // The record holds the top left corner, so half a side is taken off the projected centre;
        // the pivot is that centre itself.
        EXPECT_NEAR(r.x, screen.x - side * 0.5f, 0.01f);
        EXPECT_NEAR(r.y, screen.y - side * 0.5f, 0.01f);
        EXPECT_NEAR(r.width, side, 1e-3f);
        EXPECT_NEAR(r.height, side, 1e-3f);
        EXPECT_NEAR(r.pivot.x, screen.x, 0.01f);
        EXPECT_NEAR(r.pivot.y, screen.y, 0.01f);
        EXPECT_FLOAT_EQ(r.angle, -0.3f) << "turned back on the screen, whose y runs down";
        EXPECT_FLOAT_EQ(r.colour.x, colours[i].x);
        EXPECT_FLOAT_EQ(r.colour.y, colours[i].y);
        EXPECT_FLOAT_EQ(r.colour.z, colours[i].z);
        EXPECT_FLOAT_EQ(r.colour.w, alphas[i]);
        EXPECT_EQ(r.ua, 0.0f);
        EXPECT_EQ(r.vb, 1.0f);
        EXPECT_EQ(r.pixelShader, kPixelScreen);
        EXPECT_EQ(r.vertexShader, kVertexScreen);
    }
    EXPECT_EQ(mShip.mSpinCounter, 17.5f) << "a frame of 0 s moves nothing";

    // A nearer camera draws them smaller.
    mCamera.mPosition = VectorSet(0.0f, 0.0f, -40.0f, 1.0f);
    // The matrices have to be rebuilt after the position changes. At z -40 the scale is 140 *
    // 0.0027 + 1 = 1.378 and the side 48.23.
    mCamera.BuildMatrices();
    const std::vector<ScreenRectRecord> near = Draw().With(mLight);
    ASSERT_EQ(near.size(), 4u);
    EXPECT_NEAR(near[0].width, 35.0f * ((-40.0f + 180.0f) * 0.0027f + 1.0f), 1e-3f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SpaceshipDrawTest, AHitFlashesRedOverTheShipAShieldedHitWhite)
{
    // The same distance scale as the lights on a base of 256: 256 * 1.27 = 325.12.
    const float side = 256.0f * ((-80.0f + 180.0f) * 0.0027f + 1.0f);
    const Vector4 centre = mCamera.WorldToScreen(VectorSet(3.0f, -2.0f, 0.0f, 1.0f));
    const struct
    {
        // The sign picks the flash, positive for a hit and negative for a shielded one. It also
        // drives the pulse: 35 * 0.5 = 17.5 and 35 * 1.9 = 66.5 for hits, 15 * -0.5 = -7.5 for the
        // shield.
        float timer;
        bool hit;
        Vector4 colour;
    } cases[] = {
        {0.5f, true,
         VectorSet(1.0f, 0.3f * std::sin(17.5f) + 0.2f, 0.3f * std::sin(17.5f) + 0.2f, 0.4f * std::sin(17.5f) + 0.9f)},
        {1.9f, true,
         VectorSet(1.0f, 0.3f * std::sin(66.5f) + 0.2f, 0.3f * std::sin(66.5f) + 0.2f, 0.4f * std::sin(66.5f) + 0.9f)},
        {-0.5f, false, VectorSet(1.0f, 1.0f, 1.0f, 0.3f * std::sin(-7.5f) + 0.8f)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.timer);
        mShip.mHitTimer = c.timer;
        const DrawnPass drawn = Draw();
        const std::vector<ScreenRectRecord> flash = drawn.With(c.hit ? mHit : mShield);
        ASSERT_EQ(flash.size(), 1u);
        EXPECT_TRUE(drawn.With(c.hit ? mShield : mHit).empty());
        EXPECT_NEAR(flash[0].x, centre.x - side * 0.5f, 0.01f);
        EXPECT_NEAR(flash[0].y, centre.y - side * 0.5f, 0.01f);
        EXPECT_NEAR(flash[0].width, side, 1e-3f);
        for (int32_t k = 0; k < 4; ++k)
        {
            // Steps through x, y, z and w as four floats in a row, so it depends on that layout of
            // Vector4.
            EXPECT_NEAR((&flash[0].colour.x)[k], (&c.colour.x)[k], 1e-5f) << "channel " << k;
        }
        EXPECT_EQ(drawn.With(mLight).size(), 4u) << "the lights as well";
    }
}

TEST_F(SpaceshipDrawTest, NothingIsDrawnWithTheEditorOpenOrWithoutTheSpaceLevelsPictures)
{
    EditorState editor;
    // Declared after editor and so destroyed before it, while the object the global points at
    // still exists.
    ScopedGlobal<EditorState*> installed{gEditorState, &editor};
    editor.mActive = true;
    // A running hit timer and a frame of 0.5 s mean there would be something to draw and a cycle
    // to advance if the editor did not stop both.
    mShip.mHitTimer = 1.0f;
    mShip.mAttackState = 2.5f;
    Globals::gElapsedTime = 0.5f;
    EXPECT_TRUE(Draw().quads.empty());
    EXPECT_EQ(mShip.mAttackState, 2.5f) << "and the cycle holds";
    editor.mActive = false;

    // The timer is positive, so the flash would need the hit picture; the shield picture can stay
    // set.
    gSpaceshipLightTexture = nullptr;
    gSpaceshipHitTexture = nullptr;
    EXPECT_TRUE(Draw().quads.empty()) << "the level's pictures are gone";
    // Without pictures only the drawing stops: the frame of 0.5 s still adds 0.1 to the state.
    EXPECT_FLOAT_EQ(mShip.mAttackState, 2.6f) << "the cycle runs on";
}
