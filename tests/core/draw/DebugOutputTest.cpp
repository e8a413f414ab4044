// Debug lines and markers and the sprites placed between two world points,
// drawn through the active camera and read back from the window.

#include "render/QuadTestEnv.h"

#include "core/draw/DebugOutput.h"

namespace
{
const Vector4 kGreen = VectorSet(0.0f, 1.0f, 0.0f, 1.0f);

Vector4 World(float x, float y)
{
    return VectorSet(x, y, 0.0f, 1.0f);
}

int Green(int x, int y)
{
    return ScreenPixel(x, y)[1];
}
} // namespace

TEST_F(QuadTest, MarkersAreSquaresOfSixtyPixelsPerSizeAroundThePoint)
{
    UseCamera();
    struct Case
    {
        float size;
        int insideOffset;
        int outsideOffset;
    };
    // The sphere picture fades toward its rim, so probe well inside it.
    const Case cases[] = {{1.0f, 10, 32}, {2.0f, 40, 62}, {0.5f, 5, 16}};
    for (const Case& c : cases)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        gDebugOutput->DrawMarker(World(0.0f, 0.0f), c.size, kGreen);
        EXPECT_GT(Green(640, 360), 200) << c.size;
        EXPECT_GT(Green(640 + c.insideOffset, 360), 100) << c.size;
        EXPECT_LT(Green(640 + c.outsideOffset, 360), 4) << c.size;
        EXPECT_LT(Green(640, 360 - c.outsideOffset), 4) << c.size;
    }
}

TEST_F(QuadTest, DebugLinesJoinTheScreenPointsOfTheirWorldPoints)
{
    UseCamera();
    gDebugOutput->DrawLine(World(-4.0f, 0.0f), World(4.0f, 0.0f), kGreen);
    const int end = static_cast<int>(4.0f * kPixelsPerUnit);
    for (int x : {640 - end + 5, 640, 640 + end - 5})
    {
        EXPECT_GT(std::max(Green(x, 359), Green(x, 360)), 200) << x;
    }
    EXPECT_LT(Green(640 + end + 5, 360), 4);
    EXPECT_LT(Green(640, 366), 4);
    glLineWidth(1.0f);
}

TEST_F(QuadTest, NothingDrawsWithoutACamera)
{
    gDebugOutput->DrawMarker(World(0.0f, 0.0f), 1.0f, kGreen);
    gDebugOutput->DrawLine(World(-4.0f, 0.0f), World(4.0f, 0.0f), kGreen);
    DrawWorldLineSprite(World(-4.0f, 0.0f), World(4.0f, 0.0f), kGreen, 0.0f);
    DrawStretchedSpriteBetween(World(0.0f, 0.0f), World(4.0f, 0.0f), kGreen, gShaderPipe->mWhiteTexture);
    EXPECT_LT(Green(640, 360), 4);
}

TEST_F(QuadTest, AStretchedSpriteFlattensTowardTheTopAndVanishesAboveRow252)
{
    UseCamera();
    struct Case
    {
        float y;       // world height of the first point
        bool visible;
    };
    // 22.6 pixels per unit: y 3 is row 292 (height 0.11 of the width), y 6 is
    // row 224, above row 252.
    const Case cases[] = {{0.0f, true}, {3.0f, true}, {6.0f, false}};
    for (const Case& c : cases)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        DrawStretchedSpriteBetween(World(0.0f, c.y), World(5.0f, c.y), kGreen, gShaderPipe->mWhiteTexture);
        const int row = static_cast<int>(360.0f - c.y * kPixelsPerUnit);
        EXPECT_EQ(Green(640, row) > 200, c.visible) << c.y;
    }

    // At the middle row the sprite is as wide as the two points are apart
    // and 0.3 of that high; it turns so that its height runs from the first
    // point toward the second.
    const int half = static_cast<int>(2.5f * kPixelsPerUnit);
    const int halfHeight = static_cast<int>(0.3f * 2.5f * kPixelsPerUnit);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawStretchedSpriteBetween(World(0.0f, 0.0f), World(0.0f, -5.0f), kGreen, gShaderPipe->mWhiteTexture);
    EXPECT_GT(Green(640 - half + 4, 360), 200);
    EXPECT_GT(Green(640 + half - 4, 360), 200);
    EXPECT_LT(Green(640, 360 + halfHeight + 4), 4);

    glClear(GL_COLOR_BUFFER_BIT);
    DrawStretchedSpriteBetween(World(0.0f, 0.0f), World(5.0f, 0.0f), kGreen, gShaderPipe->mWhiteTexture);
    EXPECT_GT(Green(640, 360 - half + 4), 200);
    EXPECT_GT(Green(640, 360 + half - 4), 200);
    EXPECT_LT(Green(640 + halfHeight + 4, 360), 4);
}

TEST_F(QuadTest, ALineSpriteLiesAlongItsPoints)
{
    UseCamera();
    // The line picture is a band along its v direction: turned onto a
    // horizontal line the band runs along the row, bright at the centre and
    // dark well above and below it.
    DrawWorldLineSprite(World(-4.0f, 0.0f), World(4.0f, 0.0f), kGreen, 0.0f);
    EXPECT_GT(Green(640, 360), 120);
    EXPECT_LT(Green(640, 360 - 80), 40);
    EXPECT_LT(Green(640, 360 + 80), 40);

    // Both points on one spot give a square of half a pixel: nothing around it.
    glClear(GL_COLOR_BUFFER_BIT);
    DrawWorldLineSprite(World(1.0f, 1.0f), World(1.0f, 1.0f), kGreen, 0.0f);
    int lit = 0;
    for (int y = 330; y < 340; ++y)
    {
        for (int x = 658; x < 668; ++x)
        {
            lit += Green(x, y) > 4 ? 1 : 0;
        }
    }
    EXPECT_LE(lit, 1);
}
