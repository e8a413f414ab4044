// The masked screen program keeps only what lies inside the quad of pixel
// constants 27 and 28: the projected square of a button, or the whole
// window for the full-window masks, whichever way their corners wind.

#include "../render/QuadTestEnv.h"

#include "render/GX.h"

namespace
{
constexpr int32_t kPixelScreenMask = 37;
constexpr int32_t kVertexScreenMask = 25;

class BackgroundMaskTest : public QuadTest
{
protected:
    // Clears first, so a pixel the mask rejects shows the clear colour and Black can tell it from
    // a kept one. The white rectangle spans the full 1280 x 720, which leaves the mask as the
    // thing that decides where white appears. Both constants must be set before the draw that uses
    // them.
    void DrawMasked(const Vector4& maskX, const Vector4& maskY)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        gGX.SetPixelShaderConstant(27, maskX);
        gGX.SetPixelShaderConstant(28, maskY);
        gShaderPipe->DrawScreenRect(0.0f, 0.0f, 1280.0f, 720.0f, gShaderPipe->mWhiteTexture, kWhite, 0.0f, 0.0f,
                                    1.0f, 1.0f, kPixelScreenMask, kVertexScreenMask, 0.0f);
    }

    static bool White(const std::array<int, 4>& pixel) { return Near(pixel, 255, 255, 255); }
    static bool Black(const std::array<int, 4>& pixel) { return Near(pixel, 0, 0, 0); }
};
} // namespace

TEST_F(BackgroundMaskTest, OnlyTheProjectedSquareOfAButtonIsKept)
{
    UseCamera();
    const Vector4 centre = VectorSet(4.0f, -2.0f, 0.0f, 1.0f);
    const float size = 6.0f;
    Vector4 maskX = {};
    Vector4 maskY = {};
    gShaderPipe->ProjectScreenSquare(centre, Vector4{}, size, &maskX, &maskY);
    DrawMasked(maskX, maskY);

    const Vector4 middle = mCamera.WorldToScreen(centre);
    // Half a size along x and y from the centre: 4 + 3 and -2 + 3 put this corner at (7, 1). The x
    // distance alone gives half, so the probes take the square to be as tall on screen as it is
    // wide.
    const Vector4 corner = mCamera.WorldToScreen(VectorSet(centre.x + size * 0.5f, centre.y + size * 0.5f, 0.0f, 1.0f));
    const int cx = static_cast<int>(middle.x);
    const int cy = static_cast<int>(middle.y);
    const int half = static_cast<int>(corner.x - middle.x);
    // Keeps the 3 pixel margins below small against the square. With half at 21, the kept corner
    // probes sit 18 pixels from the middle and the rejected ones 24.
    ASSERT_GT(half, 20);
    const struct
    {
        // Probes stay 3 pixels off the edges because the casts above drop fractions, so a pixel
        // right on an edge could fall either way.
        int x, y;
        bool kept;
    } probes[] = {
        {cx, cy, true},
        {cx + half - 3, cy + half - 3, true},
        {cx - half + 3, cy - half + 3, true},
        {cx + half + 3, cy, false},
        {cx, cy - half - 3, false},
        {10, 10, false},
        {1270, 710, false},
    };
    for (const auto& p : probes)
    {
        const auto pixel = ScreenPixel(p.x, p.y);
        EXPECT_TRUE(p.kept ? White(pixel) : Black(pixel)) << p.x << ", " << p.y;
    }
}

TEST_F(BackgroundMaskTest, TheFullWindowMasksKeepEverythingInEitherOrder)
{
    const struct
    {
        // Corner i is (maskX[i], maskY[i]). The first case walks (-2, 2), (-2, -2), (2, -2), (2,
        // 2); swapping the two vectors in the second case walks (2, -2), (-2, -2), (-2, 2), (2,
        // 2), the same square wound the other way.
        Vector4 maskX, maskY;
    } cases[] = {
        {{-2.0f, -2.0f, 2.0f, 2.0f}, {2.0f, -2.0f, -2.0f, 2.0f}},
        {{2.0f, -2.0f, -2.0f, 2.0f}, {-2.0f, -2.0f, 2.0f, 2.0f}},
        {{-1.0f, -1.0f, 1.0f, 1.0f}, {1.0f, -1.0f, -1.0f, 1.0f}},
        {{1.0f, -1.0f, -1.0f, 1.0f}, {-1.0f, -1.0f, 1.0f, 1.0f}},
    };
    for (const auto& c : cases)
    {
        DrawMasked(c.maskX, c.maskY);
        // The four extreme pixels are the first to go if the mask's edge falls inside the window;
        // the middle one catches a winding that rejects the whole quad.
        for (const auto& [x, y] : {std::pair{0, 0}, {1279, 0}, {0, 719}, {1279, 719}, {640, 360}})
        {
            // The first x of the mask is enough to name the case in a failure, as it differs in
            // all four: -2, 2, -1 and 1.
            EXPECT_TRUE(White(ScreenPixel(x, y))) << x << ", " << y << " mask x " << c.maskX.x;
        }
    }
}
