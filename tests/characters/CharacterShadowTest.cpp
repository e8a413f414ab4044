// The ground shadow's sprite over drawn ground: from the centre probe's hit
// along its normal, shortened by the two casts beside the body where the
// ground is uneven, none at strength 0 or while swimming.

#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/files/FileSystem.h"
#include "core/math/MathUtil.h"
#include "meshes/GO_Mesh.h"
#include "world/Level.h"

#include "support/ShapeDrawingWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int32_t kCherry = 2;
constexpr float kFacingPlusX = -1.5707964f;

struct CharacterShadow : ::testing::Test
{
    CharacterShadow()
    {
        FileSystem::Instance()->InitAssetsPath();
        LoadCharacterDefinitions(kCherry, 0);
        world.NewLevel();
    }

    void Floor(float left, float bottom, float right, float top)
    {
        ASSERT_NE(world.StaticBlock(left, bottom, right, top), nullptr);
    }

    // A cherry facing +x with its centre at (x, y), its centre probe's record
    // the cast the probe makes straight down, the side probes as given.
    void Stand(GO_Character& cherry, float x, float y, bool front, bool back)
    {
        cherry.mCentre = VectorSet(x, y, 0.0f, 1.0f);
        cherry.mPosition = VectorSet(x, y - 1.0f, 0.0f, 1.0f);
        cherry.SetFacing(kFacingPlusX, true);
        const Matrix4x4 orientation =
            MatrixRotationRollPitchYawFromVector(VectorSet(cherry.mTilt, cherry.mCurrentFacing, 0.0f, 0.0f));
        cherry.SetOrientationMatrix(&orientation.m[0][0]);
        ASSERT_TRUE(gLevel->RayCast(cherry.mCentre, VectorSet(0.0f, -1.0f, 0.0f, 0.0f), 8.0f, &cherry.mProbeHits[0],
                                    kRayFrontNoPictures, nullptr));
        cherry.mProbeHits[1].mHit = front;
        cherry.mProbeHits[2].mHit = back;
        cherry.mShadowStrength = 1.0f;
    }

    static float Length(const Vector4& a, const Vector4& b) { return std::hypot(b.x - a.x, b.y - a.y); }

    ShapeDrawingWorld world;
};
} // namespace

TEST_F(CharacterShadow, TheSpriteLeadsFromTheCentreHitAlongItsNormal)
{
    Floor(0.0f, 0.0f, 40.0f, 10.0f);
    GO_Character cherry(kCherry, 4, false);
    Stand(cherry, 20.0f, 12.0f, false, false);
    cherry.mVelocity = VectorSet(5.0f, 0.0f, 0.0f, 0.0f);
    const float facing = cherry.GetDirection().x;
    ASSERT_GT(facing, 0.9f);
    const RayHit& centre = cherry.mProbeHits[0];
    ASSERT_NEAR(centre.mPoint.y, 10.0f, 1e-3f);
    const float width = 1.5f * cherry.mSize + 0.5f * cherry.mHeight;

    Vector4 start;
    Vector4 end;
    ASSERT_TRUE(cherry.ShadowSegment(&start, &end));
    // 0.1 ahead, 0.02 per unit of speed back.
    EXPECT_NEAR(start.x, centre.mPoint.x + 0.1f - 5.0f * 0.02f, 1e-4f);
    EXPECT_NEAR(start.y, 10.4f, 1e-3f);
    EXPECT_NEAR(end.x - start.x, centre.mNormal.x * width, 1e-4f);
    EXPECT_NEAR(end.y - start.y, centre.mNormal.y * width, 1e-4f);

    // None at strength 0 or while swimming.
    cherry.mShadowStrength = 0.0f;
    EXPECT_FALSE(cherry.ShadowSegment(&start, &end));
    cherry.mShadowStrength = 1.0f;
    cherry.mSwimState = 1;
    EXPECT_FALSE(cherry.ShadowSegment(&start, &end));
    cherry.mSwimState = 0;
    // Nor without the centre hit.
    cherry.mProbeHits[0].mHit = false;
    EXPECT_FALSE(cherry.ShadowSegment(&start, &end));
}

TEST_F(CharacterShadow, WhenTheSideProbesDisagreeTheCastsBesideTheBodyShortenIt)
{
    struct Case
    {
        const char* name;
        float lowerStep;   // how much lower the ground ahead lies
        float centreY;     // the body's centre
        float lengthShare; // of the full width
    };
    const Case cases[] = {
        {"flat: both casts meet the centre hit's height", 0.0f, 12.0f, 1.0f},
        {"a step 0.6 down ahead: 0.3 shorter", 0.6f, 12.0f, 0.7f},
        {"a step 1.2 down ahead: 0.6 shorter", 1.2f, 12.0f, 0.4f},
        {"high above: a cast finds nothing within 8", 0.0f, 18.5f, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        world.NewLevel();
        Floor(0.0f, 0.0f, 20.2f, 10.0f);
        Floor(20.2f, 0.0f, 40.0f, 10.0f - c.lowerStep);
        GO_Character cherry(kCherry, 4, false);
        Stand(cherry, 20.0f, std::min(c.centreY, 12.0f), true, false);
        cherry.mCentre.y = c.centreY;
        const float width = 1.5f * cherry.mSize + 0.5f * cherry.mHeight;
        ASSERT_GT(width * 0.2f, 0.3f) << "the casts land either side of the step";
        Vector4 start;
        Vector4 end;
        ASSERT_TRUE(cherry.ShadowSegment(&start, &end));
        EXPECT_NEAR(Length(start, end), width * c.lengthShare, 2e-3f);
    }
}
