// A world's theme textures under the game's window: each theme's plate,
// layers in list order, private copies or shared pictures, and fog colour;
// the release through the cache; the order of a menu scene's set-up; and the
// two quads the background drawing lays pictures on.

#include "WorldFileBytes.h"
#include "WorldFilesCopy.h"

#include "../render/GLTestEnv.h"

#include "backgrounds/ThemeTextureSets.h"
#include "backgrounds/World.h"

#include "support/AssetOverlay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Opens the test window through GLTest and then loads the game's shaders, which need that window's
// GL context. The world is a member, so it is built before SetUp runs and destroyed after
// TearDown.
class WorldTexturesTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        LoadGameShaders();
    }

    std::unique_ptr<World> mWorld = std::make_unique<World>();
};

// Compares by value, so 0 equals -0 and a colour holding a NaN equals nothing, itself included.
bool SameColour(const Vector4& a, const Vector4& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

struct ThemeCase
{
    int32_t theme;
    const char* plate; // null: none loaded
    // The number of layers, which is also the texture count expected after the load.
    int32_t layers;
    Vector4 fog;
    int32_t probeIndex; // a layer and the picture it names
    const char* probeName;
    // True when each layer keeps a pixel buffer of its own, false when the layers use shared
    // pictures without one.
    bool privateCopies;
};

class ThemeLoadTest : public WorldTexturesTest, public ::testing::WithParamInterface<ThemeCase>
{
};
} // namespace

// Loads a theme and checks its fog, plate and layer list against the row. For a theme without a
// set, only the fog is filled in and nothing counts as loaded.
TEST_P(ThemeLoadTest, LoadsThePlateTheLayersInOrderAndTheFog)
{
    const ThemeCase& c = GetParam();
    mWorld->LoadBackgroundTextures(c.theme);
    mWorld->LoadBackgroundTextures(c.theme); // twice: the count is the list's, not twice it

    EXPECT_TRUE(SameColour(mWorld->mThemeFogColor, c.fog));
    EXPECT_EQ(mWorld->mTextureCount, c.layers);
    if (c.plate == nullptr)
    {
        EXPECT_EQ(mWorld->mBackdrop, nullptr);
        EXPECT_EQ(mWorld->mTexturesLoaded, 0);
        return;
    }
    EXPECT_EQ(mWorld->mTexturesLoaded, 1);
    ASSERT_NE(mWorld->mBackdrop, nullptr);
    // The cache must give the same texture for the plate's name, which shows that the plate was
    // loaded through it.
    EXPECT_EQ(mWorld->mBackdrop, gResourceManager->FindTexture(c.plate, 1)) << c.plate;
    EXPECT_NE(mWorld->mBackdrop, gResourceManager->GetDefaultTexture()) << "the generated plate, not the stand-in";
    // One picture checked at a fixed index, the last layer in most rows, pins the order of the
    // list as well as its length.
    EXPECT_STREQ(mWorld->mTextureNames[c.probeIndex], c.probeName);
    for (int32_t i = 0; i < mWorld->mTextureCount; ++i)
    {
        Texture* texture = mWorld->mTextures[i];
        ASSERT_NE(texture, nullptr) << mWorld->mTextureNames[i];
        // A picture that failed to load would be replaced by the default texture, which is not
        // null, so the null check alone would miss it.
        EXPECT_NE(texture, gResourceManager->GetDefaultTexture()) << mWorld->mTextureNames[i];
        EXPECT_EQ(texture, gResourceManager->FindTexture(mWorld->mTextureNames[i], 1)) << mWorld->mTextureNames[i];
        EXPECT_EQ(texture->mPixelBuffer != 0, c.privateCopies) << mWorld->mTextureNames[i];
    }
}

// Themes 1 and 8 have the same 96 layers under different plates. Theme 107 is the one set here
// with shared pictures. Themes 12 and -1 have no set: they get no plate, no layers and the plain
// fog of 0.3.
INSTANTIATE_TEST_SUITE_P(
    Themes, ThemeLoadTest,
    ::testing::Values(
        ThemeCase{1, "jungle/jungle_bg.png", 96, VectorSet(0.3f, 0.1f, 0.4f, 0.6f), 95, "jungle/jungle_test_anim.png",
                  true},
        ThemeCase{8, "jungle/jungle_night_bg.png", 96, VectorSet(0.3f, 0.3f, 0.3f, 0.3f), 95,
                  "jungle/jungle_test_anim.png", true},
        ThemeCase{3, "ind/ind_bg.png", 65, VectorSet(0.3f, 0.3f, 0.4f, 0.6f), 64, "ind/ind_windypipe.png", true},
        ThemeCase{0, "hills/hills_bg.png", 58, VectorSet(2.0f, 1.5f, 1.0f, 0.3f), 57, "hills/hills_hillright2_tree7.png",
                  true},
        ThemeCase{100, "Hills/hills_bg.png", 17, VectorSet(0.3f, 0.3f, 0.3f, 0.3f), 14, "logo2/3D_Zorvo_Logo_15_!.png",
                  true},
        ThemeCase{102, "Hills/hills_bg.png", 17, VectorSet(0.3f, 0.3f, 0.3f, 0.3f), 16,
                  "logo2/3D_Zorvo_Logo_15_4-DOT2.png", true},
        ThemeCase{104, "hills/hills_bg.png", 43, VectorSet(0.3f, 0.3f, 0.3f, 0.3f), 42, "horizon/hz_shade.png", true},
        ThemeCase{107, "hills/hills_bg.png", 30, VectorSet(0.3f, 0.3f, 0.3f, 0.3f), 29, "shrub/sm_tree4.png", false},
        ThemeCase{12, nullptr, 0, VectorSet(0.3f, 0.3f, 0.3f, 0.3f), 0, "", false},
        ThemeCase{-1, nullptr, 0, VectorSet(0.3f, 0.3f, 0.3f, 0.3f), 0, "", false}),
    [](const ::testing::TestParamInfo<ThemeCase>& info) {
        // Test names can't hold a minus sign, so theme -1 is written as "minus_1".
        return "theme_" + (info.param.theme < 0 ? "minus_" + std::to_string(-info.param.theme)
                                                : std::to_string(info.param.theme));
    });

// Compares the two lists name by name, since equal counts would not show a changed order; only the
// plates must differ.
TEST_F(WorldTexturesTest, TheNightWoodsShareTheJunglesLayersInTheirOrder)
{
    World jungle;
    jungle.LoadBackgroundTextures(1);
    mWorld->LoadBackgroundTextures(8);
    ASSERT_EQ(mWorld->mTextureCount, jungle.mTextureCount);
    for (int32_t i = 0; i < jungle.mTextureCount; ++i)
    {
        EXPECT_STREQ(mWorld->mTextureNames[i], jungle.mTextureNames[i]);
    }
    EXPECT_NE(mWorld->mBackdrop, jungle.mBackdrop);
}

// Covers a set with a hole in it: the missing layer keeps its place in the list, and releasing the
// set must not delete the default texture that other users share.
TEST_F(WorldTexturesTest, AMissingPictureKeepsItsIndexAndItsReleaseSparesTheSharedStandIn)
{
    // With its picture gone and no stand-in picture to read either, the
    // cache hands out its shared stand-in texture itself.
    AssetOverlay assets;
    assets.Remove("UI/shrub/sm_leaf3.png");
    assets.Remove("Textures/default.png");
    mWorld->LoadBackgroundTextures(107);
    ASSERT_EQ(mWorld->mTextureCount, 30);
    Texture* standIn = gResourceManager->GetDefaultTexture();
    EXPECT_EQ(mWorld->mTextures[2], standIn);
    EXPECT_STREQ(mWorld->mTextureNames[3], "shrub/sm_leaf4.png") << "the layers after it keep their indices";
    EXPECT_NE(mWorld->mTextures[3], standIn);
    // Taken before the release, since a deleted texture's name becomes 0 and could no longer be
    // looked up.
    const uint32_t standInName = standIn->mName;
    ASSERT_NE(standInName, 0u);

    mWorld->UnloadBackgroundTextures();

    EXPECT_EQ(mWorld->mTextureCount, 0);
    EXPECT_EQ(mWorld->mTexturesLoaded, 0);
    EXPECT_EQ(standIn->mName, standInName) << "the shared stand-in keeps its picture";
    EXPECT_EQ(glIsTexture(standInName), GL_TRUE);
    EXPECT_EQ(gResourceManager->FindTexture("shrub/sm_leaf4.png", 1), nullptr) << "the cache forgot the layers";
    EXPECT_NE(mWorld->mBackdrop, nullptr) << "the plate stays";
}

TEST_F(WorldTexturesTest, UnloadingPrivateCopiesDeletesTheirPicturesAndForgetsThem)
{
    mWorld->LoadBackgroundTextures(3);
    // Kept across the release to look at the texture's own name afterwards: the picture goes, but
    // the object can still be read.
    Texture* windypipe = mWorld->mTextures[64];
    ASSERT_NE(windypipe, nullptr);
    const uint32_t name = windypipe->mName;
    ASSERT_EQ(glIsTexture(name), GL_TRUE);

    mWorld->UnloadBackgroundTextures();

    EXPECT_EQ(windypipe->mName, 0u);
    EXPECT_EQ(gResourceManager->FindTexture("ind/ind_windypipe.png", 1), nullptr);
    // Loaded again, the set comes back whole.
    mWorld->LoadBackgroundTextures(3);
    EXPECT_EQ(mWorld->mTextureCount, 65);
    EXPECT_NE(mWorld->mTextures[64], nullptr);
    EXPECT_NE(mWorld->mTextures[64]->mName, 0u);
}

TEST_F(WorldTexturesTest, AMenuSceneLoadsItsTexturesThenItsBackgroundThenItsCharacters)
{
    WorldFilesCopy files;
    // The characters file is read last: its fog colour is the one in effect.
    const Vector4 charactersFog = VectorSet(0.9f, 0.8f, 0.7f, 0.6f);
    // All 80 flags are 3, so checking the last one, [19][3], shows that the file was read to its
    // end. The colour is unlike the others in play, so it can only come from here.
    WriteBytesTo(files.Path(CharactersName(104)), CharactersBytes(std::vector<int32_t>(80, 3), charactersFog));
    const std::string background = ReadBytesFrom(files.Path(BackgroundName(104)));
    int32_t records = 0;
    // The file starts with its record count. It is read from the bytes themselves, so the test
    // does not depend on how many records the generated file has.
    std::memcpy(&records, background.data(), 4);

    mWorld->Initialize(104);

    EXPECT_EQ(mWorld->mWorldIndex, 104);
    EXPECT_EQ(mWorld->mTheme, 104);
    EXPECT_EQ(mWorld->mTexturesLoaded, 1);
    EXPECT_EQ(mWorld->mTextureCount, 43);
    EXPECT_EQ(mWorld->mObjectCount, records);
    ASSERT_NE(mWorld->mDrawList[0], nullptr);
    // The background's records refer to layers by index, so the first one drawn must lie within
    // the 43 loaded.
    EXPECT_LT(mWorld->mDrawList[0]->mTextureIndex, mWorld->mTextureCount) << "its records name loaded layers";
    EXPECT_EQ(mWorld->availableCharacters[19][3], 3);
    EXPECT_TRUE(SameColour(mWorld->mFogColor, charactersFog));

    // A world of the game reads its files and leaves its textures for later.
    World game;
    // World 5 uses theme 7, so here the two numbers differ, while for scene 104 they are the same.
    game.Initialize(5);
    EXPECT_EQ(game.mTheme, 7);
    EXPECT_EQ(game.mTextureCount, 0);
    EXPECT_EQ(game.mTexturesLoaded, 0);
    EXPECT_GT(game.mObjectCount, 0);
}

// ---------------------------------------------------------------------------
// The two quads, drawn with the screen program over a cleared window.

namespace
{
// In little-endian memory the bytes are FF 00 00 FF, which GL_RGBA reads as full red, no green, no
// blue and full alpha.
constexpr uint32_t kOpaqueRed = 0xFF0000FFu;

// Clears the window to black and makes a 4 by 4 red texture, so a pixel shows at once whether a
// quad covered it.
class WorldQuadTest : public WorldTexturesTest
{
protected:
    void SetUp() override
    {
        WorldTexturesTest::SetUp();
        gShaderPipe->SetDefaultStates();
        // Without a depth test the quads are drawn whatever the depth buffer holds; only the
        // colour is cleared here.
        glDisable(GL_DEPTH_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        mRed = gGX.CreateTexture(4, 4, 1, 0, kFormatA8R8G8B8, -1);
        const std::vector<uint32_t> texels(16, kOpaqueRed);
        glBindTexture(GL_TEXTURE_2D, mRed->mName);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    void TearDown() override
    {
        // Discarded before the base class takes down what the test window set up, as deleting a
        // picture needs the GL context.
        DiscardTexture(mRed);
        WorldTexturesTest::TearDown();
    }
    Texture* mRed = nullptr;
};
} // namespace

TEST_F(WorldQuadTest, ATexturedRectCoversItsRectangleWithTheCallersProgram)
{
    // The screen program takes the positions as device coordinates.
    gShaderPipe->SetShader(1, 1);
    // Starts at (-0.5, -0.5) with width 1 and height 0.5. In a window 1280 wide, x = -0.5 falls on
    // (1 - 0.5) / 2 * 1280 = 320.
    DrawTexturedRect(-0.5f, -0.5f, 0.0f, 1.0f, 0.5f, mRed, 0.0f, 0.0f, 1.0f, 1.0f);
    // Window pixels from the bottom: the rectangle spans x 320..960, y 180..360.
    EXPECT_TRUE(Near(ReadPixel(640, 270), 255, 0, 0));
    EXPECT_TRUE(Near(ReadPixel(330, 190), 255, 0, 0));
    EXPECT_TRUE(Near(ReadPixel(640, 450), 0, 0, 0)) << "above it";
    EXPECT_TRUE(Near(ReadPixel(100, 270), 0, 0, 0)) << "left of it";
}

TEST_F(WorldQuadTest, CornersDrawTheirQuadTintedAndLeaveTheTintWhite)
{
    // The corners run from top left clockwise to bottom left. The tint halves red only: 255 * 0.5
    // is about 128, and the check allows 4 either way for rounding.
    DrawTexturedCorners(VectorSet(-0.5f, 0.5f, 0.0f, 7.0f), VectorSet(0.5f, 0.5f, 0.0f, 7.0f),
                        VectorSet(0.5f, -0.5f, 0.0f, 7.0f), VectorSet(-0.5f, -0.5f, 0.0f, 7.0f),
                        VectorSet(0.5f, 1.0f, 1.0f, 1.0f), mRed, 0.0f, 1.0f, 1.0f, 0.0f, 1, 1);
    EXPECT_TRUE(Near(ReadPixel(640, 360), 128, 0, 0, 4)) << "red at half strength";
    EXPECT_TRUE(Near(ReadPixel(100, 100), 0, 0, 0));
    // The tint went back to white: a second draw is full red.
    gShaderPipe->SetShader(1, 1);
    // Covers x 0 to 128 and y 0 to 72 from the bottom left, clear of the first quad, so pixel (20,
    // 20) shows this draw alone. A tint left at half would read about 128 here.
    DrawTexturedRect(-1.0f, -1.0f, 0.0f, 0.2f, 0.2f, mRed, 0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_TRUE(Near(ReadPixel(20, 20), 255, 0, 0));
}
