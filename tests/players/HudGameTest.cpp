// The head-up display and the tutorial hints in the running game: the
// generated first hint level (world 0, level 1) played on the test clock
// through the production frame. Single HUD passes are read through the
// pipe's screen-rectangle observer and the text manager's own queue.

#include "StoryLevelLayout.h"

#include "audio/SoundManager.h"
#include "backgrounds/World.h"
#include "characters/GO_Character.h"
#include "game/Game.h"
#include "game/StateGame.h"
#include "game/StateManager.h"
#include "core/input/InputSource.h"
#include "core/tables/Globals.h"
#include "editor/Editor.h"
#include "frontend/UI.h"
#include "frontend/UITables.h"
#include "meshes/GO_Mesh.h"
#include "meshes/Portal.h"
#include "players/Player.h"
#include "players/PlayerHud.h"
#include "players/Ruleset.h"
#include "players/Tournament.h"
#include "render/Camera.h"
#include "render/Render.h"
#include "render/ShaderPipe.h"
#include "render/TextManager.h"
#include "render/Texture.h"
#include "world/Level.h"

#include "support/DrawCapture.h"
#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/HudPixels.h"
#include "support/TestEnv.h"

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace StoryLevelLayout;

namespace
{
// These index a player's mHudTextures, and the tests filter a captured pass by the texture found
// there. The same fill picture serves magic, health and object bars, so those are told apart by
// draw order and colour, not by texture.
constexpr int32_t kBarFill = 16;   // "Hud/healthbar_main.png" among the slot's HUD textures
constexpr int32_t kHealthFull = 3; // "Hud/Health_Full.png"
constexpr int32_t kMainBg = 0;     // "Hud/Main_bg.png"
constexpr int32_t kBarFrame = 14;  // "Hud/healthbar_bg.png"

// Slot 0's HUD drawn once more, as the game state's render calls it, with
// the text queue emptied first and read after.
DrawnPass DrawHud()
{
    // This is a real HUD pass, not a passive look. It runs down flashes, drains the win tally and
    // clears the input block, so an extra call between two readings changes what the second one
    // sees.
    return CaptureDrawing([] { gPlayers[0]->RenderHud(); });
}

// Queue entries are looked up by UTF-16 text, so strings built at run time are widened first;
// fixed ones use u"" literals directly.
std::u16string Wide(const std::string& text)
{
    return WidenString(text.c_str());
}

// Members are built before the constructor body and destroyed after the destructor body, in
// reverse order. The user root is therefore in place before the boot and outlasts GameShutdown,
// and keys exists for as long as the game holds a pointer to it.
struct HudGame : ::testing::Test
{
    HudGame()
    {
        SetInputSource(&keys);
        BootToFrontEnd();
        // The level menu's selection: the first world of the story.
        gUI->mWorldId = kHintLevelWorld;
        // The launch goes straight to the level without passing through the menu, so anything the
        // menu would have selected has to be set by hand, as mWorldId is above and gCurrentWorld
        // is in the star test.
        LaunchStoryLevel(kHintLevelWorld, kHintLevelIndex, 0);
    }
    ~HudGame() override
    {
        // The input source is a raw pointer to keys, which dies right after this body, so it is
        // withdrawn before the shutdown runs.
        SetInputSource(nullptr);
        GameShutdown();
    }
    GO_Character* Hero() const { return gPlayers[0]->mCharacter; }
    Texture* HudTexture(int32_t index) const { return gPlayers[0]->mHudTextures[index]; }

    ScopedUserRoot user;
    TestInputSource keys;
};

// Distance in the play plane; z is left out. It is compared with kJumpHintRadius both to prove the
// hero starts out of reach and to stop the walk inside it.
float DistanceToJumpHint(const GO_Character* hero)
{
    return std::hypot(hero->mCentre.x - kJumpHintX, hero->mCentre.y - kJumpHintY);
}
} // namespace

TEST_F(HudGame, PanelTitleScoreAndTheJumpHintInPlay)
{
    ASSERT_NE(gLevel, nullptr);
    ASSERT_NE(Hero(), nullptr);
    // Without this starting distance the later check that no hint is shown would prove nothing.
    EXPECT_GT(DistanceToJumpHint(Hero()), kJumpHintRadius) << "the hero starts beyond the hint";
    gSoundManager->Update(0.0f);

    // The hero's panel at x 40 (side 256 x 0.75) shows its portrait through
    // the shine; slot 1's place at x 340 stays empty.
    const std::vector<uint32_t> pixels = RunFrameAndReadWindow();
    // The panel is 256 x 0.75 = 192 wide, so 96 past its left edge is its middle: the sample falls
    // at x 136 here and at x 436 for slot 1.
    EXPECT_TRUE(PanelShowsPortrait(pixels, Hero()->mType)) << std::hex << ScreenPixel(pixels, 40 + 96, 96);
    int portrait[3];
    HudPictureColour(HudPortraitFor(Hero()->mType), 0.5f, 0.5f, portrait);
    // The portrait's own centre colour is the reference. Slot 1's spot has to differ from it by
    // more than the tolerance of 12, which shows that no second panel with this portrait was drawn
    // there.
    EXPECT_FALSE(PixelNear(ScreenPixel(pixels, 340 + 96, 96), portrait, 12)) << std::hex << ScreenPixel(pixels, 340 + 96, 96);

    // The title comes after 1.2 s with its sound, once for the level.
    const int32_t frames = RunUntil(300, [] { return gLevel->mClock > 3.0f; });
    ASSERT_LE(frames, 300);
    EXPECT_EQ(gSoundManager->CountPlayRequests(973), 1);
    DrawnPass pass = DrawHud();
    const TextEntry* title = pass.Text(Wide(gUI->mLevelDescription));
    ASSERT_NE(title, nullptr) << "the level title is shown";
    EXPECT_FALSE(gUI->mLevelDescription.empty());
    EXPECT_FLOAT_EQ(title->mY, 35.0f) << "settled at y 35";
    EXPECT_EQ(title->mFont, 1);
    // Counted again after the additional HUD pass: drawing the title once more must not replay its
    // sound.
    EXPECT_EQ(gSoundManager->CountPlayRequests(973), 1);

    // The score text grows with the level's score.
    const int before = static_cast<int>(gLevelScore);
    ASSERT_NE(pass.Text(Wide(" " + std::to_string(before))), nullptr);
    gLevel->AddScore(250.0f, -999);
    pass = DrawHud();
    const TextEntry* score = pass.Text(Wide(" " + std::to_string(before + 250)));
    ASSERT_NE(score, nullptr);
    const TextEntry* label = pass.Text(u"score:");
    ASSERT_NE(label, nullptr);
    // Both texts come from the same pass, so comparing their scales shows the pulse without
    // depending on the window's scale factor.
    EXPECT_GT(score->mScale, label->mScale * 1.1f) << "the score pulses bigger";

    // No jump hint while the hero stands away from it...
    EXPECT_EQ(pass.Text(u"to Jump"), nullptr);
    EXPECT_EQ(gSoundManager->CountPlayRequests(970), 0);
    // ...until it walks within reach.
    keys.SetKey(SDL_SCANCODE_LEFT, true);
    // The walk stops 2 units inside the radius, which leaves some room for drift after the key is
    // released. RunUntil's result is not looked at here; the assertion on the distance below
    // catches a walk that fell short.
    RunUntil(200, [this] { return DistanceToJumpHint(Hero()) < kJumpHintRadius - 2.0f; });
    keys.SetKey(SDL_SCANCODE_LEFT, false);
    ASSERT_LT(DistanceToJumpHint(Hero()), kJumpHintRadius);
    // The hint fades in over time, so some frames pass before its alpha is read.
    RunGameFrames(20);
    pass = DrawHud();
    const TextEntry* hint = pass.Text(u"to Jump");
    ASSERT_NE(hint, nullptr);
    EXPECT_GT(hint->mA, 0);
    EXPECT_EQ(gSoundManager->CountPlayRequests(970), 1) << "the hint announced itself once";
    EXPECT_EQ(pass.With(gTextManager->mButtonTextures[0]).size(), 1u) << "with its A button";
}

TEST_F(HudGame, GatesAndSelect)
{
    Player* first = gPlayers[0];
    // The editor open: nothing drawn, the input block kept.
    gEditor->mActive = true;
    // A non-zero block works as a marker. The hint section sets it to zero, so a value still at
    // 1.0 after a pass shows that the pass ended before reaching that section.
    first->mInputBlock = 1.0f;
    DrawnPass pass = DrawHud();
    EXPECT_TRUE(pass.quads.empty());
    EXPECT_TRUE(pass.texts.empty());
    EXPECT_EQ(first->mInputBlock, 1.0f);
    gEditor->mActive = false;

    // Character select: the panels only, the input block kept.
    first->mSelectActive = 1;
    pass = DrawHud();
    // A single main background means slot 0's panel alone was drawn, while the missing bar fill
    // and texts show that the rest of the HUD was skipped.
    EXPECT_EQ(pass.With(HudTexture(kMainBg)).size(), 1u);
    EXPECT_TRUE(pass.With(HudTexture(kBarFill)).empty());
    EXPECT_TRUE(pass.texts.empty());
    EXPECT_EQ(first->mInputBlock, 1.0f);
    first->mSelectActive = 0;

    // In play the hint section runs last and clears the block.
    pass = DrawHud();
    EXPECT_EQ(first->mInputBlock, 0.0f);
    EXPECT_FALSE(pass.With(HudTexture(kBarFill)).empty());

    // Tournament mode in two-player play: no panels, no title, no hints,
    // and the input block stays.
    gTournamentMode = 1;
    gLevel->mPlayMode = 2;
    first->mInputBlock = 1.0f;
    pass = DrawHud();
    // The globals go back as soon as the pass is captured. The checks below read the recorded
    // pass, so they don't depend on the mode still being set.
    gTournamentMode = 0;
    gLevel->mPlayMode = 0;
    EXPECT_TRUE(pass.With(HudTexture(kMainBg)).empty());
    EXPECT_EQ(pass.Text(u"score:"), nullptr);
    EXPECT_EQ(first->mInputBlock, 1.0f);
    first->mInputBlock = 0.0f;
}

TEST_F(HudGame, CharacterBarsByHealthMagicFlashAndTally)
{
    GO_Character* hero = Hero();
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(hero->mBody, nullptr);
    struct Row
    {
        float health;
        Vector4 fill; // rgb of the health fill
        bool overFill;
        float panelSecondFill; // fraction of the panel's second fill, 0 none
    };
    // Health picks the colour: 25 is red, 40 gold, 60 green. At 150 the main fill stays green and
    // full, and the surplus of 50 shows as an over-fill on the bar and as a quarter-length second
    // fill on the panel.
    const Row rows[] = {
        {25.0f, VectorSet(1.0f, 0.0f, 0.0f, 0.0f), false, 0.0f},
        {40.0f, VectorSet(0.95f, 0.85f, 0.2f, 0.0f), false, 0.0f},
        {60.0f, VectorSet(0.0f, 0.7f, 0.0f, 0.0f), false, 0.0f},
        {150.0f, VectorSet(0.0f, 0.7f, 0.0f, 0.0f), true, 0.25f},
    };
    // Some magic is given so that the magic fill has something to show; the indices below rely on
    // it being drawn before the health fill.
    hero->mMagic = 50.0f;
    for (const Row& r : rows)
    {
        hero->SetHealth(r.health);
        const DrawnPass pass = DrawHud();
        const std::vector<ScreenRectRecord> fills = pass.With(HudTexture(kBarFill));
        // The magic fill, the health fill, then the health over-fill.
        ASSERT_EQ(fills.size(), r.overFill ? 3u : 2u) << r.health;
        EXPECT_NEAR(fills[0].colour.x, 0.0f, 1e-4f) << r.health;
        EXPECT_NEAR(fills[0].colour.z, 0.9f, 1e-4f) << "the magic fill is blue";
        EXPECT_NEAR(fills[1].colour.x, r.fill.x, 1e-4f) << r.health;
        EXPECT_NEAR(fills[1].colour.y, r.fill.y, 1e-4f) << r.health;
        EXPECT_NEAR(fills[1].colour.z, r.fill.z, 1e-4f) << r.health;
        const std::vector<ScreenRectRecord> panel = pass.With(HudTexture(kHealthFull));
        const float s = 0.75f;
        ASSERT_EQ(panel.size(), r.panelSecondFill > 0.0f ? 2u : 1u) << r.health;
        // The width is a fixed 25 units plus up to 78 units by health, all scaled by 0.75. Health
        // 25 gives 18.75 + 14.625 = 33.375, health 60 gives 53.85, and 150 is capped at 77.25.
        EXPECT_NEAR(panel[0].width, 25.0f * s + 78.0f * s * std::fmin(r.health * 0.01f, 1.0f), 1e-3f);
        if (r.panelSecondFill > 0.0f)
        {
            EXPECT_NEAR(panel[1].width, 25.0f * s + 78.0f * s * r.panelSecondFill, 1e-3f);
            // Colour factors may go above 1; this one multiplies the green channel by 2.9 so that
            // the over-fill stands out from the first fill beneath it.
            EXPECT_NEAR(panel[1].colour.y, 2.9f, 1e-3f) << "the second fill is bright";
        }
    }
    hero->SetHealth(60.0f);

    // Computer characters carry no magic bar.
    hero->mIsAI = 1;
    // With the magic fill gone the health fill is the single one left, at index 0 rather than 1.
    // The flag is cleared again because the lines below index the health bar at 1.
    EXPECT_EQ(DrawHud().With(HudTexture(kBarFill)).size(), 1u);
    hero->mIsAI = 0;

    // A health flash enlarges and brightens the health bar, then decays.
    const float plainWidth = DrawHud().With(HudTexture(kBarFill))[1].width;
    hero->mHealthFlash = 1.0f;
    const ScreenRectRecord flashed = DrawHud().With(HudTexture(kBarFill))[1];
    EXPECT_GT(flashed.width, plainWidth * 1.3f);
    EXPECT_GT(flashed.colour.x, 0.6f) << "gains 0.7 of the flash";
    // Nothing but the HUD pass runs here, so the pass itself has to wear the flash down. The limit
    // of 60 ends the loop if it doesn't, and the exact comparison with 0 below requires the decay
    // to stop at zero, not under it.
    for (int i = 0; i < 60 && hero->mHealthFlash > 0.0f; ++i)
    {
        DrawHud();
    }
    EXPECT_EQ(hero->mHealthFlash, 0.0f);
    EXPECT_NEAR(DrawHud().With(HudTexture(kBarFill))[1].width, plainWidth, 1e-3f);

    // The win tally drains health and magic into the score.
    hero->mExitTimer = 0.3f;
    const float health = hero->GetHealth();
    const float magic = hero->mMagic;
    const float score = gLevelScore;
    DrawHud();
    const float lost = (health - hero->GetHealth()) + (magic - hero->mMagic);
    EXPECT_LT(hero->GetHealth(), health);
    EXPECT_LT(hero->mMagic, magic);
    // The score gains what both bars lost together, times 1.002: a combined loss of 10 points
    // would add 10.02.
    EXPECT_NEAR(gLevelScore - score, lost * 1.002f, 1e-3f);
    hero->mExitTimer = 0.0f;
}

TEST_F(HudGame, HintFadeSoundsAndGates)
{
    Player* first = gPlayers[0];
    GO_Character* hero = Hero();
    // The hint is placed at the hero's own centre, so the distance is zero and well inside the
    // radius. What changes the fade in this test is then the clock, the stored alpha and the
    // gates, not the position.
    const Vector4 at = hero->mCentre;
    const float radius = 18.0f;
    struct Start
    {
        float clock;
        float fadeBefore;
        float lowest, highest;
    };
    // The fade rises in a straight line from 1.5 s to 2.5 s, so a clock of 2.0 gives (2.0 - 1.5) /
    // 1.0 = 0.5, the middle of the accepted band. The alpha starts at 1 in these rows because a
    // rise from zero would trigger the announcing sound.
    const Start starts[] = {
        {1.4f, 1.0f, 0.0f, 0.0f}, // none in the first 1.5 s, even after showing
        {2.0f, 1.0f, 0.45f, 0.55f}, // fading in until 2.5 s
        {3.0f, 1.0f, 1.0f, 1.0f},
    };
    for (const Start& st : starts)
    {
        gLevel->mClock = st.clock;
        // Set anew for each row, because HintFade stores its result here and the row at 1.4 s
        // leaves it at zero.
        first->mHintAlpha[0] = st.fadeBefore;
        const float fade = first->HintFade(at, 0, &radius);
        EXPECT_GE(fade, st.lowest) << st.clock;
        EXPECT_LE(fade, st.highest) << st.clock;
    }
    EXPECT_EQ(gSoundManager->CountPlayRequests(970), 0) << "none of them appeared from nothing";

    // A hint appearing from nothing announces itself once.
    gLevel->mClock = 5.0f;
    first->mHintAlpha[0] = 0.0f;
    EXPECT_GT(first->HintFade(at, 0, &radius), 0.0f);
    EXPECT_EQ(gSoundManager->CountPlayRequests(970), 1);
    // Appearing also resets the pulse sound's volume to 0.35, which is where the countdown in the
    // loop below begins.
    EXPECT_FLOAT_EQ(first->mHintSoundVolume, 0.35f);
    // The stored alpha is now above zero, so a second call is no longer an appearance and must
    // stay silent.
    first->HintFade(at, 0, &radius);
    EXPECT_EQ(gSoundManager->CountPlayRequests(970), 1);

    // Each upward crossing of 0.7 by the pulse plays 971, quieter each time
    // down to 0.15.
    first->mHintAlpha[0] = 1.0f;
    gSoundManager->Update(0.0f);
    float volume = 0.35f;
    // Nine passes are enough to reach the floor and stay there: 0.35, 0.32, 0.29, 0.26, 0.23,
    // 0.20, 0.17, then 0.15 in place of 0.14, and 0.15 once more.
    for (int i = 0; i < 9; ++i)
    {
        // The previous and current pulse are forced to either side of 0.7 before each call, so one
        // upward crossing is certain without waiting for the pulse to swing.
        first->mHintPulsePrev = 0.6f;
        first->mHintPulse = 0.8f;
        const int32_t before = gSoundManager->CountPlayRequests(971);
        first->HintFade(at, 0, &radius);
        EXPECT_EQ(gSoundManager->CountPlayRequests(971), before + 1);
        const PlayingSound* played = gSoundManager->NewestRecord();
        ASSERT_NE(played, nullptr);
        EXPECT_EQ(played->mSoundId, 971);
        // The sound uses the volume held before this call lowers it, scaled by the effects volume
        // and 0.2. With the effects volume at 1 the first one plays at 0.35 x 0.2 = 0.07.
        EXPECT_NEAR(played->mVolume, volume * gSfxVolume * 0.2f, 1e-5f) << i;
        volume = std::fmax(volume - 0.03f, 0.15f);
        EXPECT_NEAR(first->mHintSoundVolume, volume, 1e-5f) << i;
        gSoundManager->Update(0.0f);
    }
    // With the previous value already above 0.7 the pulse can't cross it upward, whatever its
    // current value is.
    first->mHintPulsePrev = 0.8f;
    const int32_t held = gSoundManager->CountPlayRequests(971);
    first->HintFade(at, 0, &radius);
    EXPECT_EQ(gSoundManager->CountPlayRequests(971), held) << "no crossing, no sound";

    struct Gate
    {
        const char* what;
        float zoom;
        float countdown;
        float health;
    };
    // Each row trips one gate and leaves the other two open, so a failure names the condition
    // responsible.
    const Gate gates[] = {
        {"zoom hides it", 1.0f, 0.0f, 100.0f},
        {"a result countdown clears it", 0.0f, 1.5f, 100.0f},
        {"a dead hero clears it", 0.0f, 0.0f, 0.0f},
    };
    for (const Gate& g : gates)
    {
        // The hint begins fully shown, so a zero result has to come from the gate and not from a
        // fade that had not started.
        first->mHintAlpha[0] = 1.0f;
        first->mZoomTimer = g.zoom;
        gRuleset->mEndCountdown = g.countdown;
        hero->mHealth = g.health;
        EXPECT_EQ(first->HintFade(at, 0, &radius), 0.0f) << g.what;
        first->mZoomTimer = 0.0f;
        gRuleset->mEndCountdown = 0.0f;
        hero->mHealth = 100.0f;
    }

    // Levels without hints show none.
    hero->PlaceAt(VectorSet(kJumpHintX + 2.0f, kGroundTop + 1.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_NE(DrawHud().Text(u"to Jump"), nullptr);
    gUI->mLevel = 3;
    EXPECT_EQ(DrawHud().Text(u"to Jump"), nullptr);
    gUI->mLevel = kHintLevelIndex;
    gUI->mWorldId = 6;
    EXPECT_TRUE(DrawHud().texts.size() <= 3u) << "timer, title and score at most";
    gUI->mWorldId = kHintLevelWorld;
}

TEST_F(HudGame, StarTintLivesAndTimers)
{
    // The world the level menu would have chosen.
    gCurrentWorld = gUI->mWorlds[kHintLevelWorld];
    ASSERT_NE(gCurrentWorld, nullptr);
    // The star meter and the score take the level's award tint.
    struct Award
    {
        int32_t crystal;
        int32_t award;
        int r, g, b;
    };
    // Collecting the crystal lifts the award from 3 to 4 and drops the label's blue from 255 to
    // 110, which turns white into yellow.
    const Award awards[] = {{0, 3, 255, 255, 255}, {1, 4, 255, 255, 110}};
    for (const Award& a : awards)
    {
        gLevel->mCrystalCollected = a.crystal;
        const DrawnPass pass = DrawHud();
        EXPECT_EQ(gCurrentWorld->mLevelAward, a.award) << "a level without enemies counts them all cleared";
        const TextEntry* label = pass.Text(u"score:");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->mR, a.r);
        EXPECT_EQ(label->mG, a.g);
        EXPECT_EQ(label->mB, a.b);
    }

    // The star pops from nothing past 80 and settles near 36, then 40.
    gLevel->mCrystalFlash = 1.0f;
    float largest = 0.0f;
    // A negative width can't occur, so it marks that no star has been measured yet.
    float first = -1.0f;
    for (int i = 0; i < 80 && gLevel->mCrystalFlash > 0.0f; ++i)
    {
        const std::vector<ScreenRectRecord> star = DrawHud().With(gUI->mStarAnimTexture);
        ASSERT_EQ(star.size(), 1u);
        if (first < 0.0f)
        {
            first = star[0].width;
        }
        largest = std::fmax(largest, star[0].width);
    }
    EXPECT_LT(first, 10.0f);
    EXPECT_GT(largest, 79.0f);
    EXPECT_NEAR(DrawHud().With(gUI->mStarAnimTexture)[0].width, 40.0f, 1e-4f);

    // Power timers: truncated seconds plus one, the star icon sums the four.
    GO_Character* hero = Hero();
    // Speed 2.4 truncates to 2 and shows as 3. Burrow and flight share the star icon: 1.5 + 2.0 =
    // 3.5 truncates to 3 and shows as 4.
    hero->mSpeedTimer = 2.4f;
    hero->mBurrowTimer = 1.5f;
    hero->mFlightTimer = 2.0f;
    DrawnPass pass = DrawHud();
    EXPECT_NE(pass.Text(u"3"), nullptr) << "speed";
    EXPECT_NE(pass.Text(u"4"), nullptr) << "star power 3.5 s";
    EXPECT_EQ(pass.With(gTexTimerSpeed).size(), 1u);
    EXPECT_EQ(pass.With(gTexTimerSpecial).size(), 1u);
    EXPECT_TRUE(pass.With(gTexTimerShield).empty());

    // The space level: three lives at x 100, 180 and 260, no power timers.
    gUI->mSpaceLevel = 1;
    gLevel->mLives = 3;
    pass = DrawHud();
    // The flag is cleared at once, but the power timers stay set until the end. Their icons
    // missing from the captured pass is therefore the space level's doing and not a result of
    // expired timers.
    gUI->mSpaceLevel = 0;
    // Both pictures are horizontal strips of 32 square frames.
    for (const Texture* strip : {gUI->mScene.mPickupIcons[UIScene::kCrystalIcon], gUI->mStarAnimTexture})
    {
        ASSERT_NE(strip, nullptr);
        EXPECT_GT(strip->mHeight, 0);
        EXPECT_EQ(strip->mWidth, 32 * strip->mHeight);
    }
    const std::vector<ScreenRectRecord> lives = pass.With(gUI->mScene.mPickupIcons[UIScene::kCrystalIcon]);
    ASSERT_EQ(lives.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        // Positions are compared by centre, x plus half the width, so the expected 100, 180 and
        // 260 hold whatever size the icon has.
        EXPECT_FLOAT_EQ(lives[i].x + lives[i].width * 0.5f, 100.0f + 80.0f * i);
        EXPECT_FLOAT_EQ(lives[i].ub - lives[i].ua, 1.0f / 32.0f) << "one frame of the strip";
    }
    EXPECT_TRUE(pass.With(gTexTimerSpeed).empty());
    hero->mSpeedTimer = 0.0f;
    hero->mBurrowTimer = 0.0f;
    hero->mFlightTimer = 0.0f;
}

TEST_F(HudGame, WholeFrameDrawsWithoutGLErrors)
{
    // glGetError gives back one recorded error per call, so it is called until none is left.
    // Otherwise an error from the boot or the level load would be blamed on the frame drawn below.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    gPlayers[0]->mZoomTimer = 0.5f; // the bands and the lever links too
    gLevel->mClock = 5.0f;
    RunFrameAndReadWindow();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    gPlayers[0]->mZoomTimer = 0.0f;
}

TEST_F(HudGame, MorphRowAndPanels)
{
    GO_Character* hero = Hero();
    // The row leaves out the hero in play, so the expected three entries depend on the current
    // type being 2.
    ASSERT_EQ(hero->mType, 2);
    constexpr int32_t kCharacterBackground = 7;
    // Only the current hero available: the row is empty.
    EXPECT_TRUE(DrawHud().With(HudTexture(kCharacterBackground)).empty());
    // Carrot, coconut and kiwi follow the cherry; the hot dog is not there
    // and takes no room.
    for (int32_t type : {0, 1, 3})
    {
        gLevel->mAvailableCharacters[type] = 1;
    }
    DrawnPass pass = DrawHud();
    const std::vector<ScreenRectRecord> row = pass.With(HudTexture(kCharacterBackground));
    ASSERT_EQ(row.size(), 3u);
    // The icon indices don't follow the order of the types: types 0, 1 and 3 use textures 13, 11
    // and 12. Hence the explicit table.
    const int32_t icons[3] = {13, 11, 12}; // carrot, coconut, kiwi
    // Each place in the row is 5 percent smaller than the one before: 105.6, then 100.32, then
    // 95.304. The step between them stays at 80, so neighbouring backgrounds overlap.
    float size = 140.8f * 0.75f;
    for (size_t i = 0; i < row.size(); ++i)
    {
        EXPECT_FLOAT_EQ(row[i].x, 200.0f + 80.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(row[i].y, 11.0f);
        EXPECT_NEAR(row[i].width, size, 1e-3f);
        EXPECT_EQ(pass.With(HudTexture(icons[i])).size(), 1u) << i;
        size *= 0.95f;
    }

    // Panels at x 40, 340, 740 and 1040 for every active slot.
    for (int32_t slot = 1; slot < kPlayerCount; ++slot)
    {
        gPlayers[slot]->mActive = 1;
        // The slots borrow the same hero, which is enough to count panels. The loop further down
        // takes the pointers back, and the fade checks after it rely on that by expecting a single
        // panel.
        gPlayers[slot]->mCharacter = hero;
    }
    pass = DrawHud();
    const std::vector<ScreenRectRecord> panels = pass.With(HudTexture(kMainBg));
    ASSERT_EQ(panels.size(), 4u);
    const float xs[4] = {40.0f, 340.0f, 740.0f, 1040.0f};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(panels[i].x, xs[i]);
        EXPECT_FLOAT_EQ(panels[i].width, 192.0f);
    }
    for (int32_t slot = 1; slot < kPlayerCount; ++slot)
    {
        gPlayers[slot]->mActive = 0;
        gPlayers[slot]->mCharacter = nullptr;
    }

    // A hero walking behind its panel fades it, down to 0.1.
    const Camera* camera = gShaderPipe->GetCamera();
    ASSERT_NE(camera, nullptr);
    struct Place
    {
        float sx, sy; // window point the hero's centre is put under
    };
    // Near the point (130, 100) the fade formula bottoms out at 0.1, which it reaches at a
    // distance of 45. The second place is about 58 away and gives roughly 0.26; the third is far
    // off and gives 1.
    const Place places[] = {{130.0f, 100.0f}, {180.0f, 130.0f}, {640.0f, 400.0f}};
    const Vector4 view = camera->mViewRect;
    for (const Place& p : places)
    {
        // The window point is mapped into the camera's view rectangle. World y grows upward while
        // window y grows downward, so y is measured down from view.w.
        const float x = view.x + (view.z - view.x) * p.sx / 1280.0f;
        const float y = view.w - (view.w - view.y) * p.sy / 720.0f;
        hero->mCentre = VectorSet(x, y, 0.0f, 1.0f);
        // The expected fade uses the point projected back through the camera, not the intended
        // window point, so a small difference between the two mappings can't upset the comparison.
        const Vector4 at = camera->WorldToScreen(VectorSet(x, y, 0.0f, 1.0f));
        const float dist = std::hypot(at.x - 130.0f, at.y - 100.0f);
        const float expected = std::fmin(std::fmax(1.0f - (120.0f - dist) * 0.012f, 0.1f), 1.0f);
        const std::vector<ScreenRectRecord> panel = DrawHud().With(HudTexture(kMainBg));
        ASSERT_EQ(panel.size(), 1u);
        EXPECT_NEAR(panel[0].colour.w, expected, 1e-4f) << p.sx;
    }
}

TEST_F(HudGame, GoalArrow)
{
    GO_Character* hero = Hero();
    const Camera* camera = gShaderPipe->GetCamera();
    ASSERT_NE(camera, nullptr);
    const Vector4 view = camera->mViewRect;
    const float cx = (view.x + view.z) * 0.5f;
    const float cy = (view.y + view.w) * 0.5f;
    // Centring the hero makes goalDx easy to read: 0.3 lies well inside the view, 1.0 on its side
    // edge and 3.0 far outside. No frame runs during the test, so the hero stays there.
    hero->mCentre = VectorSet(cx, cy, 0.0f, 1.0f);
    const float halfWidth = (view.z - view.x) * 0.5f;
    struct Row
    {
        const char* what;
        float clock;
        float zoom;
        int32_t token;
        float goalDx;     // goal from the hero, in half view widths
        bool drawn;
        bool faded;       // an edge arrow near the goal
    };
    // The first row uses a far goal that would otherwise earn an arrow, so the clock alone
    // withholds it. The second and third rows share one goal and differ only in the zoom.
    const Row rows[] = {
        {"none before 2.5 s", 2.0f, 0.0f, 0, 3.0f, false, false},
        {"none while the goal is in view", 5.0f, 0.0f, 0, 0.3f, false, false},
        {"zooming points at the goal in view", 5.0f, 0.5f, 0, 0.3f, true, false},
        {"an edge arrow toward a far goal", 5.0f, 0.0f, 0, 3.0f, true, false},
        {"the edge arrow fades near the goal", 5.0f, 0.0f, 0, 1.0f, true, true},
        {"a token farther than 8 is pointed at", 5.0f, 0.0f, 1, 0.3f, true, false},
    };
    for (const Row& r : rows)
    {
        gLevel->mClock = r.clock;
        gPlayers[0]->mZoomTimer = r.zoom;
        const Vector4 goal = VectorSet(cx + r.goalDx * halfWidth, cy, 0.0f, 1.0f);
        gLevel->mHasSpecialPickup = r.token;
        gLevel->mSpecialPickupPosition = goal;
        gLevel->mExitPortal->mPosition = goal;
        if (r.token != 0)
        {
            // For the token row the exit moves to the opposite side, out of view, while the token
            // sits inside the view. The row asks for one arrow, so the two targets must not each
            // get their own.
            gLevel->mExitPortal->mPosition = VectorSet(cx - 3.0f * halfWidth, cy, 0.0f, 1.0f);
        }
        const std::vector<ScreenRectRecord> arrows = DrawHud().With(gTexArrowUpPortal);
        ASSERT_EQ(arrows.size(), r.drawn ? 1u : 0u) << r.what;
        if (r.drawn)
        {
            EXPECT_FLOAT_EQ(arrows[0].width, 65.0f);
            EXPECT_NE(arrows[0].angle, 0.0f) << "turned toward the goal";
            // The arrow's red channel carries its current pulse. An unfaded arrow has an alpha
            // equal to it and a faded one clearly less, so the test needn't know where the pulse
            // stands.
            const float p = arrows[0].colour.x;
            if (r.faded)
            {
                EXPECT_LT(arrows[0].colour.w, p - 0.1f) << r.what;
            }
            else
            {
                EXPECT_NEAR(arrows[0].colour.w, p, 1e-4f) << r.what;
            }
        }
    }
    gPlayers[0]->mZoomTimer = 0.0f;
    gLevel->mHasSpecialPickup = 0;
}

TEST_F(HudGame, LevelTimer)
{
    gLevel->mClock = 5.0f; // the title settled at y 35, away from the timer
    const float limit = gLevel->mLevTime;
    const int32_t gameType = gUI->mGameType;
    // The queue's scale of a HUD text of scale 1, read off the score label (0.5).
    const DrawnPass plain = DrawHud();
    const TextEntry* label = plain.Text(u"score:");
    ASSERT_NE(label, nullptr);
    // Queued scales include a factor that depends on the window. Dividing the label's queued scale
    // by its known 0.5 recovers that factor, and the expected timer scales are multiplied by it.
    const float unit = label->mScale / 0.5f;
    struct Row
    {
        const char* what;
        int32_t gameType;
        float limit;
        int32_t tournament;
        float timeLeft;
        float flash;
        float countdown;   // the ruleset's result countdown
        const char16_t* shown; // whole seconds, truncated
        bool drawn;
        float y, scale;
        int r, g, b, a;
    };
    // A flash adds 0.6 of itself to the scale and 140 times itself to the colour, capped at 255.
    // At 0.25 the scale is 1.15 and green goes from 160 to 195; at 0.5 they are 1.3 and 230.
    // Unlike the power timers, 87.9 shows as 87 with nothing added.
    const Row rows[] = {
        {"countdown", 2, 120.0f, 0, 87.9f, 0.0f, 0.0f, u"87", true, 50.0f, 1.0f, 230, 160, 220, 255},
        {"time run, flashing", 3, 120.0f, 0, 5.5f, 0.25f, 0.0f, u"5", true, 50.0f, 1.15f, 255, 195, 255, 255},
        {"full flash, last second", 2, 60.0f, 0, 0.4f, 0.5f, 0.0f, u"0", true, 50.0f, 1.3f, 255, 230, 255, 255},
        {"the result fades it", 2, 120.0f, 0, 30.0f, 0.0f, 1.5f, u"30", true, 50.0f, 1.0f, 230, 160, 220, 127},
        {"tournament, lower", 0, 120.0f, 1, 4.2f, 0.0f, 0.0f, u"4", true, 60.0f, 1.0f, 230, 160, 220, 255},
        {"morph play: none", 0, 120.0f, 0, 77.0f, 0.0f, 0.0f, u"77", false, 0, 0, 0, 0, 0, 0},
        {"choosy: none", 4, 120.0f, 0, 77.0f, 0.0f, 0.0f, u"77", false, 0, 0, 0, 0, 0, 0},
        {"no time limit: none", 2, 0.0f, 0, 77.0f, 0.0f, 0.0f, u"77", false, 0, 0, 0, 0, 0, 0},
        {"no time limit in tournament: none", 0, 0.0f, 1, 5.0f, 0.0f, 0.0f, u"5", false, 0, 0, 0, 0, 0, 0},
    };
    for (const Row& r : rows)
    {
        gUI->mGameType = r.gameType;
        gLevel->mLevTime = r.limit;
        gTournamentMode = r.tournament;
        gLevel->mTimeLeft = r.timeLeft;
        gLevel->mTimeGlow = r.flash;
        gRuleset->mEndCountdown = r.countdown;
        // Font 0 is chosen on purpose, so finding font 1 afterwards proves that the pass set it.
        gTextFont = 0;
        const DrawnPass pass = DrawHud();
        // Mode and countdown are reset before the assertions, since a failed ASSERT leaves the
        // test at once and would skip a later reset.
        gTournamentMode = 0;
        gRuleset->mEndCountdown = 0.0f;
        EXPECT_EQ(gTextFont, 1) << r.what << ": the HUD leaves font 1";
        const TextEntry* timer = pass.Text(r.shown);
        if (!r.drawn)
        {
            EXPECT_EQ(timer, nullptr) << r.what;
            continue;
        }
        ASSERT_NE(timer, nullptr) << r.what;
        // The queued scale is divided by the render scale before measuring, which brings the width
        // back to the 1280-wide HUD space. Half of it added to the left edge must then land on
        // 640.
        const float width = gTextManager->MeasureText(r.shown, timer->mScale / Render::Instance()->GetScale(), 0, 1);
        EXPECT_GT(width, 0.0f);
        EXPECT_NEAR(timer->mX + width * 0.5f, 640.0f, 0.5f) << r.what << ": centred";
        EXPECT_FLOAT_EQ(timer->mY, r.y) << r.what;
        EXPECT_NEAR(timer->mScale, unit * r.scale, 1e-4f) << r.what;
        EXPECT_EQ(timer->mR, r.r) << r.what;
        EXPECT_EQ(timer->mG, r.g) << r.what;
        EXPECT_EQ(timer->mB, r.b) << r.what;
        EXPECT_EQ(timer->mA, r.a) << r.what;
        EXPECT_EQ(timer->mFont, 1) << r.what;
    }
    gUI->mGameType = gameType;
    gLevel->mLevTime = limit;
    gLevel->mTimeGlow = 0.0f;
}

TEST_F(HudGame, ObjectHealthBars)
{
    // The first ground piece of the level stands in for a breakable device.
    GO_Mesh* piece = MeshByUid(0);
    ASSERT_NE(piece, nullptr);
    const Camera* camera = gShaderPipe->GetCamera();
    ASSERT_NE(camera, nullptr);
    const DrawnPass plain = DrawHud();
    // The characters' own bars use the same two pictures, so their number is taken first and an
    // object's bar is recognised as one more of each.
    const size_t fillsBefore = plain.With(HudTexture(kBarFill)).size();
    const size_t framesBefore = plain.With(HudTexture(kBarFrame)).size();
    // Bars shrink with the camera's distance: full size up to 80 units away, 0.4 of it from 300
    // units on. At 190 units the factor is 0.7, which makes the frame 56 wide.
    const float D = 1.0f - 0.6f * std::clamp((-camera->mPosition.z - 80.0f) / 220.0f, 0.0f, 1.0f);
    const float offset = 2.0f;
    const Vector4 red = VectorSet(1.0f, 0.0f, 0.0f, 0.0f);
    const Vector4 gold = VectorSet(0.95f, 0.85f, 0.2f, 0.0f);
    const Vector4 green = VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
    struct Row
    {
        const char* what;
        int32_t device;
        float defence;
        int32_t picture;
        float health;
        float turn;      // the angle in the play plane
        float countdown; // the ruleset's result countdown
        bool drawn;
        Vector4 fill;
        float side; // -1 the bar hangs below the object, +1 above
        float alpha;
    };
    // The limits are tested from both sides: defence 9.9 draws and 10 does not, turn 3.0 flips the
    // bar while 2.4 and 3.9 do not. Full green here is (0, 1, 0), brighter than the 0.7 of the
    // characters' bars.
    const Row rows[] = {
        {"60 is green", 0, 5.0f, 0, 60.0f, 0.0f, 0.0f, true, green, -1.0f, 1.0f},
        {"40 is gold", 3, 9.9f, 0, 40.0f, 0.0f, 0.0f, true, gold, -1.0f, 1.0f},
        {"25 is red", 0, 0.0f, 0, 25.0f, 0.0f, 0.0f, true, red, -1.0f, 1.0f},
        {"full", 0, 5.0f, 0, 100.0f, 0.0f, 0.0f, true, green, -1.0f, 1.0f},
        {"upside down it hangs above", 0, 5.0f, 0, 60.0f, 3.0f, 0.0f, true, green, 1.0f, 1.0f},
        {"turned 2.4: below", 0, 5.0f, 0, 60.0f, 2.4f, 0.0f, true, green, -1.0f, 1.0f},
        {"turned 3.9: below", 0, 5.0f, 0, 60.0f, 3.9f, 0.0f, true, green, -1.0f, 1.0f},
        {"the result fades it", 0, 5.0f, 0, 60.0f, 0.0f, 1.5f, true, green, -1.0f, 0.5f},
        {"no device: none", -1, 5.0f, 0, 60.0f, 0.0f, 0.0f, false, green, 0.0f, 0.0f},
        {"defence 10: none", 0, 10.0f, 0, 60.0f, 0.0f, 0.0f, false, green, 0.0f, 0.0f},
        {"a device picture: none", 0, 5.0f, 1, 60.0f, 0.0f, 0.0f, false, green, 0.0f, 0.0f},
    };
    const int32_t device = piece->mDeviceType;
    const float defence = piece->mObjectDefence;
    const float health = piece->mHealth;
    const Vector4 angles = piece->mAngles;
    // The offset is the world distance between the object's position and its bar; 2.0 is large
    // enough to tell above from below once it is projected.
    piece->mBarOffset = offset;
    for (const Row& r : rows)
    {
        piece->mDeviceType = r.device;
        piece->mObjectDefence = r.defence;
        piece->mPicIndex = r.picture;
        piece->mHealth = r.health;
        piece->mAngles.z = r.turn;
        gRuleset->mEndCountdown = r.countdown;
        const DrawnPass pass = DrawHud();
        gRuleset->mEndCountdown = 0.0f;
        const std::vector<ScreenRectRecord> fills = pass.With(HudTexture(kBarFill));
        const std::vector<ScreenRectRecord> frames = pass.With(HudTexture(kBarFrame));
        ASSERT_EQ(fills.size(), fillsBefore + (r.drawn ? 1u : 0u)) << r.what;
        ASSERT_EQ(frames.size(), framesBefore + (r.drawn ? 1u : 0u)) << r.what;
        if (!r.drawn)
        {
            continue;
        }
        // The object's bar comes after the characters'.
        const ScreenRectRecord& fill = fills.back();
        const ScreenRectRecord& frame = frames.back();
        const Vector4 at = piece->mPosition;
        // The offset is applied in world space before projecting, so the bar follows the object
        // through the camera. The sign of side decides whether it goes up or down.
        const Vector4 p = camera->WorldToScreen(VectorSet(at.x, at.y + r.side * offset, at.z, 1.0f));
        const float h = r.health / 100.0f;
        EXPECT_NEAR(frame.width, 80.0f * D, 1e-3f) << r.what;
        EXPECT_NEAR(frame.height, 18.0f * D, 1e-3f) << r.what;
        EXPECT_NEAR(frame.x + frame.width * 0.5f, p.x, 1e-2f) << r.what;
        EXPECT_NEAR(frame.y, p.y, 1e-2f) << r.what;
        EXPECT_NEAR(frame.colour.x, 1.0f, 1e-5f) << r.what;
        EXPECT_NEAR(frame.colour.w, r.alpha, 1e-5f) << r.what;
        EXPECT_NEAR(fill.x, frame.x, 1e-3f) << r.what;
        EXPECT_NEAR(fill.y, frame.y, 1e-3f) << r.what;
        // The fill is cut, not squeezed: its width and its right texture edge both follow health.
        // At 60 it covers 48 x D of the frame and shows the first 0.6 of the picture.
        EXPECT_NEAR(fill.width, 80.0f * D * h, 1e-3f) << r.what;
        EXPECT_NEAR(fill.height, frame.height, 1e-3f) << r.what;
        EXPECT_NEAR(fill.ua, 0.0f, 1e-6f) << r.what;
        EXPECT_NEAR(fill.ub, h, 1e-6f) << r.what;
        EXPECT_NEAR(fill.colour.x, r.fill.x, 1e-5f) << r.what;
        EXPECT_NEAR(fill.colour.y, r.fill.y, 1e-5f) << r.what;
        EXPECT_NEAR(fill.colour.z, r.fill.z, 1e-5f) << r.what;
        EXPECT_NEAR(fill.colour.w, r.alpha, 1e-5f) << r.what;
    }
    // The piece belongs to the loaded level, so the borrowed fields go back to what they held.
    piece->mDeviceType = device;
    piece->mObjectDefence = defence;
    piece->mPicIndex = 0;
    piece->mHealth = health;
    piece->mAngles = angles;
    piece->mBarOffset = 0.0f;
}

namespace
{
// The carry level launched in swap play: its one hero gets a second beside
// it, bound to slot 1.
struct HudTwoHeroGame : ::testing::Test
{
    HudTwoHeroGame()
    {
        SetInputSource(&keys);
        BootToFrontEnd();
        // The choice has to be made between the boot and the launch, because the level takes its
        // play mode from the UI while it is being launched.
        gUI->mPlayMode = 1; // the front end's choice, which the level takes
        LaunchStoryLevel(kCarryLevelWorld, kCarryLevelIndex, 0);
    }
    ~HudTwoHeroGame() override
    {
        gUI->mPlayMode = 0;
        SetInputSource(nullptr);
        GameShutdown();
    }

    ScopedUserRoot user;
    TestInputSource keys;
};
} // namespace

TEST_F(HudTwoHeroGame, SwapPlayPassengerPanelsAtAThird)
{
    ASSERT_NE(gLevel, nullptr);
    ASSERT_EQ(gLevel->mPlayMode, 1) << "swap play";
    ASSERT_NE(gPlayers[0]->mCharacter, nullptr);
    ASSERT_NE(gPlayers[1]->mCharacter, nullptr);
    ASSERT_NE(gPlayers[0]->mCharacter, gPlayers[1]->mCharacter);
    ASSERT_EQ(gPlayers[1]->mActive, 1);
    // The second hero must be a played one bound to slot 1; otherwise the panel comparisons below
    // would be about a different case.
    ASSERT_EQ(gPlayers[1]->mCharacter->mIsAI, 0);
    const Camera* camera = gShaderPipe->GetCamera();
    ASSERT_NE(camera, nullptr);
    // The panel's fade by its hero's screen distance to (130, 100).
    const auto byDistance = [camera](const GO_Character* hero) {
        const Vector4 at = camera->WorldToScreen(VectorSet(hero->mCentre.x, hero->mCentre.y, hero->mCentre.z, 1.0f));
        const float dist = std::hypot(at.x - 130.0f, at.y - 100.0f);
        return std::clamp(1.0f - (120.0f - dist) * 0.012f, 0.1f, 1.0f);
    };
    struct Row
    {
        const char* what;
        int32_t playMode;
        int32_t swaps; // SwapPlayerCharacters calls before the pass
        bool passenger; // slot 1's panel at 0.3
    };
    // The rows build on one another: the third swaps the heroes and the fourth swaps them back, so
    // the last row runs with the original pairing. Reordering them would change what their labels
    // mean.
    const Row rows[] = {
        {"swap play", 1, 0, true},
        {"morph play", 0, 0, false},
        {"swap play, swapped", 1, 1, true},
        {"swap play, swapped back", 1, 1, true},
        {"two players", 2, 0, false},
    };
    for (const Row& r : rows)
    {
        gLevel->mPlayMode = r.playMode;
        for (int32_t i = 0; i < r.swaps; ++i)
        {
            SwapPlayerCharacters(0.0f);
        }
        // Read after the swaps, so that the expected fade and portrait belong to whoever now holds
        // the slot.
        const GO_Character* first = gPlayers[0]->mCharacter;
        const GO_Character* second = gPlayers[1]->mCharacter;
        const DrawnPass pass = DrawHud();
        // Slot 0's texture finds both panels, which works because the slots draw with the same
        // texture objects.
        const std::vector<ScreenRectRecord> panels = pass.With(gPlayers[0]->mHudTextures[kMainBg]);
        ASSERT_EQ(panels.size(), 2u) << r.what;
        EXPECT_FLOAT_EQ(panels[0].x, 40.0f);
        EXPECT_FLOAT_EQ(panels[1].x, 340.0f);
        EXPECT_NEAR(panels[0].colour.w, byDistance(first), 1e-4f) << r.what;
        const float second01 = r.passenger ? 0.3f : byDistance(second);
        // If the second hero happened to stand where the distance rule gives about 0.3, both rules
        // would pass and the rows would no longer tell them apart.
        EXPECT_GT(std::fabs(byDistance(second) - 0.3f), 0.1f) << "the two rules must differ here";
        EXPECT_NEAR(panels[1].colour.w, second01, 1e-4f) << r.what;
        // The portrait follows the hero in the slot.
        const std::vector<ScreenRectRecord> portraits =
            pass.With(gPlayers[0]->mHudTextures[HudPortraitFor(second->mType)]);
        ASSERT_FALSE(portraits.empty()) << r.what;
        bool atSecond = false;
        for (const ScreenRectRecord& q : portraits)
        {
            // The same portrait may appear elsewhere in the pass, for example when both heroes are
            // of one type. A match therefore needs slot 1's x as well as its panel's alpha.
            atSecond = atSecond || (q.x == 340.0f && std::fabs(q.colour.w - second01) < 1e-4f);
        }
        EXPECT_TRUE(atSecond) << r.what;
    }
    gLevel->mPlayMode = 1;
}
