// The upkeep of the worlds' theme textures: one world of the game holds its
// theme's set at a time, and an own or shared level follows the shared-level
// filter's world.

#include "../render/GLTestEnv.h"

#include "backgrounds/ThemeTextureSets.h"
#include "backgrounds/World.h"
#include "core/tables/Globals.h"
#include "frontend/UI.h"
#include "workshop/WorkshopFilter.h"

#include "support/ScopedGlobal.h"

#include <memory>
#include <set>
#include <string>

namespace
{
// These tests drive two worlds through Update and check which theme textures are loaded
// afterwards. The fixture owns both worlds and a UI, points the UI's slots at the worlds and
// overrides the globals that Update's results depend on. Each test then calls Update, which loads
// the set on demand, and compares the world's texture names with the resource manager's cache or
// with the tables of theme 5. Because the UI holds plain pointers to the fixture's worlds, the
// slots must be cleared before the UI is destroyed.
class WorldUpkeepTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        LoadGameShaders();
        mUI = std::make_unique<UI>();
        mInstallUI = std::make_unique<ScopedGlobal<UIState*>>(gUIState, mUI.get());
        for (int32_t index = 0; index < 2; ++index)
        {
            mWorlds[index].Initialize(index);
            mUI->mWorlds[index] = &mWorlds[index];
        }
    }

    void TearDown() override
    {
        // The worlds are the test's own: the front end does not delete them.
        mUI->mWorlds[0] = nullptr;
        mUI->mWorlds[1] = nullptr;
        // The override of gUIState ends first, while the UI it points at still exists.
        mInstallUI.reset();
        mUI.reset();
        GLTest::TearDown();
    }

    // Being a set, the result ignores layer order and repeated names. It is empty for a world
    // whose mTextureCount is 0, as after its set is unloaded.
    std::set<std::string> LayerNames(const World& world) const
    {
        std::set<std::string> names;
        for (int32_t i = 0; i < world.mTextureCount; ++i)
        {
            names.insert(world.mTextureNames[i]);
        }
        return names;
    }

    // Starts at -1, which is neither world's index, so a later 0 or 1 must come from an Update.
    ScopedGlobal<int32_t> mLoaded{gLoadedBackgroundWorld, -1};
    ScopedGlobal<int32_t> mLevelId{gCurrentLevelId, 0};
    ScopedGlobal<int32_t> mFilterWorld{gWorkshopFilter.mWorld, -1};
    std::unique_ptr<UI> mUI;
    std::unique_ptr<ScopedGlobal<UIState*>> mInstallUI;
    World mWorlds[2];
};
} // namespace

TEST_F(WorldUpkeepTest, UpdatingAnotherWorldUnloadsTheFirstWorldsSet)
{
    World& a = mWorlds[0];
    World& b = mWorlds[1];
    // With equal themes both worlds would want the same textures, and nothing would have to leave
    // the cache.
    ASSERT_NE(a.mTheme, b.mTheme);
    a.Update(1.0f / 60.0f);
    EXPECT_EQ(gLoadedBackgroundWorld, 0);
    EXPECT_EQ(a.mTexturesLoaded, 1);
    // Copied while the set is loaded: once b takes over, a's mTextureCount is 0 and its names can
    // no longer be listed.
    const std::set<std::string> aNames = LayerNames(a);
    ASSERT_FALSE(aNames.empty());
    for (const std::string& name : aNames)
    {
        EXPECT_NE(gResourceManager->FindTexture(name, 1), nullptr) << name;
    }

    b.Update(1.0f / 60.0f);
    EXPECT_EQ(gLoadedBackgroundWorld, 1);
    EXPECT_EQ(a.mTexturesLoaded, 0);
    EXPECT_EQ(a.mTextureCount, 0);
    EXPECT_EQ(b.mTexturesLoaded, 1);
    const std::set<std::string> bNames = LayerNames(b);
    ASSERT_FALSE(bNames.empty());
    for (const std::string& name : aNames)
    {
        // A texture that both themes use rightly stays cached for b, so only names unique to a
        // must be gone.
        if (bNames.count(name) == 0)
        {
            EXPECT_EQ(gResourceManager->FindTexture(name, 1), nullptr) << name << " stayed in the cache";
        }
    }
    for (const std::string& name : bNames)
    {
        EXPECT_NE(gResourceManager->FindTexture(name, 1), nullptr) << name;
    }
}

TEST_F(WorldUpkeepTest, AnOwnLevelFollowsTheFilterWorld)
{
    World& a = mWorlds[0];
    a.Update(1.0f / 60.0f);
    const int32_t ownTheme = a.mTheme;
    // If the world's own theme were 5, following the filter could not be told from keeping the
    // theme.
    ASSERT_NE(ownTheme, 5);
    // A separate world loaded straight with theme 5 supplies the expected object count.
    World reference;
    reference.LoadBackgroundData(5);
    const ThemeTextureSet* set = FindThemeTextureSet(5);
    ASSERT_NE(set, nullptr);
    char firstLayer[kWorldTextureNameLength] = {};
    ASSERT_TRUE(ThemeLayerName(*set, 0, firstLayer, sizeof(firstLayer)));

    const struct
    {
        int32_t levelId;
        int32_t filterWorld;
        int32_t theme;
    } cases[] = {
        {0, 5, ownTheme},  // a story level keeps its world's theme
        {1, -1, ownTheme}, // all worlds: nothing changes
        {1, 5, 5},
    };
    // The cases share one world and run in order. The switch to theme 5 comes last, so the two
    // before it can compare against the names loaded at the start.
    for (const auto& c : cases)
    {
        gCurrentLevelId = c.levelId;
        gWorkshopFilter.mWorld = c.filterWorld;
        const std::set<std::string> before = LayerNames(a);
        a.Update(1.0f / 60.0f);
        EXPECT_EQ(a.mTheme, c.theme) << "level " << c.levelId << " filter " << c.filterWorld;
        EXPECT_EQ(a.mTexturesLoaded, 1);
        // Following the filter changes the theme, not the holder: with filter 5 the loaded world
        // is still index 0.
        EXPECT_EQ(gLoadedBackgroundWorld, 0);
        if (c.theme == ownTheme)
        {
            EXPECT_EQ(LayerNames(a), before);
            continue;
        }
        EXPECT_EQ(a.mObjectCount, reference.mObjectCount) << "the filter world's records";
        EXPECT_EQ(a.mTextureCount, set->mLayerCount);
        EXPECT_STREQ(a.mTextureNames[0], firstLayer);
        EXPECT_EQ(a.mThemeFogColor.w, ThemeFogColor(5).w);
    }
}
