// The title pass, the Featuring panel and the menu enemies over the whole
// menu tree and the game's shaders, their drawing read through the pipe's
// observer and the background device: the title scenery's four draws and
// their scale values, the logo before the camera and when it stays away;
// the panel's heroes and places by world and level, its slide and when it
// never shows; the enemies' order from far to near and their sizes.

#include "backgrounds/BackgroundDevice.h"
#include "backgrounds/World.h"
#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/base/Helpers.h"
#include "core/tables/Globals.h"
#include "editor/Editor.h"
#include "frontend/UI.h"
#include "frontend/UIButton.h"
#include "render/Camera.h"
#include "render/ShaderPipe.h"
#include "render/TextManager.h"

#include "MenuPages.h"
#include "OwnedUIFixture.h"
#include "support/DrawCapture.h"
#include "support/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace
{
using menu_pages::kRoot;
using menu_pages::kModeList;
using menu_pages::kWorldList;
using menu_pages::kLevelList;
using menu_pages::kComic;
// The menu enemies' types run from 6 to 12, both ends included. The seven-entry arrays below are
// indexed by type - kFirstEnemy, so type 10 is entry 4.
constexpr int32_t kFirstEnemy = 6;
constexpr int32_t kLastEnemy = 12;

// Records the scenery program's vertex constant 182 and the programs the
// scenery is drawn with; everything is drawn as well.
class SceneryRecorder : public BackgroundDevice
{
public:
    // Notes the value before passing it on, so the list keeps the order in which the scenery set
    // it. Other registers go through unrecorded.
    void VertexConstant(int32_t reg, const Vector4& value) override
    {
        if (reg == 182)
        {
            mConstants.push_back(value);
        }
        BackgroundDevice::VertexConstant(reg, value);
    }
    // Keeps just the two scenery programs, 49 (outline) and 52 (shrub), so other shader changes in
    // the pass can't upset the counts the test compares.
    void SetShader(int32_t vertexShader, int32_t pixelShader) override
    {
        if (pixelShader == 49 || pixelShader == 52)
        {
            mPixelShaders.push_back(pixelShader);
        }
        BackgroundDevice::SetShader(vertexShader, pixelShader);
    }
    // Both lists grow until a test clears them; a test that draws several cases has to empty them
    // before each one.
    std::vector<Vector4> mConstants;
    std::vector<int32_t> mPixelShaders;
};

// Puts the scene on the UI's own camera and a recording background device, so a test can call one
// render method directly and read back what it drew. Show and Move set up the page state that
// those methods look at.
class TitleFeaturingTest : public QueuedTextsUITest
{
protected:
    void SetUp() override
    {
        // The base goes first, since the lines below already use mUI and gUI.
        QueuedTextsUITest::SetUp();
        mSavedCamera = gShaderPipe->GetCamera();
        gShaderPipe->SetCamera(mUI->mCamera);
        mSavedDevice = SetBackgroundDevice(&mDevice);
        // Starts in one player's menus. With 2 or 3 players the Featuring panel isn't drawn, and
        // the panel tests would find nothing.
        gUI->mPlayers = 0;
        Show(kRoot);
    }
    void TearDown() override
    {
        // The globals are put back before the base takes its part down, so neither is left
        // pointing at this fixture's device or the UI's camera.
        SetBackgroundDevice(mSavedDevice);
        gShaderPipe->SetCamera(mSavedCamera);
        QueuedTextsUITest::TearDown();
    }

    UIScene& Scene() { return mUI->mScene; }
    UIPage& Page(int32_t id) { return mUI->mPages[id]; }
    // Puts a page at rest: no page being left, and the transition complete. The page is updated
    // before the camera is aimed at its centre, and the camera is updated last so that it takes in
    // the new aim. The zero time step keeps timers from advancing.
    void Show(int32_t id)
    {
        gUI->mCurrentPageIndex = id;
        gUI->mCurrentPage = &Page(id);
        gUI->mPreviousPage = nullptr;
        gUI->mTransitionProgress = 1.0f;
        gUI->mCurrentPage->Update(0.0f);
        gUI->mCamera->mLookAt = gUI->mCurrentPage->mViewCentre;
        gUI->mCamera->Update(0.0f, 1, 0);
    }
    void Move(int32_t from, int32_t to, float progress, int32_t forward)
    {
        // Show has to come first, because it clears the previous page and sets the progress to 1,
        // which would undo the three lines below. The camera therefore looks at the page being
        // entered for the whole transition.
        Show(to);
        gUI->mPreviousPage = &Page(from);
        gUI->mTransitionProgress = progress;
        gUI->mForward = forward;
    }

    // The level list's world, its world objects made as the menus' first
    // entry makes them.
    World* LevelWorld()
    {
        // The worlds are made on the first call; later calls find the first entry filled and reuse
        // them, so a row of hero flags written by one case is still there for the next.
        if (gUI->mWorlds[0] == nullptr)
        {
            gUI->InitializeWorlds();
        }
        return gUI->mWorlds[Page(kLevelList).mWorldId];
    }

    // Declared ahead of the scoped pointer that refers to it: members are destroyed in reverse
    // order, so the editor outlives that pointer.
    Editor mEditor;
    ScopedGlobal<EditorState*> mEditorGlobal{gEditorState, &mEditor};
    ScopedGlobal<World*> mWorld{gCurrentWorld, nullptr};
    ScopedGlobal<int32_t> mFont{gTextFont, 0};
    SceneryRecorder mDevice;
    BackgroundDevice* mSavedDevice = nullptr;
    Camera* mSavedCamera = nullptr;
};

// Finds the logo among the shapes drawn in world space, or gives null when it wasn't drawn, which
// tests use as their sign that it stayed away. The result points into the capture, so the capture
// has to outlive it. Of several matches the last one is returned.
const ScreenQuadRecord* LogoOf(const DrawnPass& drawn, const Texture* logo)
{
    const ScreenQuadRecord* found = nullptr;
    for (const ScreenQuadRecord& shape : drawn.shapes)
    {
        found = shape.world && shape.texture == logo ? &shape : found;
    }
    return found;
}
} // namespace

TEST_F(TitleFeaturingTest, TheTitleSceneryDrawsFourTimesWithItsScaleValuesAndTheLogoOnlyOutsideAFlyIn)
{
    // The expected y and z follow the morph position in a straight line up to 1 and then hold: y =
    // 0.575 + 0.175 * morph and z = 2.5 - 1.5 * morph. At 0.5 that gives 0.6625 and 1.75; at 2.6
    // and 3.0 they are still 0.75 and 1.0.
    const struct
    {
        int32_t page;
        float fading;
        float launch;
        float morph;
        bool scenery;
        bool logo;
        float y;
        float z;
    } cases[] = {
        {kRoot, 0.0f, 0.0f, 0.0f, true, true, 0.575f, 2.5f},
        {kRoot, 0.0f, 0.0f, 0.5f, true, true, 0.6625f, 1.75f},
        {kModeList, 0.0f, 0.0f, 1.0f, true, true, 0.75f, 1.0f},
        {kLevelList, 0.0f, 0.0f, 2.6f, true, true, 0.75f, 1.0f},
        {kLevelList, 0.0f, 0.7f, 3.0f, true, false, 0.75f, 1.0f}, // the fly-in
        {kComic, 1.0f, 0.0f, 3.0f, false, false, 0.0f, 0.0f},
        {kComic, 0.4f, 0.0f, 3.0f, false, false, 0.0f, 0.0f}, // entered or left
    };
    // A marker for the current world: the title pass works with the morph world, and whatever was
    // current before must be current again afterwards.
    World* before = gUI->mWorlds[2];
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " fading " << c.fading << " launch " << c.launch
                                        << " morph " << c.morph);
        Show(c.page);
        gUI->mPageFading = c.fading;
        gUI->mLaunchTimer = c.launch;
        Scene().mMorphPosition = c.morph;
        // Set to 1 so that a change shows. A pass that goes on to the logo leaves it 0, while the
        // fly-in and the comic cases leave it at 1.
        Scene().mUseAltCopies = 1;
        gCurrentWorld = before;
        mDevice.mConstants.clear();
        mDevice.mPixelShaders.clear();
        const DrawnPass drawn = CaptureDrawing([this] { Scene().RenderTitleLogo(); });
        EXPECT_EQ(gCurrentWorld, before);
        EXPECT_EQ(LogoOf(drawn, Scene().mLogoTexture) != nullptr, c.logo);
        if (!c.scenery)
        {
            EXPECT_TRUE(mDevice.mConstants.empty());
            EXPECT_TRUE(mDevice.mPixelShaders.empty());
            EXPECT_EQ(Scene().mUseAltCopies, 1);
            continue;
        }
        // Mirror 1 and -1 for each program, then back to 1.
        ASSERT_EQ(mDevice.mConstants.size(), 5u);
        // Four draws give four mirror values, and the fifth sets the constant back to 1 so that
        // later scenery isn't drawn turned over.
        const float mirrors[5] = {1.0f, -1.0f, 1.0f, -1.0f, 1.0f};
        for (size_t i = 0; i < 5; ++i)
        {
            EXPECT_EQ(mDevice.mConstants[i].x, mirrors[i]) << i;
            EXPECT_NEAR(mDevice.mConstants[i].y, c.y, 1e-5f) << i;
            EXPECT_NEAR(mDevice.mConstants[i].z, c.z, 1e-5f) << i;
            EXPECT_EQ(mDevice.mConstants[i].w, 0.0f) << i;
        }
        // The objects go down through the outline program twice, then the
        // shrub program twice, and the world keeps the last of them and the
        // title fog.
        ASSERT_FALSE(mDevice.mPixelShaders.empty());
        // Splits the record at the first shrub draw. What comes before must be all 49 and what
        // follows all 52, with equal lengths, so both programs went over the same number of
        // objects and weren't interleaved.
        const auto firstShrub = std::find(mDevice.mPixelShaders.begin(), mDevice.mPixelShaders.end(), 52);
        ASSERT_NE(firstShrub, mDevice.mPixelShaders.end());
        EXPECT_EQ(std::count(mDevice.mPixelShaders.begin(), firstShrub, 49), firstShrub - mDevice.mPixelShaders.begin());
        EXPECT_EQ(std::count(firstShrub, mDevice.mPixelShaders.end(), 52), mDevice.mPixelShaders.end() - firstShrub);
        EXPECT_EQ(firstShrub - mDevice.mPixelShaders.begin(), mDevice.mPixelShaders.end() - firstShrub);
        EXPECT_EQ(Scene().mMorphWorld->mPixelShader, 52);
        const Vector4 fog = Scene().mMorphWorld->mFogColor;
        EXPECT_EQ(fog.x, 0.6f);
        EXPECT_EQ(fog.y, 0.99f);
        EXPECT_EQ(fog.w, 0.2f);
        EXPECT_EQ(Scene().mUseAltCopies, c.logo ? 0 : 1);
    }
    // The loop ends with the comic's fading still at 0.4, so both values are cleared by hand here;
    // the fixture's TearDown doesn't do it.
    gUI->mLaunchTimer = 0.0f;
    gUI->mPageFading = 0.0f;
}

TEST_F(TitleFeaturingTest, TheLogoFloatsBeforeTheCameraByTheTitleCamera)
{
    Show(kModeList);
    // Values picked so that both scalings show. The camera's y of -48 lifts the logo by 48 * 0.7 +
    // 2.2 = 35.8 above the eye, and its z of -290 puts it 290 * 0.65 + 75 = 263.5 beyond the eye.
    Scene().mTitleCamera = VectorSet(0.0f, -48.0f, -290.0f, 0.0f);
    const DrawnPass drawn = CaptureDrawing([this] { Scene().RenderTitleLogo(); });
    const ScreenQuadRecord* logo = LogoOf(drawn, Scene().mLogoTexture);
    ASSERT_NE(logo, nullptr);
    const Vector4 eye = gUI->mCamera->mPosition;
    // Corners 0 and 1 are the ends of the top edge and corner 3 lies below corner 0, so these
    // averages give the middle of the rectangle.
    EXPECT_NEAR((logo->corners[0].x + logo->corners[1].x) * 0.5f, eye.x, 1e-3f);
    EXPECT_NEAR((logo->corners[0].y + logo->corners[3].y) * 0.5f, eye.y + 48.0f * 0.7f + 2.2f, 1e-3f);
    EXPECT_NEAR(logo->corners[0].z, eye.z + 290.0f * 0.65f + 75.0f, 1e-3f);
    EXPECT_NEAR(logo->corners[1].x - logo->corners[0].x, 38.0f, 1e-4f);
    EXPECT_NEAR(logo->corners[0].y - logo->corners[3].y, 19.0f, 1e-4f);
    EXPECT_EQ(logo->ua, 0.0f);
    EXPECT_EQ(logo->vb, 1.0f);
}

namespace
{
// One expected hero picture: its index into mFeaturingTextures, the x and y its rectangle is drawn
// at, and one side length that serves as both width and height.
struct HeroAt
{
    int32_t hero;
    float x;
    float y;
    float side;
};
} // namespace

TEST_F(TitleFeaturingTest, TheFeaturingPanelPlacesEachWorldsAndLevelsHeroesByTheLayoutTable)
{
    // The origin the expected places are measured from. The first hero of the \"Stage 3\" row, for
    // instance, belongs at 67.84 - 35 = 32.84 across and 460 - 50 = 410 down.
    const float ox = 67.84f;
    const float oy = 460.0f;
    // Hero 0 is the one that bobs. At 0.5 it stands 15 pixels higher than its row, which is why
    // just its entries below carry a further - 15 (or - 65 in place of - 50).
    Scene().mCoconutBob = 0.5f;
    World* world = LevelWorld();
    ASSERT_NE(world, nullptr);
    const struct
    {
        int32_t page;
        int32_t slot;              // selected entry (world list) or level button
        std::array<int32_t, 4> flags; // the level's row, on a level list
        std::vector<HeroAt> heroes;
    } cases[] = {
        {kWorldList, 2, {}, {{1, ox - 35.0f, oy - 50.0f, 202.5f}, {2, ox + 85.0f, oy - 50.0f, 202.5f}}},
        {kWorldList, 5, {}, {{0, ox + 17.5f, oy - 60.0f - 15.0f, 217.5f}}},
        {kWorldList, 0, {}, {{2, ox + 17.5f, oy - 60.0f, 217.5f}}},
        {kWorldList, 4, {}, {{1, ox + 25.0f, oy - 45.0f, 187.5f}, {2, ox - 65.0f, oy - 45.0f, 187.5f},
                             {3, ox + 115.0f, oy - 45.0f, 187.5f}}},
        {kWorldList, 8, {}, {{1, ox + 62.5f, oy - 35.0f, 172.5f}, {2, ox - 87.5f, oy - 35.0f, 172.5f},
                             {3, ox + 130.0f, oy - 35.0f, 172.5f}, {0, ox - 12.5f, oy - 35.0f - 15.0f, 172.5f}}},
        {kLevelList, 1, {1, 0, 1, 0}, {{2, ox + 85.0f, oy - 50.0f, 202.5f}, {0, ox - 35.0f, oy - 65.0f, 202.5f}}},
        {kLevelList, 1, {0, 0, 0, 0}, {}},
        {kLevelList, 1, {0, 2, 1, 3}, {{2, ox + 17.5f, oy - 60.0f, 217.5f}}}, // flags past 1 feature nobody
    };
    // The size of the pictures goes by how many heroes are featured: 217.5 for one, 202.5 for two,
    // 187.5 for three and 172.5 for four. The place also depends on who they are: with flags {1,
    // 0, 1, 0} hero 2 stands on the right and hero 0 on the left.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " entry " << c.slot);
        Show(c.page);
        gUI->SelectValue(c.slot);
        // On a world list the heroes must come from the selected entry alone, so there is no
        // current world to read them from. The level list case sets one below.
        gCurrentWorld = nullptr;
        if (c.page == kLevelList)
        {
            const UIButton* selected = Page(c.page).mSelectedButton;
            ASSERT_NE(selected, nullptr);
            // A level button's action is 1000 plus the level's index, so action 1000 stands for
            // row 0. A button with a lower action isn't a level, and its negative index must not
            // reach the table.
            const int32_t level = selected->mAction - 1000;
            ASSERT_GE(level, 0);
            // Overwrites the level's own row. The world is shared between the cases, so each level
            // list case writes the flags it needs and relies on none left by an earlier one.
            std::copy(c.flags.begin(), c.flags.end(), world->availableCharacters[level]);
            gCurrentWorld = world;
        }
        const DrawnPass drawn = CaptureDrawing([this] { Scene().RenderFeaturingPanel(); });
        // Goes through all four heroes, not just the expected ones, so a hero drawn where the case
        // names none is caught too.
        for (int32_t hero = 0; hero < 4; ++hero)
        {
            const auto expected = std::find_if(c.heroes.begin(), c.heroes.end(),
                                               [hero](const HeroAt& h) { return h.hero == hero; });
            const std::vector<ScreenRectRecord> shown = drawn.With(gUI->mFeaturingTextures[hero]);
            if (expected == c.heroes.end())
            {
                EXPECT_TRUE(shown.empty()) << "hero " << hero;
                continue;
            }
            ASSERT_EQ(shown.size(), 1u) << "hero " << hero;
            EXPECT_NEAR(shown[0].x, expected->x, 1e-3f) << "hero " << hero;
            EXPECT_NEAR(shown[0].y, expected->y, 1e-3f) << "hero " << hero;
            EXPECT_EQ(shown[0].width, expected->side) << "hero " << hero;
            EXPECT_EQ(shown[0].height, expected->side) << "hero " << hero;
        }
        // The holder and the caption, whatever the heroes.
        const std::vector<ScreenRectRecord> holder = drawn.With(gUI->mHolderFeaturingTexture);
        ASSERT_EQ(holder.size(), 1u);
        EXPECT_EQ(holder[0].x, -10.0f);
        EXPECT_EQ(holder[0].y, 620.0f);
        // Works on a copy, so the scene's tint stays as it was, and applies the fade before the
        // saturation, since the two steps need not give the same colour the other way round.
        Vector4 tint = gUI->mSceneTint;
        FadeColorTowards(&tint, 0.8f, 1.0f);
        ScaleSaturation(&tint, 3.0f);
        EXPECT_NEAR(holder[0].colour.x, tint.x, 1e-5f);
        EXPECT_NEAR(holder[0].colour.z, tint.z, 1e-5f);
        const TextEntry* caption = drawn.Text(u"Featuring");
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->mFont, 1);
        EXPECT_EQ(caption->mA, 255);
        // The caption is queued in font 1, but the global font must be back at the fixture's 0, or
        // later texts would come out in the caption's font.
        EXPECT_EQ(gTextFont, 0);
        EXPECT_EQ(Scene().mFeatureLightColor.y, 0.9f);
    }
}

TEST_F(TitleFeaturingTest, ThePanelSlidesInOnWorldListsOutOnModeListsAndWithALaunch)
{
    // Slide is the share of 512 pixels by which the panel is moved out to the left. Entering a
    // world list gives 1 - t and leaving for a mode list gives t. Between a world list and a level
    // list it is the smaller of t and 1 - t, so the panel goes out and comes back: 0.25 at t 0.25,
    // 0.4 at t 0.6. A page fade of 0.3 outweighs the 0.25.
    const struct
    {
        int32_t from; // -1: at rest
        int32_t to;
        float t;
        int32_t forward;
        float launch;
        float fade; // the comic's page fade
        float slide;
    } cases[] = {
        {kModeList, kWorldList, 0.25f, 1, 0.0f, 0.0f, 0.75f}, // entering a world list
        {kWorldList, kModeList, 0.25f, 0, 0.0f, 0.0f, 0.25f}, // backing into its mode list
        {kWorldList, kLevelList, 0.25f, 1, 0.0f, 0.0f, 0.25f},
        {kWorldList, kLevelList, 0.6f, 1, 0.0f, 0.0f, 0.4f},
        {kWorldList, kLevelList, 0.25f, 1, 0.0f, 0.3f, 0.3f}, // a fade in a transition slides it
        {-1, kWorldList, 1.0f, 1, 0.0f, 0.3f, 0.0f},          // but not at rest
        {-1, kWorldList, 1.0f, 1, 0.0f, 0.0f, 0.0f},
        {-1, kLevelList, 1.0f, 1, 0.5f, 0.0f, 0.5f}, // the fly-in slides it out
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << " t " << c.t);
        if (c.from < 0)
        {
            Show(c.to);
        }
        else
        {
            Move(c.from, c.to, c.t, c.forward);
        }
        // Written in every case, because neither Show nor Move touches the launch timer or the
        // page fade and the last case's values would carry over.
        gUI->mLaunchTimer = c.launch;
        gUI->mPageFade = c.fade;
        // The cases that end on a level list need a current world to take their heroes from.
        gCurrentWorld = LevelWorld();
        const DrawnPass drawn = CaptureDrawing([this] { Scene().RenderFeaturingPanel(); });
        const std::vector<ScreenRectRecord> holder = drawn.With(gUI->mHolderFeaturingTexture);
        ASSERT_EQ(holder.size(), 1u);
        // At slide 0.75 the holder stands at -10 - 384 = -394; at slide 0 it is at its resting
        // place, -10.
        EXPECT_NEAR(holder[0].x, -10.0f - 512.0f * c.slide, 1e-3f);
        const TextEntry* caption = drawn.Text(u"Featuring");
        ASSERT_NE(caption, nullptr);
        const float shown = 1.0f - c.slide;
        // The caption fades with the cube of the part still shown, cut down to a whole number: a
        // slide of 0.25 leaves 0.75, whose cube times 255 is 107.58, so the alpha is 107.
        EXPECT_EQ(caption->mA, static_cast<int32_t>(255.0f * shown * shown * shown));
    }
    // The last case leaves the launch timer at 0.5. It goes back to zero first, so the pages below
    // are checked at rest and not in a fly-in.
    gUI->mLaunchTimer = 0.0f;
    gUI->mPageFade = 0.0f;
    // The root and the mode lists at rest have nothing to feature.
    for (int32_t page : {kRoot, kModeList})
    {
        Show(page);
        EXPECT_TRUE(CaptureDrawing([this] { Scene().RenderFeaturingPanel(); }).quads.empty()) << page;
    }
}

TEST_F(TitleFeaturingTest, SharedLevelsAndSettingsNeverShowThePanelAndItsLightFadesOut)
{
    Show(kWorldList);
    gUI->SelectValue(2);
    for (const int32_t players : {2, 3})
    {
        // Shared play hides the panel even on a world list with an entry selected, which would
        // show heroes for a single player.
        gUI->mPlayers = players;
        Scene().mFeatureLight = 1.0f;
        int32_t frames = 0;
        // One render call stands for one frame and takes the light down a step. The limit of 120
        // ends the loop if the light never goes out, and the checks after it then fail.
        for (; frames < 120 && Scene().mFeatureLight > 0.0f; ++frames)
        {
            const DrawnPass drawn = CaptureDrawing([this] { Scene().RenderFeaturingPanel(); });
            EXPECT_TRUE(drawn.quads.empty());
            EXPECT_TRUE(drawn.texts.empty());
        }
        // Compared exactly: the fade has to stop at zero, neither short of it nor below it.
        EXPECT_EQ(Scene().mFeatureLight, 0.0f) << "players " << players;
        EXPECT_LE(frames, 63) << "within about a second at 60 frames a second";
    }
    // In one player's menus the panel lights the wash from the page's timers.
    gUI->mPlayers = 0;
    // The light is 0 after the loops above, so a single call must set it from the timers without
    // easing up from there. The expected 0.9 is 1 less the selection timer's 0.1.
    Page(kWorldList).mTimeShown = 2.0f;
    Page(kWorldList).mSelectionTimer = 0.1f;
    Scene().RenderFeaturingPanel();
    EXPECT_NEAR(Scene().mFeatureLight, 0.9f, 1e-5f);
}

namespace
{
// The menu enemies with their definitions loaded, as the boot loads them;
// the order and the definitions' flags are put back afterwards.
class MenuEnemiesTest : public TitleFeaturingTest
{
protected:
    void SetUp() override
    {
        TitleFeaturingTest::SetUp();
        for (int32_t type = kFirstEnemy; type <= kLastEnemy; ++type)
        {
            // The flag is noted before loading, which may change it, so TearDown can put back the
            // value from before the test.
            mLoaded[type] = gCharacterDefs[type].mDefinitionLoaded;
            if (mLoaded[type] == 0)
            {
                LoadCharacterDefinitions(type, 0);
            }
            // Enemy() dereferences these pointers unchecked, so a missing character has to stop
            // the test here.
            ASSERT_NE(gUI->mMenuCharacters[type], nullptr);
        }
    }
    void TearDown() override
    {
        for (int32_t type = kFirstEnemy; type <= kLastEnemy; ++type)
        {
            // Puts back the flags alone; nothing here unloads the definitions that SetUp loaded.
            gCharacterDefs[type].mDefinitionLoaded = mLoaded[type];
        }
        TitleFeaturingTest::TearDown();
    }

    GO_Character& Enemy(int32_t type) { return *gUI->mMenuCharacters[type]; }
    // Each enemy at its depth in front of the camera, in the middle of the view.
    void StandAt(const std::array<float, 7>& distances)
    {
        // Depths are measured from the camera's eye along z, so a negative distance puts an enemy
        // behind it. The camera has to be in place already, as moving it later doesn't move the
        // enemies.
        const Vector4 eye = gUI->mCamera->mPosition;
        for (int32_t type = kFirstEnemy; type <= kLastEnemy; ++type)
        {
            Enemy(type).mPosition = VectorSet(gUI->mCamera->mLookAt.x, eye.y, eye.z + distances[type - kFirstEnemy], 0.0f);
        }
    }
    std::array<int32_t, 7> Order() const
    {
        std::array<int32_t, 7> order = {};
        // Copies entries 6 to 12; 13 is the end of the range and isn't read.
        std::copy(mUI->mScene.mCharacterOrder + 6, mUI->mScene.mCharacterOrder + 13, order.begin());
        return order;
    }
    static std::vector<ScreenRectRecord> Figures(const DrawnPass& drawn)
    {
        std::vector<ScreenRectRecord> figures;
        for (const ScreenRectRecord& q : drawn.quads)
        {
            // A figure is a rectangle recorded without a texture whose v runs from 0 at the top to
            // 1 at the bottom. Shadows are recorded with their own texture, so they aren't counted
            // as figures.
            if (q.texture == nullptr && q.va == 0.0f && q.vb == 1.0f)
            {
                figures.push_back(q);
            }
        }
        return figures;
    }

    // Indexed by the type itself, so entries 0 to 5 stay unused.
    int32_t mLoaded[kLastEnemy + 1] = {};
};
} // namespace

TEST_F(MenuEnemiesTest, TheOrderGoesFarToNearWithinAFewCallsAndEqualDepthsStayPut)
{
    // Ascending, descending and mixed orders, so the result can't depend on where the sorting
    // starts.
    const std::array<std::array<int32_t, 7>, 3> starts = {{{6, 7, 8, 9, 10, 11, 12},
                                                          {12, 11, 10, 9, 8, 7, 6},
                                                          {9, 6, 12, 7, 11, 8, 10}}};
    const std::array<float, 7> distances = {40.0f, 90.0f, 20.0f, 70.0f, 10.0f, 60.0f, 30.0f}; // by type 6..12
    StandAt(distances);
    for (const auto& start : starts)
    {
        std::copy(start.begin(), start.end(), Scene().mCharacterOrder + 6);
        // The order may settle over several calls instead of in one, so it is looked at after six.
        for (int32_t call = 0; call < 6; ++call)
        {
            Scene().RenderMenuEnemies(0);
        }
        // The types by falling distance: 7 at 90, 9 at 70, 11 at 60, 6 at 40, 12 at 30, 8 at 20
        // and 10 at 10. Drawing in this order lets nearer enemies cover farther ones.
        const std::array<int32_t, 7> expected = {7, 9, 11, 6, 12, 8, 10};
        EXPECT_EQ(Order(), expected) << "from " << start[0] << " " << start[1] << " " << start[2];
        // The entries on either side of the enemies' range must still hold their own index, so the
        // sorting didn't reach past 6 to 12.
        for (int32_t k : {0, 1, 2, 3, 4, 5, 13, 14, 15, 16, 17, 18, 19})
        {
            EXPECT_EQ(Scene().mCharacterOrder[k], k);
        }
    }
    // Equal depths: nothing moves.
    StandAt({50.0f, 50.0f, 50.0f, 50.0f, 50.0f, 50.0f, 50.0f});
    // A mixed order shows whether ties are swapped. A comparison that also moved equal depths
    // would reshuffle these entries from call to call, and overlapping enemies would flicker.
    const std::array<int32_t, 7> start = {9, 6, 12, 7, 11, 8, 10};
    std::copy(start.begin(), start.end(), Scene().mCharacterOrder + 6);
    for (int32_t call = 0; call < 10; ++call)
    {
        Scene().RenderMenuEnemies(0);
    }
    EXPECT_EQ(Order(), start);
}

TEST_F(MenuEnemiesTest, AnEnemyOneUnitAwayIsDrawnAndFarAwayItsPictureIsNinePixels)
{
    // The size is 9000 / distance with the distance held to at most 1000: 90 units give 100
    // pixels, while 1000 and 2500 both give 9. The first two cases sit on either side of the
    // nearest distance drawn, where 1.0 itself still counts.
    const struct
    {
        float distance;
        bool drawn;
        float size;
    } cases[] = {{0.999f, false, 0.0f}, {1.0f, true, 9000.0f}, {90.0f, true, 100.0f}, {1000.0f, true, 9.0f},
                 {2500.0f, true, 9.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "distance " << c.distance);
        // The one enemy in view; the others stand behind the camera.
        StandAt({-5.0f, -5.0f, -5.0f, -5.0f, c.distance, -5.0f, -5.0f});
        const DrawnPass drawn = CaptureDrawing([this] { Scene().RenderMenuEnemies(0); });
        const std::vector<ScreenRectRecord> figures = Figures(drawn);
        if (!c.drawn)
        {
            EXPECT_TRUE(figures.empty());
            continue;
        }
        ASSERT_EQ(figures.size(), 1u);
        // The tolerance grows with the size, since the pictures range from 9 to 9000 pixels and a
        // float's rounding error grows along with them.
        EXPECT_NEAR(figures[0].width, c.size, c.size * 1e-5f);
        // The red tint uses the same limit as the size: 1.09 at 90 units, and 2.0 at both 1000 and
        // 2500.
        const float d = std::min(c.distance, 1000.0f);
        EXPECT_NEAR(figures[0].colour.x, 1.0f + 0.001f * d, 1e-4f);
        EXPECT_EQ(figures[0].colour.y, 1.0f);
        // The steak's feet stand 8 % of its picture above the picture's bottom.
        const Vector4 feet = gUI->mCamera->WorldToScreen(Enemy(10).mPosition);
        // Type 10 is the enemy the distances above put in view. Measuring 92 % of the height down
        // from the top must land on its projected feet, whatever the size.
        EXPECT_NEAR(figures[0].y + figures[0].height * (1.0f - 0.08f), feet.y, 1e-2f);
        const std::vector<ScreenRectRecord> shadow = drawn.With(Scene().mCharacterShadow);
        ASSERT_EQ(shadow.size(), 1u);
        EXPECT_NEAR(shadow[0].height, 0.32f * c.size, c.size * 1e-5f);
    }
}

TEST_F(MenuEnemiesTest, NoEnemiesOnComicPagesNorOnLevelListsButWhileOneIsEnteredForwards)
{
    StandAt({40.0f, 50.0f, 60.0f, 70.0f, 80.0f, 90.0f, 100.0f});
    // At rest a level list shows no enemies. Entered forwards from a world list it still shows all
    // seven while they fade, but coming back to it from a comic shows none, and neither does a
    // comic page itself.
    const struct
    {
        int32_t from;
        int32_t to;
        int32_t forward;
        size_t figures;
    } cases[] = {
        {-1, kRoot, 1, 7},          {-1, kWorldList, 1, 7},   {-1, kLevelList, 1, 0},
        {kWorldList, kLevelList, 1, 7}, {kLevelList, kWorldList, 0, 7}, {kComic, kLevelList, 0, 0},
        {-1, kComic, 1, 0},         {kLevelList, kComic, 1, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        if (c.from < 0)
        {
            Show(c.to);
        }
        else
        {
            Move(c.from, c.to, 0.5f, c.forward);
        }
        for (int32_t type = kFirstEnemy; type <= kLastEnemy; ++type)
        {
            // Showing another page moves the camera sideways to that page's centre, so the enemies
            // are brought along; otherwise a count of 0 could just mean they were out of view.
            // Their depths stay as StandAt set them.
            Enemy(type).mPosition.x = gUI->mCamera->mLookAt.x;
        }
        const DrawnPass drawn = CaptureDrawing([this] { Scene().RenderMenuEnemies(0); });
        const std::vector<ScreenRectRecord> figures = Figures(drawn);
        EXPECT_EQ(figures.size(), c.figures);
        // The fade is checked during transitions alone. They are held at t = 0.5 here, so the
        // expected alpha is 0.5 * 0.5 = 0.25.
        if (!figures.empty() && c.from >= 0)
        {
            EXPECT_NEAR(figures[0].colour.w, 0.25f, 1e-6f) << "(1 - t) squared during a transition";
        }
    }
}
