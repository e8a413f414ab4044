// The front end's texture sets with a window: the menu set loaded twice (as
// the boot does) and released leaves no slot, cache entry or picture
// behind; the pickup icons load and release once however often they are
// asked; a title world without pictures gets no title copies. And the
// backdrop morph draws only into the morph targets it has.

#include "backgrounds/World.h"
#include "core/draw/PixelRows.h"
#include "editor/Editor.h"
#include "frontend/UI.h"
#include "render/Camera.h"
#include "render/ResourceManager.h"
#include "render/Texture.h"

#include "OwnedUIFixture.h"
#include "support/AssetOverlay.h"
#include "support/ScopedGlobal.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using MenuTextureSetTest = OwnedDrawnUITest;

// The release test looks each name up exactly as spelled here, backslashes included, so an entry
// left in the texture cache is caught by its own name.
const char* const kMenuSetNames[] = {
    "ui_empty.png",
    "ui_square.png",
    "ui_circle.png",
    "ui_starsky_big.png",
    "comic\\ui_comic_background.png",
    "comic\\ui_comic_spots.png",
    "characters\\ui_character_shadow.png",
    "comic\\ui_comic_holder_top.png",
    "comic\\ui_comic_holder_bottom.png",
    "ui_square_glow.png",
    "ui_logo_oval.png",
    "ui_controller.png",
    "ui_backstory.png",
    "logo2\\3D_Grovlet_Logo_15_1_NM.png",
    "logo2\\3D_Zorvo_Logo_15_5_NM.png",
    "logo2\\3D_Zorvo_Logo_15_!-Point_NM.png",
    "logo2\\3D_Zorvo_Logo_15_4-DOT2_NM.png",
};

// The set's slots of the UI and the scene, the logo normal maps included.
std::vector<Texture*> MenuSetSlots(const UI& ui)
{
    const UIScene& s = ui.mScene;
    // The pointers are copied, so the result is a snapshot. A caller has to build it again after a
    // load or a release to see the slots change.
    std::vector<Texture*> slots = {ui.mEmptyTexture,   ui.mSquareTexture,    ui.mCircleTexture,
                                   ui.mStarSkyTexture, s.mComicBackground,   s.mComicSpots,
                                   s.mCharacterShadow, s.mComicHolderTop,    s.mComicHolderBottom,
                                   s.mSquareGlow,      s.mLogoOval,          s.mControllerPicture,
                                   s.mBackstoryPicture};
    for (Texture* map : s.mLogoNormalMaps)
    {
        slots.push_back(map);
    }
    return slots;
}

// The render targets the set gives images: the scene strip, the title
// copies and the icon targets.
std::vector<Texture*> Targets(UI& ui)
{
    UIScene& s = ui.mScene;
    std::vector<Texture*> targets = {ui.mSceneTexture};
    for (int32_t i = 0; i < UIScene::kTitleCopyCount; ++i)
    {
        for (Texture* copy : {s.mTitleCopies[i], s.mTitleCopiesAlt[i]})
        {
            // A title copy slot may be null and is skipped. The scene strip and the icon targets
            // are added unchecked, and callers dereference every entry, so those must exist even
            // while the set is released.
            if (copy != nullptr)
            {
                targets.push_back(copy);
            }
        }
    }
    for (auto& row : s.mIconTargets)
    {
        targets.insert(targets.end(), std::begin(row), std::end(row));
    }
    targets.insert(targets.end(), std::begin(s.mIconTargetsExtra), std::end(s.mIconTargetsExtra));
    targets.insert(targets.end(), std::begin(s.mIconMorphTargets), std::end(s.mIconMorphTargets));
    return targets;
}

bool CacheHoldsNameWith(const std::string& part)
{
    // A scan by substring finds leftovers whose full name the caller does not know, which an exact
    // FindTexture lookup cannot do. The match is case sensitive.
    for (const auto& [key, texture] : gResourceManager->mTextureCache)
    {
        if (key.find(part) != std::string::npos)
        {
            return true;
        }
    }
    return false;
}
} // namespace

TEST_F(MenuTextureSetTest, ReleaseAfterTheBootsDoubleLoadLeavesNothingBehind)
{
    UIScene& scene = mUI->mScene;
    ASSERT_EQ(scene.mTexturesLoaded, 1) << "the loading pass loads the set";
    // The GL names are kept as plain numbers so the driver can still be asked about them once the
    // targets have given up their images.
    std::vector<uint32_t> firstImages;
    for (Texture* target : Targets(*mUI))
    {
        ASSERT_TRUE(target->IsValid());
        firstImages.push_back(target->mName);
    }
    EXPECT_EQ(mUI->mSceneTexture->mWidth, 2048);
    EXPECT_EQ(mUI->mSceneTexture->mHeight, 256);
    const int32_t copies = scene.mWorlds[0]->mTextureCount;
    ASSERT_GT(copies, 0);
    // Checking the copy at the last index shows that the copies reach as far as world 0's
    // pictures: with 4 pictures it is copy 3.
    EXPECT_TRUE(scene.mTitleCopies[copies - 1]->IsValid());

    // The first front-end entry loads it again: the targets keep their images.
    scene.LoadTextures();
    std::vector<uint32_t> secondImages;
    for (Texture* target : Targets(*mUI))
    {
        secondImages.push_back(target->mName);
    }
    // Targets lists its entries in a fixed order, so equal vectors mean that each target kept its
    // own image and that no title copy came or went.
    EXPECT_EQ(secondImages, firstImages);

    scene.ReleaseTextures();
    EXPECT_EQ(scene.mTexturesLoaded, 0);
    // Slots and targets end differently: a slot's pointer becomes null, while a target's object
    // stays and only loses its image.
    for (const Texture* slot : MenuSetSlots(*mUI))
    {
        EXPECT_EQ(slot, nullptr);
    }
    for (const char* name : kMenuSetNames)
    {
        EXPECT_EQ(gResourceManager->FindTexture(name, 1), nullptr) << name;
    }
    // The suffix search also covers normal maps that the name list leaves out.
    EXPECT_FALSE(CacheHoldsNameWith("_NM.png"));
    for (Texture* target : Targets(*mUI))
    {
        EXPECT_FALSE(target->IsValid());
    }
    // IsValid asks the Texture object, this asks the driver, so an image that was forgotten but
    // not deleted shows up. It has to run before the next load, because the driver may hand a
    // freed name out again.
    for (const uint32_t name : firstImages)
    {
        EXPECT_EQ(glIsTexture(name), GL_FALSE) << "no image is left behind";
    }
    EXPECT_NE(gResourceManager->GetDefaultTexture()->mName, 0u) << "the shared default picture stays";

    // Back to the menus: the set is whole again.
    scene.LoadTextures();
    EXPECT_EQ(scene.mTexturesLoaded, 1);
    for (const Texture* slot : MenuSetSlots(*mUI))
    {
        EXPECT_NE(slot, nullptr);
    }
    EXPECT_TRUE(mUI->mSceneTexture->IsValid());
}

TEST_F(MenuTextureSetTest, PickupIconsLoadAndReleaseOnce)
{
    UIScene& scene = mUI->mScene;
    // Repeating the visit shows that a release leaves the icons ready to load again and that
    // nothing builds up from one visit to the next.
    for (int32_t visit = 0; visit < 3; ++visit)
    {
        scene.LoadPickupIcons();
        // This pointer is read again after the release, so the test relies on the Texture object
        // outliving its image.
        Texture* heart = scene.mPickupIcons[0];
        ASSERT_NE(heart, nullptr);
        const int32_t count = heart->mRefCount;
        scene.LoadPickupIcons();
        // An extra reference taken here would outlast the single release that counts and keep the
        // picture in memory.
        EXPECT_EQ(heart->mRefCount, count) << "a second load loads nothing";
        for (int32_t i = 0; i < UIScene::kPickupIconCount; ++i)
        {
            // The comparison works both ways: slots below kPickupIconFiles must hold a texture,
            // and the slots from there on must stay null.
            EXPECT_EQ(scene.mPickupIcons[i] != nullptr, i < UIScene::kPickupIconFiles) << i;
        }
        EXPECT_TRUE(scene.mPickupIcons[UIScene::kCrystalIcon]->IsValid());

        scene.ReleasePickupIcons();
        // The second call finds nothing loaded and must not drop a reference again.
        scene.ReleasePickupIcons();
        EXPECT_EQ(scene.mPickupIconsLoaded, 0);
        EXPECT_FALSE(heart->IsValid());
        for (const Texture* icon : scene.mPickupIcons)
        {
            EXPECT_EQ(icon, nullptr);
        }
        EXPECT_FALSE(CacheHoldsNameWith("ui_pickup_")) << "visit " << visit;
    }
}

TEST_F(MenuTextureSetTest, TitleWorldWithoutPicturesGetsNoTitleCopies)
{
    UIScene& scene = mUI->mScene;
    // The fixture has already loaded the set with the world's pictures, so those copies must go
    // before the world is emptied and the set loaded anew.
    scene.ReleaseTextures();
    scene.mWorlds[0]->UnloadBackgroundTextures();
    ASSERT_EQ(scene.mWorlds[0]->mTextureCount, 0);
    scene.LoadTextures();
    for (int32_t i = 0; i < UIScene::kTitleCopyCount; ++i)
    {
        for (const Texture* copy : {scene.mTitleCopies[i], scene.mTitleCopiesAlt[i]})
        {
            // A slot without an object and an object without an image both count as no copy.
            EXPECT_TRUE(copy == nullptr || !copy->IsValid()) << i;
        }
    }
    // The icon targets do not depend on the title world's pictures, so they must get their images
    // all the same.
    for (auto& row : scene.mIconTargets)
    {
        for (const Texture* target : row)
        {
            EXPECT_TRUE(target->IsValid());
        }
    }
    for (const Texture* target : scene.mIconMorphTargets)
    {
        EXPECT_TRUE(target->IsValid());
    }
    EXPECT_EQ(scene.mTexturesLoaded, 1);
}

TEST_F(MenuTextureSetTest, BackdropMorphDrawsOnlyIntoItsFiftyTargets)
{
    Editor editor;
    editor.LoadOnce(); // the editor deletes its off-screen camera when it goes
    // Declared after the editor, this is destroyed first, so the global is restored before the
    // editor it points to goes away.
    ScopedGlobal<EditorState*> editorGlobal(gEditorState, &editor);
    UIScene& scene = mUI->mScene;
    World* morph = scene.mWorlds[6];
    // The records changed below use picture 0, which exists only if the world has at least one.
    ASSERT_GT(morph->mTextureCount, 0);
    // Textured records past the table's 50 slots: nothing may be drawn for them.
    for (int32_t slot = UIScene::kMorphTargetCount; slot < UIScene::kMorphTargetCount + 20; ++slot)
    {
        // With 50 targets the loop covers slots 50 to 69, each now looking like a record that
        // needs a morph.
        morph->mObjects[slot]->mTextureIndex = 0;
    }
    // These are set by hand because Update, which otherwise picks them from the page type and the
    // pulse, is not called here.
    scene.mMorphLower = scene.mMorphUpper = 6;
    scene.mMorphWorld = morph;
    mUI->mCurrentPage = &mUI->mPages[1];
    mUI->mBackdropPulse = 0.0f;
    // The icon targets hold nothing before the pass.
    std::vector<Texture*> icons;
    for (auto& row : scene.mIconTargets)
    {
        icons.insert(icons.end(), std::begin(row), std::end(row));
    }
    icons.insert(icons.end(), std::begin(scene.mIconTargetsExtra), std::end(scene.mIconTargetsExtra));
    icons.insert(icons.end(), std::begin(scene.mIconMorphTargets), std::end(scene.mIconMorphTargets));
    for (Texture* icon : icons)
    {
        // The whole picture is cleared, so any byte found set afterwards was written by the pass.
        ClearTextureRect(icon, icon->mWidth, icon->mHeight);
    }

    scene.RenderMorph(1);

    int32_t drawn = 0;
    for (const Texture* target : scene.mMorphTargets)
    {
        std::vector<uint8_t> rgba;
        if (target != nullptr && target->ReadPixelsRGBA8(rgba))
        {
            bool any = false;
            // Alpha is every fourth byte, at 3, 7, 11 and so on, and the scan stops at the first
            // one that is not zero.
            for (size_t i = 3; i < rgba.size() && !any; i += 4)
            {
                any = rgba[i] > 0;
            }
            drawn += any ? 1 : 0;
        }
    }
    EXPECT_GT(drawn, 0) << "the slots with targets are morphed";
    for (const Texture* icon : icons)
    {
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(icon->ReadPixelsRGBA8(rgba));
        bool empty = true;
        for (const uint8_t byte : rgba)
        {
            // All four channels count here, so a stray draw that left alpha at zero is noticed
            // too.
            empty = empty && byte == 0;
        }
        EXPECT_TRUE(empty) << "no morph lands outside the table";
    }
}

TEST_F(MenuTextureSetTest, AMissingPictureLeavesTheSharedDefaultWhole)
{
    UIScene& scene = mUI->mScene;
    // The pictures must be dropped before the overlay hides their files, or the load below would
    // not have to look for them.
    scene.ReleaseTextures();
    AssetOverlay overlay;
    overlay.Remove("UI/ui_logo_oval.png");
    overlay.Remove("UI/comic/ui_comic_background.png");
    scene.LoadTextures();
    Texture* fallback = gResourceManager->GetDefaultTexture();
    ASSERT_NE(fallback, nullptr);
    ASSERT_NE(scene.mLogoOval, nullptr);
    EXPECT_TRUE(scene.mLogoOval->IsValid()) << "a missing picture still gives its slot the default picture";
    ASSERT_NE(scene.mComicBackground, nullptr);
    EXPECT_TRUE(scene.mComicBackground->IsValid());
    // The name is taken before the release, so the checks below can tell the same image from one
    // made anew.
    const uint32_t name = fallback->mName;

    scene.ReleaseTextures();
    EXPECT_EQ(scene.mLogoOval, nullptr);
    EXPECT_EQ(scene.mComicBackground, nullptr);
    EXPECT_EQ(fallback->mName, name);
    EXPECT_TRUE(fallback->IsValid()) << "the default picture other slots fall back to stays";
    // Both slots fell back to the shared picture, so releasing them must not delete the image in
    // the driver either.
    EXPECT_EQ(glIsTexture(name), GL_TRUE);
    EXPECT_EQ(gResourceManager->FindTexture("ui_logo_oval.png", 1), nullptr);
}
