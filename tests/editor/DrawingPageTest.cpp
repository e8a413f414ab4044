// The drawing page as it is made: its defaults, its list steps, what its
// destructor lets go of, its palette tables and the pictures its content
// loads from the generated assets.

#include "editor/DrawingPalette.h"
#include "editor/EditorPage_Static.h"
#include "meshes/LinePoint.h"
#include "meshes/MeshTextureTables.h"
#include "render/ResourceManager.h"

#include "core/draw/PixelRows.h"
#include "core/files/FileSystem.h"
#include "render/GLTestEnv.h"
#include "support/AssetOverlay.h"
#include "support/LogCapture.h"
#include "support/ScopedFileRoots.h"
#include "support/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// Turns a C string into a std::string so that EXPECT_EQ compares characters and not addresses.
// Null becomes "(none)", because building a std::string from null is undefined behaviour. The
// palette table needs this: pickup row 7 has no caption and object row 13 has no icon.
std::string Text(const char* text)
{
    return text != nullptr ? text : "(none)";
}
} // namespace

TEST(DrawingPage, AFreshPageHasItsDefaults)
{
    // Declared before the page and so destroyed after it, which means that both the page's
    // constructor and its destructor run with no resource cache in the global.
    ScopedGlobal<ResourceManager*> noCache(gResourceManager, nullptr);
    EditorPage_Static page;

    // Integer and float members share one table by being converted to float. The values are small
    // whole numbers or 1.5, which float holds exactly, so EXPECT_EQ can compare them without a
    // tolerance.
    const struct
    {
        const char* member;
        float value;
        float expected;
    } cases[] = {
        {"mFileMenuRow (menu closed)", static_cast<float>(page.mFileMenuRow), -1.0f},
        {"mMaterial (EARTH)", static_cast<float>(page.mMaterial), 0.0f},
        {"mCategory (Draw)", static_cast<float>(page.mCategory), kCategoryDraw},
        {"mDrawTool (Free Draw)", static_cast<float>(page.mDrawTool), kDrawFree},
        {"mBrushWidth", page.mBrushWidth, 1.0f},
        {"mBrushHeight", page.mBrushHeight, 1.0f},
        {"mLineWidth", page.mLineWidth, 1.5f},
        {"mLiquidBrushSize", page.mLiquidBrushSize, 3.0f},
        {"mEmitterListTop", static_cast<float>(page.mEmitterListTop), 18.0f},
        {"mEmitterBehavior", static_cast<float>(page.mEmitterBehavior), 18.0f},
        {"mParticleListTop", static_cast<float>(page.mParticleListTop), 0.0f},
        {"mParticleBehavior", static_cast<float>(page.mParticleBehavior), 0.0f},
        {"mPendingBehavior (none)", static_cast<float>(page.mPendingBehavior), -1.0f},
        {"mSavedAlterOperation (none)", static_cast<float>(page.mSavedAlterOperation), -1.0f},
        {"mPaletteShown", static_cast<float>(page.mPaletteShown), 1.0f},
        {"mPaletteShownSaved", static_cast<float>(page.mPaletteShownSaved), 1.0f},
        {"mPaletteFocus", static_cast<float>(page.mPaletteFocus), 0.0f},
        {"mMaterialColumn", static_cast<float>(page.mMaterialColumn), 0.0f},
        {"mAlterMode (Minus)", static_cast<float>(page.mAlterMode), kAlterMinus},
        {"mAlterOperation (Intersect)", static_cast<float>(page.mAlterOperation), kAlterIntersect},
        {"mJointTool", static_cast<float>(page.mJointTool), 0.0f},
        {"mRopeTool", static_cast<float>(page.mRopeTool), 0.0f},
        {"mLiquidType", static_cast<float>(page.mLiquidType), 0.0f},
        {"mObjectType", static_cast<float>(page.mObjectType), 0.0f},
        {"mBrushActive", static_cast<float>(page.mBrushActive), kBrushNone},
        {"mRepeatTimer", page.mRepeatTimer, 0.0f},
        {"mBrushTimer", page.mBrushTimer, 0.0f},
        {"mSplineState", static_cast<float>(page.mSplineState), 0.0f},
        {"mLineState", static_cast<float>(page.mLineState), 0.0f},
        // The free camera's three: the page has no such states.
        {"mModal", static_cast<float>(page.mModal), 0.0f},
        {"mToolState", static_cast<float>(page.mToolState), 0.0f},
        {"mZoomCounter", static_cast<float>(page.mZoomCounter), 0.0f},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.value, c.expected) << c.member;
    }
    // The remembered row is kept per material column, and each column has to start on its first
    // row.
    for (int32_t column = 0; column < kMaterialColumnCount; ++column)
    {
        EXPECT_EQ(page.mMaterialRow[column], 0) << column;
    }
    EXPECT_TRUE(page.mPath.empty());
    EXPECT_TRUE(page.mOutlinePath.empty());
    // Made without a resource cache: no picture, and the page is usable.
    EXPECT_EQ(page.mPathTexture, nullptr);
    // Object row 13 is the one with a cursor but no icon, so its slot is the last of the object
    // cursors.
    EXPECT_EQ(page.mObjectCursors[13], nullptr);
    // Loading without a cache still answers true and leaves the picture slots null, so callers
    // can't take true to mean that there are textures.
    EXPECT_TRUE(page.LoadContent());
    EXPECT_EQ(page.mToolIcons[0], nullptr);
}

TEST(DrawingPage, ListStepsStayOnTheirListAndAnswerAnAbsentValueWithItself)
{
    ScopedGlobal<ResourceManager*> noCache(gResourceManager, nullptr);
    EditorPage_Static page;
    // Each row gives a list, the value to step from and the answers in both directions. The ends
    // do not wrap: from 3 in {1, 2, 3} the next value is still 3, and from 1 the previous value is
    // still 1. In {3, 5, 3} next finds the 3 at the head and answers 5, while previous passes over
    // the head, finds the last 3 and answers 5 as well.
    const struct
    {
        const char* what;
        std::list<int32_t> values;
        int32_t current;
        int32_t next;
        int32_t previous;
    } cases[] = {
        {"empty list", {}, 4, 4, 4},
        {"absent value", {1, 2, 3}, 7, 7, 7},
        {"first", {1, 2, 3}, 1, 2, 1},
        {"middle", {1, 2, 3}, 2, 3, 1},
        {"last", {1, 2, 3}, 3, 3, 2},
        {"single", {5}, 5, 5, 5},
        // Next steps from the first match; previous from the first match
        // after the head.
        {"repeated head", {3, 5, 3}, 3, 5, 5},
        {"repeated tail", {5, 3, 3}, 3, 3, 5},
        {"negative ids", {-1, 0, 2}, 0, 2, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(page.NextListValue(c.values, c.current), c.next);
        EXPECT_EQ(page.PreviousListValue(c.values, c.current), c.previous);
    }
}

TEST(DrawingPage, TheDestructorLeavesThePathPointsInThePool)
{
    ScopedGlobal<ResourceManager*> noCache(gResourceManager, nullptr);
    FreeAllLinePoints();
    // The base count is read after the pool is reset and before the page exists, so a point taken
    // or given back by the constructor or destructor would also show in the later difference.
    const int32_t freeBefore = LinePointFreeCount();
    std::vector<LinePoint*> points;
    {
        // The page lives on the heap so that its destructor runs at the delete below, while the
        // separate vector keeps the point addresses for the checks that follow.
        auto* page = new EditorPage_Static();
        for (int i = 0; i < 3; ++i)
        {
            points.push_back(AllocLinePoint());
            page->mPath.push_back(points.back());
        }
        points.push_back(AllocLinePoint());
        page->mOutlinePath.push_back(points.back());
        delete page;
    }
    // Three path points and one outline point are still taken after the delete: the page's vectors
    // only refer to points, and whoever drops the page has to give them back.
    EXPECT_EQ(LinePointFreeCount(), freeBefore - 4);
    for (LinePoint* point : points)
    {
        // The count alone could balance out by chance, so each point is also checked to be still
        // marked as taken.
        EXPECT_EQ(point->mFree, 0);
    }
    // The test returns the four points itself, and the count coming back to its base shows that
    // none was lost.
    FreeLinePoints(points);
    EXPECT_EQ(LinePointFreeCount(), freeBefore);
}

TEST(DrawingPage, OnlyALineOfUpToFourPointsIsOutlinedAtThePagesLineWidth)
{
    ScopedGlobal<ResourceManager*> noCache(gResourceManager, nullptr);
    EditorPage_Static page;
    // The 1.5 and -1.5 expected below come from this width, so a changed default stops the test
    // here and not at a puzzling coordinate.
    ASSERT_EQ(page.mLineWidth, 1.5f);
    // The counts stand on both sides of the limit: 1 and 4 take the short form, 5 and 7 the long
    // one.
    for (size_t count : {1u, 4u, 5u, 7u})
    {
        SCOPED_TRACE(count);
        for (size_t i = 0; i < count; ++i)
        {
            LinePoint* point = AllocLinePoint();
            ASSERT_NE(point, nullptr);
            // The points lie one unit apart on the level line y = 3, starting at x = 0, so a width
            // shows directly as a distance from x = 0 for the dot or from y = 3 for a longer line.
            point->mPos = VectorSet(static_cast<float>(i), 3.0f, 0.0f, 0.0f);
            point->mLineWidth = 0.25f; // the width a longer line's points carry
            page.mPath.push_back(point);
        }
        page.MakeLineOutline(1, 1.0f);
        ASSERT_FALSE(page.mOutlinePath.empty());
        if (count <= 4)
        {
            // A dot across the first point, the page's width to each side.
            ASSERT_EQ(page.mOutlinePath.size(), 2u);
            // The first point is at x = 0, so the dot ends at 0 + 1.5 and 0 - 1.5. With four
            // points the answer is the same, although the last of them lies at x = 3.
            EXPECT_FLOAT_EQ(page.mOutlinePath[0]->mPos.x, 1.5f);
            EXPECT_FLOAT_EQ(page.mOutlinePath[1]->mPos.x, -1.5f);
        }
        else
        {
            for (const LinePoint* point : page.mOutlinePath)
            {
                // Each outline point lies at y = 3.25 or y = 2.75, which is the 0.25 carried by
                // the points and not the page's 1.5.
                EXPECT_NEAR(std::fabs(point->mPos.y - 3.0f), 0.25f, 1e-4f);
            }
        }
        FreeLinePoints(page.mOutlinePath);
        // The next count needs an empty path, so this relies on FreeLinePoints emptying the vector
        // as well as returning its points. One point left over from the first round would make the
        // second path five long and send it down the other branch.
        FreeLinePoints(page.mPath);
    }
}

TEST(DrawingPalette, ColumnsHoldTheirItems)
{
    const struct
    {
        int32_t category;
        int32_t row;
        const char* caption;
        const char* icon;
        const char* cursor;
    } cases[] = {
        {kCategoryDraw, kDrawFree, "Free Draw", "hud_outline.png", "editor_cursor_freedraw.png"},
        {kCategoryDraw, kDrawSquareBrush, "Square Brush", "hud_rect_brush.png", "editor_cursor_brush_rect.png"},
        {kCategoryJoints, kJointToolTorch, "Torch", "hud_torch.png", "editor_cursor_bracket.png"},
        {kCategoryJoints, kJointToolLight, "Light", "hud_light2.png", "editor_cursor_bracket.png"},
        {kCategoryRopes, kRopeToolUnused, "--unused--", "hud_plant.png", "editor_cursor_plant.png"},
        {kCategoryLiquids, kLiquidOil, "Oil", "hud_oil.png", "editor_oil.png"},
        {kCategoryCharacters, 5, "--not available--", "editor_pineapple.png", "editor_cursor_freedraw.png"},
        {kCategoryCharacters, 12, "Gorgonzola", "editor_cheese_riot.png", "editor_cursor_freedraw.png"},
        {kCategoryPickups, 2, "Time", "hud_pickup_portal.png", "editor_cursor_pickup_oneoff.png"},
        {kCategoryPickups, 7, nullptr, "hud_pickup_crystalball.png", "editor_cursor_pickup_oneoff.png"},
        {kCategoryObjects, 4, "Sea Mine", "hud_object_seamine.png", "editor_cursor_object_sea_mine.png"},
        {kCategoryObjects, 12, "COG", "hud_object_cog.png", "editor_cursor_object_cog.png"},
        // Below the last icon, for the mouse only.
        {kCategoryObjects, 13, "Spaceship", nullptr, "editor_cursor_object_spaceship.png"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.category) + " " + std::to_string(c.row));
        const PaletteItem* item = ToolPaletteItem(c.category, c.row);
        // A missing item has to end the test here, because the lines below read through the
        // pointer.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(Text(item->mCaption), Text(c.caption));
        EXPECT_EQ(Text(item->mIcon), Text(c.icon));
        EXPECT_EQ(Text(item->mCursor), Text(c.cursor));
    }

    // Rows drawn and rows the mouse reaches: only the objects column differs.
    const int32_t mouseRows[kToolColumnCount] = {7, 8, 6, 4, 13, 12, 14};
    // The category numbers serve as indexes into both the palette and the row counts above, so the
    // counts must stay in category order.
    for (int32_t category = 0; category < kToolColumnCount; ++category)
    {
        EXPECT_EQ(kToolPalette[category].mMouseRows, mouseRows[category]) << category;
        EXPECT_EQ(kToolPalette[category].mDrawnRows, category == kCategoryObjects ? 13 : mouseRows[category]);
        // Lookup is bounded by the rows the mouse reaches, not by the rows drawn. Object row 13 is
        // therefore found although only rows 0 to 12 are drawn, and row 14 is the first to answer
        // null.
        EXPECT_EQ(ToolPaletteItem(category, mouseRows[category]), nullptr) << category;
        EXPECT_EQ(ToolPaletteItem(category, -1), nullptr) << category;
    }
    // A category without palette items answers null even for row 0, as a negative category does.
    EXPECT_EQ(ToolPaletteItem(kCategoryParticleBehaviours, 0), nullptr);
    EXPECT_EQ(ToolPaletteItem(-1, 0), nullptr);

    // The runs of icons and cursors: each column after the one before.
    EXPECT_EQ(ToolCellIndex(kCategoryJoints, 0), 7);
    // The draw column has 7 cells and the joints 8, so rope row 5 is cell 7 + 8 + 5 = 20, the last
    // of 21 cursor cells. The cursor run ends before the liquids.
    EXPECT_EQ(ToolCellIndex(kCategoryRopes, 5), kToolCursorCells - 1);
    // The icon run goes one column further: liquid row 3 is cell 7 + 8 + 6 + 3 = 24, the last of
    // 25.
    EXPECT_EQ(ToolCellIndex(kCategoryLiquids, 3), kToolIconCells - 1);

    // The tool palette stands two columns right of its base.
    EXPECT_EQ(gToolPaletteX, 1006.0f);
    EXPECT_EQ(ToolPaletteLeft(), 1006.0f);
    EXPECT_EQ(gMaterialPaletteX + kAlterModeColumn * gPaletteColumnPitch, 578.0f);
}

// The generated assets behind a fresh resource cache; the pages' pictures
// load through it. The page is made before the cache, so that its
// constructor leaves the mesh tables alone.
class DrawingPageContent : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // The page's constructor looks at the global cache, so one left from before has to go
        // before the page is made.
        DiscardResourceManager();
        mPage = std::make_unique<EditorPage_Static>();
        FileSystem::Instance()->InitAssetsPath();
        InitPixelRows();
        // The cache comes last, once the assets path and the pixel rows are set up. The page only
        // meets it when a test calls LoadContent.
        gResourceManager = new ResourceManager();
    }
    void TearDown() override
    {
        // The page goes first, so its destructor runs while what the base fixture set up still
        // stands.
        mPage.reset();
        GLTest::TearDown();
    }

    // Every picture entry of the page with the file it names.
    std::vector<std::pair<Texture*, std::string>> Entries() const
    {
        std::vector<std::pair<Texture*, std::string>> entries;
        const EditorPage_Static& p = *mPage;
        for (int32_t category = 0; category < kToolIconColumns; ++category)
        {
            // Only drawn rows are visited, since a row without an icon has a null name that can't
            // become a std::string.
            for (int32_t row = 0; row < kToolPalette[category].mDrawnRows; ++row)
            {
                const PaletteItem& item = kToolPalette[category].mItems[row];
                entries.emplace_back(p.mToolIcons[ToolCellIndex(category, row)], item.mIcon);
                if (category < kToolCursorColumns)
                {
                    entries.emplace_back(p.mToolCursors[ToolCellIndex(category, row)], item.mCursor);
                }
                else
                {
                    // Liquid cells start at 21, past the end of the shared cursor run, so the
                    // liquid cursors have an array of their own indexed by the plain row.
                    entries.emplace_back(p.mLiquidCursors[row], item.mCursor);
                }
            }
        }
        for (int32_t row = 0; row < kPickupRows; ++row)
        {
            entries.emplace_back(p.mPickupIcons[row], kToolPalette[kCategoryPickups].mItems[row].mIcon);
        }
        for (int32_t row = 0; row < kCharacterRows; ++row)
        {
            entries.emplace_back(p.mCharacterIcons[row], kToolPalette[kCategoryCharacters].mItems[row].mIcon);
        }
        for (int32_t row = 0; row < kObjectCursorCount; ++row)
        {
            const PaletteItem& item = kToolPalette[kCategoryObjects].mItems[row];
            // Row 13 has a cursor but no icon, so it adds a single entry. Without this check its
            // null icon name would be turned into a std::string.
            if (row < kObjectDrawnRows)
            {
                entries.emplace_back(p.mObjectIcons[row], item.mIcon);
            }
            entries.emplace_back(p.mObjectCursors[row], item.mCursor);
        }
        for (int32_t i = 0; i < 2; ++i)
        {
            entries.emplace_back(p.mGridLineTextures[i], kGridLineFiles[i]);
            entries.emplace_back(p.mAlterModeTextures[i], kAlterModeFiles[i]);
        }
        // The file menu has one more picture than it has rows, which makes 8 entries.
        for (int32_t i = 0; i < 1 + kFileMenuRows; ++i)
        {
            entries.emplace_back(p.mFileMenuTextures[i], kFileMenuFiles[i]);
        }
        for (int32_t i = 0; i < 4; ++i)
        {
            entries.emplace_back(p.mAlterOperationTextures[i], kAlterOperationFiles[i]);
        }
        entries.emplace_back(p.mPathTexture, kPathFile);
        entries.emplace_back(p.mPickupCursor, kPickupCursorFile);
        entries.emplace_back(p.mSelectFrameTexture, kSelectFrameFile);
        entries.emplace_back(p.mColumnHighlightTexture, kColumnHighlightFile);
        return entries;
    }

    // Built before SetUp runs and, being declared ahead of the page, destroyed after it, so the
    // file roots hold for the whole life of the page and its loading.
    ScopedFileRoots mRoots;
    std::unique_ptr<EditorPage_Static> mPage;
};

TEST_F(DrawingPageContent, EveryPictureIsGeneratedAndEachNameHoldsATextureOfItsOwn)
{
    // The generator wrote every name the page loads.
    const std::vector<PagePicture> pictures = DrawingPagePictures();
    EXPECT_EQ(pictures.size(), 121u);
    // The files are checked on disk before anything is loaded, so a missing file shows up apart
    // from a fault in the page's own loading.
    for (const PagePicture& picture : pictures)
    {
        EXPECT_TRUE(std::filesystem::is_regular_file(FileSystem::Instance()->GetAssetsPath() + "Textures/" +
                                                     picture.mName))
            << picture.mName;
    }

    // The capture starts before the load, as it has to be in place when a missing picture would be
    // reported.
    LogCapture log;
    ASSERT_TRUE(mPage->LoadContent());
    EXPECT_TRUE(log.LinesWith("EditorPage_Static").empty());

    // One texture per name, shared by the entries that name it, none the
    // cache's default picture.
    std::map<std::string, Texture*> byName;
    std::set<Texture*> distinct;
    const auto entries = Entries();
    // The terms follow the order in which Entries gathers them: the icon run, the cursor run,
    // liquid cursors, pickup icons, character icons, object icons, object cursors, grid lines,
    // alter modes, the file menu, alter operations and four single pictures. They add up to 122.
    EXPECT_EQ(entries.size(), 25u + 21u + 4u + 12u + 13u + 13u + 14u + 2u + 2u + 8u + 4u + 4u);
    for (const auto& [texture, name] : entries)
    {
        SCOPED_TRACE(name);
        ASSERT_NE(texture, nullptr);
        EXPECT_NE(texture, gResourceManager->GetDefaultTexture());
        // The page holds the very texture the cache finds under that name, not a second one with
        // the same pixels.
        EXPECT_EQ(texture, gResourceManager->FindTexture(name, 0));
        // For a name already seen, emplace keeps the earlier texture and returns that entry, so
        // the check below fails if two entries with one name hold different textures.
        auto [at, added] = byName.emplace(name, texture);
        EXPECT_EQ(at->second, texture);
        if (added)
        {
            // Only the first entry of a name reaches this insert, so a refusal means that two
            // different names ended up with one texture.
            EXPECT_TRUE(distinct.insert(texture).second);
        }
    }
    // The 122 entries come down to 121 names, because the torch and light rows name the same
    // cursor file.
    EXPECT_EQ(byName.size(), pictures.size());
    // The two torch and light rows share one cursor.
    EXPECT_EQ(mPage->mToolCursors[ToolCellIndex(kCategoryJoints, kJointToolTorch)],
              mPage->mToolCursors[ToolCellIndex(kCategoryJoints, kJointToolLight)]);
}

TEST_F(DrawingPageContent, AMissingPictureIsNamedOnceAndTheDefaultStandsIn)
{
    // The fixture's cache is replaced by one made after the files are removed, so it can't already
    // hold the two pictures. The page is kept, as it has loaded nothing yet.
    DiscardResourceManager();
    AssetOverlay assets;
    assets.Remove("Textures/hud_rope.png");
    assets.Remove("Textures/editor_cursor_bracket.png");
    gResourceManager = new ResourceManager();

    LogCapture log;
    ASSERT_TRUE(mPage->LoadContent());
    // The second load must succeed too and must not report the missing pictures again.
    ASSERT_TRUE(mPage->LoadContent());
    for (const char* name : {"hud_rope.png", "editor_cursor_bracket.png"})
    {
        SCOPED_TRACE(name);
        const auto lines = log.LinesWith(std::string("Textures/") + name);
        // One line is expected for each name, even for the bracket cursor, which both the torch
        // and the light row ask for in each of the two loads.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].substr(0, 2), "1 ");
    }
    // Two lines in all, one for each removed file, so no other picture was reported missing.
    EXPECT_EQ(log.LinesWith("EditorPage_Static").size(), 2u);
    // The default picture's pixels stand in; the rest load as before.
    EXPECT_NE(mPage->mToolIcons[ToolCellIndex(kCategoryRopes, kRopeToolRope)], nullptr);
    EXPECT_NE(mPage->mToolIcons[ToolCellIndex(kCategoryRopes, kRopeToolVine)], nullptr);
    // The vine shares the column with the missing rope picture and still holds the cache's texture
    // for its own name, so a gap does not shift or spoil its neighbours.
    EXPECT_EQ(mPage->mToolIcons[ToolCellIndex(kCategoryRopes, kRopeToolVine)],
              gResourceManager->FindTexture("hud_vine.png", 0));
}
