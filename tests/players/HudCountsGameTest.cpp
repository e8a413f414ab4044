// The HUD shows what it counts, read off the window: a level of an earth
// slab beside a slab of molten rock played through the production frame, its
// coconut walked by the keyboard from the earth into the heat, burnt there
// from 100 health to below 20 and walked back. The panel's health bar, its portrait and the
// bars under the hero change with it.

#include "StoryLevelLayout.h"

#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "backgrounds/World.h"
#include "game/Game.h"
#include "core/tables/MaterialTypes.h"
#include "frontend/UI.h"
#include "core/input/InputSource.h"
#include "players/Player.h"
#include "players/PlayerHud.h"
#include "render/Camera.h"
#include "render/ShaderPipe.h"
#include "world/Level.h"

#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/HudPixels.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace StoryLevelLayout;

namespace
{
constexpr float kPanelScale = 0.75f;
// The panel's health frame: x 40 + 62 s, y 166 s, 128 s x 32 s.
constexpr float kHealthLeft = 40.0f + 62.0f * kPanelScale;
constexpr float kHealthWidth = 128.0f * kPanelScale;
constexpr float kHealthMiddle = (166.0f + 16.0f) * kPanelScale;
// The bars under a character: 80 D x 18 D, the magic bar 9 D under the
// health bar, each bar's strip in the middle rows of its picture.
constexpr float kStripMiddle = 0.5f;

// Whether a channel stands above the other two by the margin.
bool Dominant(uint32_t pixel, int channel, int margin)
{
    const int c = PixelChannel(pixel, channel);
    return c > PixelChannel(pixel, (channel + 1) % 3) + margin && c > PixelChannel(pixel, (channel + 2) % 3) + margin;
}

// The window points of the bars under a character, as the HUD places them.
struct BarsUnder
{
    float left, width;   // both bars
    float healthMiddle;  // the health strip's middle row
    float magicMiddle;   // the magic strip's
    float X(float u) const { return left + width * u; }
};

BarsUnder BarsUnderCharacter(const GO_Character& c)
{
    const Camera& camera = *gShaderPipe->GetCamera();
    const float D = HudDistanceFactor(camera);
    const Vector4 feet = VectorSet(c.mCentre.x, c.mCentre.y - c.mHeight * c.mFootRatio, c.mCentre.z, 1.0f);
    const Vector4 p = camera.WorldToScreen(feet);
    const float h = 18.0f * D;
    return {p.x - 40.0f * D, 80.0f * D, p.y + h * kStripMiddle, p.y + 9.0f * D + h * kStripMiddle};
}

constexpr int32_t kCoconut = 0;
// The earth slab the coconut starts on and, right of it, the molten one.
constexpr int32_t kHotLevelId = 9;
constexpr float kHeatEdgeX = 40.0f;
constexpr float kHeroStartX = 36.0f;

struct HudCountsGame : ::testing::Test
{
    HudCountsGame()
    {
        SetInputSource(&keys);
        BootToFrontEnd();
        // The level is saved under a story world, whose backdrop it takes,
        // as a level made while that world is chosen.
        gCurrentWorld = gUI->mWorlds[kClimbLevelWorld];
        SaveUserLevel(kHotLevelId, 0, {{kCoconut, kHeroStartX, kGroundTop + 0.5f}}, [] {
            AddCornerShape({VectorSet(10.0f, 4.0f, 0.0f, 0.0f), VectorSet(kHeatEdgeX, 4.0f, 0.0f, 0.0f),
                            VectorSet(kHeatEdgeX, kGroundTop, 0.0f, 0.0f), VectorSet(10.0f, kGroundTop, 0.0f, 0.0f)},
                           kMaterialEarth);
            AddCornerShape({VectorSet(kHeatEdgeX, 4.0f, 0.0f, 0.0f), VectorSet(70.0f, 4.0f, 0.0f, 0.0f),
                            VectorSet(70.0f, kGroundTop, 0.0f, 0.0f), VectorSet(kHeatEdgeX, kGroundTop, 0.0f, 0.0f)},
                           kMaterialMolten);
        });
        gUI->mPlayMode = 0;
        launched = StartSelectedLevel(kHotLevelId);
        RunGameFrames(40);
    }
    ~HudCountsGame() override
    {
        SetInputSource(nullptr);
        GameShutdown();
    }

    ScopedUserRoot user;
    TestInputSource keys;
    bool launched = false;
};
} // namespace

TEST_F(HudCountsGame, HealthBurntBelow20ShowsInThePanelAndUnderTheHero)
{
    ASSERT_TRUE(launched);
    ASSERT_NE(gLevel, nullptr);
    GO_Character* hero = gPlayers[0]->mCharacter;
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->mType, kCoconut);
    ASSERT_LE(RunUntil(180, [hero] { return hero->mOnGround != 0; }), 180) << "it stands on the earth";
    ASSERT_FLOAT_EQ(hero->GetHealth(), 100.0f);
    ASSERT_EQ(hero->mMagic, 0.0f) << "the magic strip's window shows nothing";

    int fill[3];
    HudPictureColour(kHudHealthFill, 0.5f, 0.5f, fill);
    const auto read = [&] {
        const std::vector<uint32_t> pixels = RunFrameAndReadWindow();
        return std::make_pair(pixels, BarsUnderCharacter(*hero));
    };

    // Full health: the panel's bar is the fill's colour across its window,
    // over the coconut's portrait; under the hero a green health strip.
    const auto [full, under] = read();
    EXPECT_TRUE(PanelShowsPortrait(full, hero->mType));
    const float u = 0.6f; // beyond the fill's end below 20 health, inside it at 100
    const uint32_t panelFull = ScreenPixel(full, kHealthLeft + kHealthWidth * u, kHealthMiddle);
    EXPECT_TRUE(PixelNear(panelFull, fill, 40)) << std::hex << panelFull;
    EXPECT_TRUE(Dominant(ScreenPixel(full, under.X(0.5f), under.healthMiddle), 1, 40)) << "a green health strip";
    EXPECT_TRUE(Dominant(ScreenPixel(full, under.X(0.1f), under.healthMiddle), 1, 40)) << "its frame tinted green";
    EXPECT_TRUE(Dominant(ScreenPixel(full, under.X(0.1f), under.magicMiddle), 2, 40)) << "the magic frame blue";

    // The keyboard walks it right into the heat, where it burns.
    keys.SetKey(SDL_SCANCODE_RIGHT, true);
    const int32_t reached = RunUntil(240, [hero] { return hero->mHotSurface != 0; });
    keys.SetKey(SDL_SCANCODE_RIGHT, false);
    ASSERT_LE(reached, 240) << "the hero reached the molten rock";
    ASSERT_LE(RunUntil(1800, [hero] { return hero->GetHealth() < 20.0f; }), 1800) << "the heat burnt it";
    // And back onto the earth, so that the emptied part of the strip under
    // it shows the earth and not the glowing rock.
    keys.SetKey(SDL_SCANCODE_LEFT, true);
    const int32_t cooled =
        RunUntil(240, [hero] { return hero->mHotSurface == 0 && hero->mCentre.x < kHeatEdgeX - 3.0f; });
    keys.SetKey(SDL_SCANCODE_LEFT, false);
    ASSERT_LE(cooled, 240) << "the hero walked back off the molten rock";
    RunUntil(60, [hero] { return hero->mOnGround != 0; });

    const auto [hurt, underHurt] = read();
    const float health = hero->GetHealth();
    ASSERT_GT(health, 5.0f) << "still alive, with a strip left to see";
    ASSERT_LT(health, 20.0f);
    const uint32_t panelHurt = ScreenPixel(hurt, kHealthLeft + kHealthWidth * u, kHealthMiddle);
    EXPECT_FALSE(PixelNear(panelHurt, fill, 40)) << std::hex << panelHurt;
    EXPECT_TRUE(PanelShowsPortraitAt(hurt, hero->mType, kHealthLeft + kHealthWidth * u, kHealthMiddle))
        << "the portrait shows through the emptied window " << std::hex << panelHurt;
    EXPECT_TRUE(PanelShowsPortrait(hurt, hero->mType));
    // Under the hero: red below 30, the strip's fill ending at 0.21 + 0.58 x
    // the health's share (0.24 to 0.33 here).
    EXPECT_TRUE(Dominant(ScreenPixel(hurt, underHurt.X(0.23f), underHurt.healthMiddle), 0, 60)) << "a red stub";
    const uint32_t emptied = ScreenPixel(hurt, underHurt.X(0.5f), underHurt.healthMiddle);
    EXPECT_FALSE(Dominant(emptied, 0, 60) || Dominant(emptied, 1, 40)) << std::hex << emptied;
}
