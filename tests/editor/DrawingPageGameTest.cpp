// The drawing page in the booted game: its content loads with the editor's
// pages at start-up and again when the page opens, quietly, and the mesh
// tables its constructor filled keep their generated pictures; a later
// start that reads its pictures afresh draws none of the last start's.

#include "core/base/FrameTrace.h"
#include "core/files/FileSystem.h"
#include "editor/DrawingPalette.h"
#include "editor/Editor.h"
#include "editor/EditorPage_Static.h"
#include "core/tables/Globals.h"
#include "meshes/MeshTextureTables.h"
#include "players/Player.h"
#include "render/ResourceManager.h"

#include "support/AssetOverlay.h"
#include "support/BootedGame.h"
#include "support/FreshProcess.h"
#include "support/LogCapture.h"
#include "support/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace
{
// The entry holds the cached texture of its generated file.
void ExpectGenerated(Texture* entry, const char* file, const std::string& what)
{
    SCOPED_TRACE(what + " " + file);
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry, gResourceManager->GetDefaultTexture());
    EXPECT_EQ(entry, gResourceManager->FindTexture(file, 0));
}

// The menus' backdrop steps of the frames and how many of the pictures the
// ground draws from (the materials and their normal maps) were then not
// pictures of the running cache.
int32_t gBackdropSteps = 0;
int32_t gForeignGroundPictures = 0;

void CountForeignGroundPictures(const char* step)
{
    if (std::string_view(step) != "UIScene::RenderBackdrop" || gResourceManager == nullptr)
    {
        return;
    }
    ++gBackdropSteps;
    for (int32_t id = 0; id < kMaterialTypeCount; ++id)
    {
        for (const Texture* picture : {gMaterialTextures[id], gMaterialNormalMaps[id]})
        {
            gForeignGroundPictures += picture != nullptr && !gResourceManager->IsShared(picture) ? 1 : 0;
        }
    }
}

// Every start of the game reads its assets from this folder while the
// object lives.
struct PinnedAssets
{
    explicit PinnedAssets(const std::string& folder) { FileSystem::Instance()->PinAssetsPath(folder); }
    ~PinnedAssets() { FileSystem::Instance()->PinAssetsPath(""); }
    PinnedAssets(const PinnedAssets&) = delete;
    PinnedAssets& operator=(const PinnedAssets&) = delete;
};
} // namespace

TEST(DrawingPageGame, ThePageLoadsItsContentWithoutAnErrorAndTheMeshTablesKeepTheirFiles)
{
    LogCapture log;
    BootedGame game;
    ASSERT_NE(gEditor, nullptr);
    EditorPage_Static* page = gEditor->StaticPage();
    ASSERT_NE(page, nullptr);

    // Registered at start-up, the page loaded its content then.
    EXPECT_EQ(page->mToolIcons[0], gResourceManager->FindTexture("hud_outline.png", 0));
    EXPECT_EQ(page->mObjectCursors[13], gResourceManager->FindTexture("editor_cursor_object_spaceship.png", 0));
    EXPECT_EQ(page->mAlterOperationTextures[kAlterBoolean],
              gResourceManager->FindTexture("hud_connect_boolean.png", 0));
    EXPECT_NE(page->mPathTexture, gResourceManager->GetDefaultTexture());

    // Opening it loads the content again, as every page's opening does.
    gEditor->OpenPage(u"Static Editor");
    EXPECT_EQ(gEditor->mCurrentPage, static_cast<EditorPage*>(page));
    RunGameFrames(2);
    EXPECT_TRUE(log.LinesWith("EditorPage_Static").empty());
    for (const std::string& line : log.LinesWith("Textures/"))
    {
        EXPECT_NE(line.substr(0, 2), "1 ") << line;
    }

    // Materials and their normal maps (21 ends with glass's own).
    for (int32_t id = 0; id < kMaterialTypeCount; ++id)
    {
        ExpectGenerated(gMaterialTextures[id], kMaterialTextureFiles[id], "material " + std::to_string(id));
        ExpectGenerated(gMaterialNormalMaps[id], kMaterialNormalMapFiles[id], "normal map " + std::to_string(id));
    }
    // Rods and joint parts.
    for (int32_t rod = 0; rod < kRodTypes; ++rod)
    {
        for (int32_t slot = 0; slot < kRodTextureSlots; ++slot)
        {
            ExpectGenerated(gRodTextures[rod][slot], kRodTextureFiles[rod][slot], "rod " + std::to_string(rod));
        }
    }
    for (int32_t part = 0; part < kJointPartTextureCount; ++part)
    {
        ExpectGenerated(gJointPartTextures[part], kJointPartTextureFiles[part], "joint part");
    }
    // The devices' single pictures, then their strips' frames.
    for (const DevicePictureFiles& files : kDevicePictureFiles)
    {
        const std::string what = "device " + std::to_string(files.mDevice) + " part " + std::to_string(files.mPart);
        const int32_t d = files.mDevice;
        const int32_t p = files.mPart;
        const struct
        {
            Texture* entry;
            const char* file;
        } pictures[] = {{gDeviceShapes[d][p], files.mShape},
                        {gDevicePictures[d][p], files.mPicture},
                        {gDeviceDiffuse[d][p], files.mDiffuse},
                        {gDeviceNormalMaps[d][p], files.mNormal},
                        {gDeviceOutlines[d][p], files.mOutline}};
        for (const auto& picture : pictures)
        {
            if (picture.file != nullptr)
            {
                ExpectGenerated(picture.entry, picture.file, what);
            }
        }
    }
    for (const DeviceStripFiles& strips : kDeviceStripFiles)
    {
        SCOPED_TRACE("strips of device " + std::to_string(strips.mDevice) + " part " + std::to_string(strips.mPart));
        const int32_t d = strips.mDevice;
        const int32_t p = strips.mPart;
        EXPECT_NE(gDeviceFramePictures[d][p][0], nullptr);
        EXPECT_NE(gDeviceFrameDiffuse[d][p][0], nullptr);
        EXPECT_NE(gDeviceFrameNormalMaps[d][p][0], nullptr);
        EXPECT_NE(gDeviceFrameOutlines[d][p][0], nullptr);
    }
}

// A start whose assets lie below another root than the last start's reads
// its pictures into a resource cache of its own. Its menus draw their
// ground from the material tables in its very first frame, before its
// editor pages fill the tables again: no frame may find a picture of the
// last start's cache there, which may be gone or made for another context.
TEST(DrawingPageGame, AStartOverOtherAssetsDrawsNoPictureOfTheLastStartsCache)
{
    // Two starts of their own: what the program's earlier starts left
    // behind stays out of the count.
    RunInFreshProcess([] {
        const ResourceManager* firstCache = nullptr;
        {
            BootedGame game;
            firstCache = gResourceManager;
            ASSERT_NE(gMaterialTextures[0], nullptr) << "the first start filled the tables";
        }

        AssetOverlay assets;
        const PinnedAssets pinned(assets.Path(""));
        gBackdropSteps = 0;
        gForeignGroundPictures = 0;
        const ScopedGlobal<FrameTraceHook> hook(gFrameTraceHook, CountForeignGroundPictures);
        BootedGame game;
        ASSERT_NE(gResourceManager, firstCache) << "the other root has a cache of its own";
        EXPECT_GT(gBackdropSteps, 0) << "the start drew its menus";
        EXPECT_EQ(gForeignGroundPictures, 0) << "ground pictures of the last start's cache";

        // Once the editor pages are made, the tables are the new cache's.
        for (int32_t id = 0; id < kMaterialTypeCount; ++id)
        {
            ExpectGenerated(gMaterialTextures[id], kMaterialTextureFiles[id], "material " + std::to_string(id));
            ExpectGenerated(gMaterialNormalMaps[id], kMaterialNormalMapFiles[id],
                            "normal map " + std::to_string(id));
        }

        // The pictures made once a run, the shared ones and the HUD's of
        // the player slots the first start made, are the new cache's too.
        const auto inRunningCache = [](const Texture* texture) {
            for (const auto& [name, cached] : gResourceManager->mTextureCache)
            {
                if (cached == texture)
                {
                    return true;
                }
            }
            return false;
        };
        EXPECT_TRUE(inRunningCache(gTexParticles)) << "the particles' sheet";
        EXPECT_TRUE(inRunningCache(gWhiteTexture)) << "the white picture";
        EXPECT_TRUE(inRunningCache(gRopeTextures[0])) << "the first rope";
        ASSERT_NE(gPlayers[0], nullptr) << "the first start made the player slots";
        for (int32_t i = 0; i < Player::kHudTextureCount; ++i)
        {
            EXPECT_TRUE(inRunningCache(gPlayers[0]->mHudTextures[i])) << "HUD picture " << i;
        }
    });
}
