// The menu scene's per-frame step without a window: the title and morph
// backdrops walk between the scene worlds with the page type, the start
// pulse and a launch move the morph camera, comic pages stop the scene, the
// world blend moves exactly the blended fields, the sky cycles and the
// ground fades between the selected entries' materials.

#include "backgrounds/World.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "editor/Editor.h"
#include "frontend/UI.h"

#include "support/ScopedFileRoots.h"
#include "support/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace
{
// A front end of the test's own over the shipped assets, its scene worlds
// read from the generated backdrop files, showing a page of the given type.
class MenuSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mUI = std::make_unique<UI>();
        gUI = mUI.get();
        mPage = &mUI->mPages[1];
        mPage->mType = 0;
        mUI->mCurrentPage = mPage;
        mUI->mBackdropPulse = 0.0f;
    }
    void TearDown() override
    {
        gUI = mSavedUI;
        mUI.reset();
    }

    UIScene& Scene() { return mUI->mScene; }
    World* SceneWorld(int32_t i) { return Scene().mWorlds[i]; }

    ScopedShippedAssets mAssets;
    ScopedGlobal<World*> mWorld{gCurrentWorld, nullptr};
    UI* mSavedUI = gUI;
    std::unique_ptr<UI> mUI;
    UIPage* mPage = nullptr;
};

// The title pairs seen while walking, each once, in order.
std::vector<std::pair<int32_t, int32_t>> WalkTitle(UIScene& scene, float dt, int32_t frames)
{
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (int32_t i = 0; i < frames; ++i)
    {
        scene.Update(dt);
        if (scene.mTitleWorld == scene.mTitleBlend && scene.mTitleLower != scene.mTitleUpper &&
            (pairs.empty() || pairs.back() != std::make_pair(scene.mTitleLower, scene.mTitleUpper)))
        {
            pairs.emplace_back(scene.mTitleLower, scene.mTitleUpper);
        }
    }
    return pairs;
}
} // namespace

TEST_F(MenuSceneTest, TitleWalksThroughTheBackdropsWithThePageType)
{
    ASSERT_GT(SceneWorld(0)->mTextureCount, 0) << "the title worlds name their layer pictures";
    Scene().Update(0.1f);
    EXPECT_EQ(Scene().mTitlePosition, 0.0f);
    EXPECT_EQ(Scene().mTitleWorld, SceneWorld(0)) << "the root page shows world 100 itself";

    // Up to a level list at 2.5 page types a second.
    mPage->mType = 3;
    const auto up = WalkTitle(Scene(), 0.1f, 20);
    const std::vector<std::pair<int32_t, int32_t>> upPairs = {{0, 1}, {1, 2}, {2, 3}};
    EXPECT_EQ(up, upPairs);
    EXPECT_EQ(Scene().mTitlePosition, 3.0f);
    EXPECT_EQ(Scene().mTitleWorld, SceneWorld(3));
    EXPECT_EQ(Scene().mTitleCamera.z, -290.0f);
    EXPECT_EQ(Scene().mTitleCamera.y, -51.0f);

    // Back to the root: at 2.4 the blend runs from 103 (lower) to 102.
    mPage->mType = 0;
    Scene().Update(0.24f);
    EXPECT_NEAR(Scene().mTitlePosition, 2.4f, 1e-5f);
    EXPECT_EQ(Scene().mTitleLower, 3);
    EXPECT_EQ(Scene().mTitleUpper, 2);
    EXPECT_NEAR(Scene().mTitleFraction, 0.6f, 1e-5f);
    EXPECT_EQ(Scene().mTitleWorld, Scene().mTitleBlend);
    const auto down = WalkTitle(Scene(), 0.1f, 20);
    const std::vector<std::pair<int32_t, int32_t>> downPairs = {{3, 2}, {2, 1}, {1, 0}};
    EXPECT_EQ(down, downPairs);
    EXPECT_EQ(Scene().mTitleWorld, SceneWorld(0));
    EXPECT_EQ(gCurrentWorld, nullptr) << "the current world is given back";
}

TEST_F(MenuSceneTest, StartPulseAndLaunchMoveTheMorphBackdrop)
{
    // The start pulse blends the start backdrop (105) into the first page's
    // (106) and pushes the camera back.
    mUI->mBackdropPulse = 0.5f;
    Scene().Update(0.016f);
    EXPECT_EQ(Scene().mMorphLower, 5);
    EXPECT_EQ(Scene().mMorphUpper, 6);
    EXPECT_FLOAT_EQ(Scene().mMorphFraction, 0.015625f) << "(1 - pulse)^6";
    EXPECT_EQ(Scene().mMorphWorld, Scene().mMorphBlend);
    const Vector4 pushed = Scene().mMorphCamera;
    EXPECT_FLOAT_EQ(pushed.x, 75.0f);
    EXPECT_FLOAT_EQ(pushed.y, -30.0f);
    EXPECT_FLOAT_EQ(pushed.z, -270.0f + 75.0f);

    // With the pulse over the start backdrop is left for good.
    mUI->mBackdropPulse = 0.0f;
    Scene().Update(0.016f);
    EXPECT_EQ(Scene().mMorphLower, 6);
    EXPECT_EQ(Scene().mMorphWorld, SceneWorld(6));
    EXPECT_FLOAT_EQ(Scene().mMorphCamera.z, -270.0f);

    // A launch flies the camera on past its last key.
    mUI->mLaunchTimer = 1.5f;
    Scene().Update(0.016f);
    EXPECT_FLOAT_EQ(Scene().mMorphCamera.y, -2.0f - 13.0f * 1.5f);
    EXPECT_FLOAT_EQ(Scene().mMorphCamera.z, -230.0f + 100.0f * 1.5f);
    EXPECT_GT(Scene().mMorphCamera.z, Scene().mMorphCameraKeys[2].z);
}

TEST_F(MenuSceneTest, NothingMovesOnOrAroundComicPages)
{
    mPage->mType = 3;
    Scene().Update(0.1f);
    const float title = Scene().mTitlePosition;
    const float morph = Scene().mMorphPosition;
    const World* shown = Scene().mTitleWorld;
    mUI->mPageFading = 0.5f;
    for (int32_t i = 0; i < 10; ++i)
    {
        Scene().Update(0.1f);
    }
    EXPECT_EQ(Scene().mTitlePosition, title);
    EXPECT_EQ(Scene().mMorphPosition, morph);
    EXPECT_EQ(Scene().mTitleWorld, shown);
}

TEST_F(MenuSceneTest, WorldBlendMovesExactlyTheBlendedFloats)
{
    auto from = std::make_unique<World>();
    auto to = std::make_unique<World>();
    auto result = std::make_unique<World>();
    // Every word of the used record holds a float: 1 in from, 3 in to, 7 in the result.
    auto fill = [](World& world, int32_t slot, float value) {
        BackgroundRecord& record = world.mObjects[slot]->Record();
        auto* bytes = reinterpret_cast<unsigned char*>(&record);
        for (size_t at = 0; at + sizeof(float) <= sizeof(BackgroundRecord); at += sizeof(float))
        {
            std::memcpy(bytes + at, &value, sizeof(float));
        }
    };
    fill(*from, 0, 1.0f);
    fill(*to, 0, 3.0f);
    fill(*result, 0, 7.0f);
    // Slot 1 is used in from and the result only: it stays as it was.
    fill(*from, 1, 1.0f);
    fill(*result, 1, 7.0f);

    UIScene::BlendWorlds(from.get(), to.get(), result.get(), 0.5f);

    auto count = [](const World& world, int32_t slot, float value) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&world.mObjects[slot]->Record());
        int32_t n = 0;
        for (size_t at = 0; at + sizeof(float) <= sizeof(BackgroundRecord); at += sizeof(float))
        {
            float v = 0.0f;
            std::memcpy(&v, bytes + at, sizeof(float));
            n += v == value ? 1 : 0;
        }
        return n;
    };
    const int32_t words = static_cast<int32_t>(sizeof(BackgroundRecord) / sizeof(float));
    EXPECT_EQ(count(*result, 0, 2.0f), 124);
    EXPECT_EQ(count(*result, 0, 7.0f), words - 124) << "links, texture, highlight and the tail stay";
    EXPECT_EQ(count(*result, 1, 7.0f), words);
}

TEST_F(MenuSceneTest, SkyMorphsFourBackIntoOneEverySixthCall)
{
    ScopedGlobal<float> frame(Globals::gElapsedTime, 0.25f); // a tenth of a sky per call
    Scene().mSkyPhase = 3.45f;
    Scene().UpdateSky();
    EXPECT_EQ(Scene().mSkyFrom, 3);
    EXPECT_EQ(Scene().mSkyTo, 0) << "sky 4 morphs back into sky 1";
    EXPECT_NEAR(Scene().mSkyFraction, 0.55f, 1e-5f);
    for (int32_t i = 0; i < 5; ++i)
    {
        Scene().UpdateSky();
    }
    EXPECT_NEAR(Scene().mSkyPhase, 0.05f, 1e-4f);
    EXPECT_EQ(Scene().mSkyFrom, 0);
    EXPECT_EQ(Scene().mSkyTo, 1);
    EXPECT_EQ(Scene().mSkyRestart, 0) << "the sixth call ran the first morph";
    EXPECT_EQ(Scene().mSkyCalls, 0);
}

TEST_F(MenuSceneTest, GroundFadesBetweenTheSelectedEntriesMaterials)
{
    InitMaterialTypes();
    Editor editor;
    ScopedGlobal<EditorState*> editorGlobal(gEditorState, &editor);
    // A page of the game's own colour table with entries of three materials.
    int32_t players = -2;
    int32_t mode = -2;
    int32_t entries[3] = {-1, -1, -1};
    for (int32_t p = -1; p + 1 < kItemColorPlayers && entries[2] < 0; ++p)
    {
        for (int32_t m = -1; m + 1 < kItemColorModes && entries[2] < 0; ++m)
        {
            int32_t found = 0;
            for (int32_t e = 0; e < kItemColorEntries && found < 3; ++e)
            {
                const int32_t material = static_cast<int32_t>(mUI->ItemColor(p, m, e).w);
                bool fresh = material != 1; // 1 is the scene's starting material
                for (int32_t k = 0; k < found; ++k)
                {
                    fresh = fresh && static_cast<int32_t>(mUI->ItemColor(p, m, entries[k]).w) != material;
                }
                if (fresh)
                {
                    entries[found++] = e;
                }
            }
            if (found < 3)
            {
                entries[2] = -1;
            }
            players = p;
            mode = m;
        }
    }
    ASSERT_GE(entries[2], 0) << "some page's entries name three materials";
    mPage->mType = 1;
    mPage->mPlayers = players;
    mPage->mMode = mode;
    auto material = [&](int32_t k) { return static_cast<int32_t>(mUI->ItemColor(players, mode, entries[k]).w); };

    // A selection change completes its fade 2 s later.
    mPage->mSelectedSlot = entries[0];
    for (int32_t i = 0; i < 19; ++i)
    {
        Scene().UpdateGround(0.1f);
    }
    EXPECT_EQ(Scene().mGroundMaterialShown, 1) << "1.9 s into the fade";
    EXPECT_EQ(Scene().mGroundMaterial, material(0));
    Scene().UpdateGround(0.15f);
    EXPECT_EQ(Scene().mGroundMaterialShown, material(0)) << "2.05 s after the change";
    EXPECT_EQ(Scene().mGroundFadeTime, 0.0f);

    // A second change during a fade only moves the target: the fade still
    // ends 2 s after the first change.
    mPage->mSelectedSlot = entries[1];
    for (int32_t i = 0; i < 3; ++i)
    {
        Scene().UpdateGround(0.5f);
    }
    mPage->mSelectedSlot = entries[2];
    Scene().UpdateGround(0.4f);
    EXPECT_EQ(Scene().mGroundMaterialShown, material(0)) << "1.9 s into the fade";
    EXPECT_EQ(Scene().mGroundMaterial, material(2));
    Scene().UpdateGround(0.15f);
    EXPECT_EQ(Scene().mGroundMaterialShown, material(2));

    // Half way from a glossy material (editor category 1) to a matt one
    // (category 4): 0.6 x 0.5 + 0 x 0.5. No entry is selected, so the
    // target stays the one set.
    auto ofCategory = [](int32_t category) {
        for (int32_t id = 0; id < kMaterialTypeCount; ++id)
        {
            if (gMaterialTypes[id].category == category)
            {
                return id;
            }
        }
        return -1;
    };
    mPage->mSelectedSlot = -1;
    Scene().mGroundMaterialShown = ofCategory(1);
    Scene().mGroundMaterial = ofCategory(4);
    ASSERT_GE(Scene().mGroundMaterial, 0);
    for (int32_t i = 0; i < 4; ++i)
    {
        Scene().UpdateGround(0.25f);
    }
    EXPECT_FLOAT_EQ(Scene().mGroundBlend, 0.5f);
    EXPECT_FLOAT_EQ(Scene().mGroundGloss, 0.3f);
}
