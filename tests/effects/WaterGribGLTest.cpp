// The liquid grid on the graphics card: its images, the lock, the two
// simulation passes with their prepass and scissor, the screen-space liquid
// image and the composite, and the fluid block written from and read into
// the images. The cells are read back as the half floats the images hold.

#include "effects/WaterGrib.h"

#include "core/draw/PixelRows.h"
#include "core/files/FileSystem.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "effects/WaterProcess.h"
#include "render/PredicatedTiling.h"
#include "render/QuadTestEnv.h"
#include "world/Level.h"

#include "LiquidCells.h"
#include "support/ScopedGlobal.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
constexpr int kW = kWaterGribWidth;
constexpr int kH = kWaterGribHeight;

struct Seed
{
    int x;
    int y;
    float amount;
    float code;
};

double Total(const Cells& s3, const Cells& s4, int hundreds)
{
    double total = 0.0;
    for (int y = 0; y < kH; ++y)
    {
        for (int x = 0; x < kW; ++x)
        {
            const Vector4 c = s3.At(x, y);
            if (c.z > 0.0f && (hundreds == 0 || static_cast<int>(std::floor(s4.At(x, y).z * 0.01f)) == hundreds))
            {
                total += c.z;
            }
        }
    }
    return total;
}

class WaterGribGLTest : public QuadTest
{
protected:
    void SetUp() override
    {
        QuadTest::SetUp();
        UseCamera();
        if (gPredicatedTiling == nullptr)
        {
            gPredicatedTiling = new PredicatedTiling();
        }
        mLevel = std::make_unique<Level>();
        mLevel->mHasLiquid = 1;
        gLevel = mLevel.get();
        // Before the grid reads its properties: they reach the card scaled.
        gGravityScale = 1.0f;
        grib = EmptyLiquidGrid();
        ASSERT_NE(grib, nullptr);
        grib->mScreenCur = 0;
        grib->mPulse = 0.0f;
        gRandomState = 1;
        Globals::gElapsedTime = 1.0f / 60.0f;
        gLiquidTuning7 = 187.0f;
    }
    void TearDown() override
    {
        gLevel = nullptr;
        mLevel.reset();
        QuadTest::TearDown();
    }

    // Pours the cells through the writing lock and marks them.
    void Pour(const std::vector<Seed>& seeds)
    {
        LockWaterGribTextures(nullptr, false);
        ASSERT_TRUE(grib->mAmountTex->IsLocked());
        for (const Seed& s : seeds)
        {
            SetTexelHalf4(grib->mAmountTex, s.x, s.y, VectorSet(0.5f, 0.5f, s.amount, 0.0f));
            const int kind = std::clamp(static_cast<int>(std::floor(s.code * 0.01f)) - 1, 0, kFluidKindCount - 1);
            SetTexelHalf4(grib->mKindTex, s.x, s.y, VectorSet(0.0f, 0.0f, s.code, grib->mFluid[kind].mHeatBase + 1.0f));
            grib->MarkDirty(s.x, s.y);
        }
        UnlockWaterGribTextures(false);
    }

    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            grib->Update(Globals::gElapsedTime);
            grib->Simulate();
        }
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // Every invariant the CPU readers rely on, over the whole grid.
    void ExpectSoundCells()
    {
        const Cells s3(grib->mStateTex[3]);
        const Cells s4(grib->mStateTex[4]);
        int wrong = 0;
        for (int k = 0; k < 5; ++k)
        {
            const Cells image(grib->mStateTex[k]);
            for (float v : image.Raw())
            {
                wrong += std::isfinite(v) ? 0 : 1;
            }
        }
        EXPECT_EQ(wrong, 0) << "no NaN or Inf in S0..S4";
        int dirtyEmpty = 0;
        int badLiquid = 0;
        for (int y = 0; y < kH; ++y)
        {
            for (int x = 0; x < kW; ++x)
            {
                const Vector4 a = s3.At(x, y);
                const Vector4 b = s4.At(x, y);
                if (a.z > 0.0f)
                {
                    const int hundreds = static_cast<int>(std::floor(b.z * 0.01f));
                    const bool sound = b.w != 0.0f && hundreds >= 1 && hundreds <= 30;
                    badLiquid += sound ? 0 : 1;
                    EXPECT_TRUE(sound) << "cell " << x << ", " << y << ": amount " << a.z << " code " << b.z
                                       << " heat " << b.w;
                }
                else
                {
                    dirtyEmpty += (a.x == 0 && a.y == 0 && a.z == 0 && a.w == 0 && b.x == 0 && b.y == 0 &&
                                   b.z == 0 && b.w == 0)
                                      ? 0
                                      : 1;
                }
            }
        }
        EXPECT_EQ(badLiquid, 0) << "a wet cell has a kind and a heat other than 0";
        EXPECT_EQ(dirtyEmpty, 0) << "a dry cell is all zero";
    }

    // How two liquids lie against each other on the card now.
    Meeting MeetingOnCard(int heavier, int lighter) const
    {
        return Meet(Cells(grib->mStateTex[3]), Cells(grib->mStateTex[4]), heavier, lighter);
    }

    std::unique_ptr<Level> mLevel;
    WaterGrib* grib = nullptr;
};

TEST_F(WaterGribGLTest, TheImagesAreTheGridsSizeAndFormat)
{
    for (const Texture* image : grib->mStateTex)
    {
        EXPECT_EQ(image->mWidth, kW);
        EXPECT_EQ(image->mHeight, kH);
        EXPECT_EQ(image->mInternalFormat, GL_RGBA16F);
        EXPECT_NE(image->mPixelBuffer, 0u) << "lockable";
    }
    EXPECT_EQ(grib->mAmountTex, grib->mStateTex[3]);
    EXPECT_EQ(grib->mKindTex, grib->mStateTex[4]);
    for (const Texture* copy : grib->mScreenTex)
    {
        EXPECT_EQ(copy->mWidth, 640);
        EXPECT_EQ(copy->mHeight, 360);
        EXPECT_EQ(copy->mInternalFormat, GL_RGBA8);
    }
}

// Texel row = cell row = world y x 2, and the passes keep it: water written
// for world (10, 20) is texel (20, 40), and it falls to the row below.
TEST_F(WaterGribGLTest, ACellOfTheWorldIsTheTexelOfTheSameNumberAndFallsToTheRowBelow)
{
    const int x = static_cast<int>(10.0f / grib->mCellSize);
    const int y = static_cast<int>(20.0f / grib->mCellSize);
    Pour({{x, y, 1.0f, 100.1f}});
    const Cells before(grib->mStateTex[3]);
    EXPECT_EQ(before.At(20, 40).z, 1.0f);
    EXPECT_EQ(before.At(20, 216).z, 0.0f) << "not mirrored";

    Steps(1);
    const Cells after(grib->mStateTex[3]);
    EXPECT_EQ(after.At(20, 40).z, 0.0f);
    EXPECT_EQ(after.At(20, 38).z, 1.0f) << "two iterations a step, one cell each";
    EXPECT_EQ(after.At(20, 42).z, 0.0f);
}

// The dirty rectangle is the scissor box in cells, counted as GL counts rows:
// liquid low in the grid moves (a box taken top-down left it out).
TEST_F(WaterGribGLTest, LiquidLowInTheGridMovesAndRestsOnTheFloor)
{
    Pour({{100, 10, 1.0f, 100.1f}, {101, 10, 1.0f, 100.1f}});
    grib->MarkDirty(100, 0);
    ASSERT_EQ(grib->mDirty.mMinY, 0);
    ASSERT_EQ(grib->mDirty.mMaxY, 18);
    Steps(12);
    const Cells s3(grib->mStateTex[3]);
    EXPECT_EQ(s3.At(100, 10).z, 0.0f);
    double floor = 0.0;
    for (int x = 90; x < 112; ++x)
    {
        floor += s3.At(x, 0).z;
    }
    EXPECT_NEAR(floor, 2.0, 1e-3) << "everything lies on the grid's floor";
    ExpectSoundCells();
}

// A column in a closed basin (the grid's corner and the shaded rectangle's
// edge) levels out: every column ends with nearly the same amount.
TEST_F(WaterGribGLTest, AColumnInAClosedBasinLevelsOut)
{
    std::vector<Seed> column;
    for (int y = 0; y < 8; ++y)
    {
        column.push_back({0, y, 1.0f, 100.1f});
    }
    Pour(column);
    grib->MarkDirty(2, 2); // the basin: columns 0..10
    ASSERT_EQ(grib->mDirty.mMaxX, 10);
    Steps(300);
    const Cells s3(grib->mStateTex[3]);
    double least = 1e9;
    double most = 0.0;
    double total = 0.0;
    for (int x = 0; x <= 10; ++x)
    {
        double columnTotal = 0.0;
        for (int y = 0; y < 20; ++y)
        {
            columnTotal += s3.At(x, y).z;
        }
        least = std::min(least, columnTotal);
        most = std::max(most, columnTotal);
        total += columnTotal;
    }
    EXPECT_NEAR(total, 8.0, 8.0 * 0.002);
    EXPECT_LT(most - least, 0.15) << "from " << least << " to " << most;
    EXPECT_EQ(s3.At(11, 0).z, 0.0f) << "nothing leaves the shaded cells";
    ExpectSoundCells();
}

// Each liquid keeps its amount over a few hundred steps (the shipped
// properties lose nothing to gas or dissolving), within 0.5 %: the four
// kinds fall and spread side by side.
TEST_F(WaterGribGLTest, EachKindKeepsItsTotal)
{
    const float codes[4] = {100.1f, 200.2f, 300.3f, 400.4f};
    std::vector<Seed> blobs;
    for (int k = 0; k < 4; ++k)
    {
        for (int y = 30; y < 34; ++y)
        {
            for (int x = 0; x < 4; ++x)
            {
                blobs.push_back({30 + 60 * k + x, y, 0.3f + 0.1f * static_cast<float>((x + y) % 7), codes[k]});
            }
        }
    }
    Pour(blobs);
    grib->MarkDirty(30, 0);
    const Cells s3Start(grib->mStateTex[3]);
    const Cells s4Start(grib->mStateTex[4]);
    Steps(200);
    const Cells s3(grib->mStateTex[3]);
    const Cells s4(grib->mStateTex[4]);
    for (const float code : codes)
    {
        SCOPED_TRACE(code);
        const int hundreds = static_cast<int>(code * 0.01f);
        const double start = Total(s3Start, s4Start, hundreds);
        EXPECT_NEAR(Total(s3, s4, hundreds), start, start * 0.005);
    }
    ExpectSoundCells();
}

// The second pass keeps a cell's temperature as the heat's magnitude and its
// sign as the lively mark: layers of water, acid and lava poured warmer than
// their base on the grid's floor. Water above its boiling value is lively
// while it is hot; every kind cools back to its base, still water and acid
// are then calm, and only lava's surface is ever marked, now and then. Acid
// and lava surface cells, and no others, take the bubbling remainder for a
// while (sub-code 1 to the scans); no cell ever exceeds its kind's top.
TEST_F(WaterGribGLTest, ThePassRelaxesHeatToItsBaseAndMarksOnlyLivelyCellsAndBubblingSurfaces)
{
    struct Layer
    {
        float code;
        int left;
        int right;
    };
    const Layer layers[] = {{100.1f, 20, 100}, {200.2f, 130, 330}, {300.3f, 360, 500}};
    std::vector<Seed> seeds;
    for (const Layer& l : layers)
    {
        for (int y = 0; y < 2; ++y)
        {
            for (int x = l.left; x < l.right; ++x)
            {
                seeds.push_back({x, y, 1.0f, l.code});
            }
        }
    }
    Pour(seeds);
    Steps(1);
    {
        const Cells s3(grib->mStateTex[3]);
        const Cells s4(grib->mStateTex[4]);
        int hotWater = 0;
        int calmHotWater = 0;
        for (int x = layers[0].left; x < layers[0].right; ++x)
        {
            for (int y = 0; y < 2; ++y)
            {
                const Vector4 t = s4.At(x, y);
                hotWater += s3.At(x, y).z > 0.0f && std::fabs(t.w) > 1.1f ? 1 : 0;
                calmHotWater += s3.At(x, y).z > 0.0f && t.w > 1.1f ? 1 : 0;
            }
        }
        EXPECT_GT(hotWater, 100) << "poured above its boiling value";
        EXPECT_EQ(calmHotWater, 0) << "water above its boiling value is lively";
    }

    int bubbling[4] = {};
    int bubblingInside = 0;
    int sparks = 0;
    int sparksInside = 0;
    int overTop = 0;
    for (int round = 0; round < 40; ++round)
    {
        Steps(10);
        const Cells s3(grib->mStateTex[3]);
        const Cells s4(grib->mStateTex[4]);
        for (int y = 0; y < 8; ++y)
        {
            for (int x = 0; x < kW; ++x)
            {
                const Vector4 t = s4.At(x, y);
                if (!(s3.At(x, y).z > 0.0f))
                {
                    continue;
                }
                const int kind = LiquidTypeOfCode(t.z);
                const bool surface = !(s3.At(x, y + 1).z > 0.0f);
                const float rest = t.z - 100.0f * std::floor(t.z * 0.01f);
                const bool bubbles = rest >= 11.0f && rest < 12.0f;
                bubbling[kind] += bubbles ? 1 : 0;
                bubblingInside += bubbles && !surface ? 1 : 0;
                overTop += std::fabs(t.w) > grib->mFluid[kind].mHeatMax ? 1 : 0;
                if (kind == 2 && t.w < 0.0f)
                {
                    ++sparks;
                    sparksInside += surface ? 0 : 1;
                }
            }
        }
    }
    EXPECT_EQ(bubbling[0], 0) << "water has no bubbles";
    EXPECT_GT(bubbling[1], 0) << "acid bubbles";
    EXPECT_GT(bubbling[2], 0) << "lava bubbles";
    EXPECT_EQ(bubblingInside, 0) << "only at the surface";
    EXPECT_GT(sparks, 0) << "lava's surface sparks now and then";
    EXPECT_LT(sparks, 40 * 140 / 10) << "never most of it";
    EXPECT_EQ(sparksInside, 0);
    EXPECT_EQ(overTop, 0);

    const Cells s3(grib->mStateTex[3]);
    const Cells s4(grib->mStateTex[4]);
    for (int k = 0; k < 3; ++k)
    {
        SCOPED_TRACE(k);
        const float base = grib->mFluid[k].mHeatBase;
        int wet = 0;
        int off = 0;
        int calmLively = 0;
        for (int y = 0; y < 8; ++y)
        {
            for (int x = layers[k].left - 10; x < layers[k].right + 10; ++x)
            {
                const Vector4 t = s4.At(x, y);
                if (!(s3.At(x, y).z > 0.0f))
                {
                    continue;
                }
                ++wet;
                off += std::fabs(std::fabs(t.w) - base) > 0.01f ? 1 : 0;
                calmLively += k < 2 && t.x == 0.0f && t.y == 0.0f && t.w < 0.0f ? 1 : 0;
            }
        }
        EXPECT_GT(wet, 100);
        EXPECT_EQ(off, 0) << "cooled back to the base " << base;
        EXPECT_EQ(calmLively, 0) << "still water and acid are calm";
    }
    ExpectSoundCells();
}

// Two liquids in a closed basin: the grid's left edge and floor, and the
// shaded rectangle's right edge, eight cells right of the rightmost cell
// poured (the marking scans keep that margin round the poured cells).

struct Pair
{
    const char* name;
    float heavier; // kind codes
    float lighter;
};

// Water, acid, lava and oil by the shipped densities (1.0, 1.1, 1.5, 0.8).
const Pair kPairs[] = {{"water over oil", 100.1f, 400.4f},
                       {"acid over water", 200.2f, 100.1f},
                       {"lava over water", 300.3f, 100.1f},
                       {"lava over oil", 300.3f, 400.4f}};

// Two columns of different liquids poured eight cells apart in one basin
// spread into each other's way and touch: no dry row or column stays between
// them. In the end the lighter liquid lies on the heavier one, and neither
// liquid gains or loses anything.
TEST_F(WaterGribGLTest, TwoLiquidsPouredSideBySideTouchAndTheLighterEndsOnTop)
{
    for (const Pair& pair : kPairs)
    {
        SCOPED_TRACE(pair.name);
        grib = EmptyLiquidGrid();
        std::vector<Seed> seeds;
        for (int y = 0; y < 12; ++y)
        {
            for (int x = 0; x < 4; ++x)
            {
                seeds.push_back({2 + x, y, 1.0f, pair.heavier});
                seeds.push_back({14 + x, y, 1.0f, pair.lighter});
            }
        }
        Pour(seeds);
        ASSERT_EQ(grib->mDirty.mMaxX, 25);
        const int heavier = static_cast<int>(pair.heavier * 0.01f);
        const int lighter = static_cast<int>(pair.lighter * 0.01f);
        const Meeting start = MeetingOnCard(heavier, lighter);
        ASSERT_EQ(start.sharedEdges, 0);
        int firstTouch = -1;
        int apartAfterTouching = 0;
        for (int step = 1; step <= 400; ++step)
        {
            Steps(1);
            if (step % 10 != 0)
            {
                continue;
            }
            const Meeting now = MeetingOnCard(heavier, lighter);
            EXPECT_EQ(now.a.total, start.a.total) << "step " << step;
            EXPECT_EQ(now.b.total, start.b.total) << "step " << step;
            firstTouch = firstTouch < 0 && now.sharedEdges > 0 ? step : firstTouch;
            apartAfterTouching += firstTouch > 0 && now.sharedEdges == 0 ? 1 : 0;
        }
        EXPECT_GT(firstTouch, 0) << "the two liquids meet";
        EXPECT_LE(firstTouch, 100);
        EXPECT_EQ(apartAfterTouching, 0) << "once met they stay in touch";
        const Meeting end = MeetingOnCard(heavier, lighter);
        // A cell the two pass through can stand dry for a moment; a dry row
        // or column between them would be as long as their contact.
        EXPECT_LE(end.gaps * 4, end.sharedEdges) << "a dry cell between them is a passing hole";
        EXPECT_GT(end.b.MeanRow(), end.a.MeanRow()) << "the lighter liquid lies higher";
        EXPECT_GT(end.heavierReach, 14) << "the heavier liquid spreads in under the lighter one";
        EXPECT_EQ(end.lighterUnder, 0) << "no lighter cell under a heavier one";
        ExpectSoundCells();
    }
}

// A lighter liquid poured under a heavier one rises through it and ends on
// top; the heavier sinks to the floor. Each keeps its exact total.
TEST_F(WaterGribGLTest, ALighterLiquidPouredUnderAHeavierOneRisesAboveIt)
{
    for (const Pair& pair : kPairs)
    {
        SCOPED_TRACE(pair.name);
        grib = EmptyLiquidGrid();
        std::vector<Seed> seeds;
        for (int x = 0; x < 6; ++x)
        {
            for (int y = 0; y < 6; ++y)
            {
                seeds.push_back({x, y, 1.0f, y < 2 ? pair.lighter : pair.heavier});
            }
        }
        Pour(seeds); // in a basin 14 cells wide
        const int heavier = static_cast<int>(pair.heavier * 0.01f);
        const int lighter = static_cast<int>(pair.lighter * 0.01f);
        const Meeting start = MeetingOnCard(heavier, lighter);
        ASSERT_EQ(start.lighterUnder, 6);
        Steps(120);
        const Meeting end = MeetingOnCard(heavier, lighter);
        EXPECT_EQ(end.a.total, start.a.total);
        EXPECT_EQ(end.b.total, start.b.total);
        EXPECT_EQ(end.lighterUnder, 0);
        EXPECT_GT(end.b.MeanRow(), end.a.MeanRow() + 1.0) << "the lighter liquid lies on the heavier one";
        EXPECT_GE(end.sharedEdges, 12) << "they meet along nearly the whole width";
        ExpectSoundCells();
    }
}

TEST_F(WaterGribGLTest, ExtremeSeedsGiveNoNaNOrInf)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Pour({{50, 50, 65504.0f, 100.1f},
          {51, 50, 65504.0f, 100.1f},
          {50, 51, 65504.0f, 100.1f},
          {60, 50, -3.0f, 200.2f},
          {70, 50, nan, 300.3f},
          {80, 50, inf, 400.4f},
          {90, 50, 1.0f, 9000.0f},
          {100, 50, 1.0f, -250.0f},
          {511, 255, 1.0f, 100.1f},
          {0, 0, 1.0f, 100.1f}});
    Steps(20);
    ExpectSoundCells();
}

// The helper slot the passes filter through copies every half exactly.
TEST_F(WaterGribGLTest, TheHelperSlotCopiesExactly)
{
    LockWaterGribTextures(nullptr, false);
    for (int y = 0; y < kH; ++y)
    {
        for (int x = 0; x < kW; ++x)
        {
            const float v = static_cast<float>((x * 7 + y * 13) % 2048) / 37.0f;
            SetTexelHalf4(grib->mAmountTex, x, y, VectorSet(v, -v, v * 3.0f, 1.0f / (1.0f + v)));
        }
    }
    UnlockWaterGribTextures(false);
    const Cells before(grib->mStateTex[3]);
    Texture* target = gPredicatedTiling->mFloatTargets[0];
    gGX.SetRenderTarget(0, target);
    gShaderPipe->SetCamera(nullptr);
    gGX.SetTexture(0, grib->mStateTex[3], 0);
    gShaderPipe->DrawScreenRectNoBlend(0.0f, 0.0f, gShaderPipe->ViewportWidth(), gShaderPipe->ViewportHeight(),
                                       nullptr, VectorSet(1, 1, 1, 1), 0.0f, 1.0f, 1.0f, 0.0f, 61, 21, 0.0f);
    gGX.SetRenderTarget(0, nullptr);
    const Cells after(target);
    EXPECT_EQ(std::memcmp(before.Raw().data(), after.Raw().data(), before.Raw().size() * sizeof(float)), 0);
}

// Start-up draws one white rectangle over the window with the first pass's
// program, before any liquid pass has set the grid's rectangle.
TEST_F(WaterGribGLTest, TheStartUpRectangleOfTheFirstPassProgramIsWhite)
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 1280, 720);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    gShaderPipe->DrawScreenRectNoDepth(0.0f, 0.0f, 1280.0f, 720.0f, nullptr, VectorSet(1, 1, 1, 1), 0.0f, 0.0f, 1.0f,
                                       1.0f, 27, 21, 0.0f);
    EXPECT_TRUE(Near(ReadPixel(640, 360), 255, 255, 255));
    EXPECT_TRUE(Near(ReadPixel(5, 715), 255, 255, 255));
}

// Without liquid nothing runs: the images stay as they are, no screen copy
// turns, and the composite is the scene copy through the quick slot.
TEST_F(WaterGribGLTest, WithoutLiquidNothingRunsAndTheCompositeIsTheSceneCopy)
{
    Pour({{30, 30, 1.0f, 100.1f}});
    mLevel->mHasLiquid = 0;
    Steps(3);
    grib->RenderLiquidTexture();
    EXPECT_EQ(Cells(grib->mStateTex[3]).At(30, 30).z, 1.0f);
    EXPECT_EQ(grib->mScreenCur, 0);
    EXPECT_EQ(grib->mPulse, 0.0f);
    grib->Render();
    EXPECT_EQ(gShaderPipe->mCurrentPixelSlot, 31);

    mLevel->mHasLiquid = 1;
    grib->Render();
    EXPECT_EQ(gShaderPipe->mCurrentPixelSlot, 30);
}

TEST_F(WaterGribGLTest, StepsTurnTheScreenCopiesAndThePulse)
{
    Pour({{30, 30, 1.0f, 100.1f}});
    const int expected[] = {1, 2, 0, 1};
    for (int frame = 0; frame < 4; ++frame)
    {
        Steps(1);
        if (frame == 0)
        {
            EXPECT_EQ(grib->mPulse, 1.0f) << "from 0 the first step wraps to 1";
        }
        grib->RenderLiquidTexture();
        EXPECT_EQ(grib->mScreenCur, expected[frame]);
    }
    EXPECT_NEAR(grib->mPulse, 1.0f - 3.0f * Globals::gElapsedTime * 0.0005f, 1e-6f);
}

// The composite lays the animated lava picture on lava and on no other
// kind: drawn once over a dark picture and once over a bright one, only the
// lava's pixels change.
TEST_F(WaterGribGLTest, TheLavaPictureLightsLavaAndNoOtherKind)
{
    struct Pool
    {
        int left; // cell column; each pool is 8 cells wide and 6 high
        float code;
        const char* name;
    };
    const Pool pools[] = {{4, 100.1f, "water"}, {16, 200.2f, "acid"}, {28, 300.3f, "lava"}, {40, 400.4f, "oil"}};
    std::vector<Seed> seeds;
    for (const Pool& p : pools)
    {
        for (int x = p.left; x < p.left + 8; ++x)
        {
            for (int y = 4; y < 10; ++y)
            {
                seeds.push_back({x, y, 1.0f, p.code});
            }
        }
    }
    Pour(seeds);
    mLevel->mHasLiquid = 2;
    grib->RenderLiquidTexture();
    WaterProcess water;
    ScopedGlobal<WaterProcess*> look(gWaterProcess, &water);
    Texture* const made = water.mLavaTarget;
    const std::unique_ptr<Texture> dark(MakeTexture(512, 512, std::vector<uint32_t>(512 * 512, 0xFF000000u)));
    const std::unique_ptr<Texture> bright(MakeTexture(512, 512, std::vector<uint32_t>(512 * 512, 0xFFFFFFFFu)));
    auto drawWith = [&](Texture* picture) {
        water.mLavaTarget = picture;
        gGX.SetRenderTarget(0, nullptr);
        mCamera.ApplyViewport();
        glClear(GL_COLOR_BUFFER_BIT);
        grib->Render();
        std::vector<std::array<int, 4>> middles;
        for (const Pool& p : pools)
        {
            const Vector4 at = mCamera.WorldToScreen(VectorSet((p.left + 4) * 0.5f, 7.0f * 0.5f, 0.0f, 1.0f));
            middles.push_back(ScreenPixel(static_cast<int>(at.x), static_cast<int>(at.y)));
        }
        return middles;
    };
    const std::vector<std::array<int, 4>> overDark = drawWith(dark.get());
    const std::vector<std::array<int, 4>> overBright = drawWith(bright.get());
    water.mLavaTarget = made;
    for (size_t k = 0; k < overDark.size(); ++k)
    {
        SCOPED_TRACE(pools[k].name);
        int lift = 0;
        for (int c = 0; c < 3; ++c)
        {
            lift += overBright[k][c] - overDark[k][c];
        }
        if (pools[k].code > 300.0f && pools[k].code < 400.0f)
        {
            EXPECT_GT(lift, 100) << "the lava glows with the picture";
        }
        else
        {
            EXPECT_EQ(overBright[k], overDark[k]) << "the picture stays off this kind";
        }
    }
}

TEST_F(WaterGribGLTest, CaptureModeTwoStillsTheRefraction)
{
    Pour({{30, 30, 1.0f, 100.1f}});
    ScopedGlobal<int32_t> capture(gCaptureMode, 2);
    mCamera.mPosition.x = 40.0f;
    grib->Render();
    const float* camoff = gShaderPipe->mPixelConstants[210].mValues;
    EXPECT_EQ(camoff[0], 0.0f);
    EXPECT_EQ(camoff[1], 0.0f);
    EXPECT_EQ(camoff[2], 0.0f);
    EXPECT_EQ(camoff[3], 1.0f);
    gCaptureMode = 0;
    grib->Render();
    EXPECT_EQ(gShaderPipe->mPixelConstants[210].mValues[1], 5.0f);
}

// The fluid block is written from the images and read into them: amount,
// kind code and S3's w come back; velocity, sub-cell place and heat start
// afresh; a cell that is no number stays dry.
TEST_F(WaterGribGLTest, TheFluidBlockRoundTripsThroughTheImages)
{
    TempFolder scratch;
    const std::string path = scratch / "block.le";
    LockWaterGribTextures(nullptr, false);
    SetTexelHalf4(grib->mAmountTex, 1, 0, VectorSet(0.25f, 0.75f, 0.5f, 0.25f));
    SetTexelHalf4(grib->mKindTex, 1, 0, VectorSet(3.0f, -1.0f, 100.5f, 9.0f));
    SetTexelHalf4(grib->mAmountTex, 2, 1, VectorSet(0.5f, 0.5f, 0.75f, 0.0f));
    SetTexelHalf4(grib->mKindTex, 2, 1, VectorSet(0.0f, 0.0f, 300.25f, 5.0f));
    UnlockWaterGribTextures(false);
    {
        File file;
        file.Open(path, kFileOpenReplace);
        int32_t bytes = 0;
        ASSERT_TRUE(grib->SaveFluid(4, 2, &file, &bytes));
        EXPECT_EQ(bytes, 8 + 3 * 4 * 8);
        ASSERT_TRUE(file.Close());
    }
    grib->Reset(1);
    mLevel->mHasLiquid = 0;
    {
        File file;
        file.Open(path, kFileOpenExisting);
        ASSERT_TRUE(grib->LoadFluid(&file));
    }
    EXPECT_EQ(mLevel->mHasLiquid, 2) << "lava marks the level";
    const Cells s3(grib->mStateTex[3]);
    const Cells s4(grib->mStateTex[4]);
    EXPECT_EQ(s3.At(1, 0).x, 0.5f);
    EXPECT_EQ(s3.At(1, 0).y, 0.5f);
    EXPECT_EQ(s3.At(1, 0).z, 0.5f);
    EXPECT_EQ(s3.At(1, 0).w, 0.25f);
    EXPECT_EQ(s4.At(1, 0).x, 0.0f) << "velocity is not stored";
    EXPECT_EQ(s4.At(1, 0).y, 0.0f);
    EXPECT_EQ(s4.At(1, 0).z, 100.5f);
    EXPECT_NEAR(s4.At(1, 0).w, grib->mFluid[0].mHeatBase, 1e-3) << "heat comes from the liquid";
    EXPECT_EQ(s3.At(2, 1).z, 0.75f);
    EXPECT_EQ(s4.At(2, 1).z, 300.25f);
    EXPECT_NEAR(s4.At(2, 1).w, grib->mFluid[2].mHeatBase, 1e-3);
    EXPECT_EQ(s3.At(0, 0).z, 0.0f);
    EXPECT_GT(grib->mDirty.mMaxX, 0) << "loaded cells are marked";

    // A cell that is no number is left dry.
    std::string bytes = ReadFileToString(path);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(bytes.data() + 8 + 4 * 1, &nan, 4);
    ASSERT_TRUE(WriteFileReplacing(path, bytes.data(), bytes.size()));
    {
        File file;
        file.Open(path, kFileOpenExisting);
        ASSERT_TRUE(grib->LoadFluid(&file));
    }
    EXPECT_EQ(Cells(grib->mStateTex[3]).At(1, 0).z, 0.0f) << "left dry";
}

// A lock that fails while saving still leaves a whole block: W, H and three
// arrays of dry cells.
TEST_F(WaterGribGLTest, ASaveWhoseLockFailsWritesTheWholeBlockDry)
{
    Pour({{1, 0, 1.0f, 100.1f}});
    TempFolder scratch;
    const std::string path = scratch / "block.le";
    ASSERT_EQ(grib->mAmountTex->Lock(0, &grib->mAmountTex->mLocked, nullptr, kLockReadOnly), 1);
    {
        File file;
        file.Open(path, kFileOpenReplace);
        ASSERT_TRUE(grib->SaveFluid(4, 2, &file, nullptr));
        ASSERT_TRUE(file.Close());
    }
    grib->mAmountTex->Unlock(nullptr);
    const std::string bytes = ReadFileToString(path);
    ASSERT_EQ(bytes.size(), 8u + 3 * 4 * 8);
    for (size_t i = 8; i < bytes.size(); ++i)
    {
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
    }
}

TEST(WaterGribDirty, MarkDirtyGrowsByEightCellsClampedToTheGridAndNeverShrinks)
{
    struct Case
    {
        int x, y;
        int minX, minY, maxX, maxY;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 8, 8},
        {510, 250, 0, 0, 511, 255},
        {100, 100, 0, 0, 511, 255},
    };
    ScopedGlobal<WaterGrib*> keep(gWaterGrib, gWaterGrib);
    WaterGrib grib;
    EXPECT_TRUE(grib.mDirty.Empty());
    for (const Case& c : cases)
    {
        grib.MarkDirty(c.x, c.y);
        EXPECT_EQ(grib.mDirty.mMinX, c.minX);
        EXPECT_EQ(grib.mDirty.mMinY, c.minY);
        EXPECT_EQ(grib.mDirty.mMaxX, c.maxX);
        EXPECT_EQ(grib.mDirty.mMaxY, c.maxY);
    }
    grib.mDirty = LiquidDirtyRect{};
    grib.MarkDirty(100, 50);
    EXPECT_EQ(grib.mDirty.mMinX, 92);
    EXPECT_EQ(grib.mDirty.mMaxY, 58);
}
} // namespace
