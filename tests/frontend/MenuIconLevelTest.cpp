// The menus' icon figures are decoration: building them at start-up and
// posing and drawing them in the menus must not move the random sequence a
// level launched afterwards plays out. A story level is launched from the
// same menu steps three times in one process: with the icons drawn, with
// them not drawn, and (to show the level reads the sequence at all) with
// them not drawn and one draw more taken before the launch.

#include "MenuIconSupport.h"

#include "core/math/Random.h"
#include "frontend/UI.h"
#include "frontend/UIButton.h"
#include "frontend/UIPage.h"
#include "frontend/UIScene.h"
#include "game/LevelDigest.h"
#include "world/Level.h"

#include "support/BootedGame.h"
#include "support/GameInput.h"
#include "support/GameRun.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace menu_icons;

namespace
{
constexpr int32_t kOneUp = 2;
constexpr int32_t kLevelFrames = 240;
constexpr int32_t kCheckEvery = 60;

struct Play
{
    std::vector<uint64_t> digests;
    int64_t iconsComposed = 0; // icons put together while the menus ran
    int32_t heroesShown = 0;   // ring heroes whose pictures the menus drew
};

// Boots, steps into "1 UP" and selects its "Bonus" entry, whose ring of
// hero figures cycles while it is selected, waits there, then launches the
// first story level and takes its digest every kCheckEvery frames.
Play PlayAfterTheMenus(bool iconsDrawn, bool oneDrawMore)
{
    Play play;
    BootedGame game;
    gUI->mScene.mIconsEnabled = iconsDrawn ? 1 : 0;
    const int64_t composedAtBoot = gUI->mScene.mIconsComposed;
    PressInMenus(game.keys, SDL_SCANCODE_SPACE);
    EXPECT_EQ(gUI->mCurrentPage, gUI->GetPage(kOneUp));
    PressInMenus(game.keys, SDL_SCANCODE_RIGHT);
    UIButton* ring = IconButton(*gUI->GetPage(kOneUp), 1);
    EXPECT_NE(ring, nullptr);
    EXPECT_NE(ring != nullptr ? ring->mSelected : 0, 0) << "the ring's entry is selected";
    RunGameFrames(120);
    play.iconsComposed = gUI->mScene.mIconsComposed - composedAtBoot;
    for (Texture* hero : gUI->mScene.mIconMorphTargets)
    {
        play.heroesShown += Picture(hero).Opaque() > 500 ? 1 : 0;
    }
    gUI->mScene.mIconsEnabled = 1;

    if (oneDrawMore)
    {
        GameRand();
    }
    LaunchStoryLevel(1, 1, 0);
    EXPECT_NE(gLevel, nullptr);
    for (int32_t frame = 0; frame < kLevelFrames && gLevel != nullptr; ++frame)
    {
        RunGameFrames(1);
        if ((frame + 1) % kCheckEvery == 0)
        {
            play.digests.push_back(LevelDigest());
        }
    }
    return play;
}
} // namespace

TEST(MenuIconLevel, ALevelPlaysTheSameWhetherOrNotTheMenusDrewTheIconFigures)
{
    const Play drawn = PlayAfterTheMenus(true, false);
    const Play notDrawn = PlayAfterTheMenus(false, false);
    const Play shifted = PlayAfterTheMenus(false, true);

    // The figures were posed and drawn in one play and not in the other.
    EXPECT_GT(drawn.iconsComposed, 120) << "the ring was drawn every frame it cycled";
    EXPECT_EQ(drawn.heroesShown, UIButton::kIconCharacterCount);
    EXPECT_EQ(notDrawn.iconsComposed, 0);

    ASSERT_EQ(drawn.digests.size(), static_cast<size_t>(kLevelFrames / kCheckEvery)) << "the level ran every frame";
    ASSERT_EQ(notDrawn.digests.size(), drawn.digests.size());
    ASSERT_EQ(shifted.digests.size(), drawn.digests.size());
    for (size_t i = 0; i < drawn.digests.size(); ++i)
    {
        EXPECT_EQ(drawn.digests[i], notDrawn.digests[i]) << "the plays part by frame " << (i + 1) * kCheckEvery;
    }
    // The level does read the sequence: one draw more before the launch
    // plays it out differently.
    EXPECT_NE(shifted.digests.back(), notDrawn.digests.back());
}
