// Screen and world quads drawn through the game's shaders, checked by reading
// the window's pixels back.

#include "QuadTestEnv.h"

namespace
{
// The rectangles drawn with this tint use the white texture, so the pixels read back are the tint
// itself.
const Vector4 kGreen = VectorSet(0.0f, 1.0f, 0.0f, 1.0f);
const Vector4 kMagenta = VectorSet(1.0f, 0.0f, 1.0f, 1.0f);

// Black stands for "nothing was drawn here". It works only while the window is cleared to black
// and the colours under test are not black themselves.
bool IsBlack(const std::array<int, 4>& pixel)
{
    return Near(pixel, 0, 0, 0);
}

// A two-texel texture stretched over a rectangle gives two flat halves with nearest filtering, so
// a sample does not have to hit a texel centre to be exact. Tests set this again before the next
// textured draw instead of counting on it to last through one.
void NearestOnUnit0()
{
    gGX.SetSamplerState(0, kSamplerMinFilter, 1);
    gGX.SetSamplerState(0, kSamplerMagFilter, 1);
}
} // namespace

// Checks the edges to the pixel: a rectangle owns its left and top edge and stops one short of x +
// width and y + height. At x = 100 and width 200 it fills columns 100 to 299, so 300 must still be
// black.
TEST_F(QuadTest, ScreenRectanglesCoverExactlyTheirPixels)
{
    struct Case
    {
        // Upper left corner and size in window pixels, with y growing downwards.
        float x, y, width, height;
        std::vector<std::pair<int, int>> inside;
        // Nearest neighbours that must stay black. Empty for the first case, which fills the 1280
        // x 720 window and has no outside.
        std::vector<std::pair<int, int>> outside;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 1280.0f, 720.0f, {{0, 0}, {1279, 0}, {0, 719}, {1279, 719}}, {}},
        {100.0f, 50.0f, 200.0f, 100.0f, {{100, 50}, {299, 149}, {200, 100}}, {{99, 50}, {300, 50}, {100, 49}, {100, 150}}},
        // Pixel (640, 360) is the device origin: a 2 x 2 rectangle there
        // covers the four pixels around it.
        {639.0f, 359.0f, 2.0f, 2.0f, {{639, 359}, {640, 360}}, {{638, 359}, {641, 360}, {640, 361}}},
    };
    for (const Case& c : cases)
    {
        // The first case paints the whole window green, so without this clear the outside pixels
        // of the next ones would fail.
        glClear(GL_COLOR_BUFFER_BIT);
        gShaderPipe->DrawScreenRect(c.x, c.y, c.width, c.height, gShaderPipe->mWhiteTexture, kGreen,
                                    0.0f, 0.0f, 1.0f, 1.0f, kPixelScreen, kVertexScreen, 0.0f);
        for (const auto& [x, y] : c.inside)
        {
            EXPECT_TRUE(Near(ScreenPixel(x, y), 0, 255, 0)) << x << ", " << y;
        }
        for (const auto& [x, y] : c.outside)
        {
            EXPECT_TRUE(IsBlack(ScreenPixel(x, y))) << x << ", " << y;
        }
    }
}

// Red at alpha 0.5 over black gives 255 * 0.5 = 127.5, hence 128 with a tolerance of 4 for
// rounding and blending precision.
TEST_F(QuadTest, TheTintMultipliesAndBlendsThenReturnsToWhite)
{
    gShaderPipe->DrawScreenRect(0.0f, 0.0f, 100.0f, 100.0f, gShaderPipe->mWhiteTexture,
                                VectorSet(1.0f, 0.0f, 0.0f, 0.5f), 0.0f, 0.0f, 1.0f, 1.0f,
                                kPixelScreen, kVertexScreen, 0.0f);
    EXPECT_TRUE(Near(ScreenPixel(50, 50), 128, 0, 0, 4));
    // Register 2 holds the tint (g_vHue). The draw set it to (1, 0, 0, 0.5), so components 1 and 3
    // are the ones that prove the reset to white; component 0 was 1 either way.
    const ShaderConstant& hue = gShaderPipe->mPixelConstants[2];
    EXPECT_EQ(hue.mValues[0], 1.0f);
    EXPECT_EQ(hue.mValues[1], 1.0f);
    EXPECT_EQ(hue.mValues[3], 1.0f);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

TEST_F(QuadTest, TheTextureRectangleRunsFromTheFirstCornerToTheOpposite)
{
    // Red on the left texel, blue on the right.
    Texture* texture = MakeTexture(2, 1, {kRed, kBlue});
    NearestOnUnit0();
    // The four numbers after the tint are the texture coordinates of the upper left and lower
    // right corners. With u running from 0 to 1 over 200 pixels, x = 50 reads u of about 0.25, the
    // red texel, and x = 150 about 0.75, the blue one.
    gShaderPipe->DrawScreenRect(0.0f, 0.0f, 200.0f, 100.0f, texture, kWhite, 0.0f, 0.0f, 1.0f, 1.0f,
                                kPixelScreen, kVertexScreen, 0.0f);
    EXPECT_TRUE(Near(ScreenPixel(50, 50), 255, 0, 0));
    EXPECT_TRUE(Near(ScreenPixel(150, 50), 0, 0, 255));
    // Mirrored rectangle.
    NearestOnUnit0();
    // Here u runs from 1 down to 0, so x = 50 reads about 0.75 and turns blue. The rectangle
    // covers the one before it, so no clear is needed.
    gShaderPipe->DrawScreenRect(0.0f, 0.0f, 200.0f, 100.0f, texture, kWhite, 1.0f, 0.0f, 0.0f, 1.0f,
                                kPixelScreen, kVertexScreen, 0.0f);
    EXPECT_TRUE(Near(ScreenPixel(50, 50), 0, 0, 255));
}

// These draws change render state and do not put it back, and callers see that state. The order of
// the draws matters here, since each check looks at what the draws before it left behind.
TEST_F(QuadTest, NoBlendAndNoDepthLeaveTheirStatesBehind)
{
    // With blending on, alpha 0.25 over black would give a green of about 64 instead of 255.
    gShaderPipe->DrawScreenRectNoBlend(0.0f, 0.0f, 100.0f, 100.0f, gShaderPipe->mWhiteTexture,
                                       VectorSet(0.0f, 1.0f, 0.0f, 0.25f), 0.0f, 0.0f, 1.0f, 1.0f,
                                       kPixelScreen, kVertexScreen, 0.0f);
    // Without blending the quarter alpha does not fade the colour.
    EXPECT_TRUE(Near(ScreenPixel(50, 50), 0, 255, 0));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);

    gShaderPipe->DrawScreenRectNoDepth(0.0f, 0.0f, 100.0f, 100.0f, gShaderPipe->mWhiteTexture, kWhite,
                                       0.0f, 0.0f, 1.0f, 1.0f, kPixelScreen, kVertexScreen, 0.0f);
    // An ordinary rectangle after the no-depth one switches blending on but leaves the depth mask
    // alone, which is what the next checks tell apart.
    gShaderPipe->DrawScreenRect(0.0f, 0.0f, 10.0f, 10.0f, gShaderPipe->mWhiteTexture, kWhite, 0.0f,
                                0.0f, 1.0f, 1.0f, kPixelScreen, kVertexScreen, 0.0f);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_FALSE(depthWrites) << "depth writes stay off until a caller turns them on";
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // No draw above turns depth writes back on. While they are off, glClear cannot reset the depth
    // buffer either, so the test must restore them before it ends.
    gGX.SetRenderState(kRenderStateDepthWrite, 1);
}

TEST_F(QuadTest, TheCopyPassesHandTheTextureThroughAndTheStartUpRectangleIsWhite)
{
    // The lowest byte is red: 0xFFC86432 reads back as red 0x32, green 0x64, blue 0xC8. Three
    // different values expose swapped channels, and a single colour throughout makes the filter
    // irrelevant.
    Texture* texture = MakeTexture(4, 4, std::vector<uint32_t>(16, 0xFFC86432u));
    // Written as vertex slot, then pixel slot. The draw calls take them the other way round, pixel
    // slot first.
    const std::pair<int, int> pairs[] = {{21, 61}, {24, 31}, {1, 1}, {1, 60}};
    for (const auto& [vertex, pixel] : pairs)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        gShaderPipe->DrawScreenRectNoDepth(0.0f, 0.0f, 1280.0f, 720.0f, texture, kWhite, 0.0f, 0.0f,
                                           1.0f, 1.0f, pixel, vertex, 0.0f);
        EXPECT_TRUE(Near(ScreenPixel(640, 360), 0x32, 0x64, 0xC8)) << vertex << ", " << pixel;
    }
    // The start-up rectangle goes through the first liquid pass's program,
    // which outside the liquid passes draws its tint: untextured white.
    glClear(GL_COLOR_BUFFER_BIT);
    // Pixel slot 27 with vertex slot 21. The coloured texture is passed on purpose of the check
    // below: a white result shows that it was not read.
    gShaderPipe->DrawScreenRectNoDepth(0.0f, 0.0f, 1280.0f, 720.0f, texture, kWhite, 0.0f, 0.0f, 1.0f, 1.0f, 27, 21,
                                       0.0f);
    EXPECT_TRUE(Near(ScreenPixel(640, 360), 255, 255, 255));
    gGX.SetRenderState(kRenderStateDepthWrite, 1);
}

TEST_F(QuadTest, ABackgroundRectangleDrawsUnderTheTexturedOne)
{
    // The texture is transparent on its right half.
    Texture* texture = MakeTexture(2, 1, {kRed, 0x00000000u});
    NearestOnUnit0();
    // The first colour is the background, opaque blue. The right texel has alpha 0 and lets it
    // show at x = 150, while the red texel hides it at x = 50.
    gShaderPipe->DrawScreenRectWithBackground(VectorSet(0.0f, 0.0f, 1.0f, 1.0f), 0.0f, 0.0f, 200.0f,
                                              100.0f, texture, kWhite, 0.0f, 0.0f, 1.0f, 1.0f,
                                              kPixelScreen, kVertexScreen, 0.0f);
    EXPECT_TRUE(Near(ScreenPixel(50, 50), 255, 0, 0));
    EXPECT_TRUE(Near(ScreenPixel(150, 50), 0, 0, 255));
}

TEST_F(QuadTest, LinesRunBetweenTheirPixels)
{
    // Row 200 has its pixel centres at y = 200.5, so the line runs right through them. An end at y
    // = 200 would lie on the border between two rows.
    gShaderPipe->DrawScreenLine(VectorSet(100.0f, 200.5f, 0.0f, 0.0f), VectorSet(300.0f, 200.5f, 0.0f, 0.0f),
                                kGreen, gShaderPipe->mWhiteTexture, kPixelScreen, kVertexScreen);
    EXPECT_TRUE(Near(ScreenPixel(200, 200), 0, 255, 0));
    EXPECT_TRUE(Near(ScreenPixel(110, 200), 0, 255, 0));
    EXPECT_TRUE(IsBlack(ScreenPixel(200, 205)));
    // Twenty pixels past the end at x = 300, so the line must stop there and not run on.
    EXPECT_TRUE(IsBlack(ScreenPixel(320, 200)));
}

// The w of each corner is its weight, not a homogeneous coordinate: 1 draws the texture in full
// and 0 fades it out completely.
TEST_F(QuadTest, AScreenQuadMapsItsTextureAndFadesByItsCornerWeights)
{
    Texture* texture = MakeTexture(2, 1, {kRed, kBlue});
    const float weight[] = {1.0f, 0.0f};
    for (float w : weight)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        NearestOnUnit0();
        // Corners go clockwise from the upper left, the order in which the texture rectangle is
        // laid over them.
        DrawScreenQuad(VectorSet(100.0f, 100.0f, 0.0f, w), VectorSet(300.0f, 100.0f, 0.0f, w),
                       VectorSet(300.0f, 200.0f, 0.0f, w), VectorSet(100.0f, 200.0f, 0.0f, w), kWhite,
                       texture, 0.0f, 0.0f, 1.0f, 1.0f, kPixelColor, 28, 0.0f, 0.0f);
        if (w > 0.0f)
        {
            EXPECT_TRUE(Near(ScreenPixel(150, 150), 255, 0, 0));
            EXPECT_TRUE(Near(ScreenPixel(250, 150), 0, 0, 255));
            EXPECT_TRUE(IsBlack(ScreenPixel(99, 150)));
            EXPECT_TRUE(IsBlack(ScreenPixel(150, 201)));
        }
        else
        {
            EXPECT_TRUE(IsBlack(ScreenPixel(150, 150))) << "weight 0 corners draw nothing";
        }
    }
}

// The upright bar spans x 630 to 650 and y 300 to 420. Turned about (640, 360) it spans x 580 to
// 700 and y 350 to 370, so (690, 360) is now covered and (640, 320) no longer is. The angle is in
// radians in z; a turn the other way would give the same picture, so the direction is not tested.
TEST_F(QuadTest, ARotatedRectangleTurnsAboutItsPivot)
{
    // A tall thin bar turned a quarter turn about its centre lies flat.
    gShaderPipe->DrawScreenRectRotated(630.0f, 300.0f, 20.0f, 120.0f, VectorSet(0.0f, 0.0f, 1.5707964f, 0.0f),
                                       VectorSet(640.0f, 360.0f, 0.0f, 0.0f), gShaderPipe->mWhiteTexture,
                                       kGreen, 0.0f, 0.0f, 1.0f, 1.0f, kPixelScreen, kVertexScreen);
    EXPECT_TRUE(Near(ScreenPixel(690, 360), 0, 255, 0));
    EXPECT_TRUE(Near(ScreenPixel(590, 360), 0, 255, 0));
    EXPECT_TRUE(IsBlack(ScreenPixel(640, 320)));
}

TEST_F(QuadTest, WorldSquaresAndRectanglesSitWhereTheCameraSeesThem)
{
    UseCamera();
    // The size given to the draw is the full side, so a square of 10 reaches 5 units from its
    // centre. The checks stay 4 pixels off the edge to allow for this truncation and for edge
    // rounding.
    const int half = static_cast<int>(5.0f * kPixelsPerUnit);
    // Weights of 1 must not change the picture, so both paths are held to the same pixels.
    const Vector4 alphas = VectorSet(1.0f, 1.0f, 1.0f, 1.0f);
    // Direct path and quad path (corner weights given).
    for (const Vector4* cornerAlphas : {static_cast<const Vector4*>(nullptr), &alphas})
    {
        glClear(GL_COLOR_BUFFER_BIT);
        gShaderPipe->DrawWorldSquare(VectorSet(0.0f, 0.0f, 0.0f, 1.0f), VectorSet(0.0f, 0.0f, 0.0f, 0.0f),
                                     10.0f, gShaderPipe->mWhiteTexture, kMagenta, nullptr, 0.0f, 0.0f,
                                     1.0f, 1.0f, cornerAlphas, 0, 0, 0);
        EXPECT_TRUE(Near(ScreenPixel(640, 360), 255, 0, 255));
        EXPECT_TRUE(Near(ScreenPixel(640 + half - 4, 360 - half + 4), 255, 0, 255));
        EXPECT_TRUE(IsBlack(ScreenPixel(640 + half + 4, 360)));
        EXPECT_TRUE(IsBlack(ScreenPixel(640, 360 + half + 4)));
    }

    glClear(GL_COLOR_BUFFER_BIT);
    gShaderPipe->DrawWorldRect(VectorSet(0.0f, 0.0f, 0.0f, 1.0f), VectorSet(0.0f, 0.0f, 0.0f, 0.0f), 10.0f,
                               4.0f, gShaderPipe->mWhiteTexture, kMagenta, nullptr, 0.0f, 0.0f, 1.0f, 1.0f,
                               nullptr, 0, 0, 0);
    // Height 4 reaches 2 units up and down while width 10 still reaches 5 to the sides, so the two
    // checks together catch swapped sizes.
    const int halfHeight = static_cast<int>(2.0f * kPixelsPerUnit);
    EXPECT_TRUE(Near(ScreenPixel(640 + half - 4, 360), 255, 0, 255));
    EXPECT_TRUE(IsBlack(ScreenPixel(640, 360 + halfHeight + 4)));
}

// World y points up and window y down, so a missed flip would show here as blue above red. The
// samples lie 60 pixels above and below the centre at y = 360.
TEST_F(QuadTest, WorldQuadsPutTheFirstTextureCornerAtTheUpperLeft)
{
    UseCamera();
    // Red on the top texel row, blue on the bottom one.
    Texture* texture = MakeTexture(1, 2, {kRed, kBlue});
    const Vector4 alphas = VectorSet(1.0f, 1.0f, 1.0f, 1.0f);
    for (const Vector4* cornerAlphas : {static_cast<const Vector4*>(nullptr), &alphas})
    {
        glClear(GL_COLOR_BUFFER_BIT);
        NearestOnUnit0();
        gShaderPipe->DrawWorldSquare(VectorSet(0.0f, 0.0f, 0.0f, 1.0f), VectorSet(0.0f, 0.0f, 0.0f, 0.0f),
                                     10.0f, texture, kWhite, nullptr, 0.0f, 0.0f, 1.0f, 1.0f,
                                     cornerAlphas, 0, 0, 0);
        EXPECT_TRUE(Near(ScreenPixel(640, 300), 255, 0, 0));
        EXPECT_TRUE(Near(ScreenPixel(640, 420), 0, 0, 255));
    }
}

// Looks at the slots the pipe selected, not at pixels, so the plain white texture can serve as the
// normal texture. Its presence picks the lit pair; the variant then picks between the two normal
// pixel shaders unless the ground shader was asked for directly.
TEST_F(QuadTest, ANormalTextureSwitchesTheWorldQuadToTheLitPrograms)
{
    UseCamera();
    struct Case
    {
        bool square;
        // Passed to the draw as the wanted pixel slot. The third case shows a square ignoring it,
        // the fourth a direct quad keeping it even with variant 1.
        int requestedPixel;
        int variant;
        int expectedPixel;
    };
    // A square hands the quad path its own slots, so only a direct quad can
    // ask for the ground shader.
    const Case cases[] = {{true, 0, 0, kPixelColorNormal},
                          {true, 0, 1, kPixelColorNormal2},
                          {true, kPixelGround, 0, kPixelColorNormal},
                          {false, kPixelGround, 1, kPixelGround},
                          {false, 0, 1, kPixelColorNormal2}};
    const Vector4 none = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    for (const Case& c : cases)
    {
        if (c.square)
        {
            gShaderPipe->DrawWorldSquare(VectorSet(0.0f, 0.0f, 0.0f, 1.0f), none, 4.0f,
                                         gShaderPipe->mWhiteTexture, kWhite, gShaderPipe->mWhiteTexture,
                                         0.0f, 0.0f, 1.0f, 1.0f, nullptr, c.variant, c.requestedPixel, 0);
        }
        else
        {
            gShaderPipe->DrawWorldQuad(VectorSet(-2.0f, 2.0f, 0.0f, 1.0f), VectorSet(2.0f, 2.0f, 0.0f, 1.0f),
                                       VectorSet(2.0f, -2.0f, 0.0f, 1.0f), VectorSet(-2.0f, -2.0f, 0.0f, 1.0f),
                                       none, gShaderPipe->mWhiteTexture, kWhite, gShaderPipe->mWhiteTexture,
                                       0.0f, 0.0f, 1.0f, 1.0f, nullptr, c.variant, c.requestedPixel, 0);
        }
        // The lit vertex shader is the same in every case; only the pixel slot varies.
        EXPECT_EQ(gShaderPipe->mCurrentVertexSlot, kVertexColorNormal);
        EXPECT_EQ(gShaderPipe->mCurrentPixelSlot, c.expectedPixel);
    }
}

// UseCamera is not called here. The square is 100 units wide and centred on the origin, which the
// other world tests find at pixel (640, 360), so a black pixel there means that nothing was drawn.
TEST_F(QuadTest, WorldQuadsNeedACamera)
{
    gShaderPipe->DrawWorldSquare(VectorSet(0.0f, 0.0f, 0.0f, 1.0f), VectorSet(0.0f, 0.0f, 0.0f, 0.0f), 100.0f,
                                 gShaderPipe->mWhiteTexture, kWhite, nullptr, 0.0f, 0.0f, 1.0f, 1.0f, nullptr,
                                 0, 0, 0);
    EXPECT_TRUE(IsBlack(ScreenPixel(640, 360)));
}

TEST_F(QuadTest, ProjectScreenSquareGivesTheCornersInDeviceCoordinates)
{
    UseCamera();
    Vector4 xs;
    Vector4 ys;
    gShaderPipe->ProjectScreenSquare(VectorSet(0.0f, 0.0f, 0.0f, 1.0f), VectorSet(0.0f, 0.0f, 0.0f, 0.0f),
                                     10.0f, &xs, &ys);
    // Device coordinates run from -1 to 1 over the window, so half of 1280 x 720 pixels, 640 and
    // 360, is one unit on each axis.
    const float dx = 5.0f * kPixelsPerUnit / 640.0f;
    const float dy = 5.0f * kPixelsPerUnit / 360.0f;
    // The corners come back upper left, lower left, lower right, upper right. This is
    // counterclockwise, unlike the clockwise order that DrawWorldQuad is given above.
    const float expectedX[4] = {-dx, -dx, dx, dx};
    const float expectedY[4] = {dy, -dy, -dy, dy};
    const float gotX[4] = {xs.x, xs.y, xs.z, xs.w};
    const float gotY[4] = {ys.x, ys.y, ys.z, ys.w};
    for (int i = 0; i < 4; ++i)
    {
        // 0.002 is about 1.3 pixels across and 0.7 pixels down.
        EXPECT_NEAR(gotX[i], expectedX[i], 0.002f) << i;
        EXPECT_NEAR(gotY[i], expectedY[i], 0.002f) << i;
    }
}

// The source picture goes in through the draw call and the target picture sits on unit 1. The
// blend value mixes them: 0 gives the source, 1 the target, and 0.5 leaves 127.5 of red and of
// blue, checked as 128 within 4.
TEST_F(QuadTest, TheValueCarriedOnEveryVertexBlendsTheMorphPictures)
{
    Texture* source = MakeTexture(1, 1, {kRed});
    Texture* dest = MakeTexture(1, 1, {kBlue});
    struct Case
    {
        float blend;
        int r, b;
    };
    const Case cases[] = {{0.0f, 255, 0}, {1.0f, 0, 255}, {0.5f, 128, 128}};
    for (const Case& c : cases)
    {
        // Bound again for each case, so the result does not depend on which textures a draw leaves
        // on these units.
        gGX.SetTexture(1, dest, 0);
        gGX.SetTexture(2, gShaderPipe->mEmptyTexture, 0);
        gShaderPipe->DrawScreenRectParam(0.0f, 0.0f, 100.0f, 100.0f, source, kWhite, 0.0f, 0.0f, 1.0f, 1.0f,
                                         21, 17, 0.0f, c.blend, 0.0f);
        EXPECT_TRUE(Near(ScreenPixel(50, 50), c.r, 0, c.b, 4)) << c.blend;
    }
}
