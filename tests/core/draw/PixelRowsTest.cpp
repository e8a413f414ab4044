// The pixel-row buffers and the texel helpers.

#include "render/GLTestEnv.h"

#include "core/base/Helpers.h"
#include "core/draw/PixelRows.h"
#include "core/math/Vector4.h"
#include "render/Texture.h"

#include <cstring>

namespace
{
// Writes only the top left w x h texels and leaves the rest of each row as it was, which the tests
// use to detect writes past the edge. InitPixelRows must have run before.
void FillRows(int w, int h, uint32_t (*shade)(int, int))
{
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            gPixelRows[y][x] = shade(x, y);
        }
    }
}

// Gives each position its own opaque colour, so a texel that moved tells where it came from:
// Marked(3, 6) is 0xFF000603. This holds while x and y stay below 256.
uint32_t Marked(int x, int y)
{
    return 0xFF000000u | static_cast<uint32_t>(y << 8 | x);
}

// The rows are global and keep their content between tests. Zeroing the 64 x 64 corner of both
// buffers gives the bounds and untouched-column checks a known background.
class PixelRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitPixelRows();
        for (int y = 0; y < 64; ++y)
        {
            std::memset(gPixelRows[y], 0, 64 * 4);
            std::memset(gPixelRowsScratch[y], 0, 64 * 4);
        }
    }
};

// Adds the GL setup that textures need. The rows are not cleared here, so a test must fill or zero
// the texels it compares.
class PixelRowsGL : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        InitPixelRows();
    }
};
} // namespace

TEST_F(PixelRows, FlipTwiceRestoresAndBorderClearKeepsTheInside)
{
    FillRows(10, 7, Marked);
    FlipPixelRows(10, 7);
    // Row y trades places with row h - 1 - y: with 7 rows, 0 and 6 swap and row 3 stays. Columns
    // keep their order.
    EXPECT_EQ(gPixelRows[0][3], Marked(3, 6));
    EXPECT_EQ(gPixelRows[6][9], Marked(9, 0));
    EXPECT_EQ(gPixelRows[3][4], Marked(4, 3));
    EXPECT_EQ(gPixelRows[0][10], 0u); // columns past w are untouched
    FlipPixelRows(10, 7);
    for (int y = 0; y < 7; ++y)
    {
        for (int x = 0; x < 10; ++x)
        {
            ASSERT_EQ(gPixelRows[y][x], Marked(x, y));
        }
    }

    ClearPixelRowBorder(10, 7);
    for (int y = 0; y < 7; ++y)
    {
        for (int x = 0; x < 10; ++x)
        {
            const bool edge = x == 0 || x == 9 || y == 0 || y == 6;
            ASSERT_EQ(gPixelRows[y][x], edge ? 0u : Marked(x, y)) << x << "," << y;
        }
    }
}

TEST_F(PixelRows, OpaqueBoundsCountAnyAlpha)
{
    Vector4 bounds;
    // An image without any alpha leaves the minimum at 9999 and the maximum at -1, so a minimum
    // above the maximum means empty.
    FindOpaqueBounds(20, 20, &bounds);
    EXPECT_EQ(bounds.x, 9999.0f);
    EXPECT_EQ(bounds.y, 9999.0f);
    EXPECT_EQ(bounds.z, -1.0f);
    EXPECT_EQ(bounds.w, -1.0f);

    gPixelRows[7][5] = 0x01000000u;
    gPixelRows[2][1] = 0x00FFFFFFu; // colour without alpha does not count
    FindOpaqueBounds(20, 20, &bounds);
    // Both ends are inclusive: a single texel at (5, 7) has equal minimum and maximum.
    EXPECT_EQ(bounds.x, 5.0f);
    EXPECT_EQ(bounds.y, 7.0f);
    EXPECT_EQ(bounds.z, 5.0f);
    EXPECT_EQ(bounds.w, 7.0f);
    gPixelRows[12][15] = 0xFF000000u;
    FindOpaqueBounds(20, 20, &bounds);
    EXPECT_EQ(bounds.z, 15.0f);
    EXPECT_EQ(bounds.w, 12.0f);
    FindOpaqueBounds(10, 10, &bounds); // outside w x h is not looked at
    // The maximum falls from 15 back to 5, so each call starts afresh and does not widen the
    // bounds passed in.
    EXPECT_EQ(bounds.z, 5.0f);
}

TEST_F(PixelRowsGL, SyncsMoveEveryColumnInPlace)
{
    Texture* texture = gGX.CreateTexture(16, 8, 1, 0, kFormatA8R8G8B8, 0);
    FillRows(16, 8, Marked);
    // Mode 1 writes the rows into the texture, mode 0 reads the texture into the rows.
    SyncPixelRowsWithTextureMode(16, 8, texture, 1, 0, 0);
    std::vector<uint32_t> texels = ReadTextureWords(texture->mName, 16, 8);
    for (int y = 0; y < 8; ++y)
    {
        for (int x = 0; x < 16; ++x)
        {
            ASSERT_EQ(texels[y * 16 + x], Marked(x, y)) << x << "," << y; // the last column too
        }
    }

    // Read back at an offset, then write again: an exact round trip.
    for (int y = 0; y < 20; ++y)
    {
        std::memset(gPixelRows[y], 0, 40 * 4);
    }
    // The last two arguments shift the place in the rows, not in the texture: texel (15, 7) lands
    // in row 7 + 2, column 15 + 3.
    SyncPixelRowsWithTexture(16, 8, texture, 0, 3, 2);
    EXPECT_EQ(gPixelRows[2][3], Marked(0, 0));
    EXPECT_EQ(gPixelRows[9][18], Marked(15, 7));
    EXPECT_EQ(gPixelRows[1][3], 0u);
    EXPECT_EQ(gPixelRows[2][2], 0u);
    // Brings the image back to the rows' origin first, because the write that follows takes its
    // texels from there.
    SyncPixelRowsWithTextureMode(16, 8, texture, 0, 0, 0);
    SyncPixelRowsWithTexture(16, 8, texture, 1, 0, 0);
    EXPECT_EQ(ReadTextureWords(texture->mName, 16, 8), texels);

    // Scratch rows (mode 2) and the masked write (mode 3).
    for (int y = 0; y < 8; ++y)
    {
        for (int x = 0; x < 16; ++x)
        {
            gPixelRows[y][x] = 0xFF123456u;
            // Three bands of scratch for the masked write: green in columns 0 to 4, nothing in 5
            // to 9, another opaque colour from 10 on.
            gPixelRowsScratch[y][x] = x < 5 ? 0xFF00FF00u : (x < 10 ? 0u : 0xFF0000AAu);
        }
    }
    SyncPixelRowsWithTextureMode(16, 8, texture, 2, 0, 0);
    EXPECT_EQ(ReadTextureWords(texture->mName, 16, 8)[3 * 16 + 12], 0xFF0000AAu);
    SyncPixelRowsWithTextureMode(16, 8, texture, 3, 0, 0);
    texels = ReadTextureWords(texture->mName, 16, 8);
    struct Case
    {
        int x;
        uint32_t texel;
    };
    // In mode 3 green scratch goes through as green, empty scratch gives an empty texel, and other
    // scratch lets the main row's colour through. Columns 0 and 15 come out empty although their
    // scratch is set, since the outer columns are cleared.
    for (const Case& c : {Case{0, 0u}, Case{1, 0xFF00FF00u}, Case{4, 0xFF00FF00u}, Case{7, 0u},
                          Case{12, 0xFF123456u}, Case{14, 0xFF123456u}, Case{15, 0u}})
    {
        EXPECT_EQ(texels[4 * 16 + c.x], c.texel) << "column " << c.x;
    }

    // Sizes beyond the texture move only what exists; no texture does nothing.
    SyncPixelRowsWithTextureMode(40, 40, texture, 0, 0, 0);
    SyncPixelRowsWithTextureMode(16, 8, nullptr, 0, 0, 0);
}

TEST_F(PixelRowsGL, TexelHelpersStayInsideTheTexture)
{
    Texture* bytes = gGX.CreateTexture(8, 8, 1, 0, kFormatA8R8G8B8, 0);
    ClearTextureRect(bytes, 8, 8);
    // The texel helpers get no pointer to the memory, so the lock is stored in the texture's own
    // mLocked, and they are used only until Unlock.
    ASSERT_EQ(bytes->Lock(0, &bytes->mLocked, nullptr, 0), 1);
    SetTexelRGBA8(bytes, 3, 5, 200, 10, 20, 30);
    // Both axes need their own check. By plain offset (8, 0) would hit texel (0, 1), and (-1, 2)
    // would hit (7, 1), both inside the memory; the count of 63 empty texels below would reveal
    // it.
    for (const auto& outside : {std::pair{8, 0}, std::pair{0, 8}, std::pair{-1, 2}})
    {
        SetTexelRGBA8(bytes, outside.first, outside.second, 255, 255, 255, 255);
    }
    uint8_t a = 0, r = 0, g = 0, b = 0;
    GetTexelRGBA8(bytes, 3, 5, &a, &r, &g, &b);
    EXPECT_EQ((std::array<int, 4>{a, r, g, b}), (std::array<int, 4>{200, 10, 20, 30}));
    bytes->Unlock(nullptr);
    const std::vector<uint32_t> texels = ReadTexture(bytes->mName, 8, 8);
    // The helper takes alpha, red, green, blue, while this read has red in the lowest byte: 200,
    // 30, 20, 10 from the top down.
    EXPECT_EQ(texels[5 * 8 + 3], 0xC81E140Au);
    EXPECT_EQ(std::count(texels.begin(), texels.end(), 0u), 63);

    Texture* halves = gGX.CreateTexture(4, 4, 1, 0, kFormatA16B16G16R16F, 0);
    // The pixel size counts one channel, not a texel. A row is 4 texels of 4 halves, 2 bytes each,
    // hence the pitch of 32.
    EXPECT_EQ(halves->mPixelSize, 2);
    EXPECT_EQ(halves->mPitch, 32);
    ASSERT_EQ(halves->Lock(0, &halves->mLocked, nullptr, 0), 1);
    SetTexelHalf4(halves, 2, 1, VectorSet(0.5f, 1.0f, -2.0f, 0.25f));
    SetTexelHalf4(halves, 4, 1, VectorSet(1, 1, 1, 1));
    // Returns the stored bits as a number without decoding them: 1.0 is 0x3C00 as a half, which is
    // 15360.
    EXPECT_EQ(GetHalfTexelRawG(halves, 2, 1), 15360.0f);
    EXPECT_EQ(GetHalfTexelRawG(halves, 9, 1), 0.0f);
    const Vector4 value = GetTexelHalf4(halves, 2, 1);
    EXPECT_EQ(value.x, 0.5f);
    EXPECT_EQ(value.z, -2.0f);
    EXPECT_EQ(GetTexelHalf4Unchecked(halves, 2, 1).w, 0.25f);
    const Vector4 outside = GetTexelHalf4(halves, -1, 0);
    EXPECT_EQ(outside.x + outside.y + outside.z + outside.w, 0.0f);
    halves->Unlock(nullptr);
    uint16_t raw[4 * 4 * 4] = {};
    glBindTexture(GL_TEXTURE_2D, halves->mName);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_HALF_FLOAT, raw);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Row 1, texel 2, green: the same 15360 has reached the GL texture after Unlock.
    EXPECT_EQ(raw[(1 * 4 + 2) * 4 + 1], 15360);
}

TEST_F(PixelRowsGL, RegionCopiesClearsAndBinding)
{
    std::vector<uint32_t> pattern(32 * 32);
    for (int i = 0; i < 32 * 32; ++i)
    {
        pattern[i] = Marked(i % 32, i / 32);
    }
    Texture* source = gGX.CreateTexture(32, 32, 1, 0, kFormatA8R8G8B8, 0);
    glBindTexture(GL_TEXTURE_2D, source->mName);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 32, 32, GL_BGRA, GL_UNSIGNED_BYTE, pattern.data());
    glBindTexture(GL_TEXTURE_2D, 0);

    Texture destination;
    CreateTextureRGBA8(16, 16, &destination);
    ASSERT_NE(destination.mPixelBuffer, 0u);
    ClearTextureRect(&destination, 16, 16);
    // Takes 8 x 8 texels from (10, 4) of the source to the destination's origin, so (7, 7)
    // receives (17, 11). Column 8 is outside the copy and keeps its cleared value.
    CopyTextureRegion(8, 8, 10, 4, &destination, source);
    std::vector<uint32_t> texels = ReadTextureWords(destination.mName, 16, 16);
    EXPECT_EQ(texels[0], Marked(10, 4));
    EXPECT_EQ(texels[7 * 16 + 7], Marked(17, 11));
    EXPECT_EQ(texels[8], 0u);

    // With the same texture on both sides nothing happens.
    CopyTextureRegion(8, 8, 10, 4, source, source);
    EXPECT_EQ(ReadTextureWords(source->mName, 32, 32), pattern);

    // Copy and read back: the destination's pixel buffer holds the copy.
    CopyTextureRegionAndReadBack(4, 4, 0, 0, 0, 0, source, &destination);
    LockedRect locked;
    ASSERT_EQ(destination.Lock(0, &locked, nullptr, kLockReadOnly), 1);
    // The earlier copy left Marked(13, 4) here, so finding (3, 0) proves that the buffer was
    // refreshed.
    EXPECT_EQ(static_cast<uint32_t*>(locked.bits)[3], Marked(3, 0));
    destination.Unlock(nullptr);

    // Clearing a rectangle larger than the texture clears the whole texture.
    ClearTextureRect(&destination, 100, 3);
    texels = ReadTextureWords(destination.mName, 16, 16);
    EXPECT_EQ(texels[2 * 16 + 15], 0u);
    // The width of 100 is cut to 16 while the height stays 3, so row 3 still holds the first copy:
    // 10 + 5 and 4 + 3.
    EXPECT_EQ(texels[3 * 16 + 5], Marked(15, 7));

    EXPECT_EQ(BindTexture(2, source), 1);
    EXPECT_EQ(BindTexture(2, nullptr), 0);
    EXPECT_EQ(gGX.GetPendingFlag(2), 1);
    EXPECT_EQ(DrawUserPrimitives(4, 2, pattern.data(), 36), 0);
    ReleaseTexture(source);
    // The object can still be asked after its release; it only reports that it is no longer valid.
    EXPECT_FALSE(source->IsValid());
}

// The editor's copy marks a one-texel green ring round the shape, clipped at
// the image border, and leaves the shape and the rest alone.
TEST_F(PixelRows, MaskBorderRingsTheShapeWithOneTexel)
{
    struct Case
    {
        int x0, y0; // the 3 x 3 block's corner in a 10 x 8 image
        int ring;   // ring texels inside the image
    };
    // In the open the ring is 5 x 5 less the block's 9 texels, 16. In a corner only 4 x 4 of that
    // square lies inside the image, leaving 7.
    for (const Case c : {Case{4, 3, 16}, Case{0, 0, 7}, Case{7, 5, 7}})
    {
        SCOPED_TRACE(testing::Message() << c.x0 << ", " << c.y0);
        for (int y = 0; y < 8; ++y)
        {
            std::memset(gPixelRows[y], 0, 10 * 4);
            for (int x = c.x0; x < c.x0 + 3; ++x)
            {
                gPixelRows[y][x] = y >= c.y0 && y < c.y0 + 3 ? Marked(x, y) : 0;
            }
        }
        gPixelRows[0][10] = 0xCAFEu; // past w: untouched
        MarkTextureMaskBorder(10, 8);
        int ring = 0;
        for (int y = 0; y < 8; ++y)
        {
            for (int x = 0; x < 10; ++x)
            {
                const bool block = x >= c.x0 && x < c.x0 + 3 && y >= c.y0 && y < c.y0 + 3;
                // The block grown by one texel on each side, diagonals included, so the ring has
                // its corners too.
                const bool near = x >= c.x0 - 1 && x <= c.x0 + 3 && y >= c.y0 - 1 && y <= c.y0 + 3;
                const uint32_t expected = block ? Marked(x, y) : near ? 0xFF00FF00u : 0u;
                ASSERT_EQ(gPixelRows[y][x], expected) << x << ", " << y;
                ring += !block && near ? 1 : 0;
            }
        }
        EXPECT_EQ(ring, c.ring);
        EXPECT_EQ(gPixelRows[0][10], 0xCAFEu);
        // The row reset above covers ten columns only, so this marker has to be removed by hand.
        gPixelRows[0][10] = 0;
    }
}
