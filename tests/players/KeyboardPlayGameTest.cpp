// The keyboard does in a level what a pad does, played through the injected
// keyboard alone on the test clock through the production frame: a stomp
// from a jump (Down in the air) comes down, lands and hurts the enemy under
// it; a special held on C lasts while Up jumps; a crate carried on Delete
// stays carried while Up is pressed.

#include "StoryLevelLayout.h"
#include "characters/GO_Character.h"
#include "game/Game.h"
#include "core/input/InputSource.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "editor/EditorPage_Static.h"
#include "frontend/UI.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "players/Player.h"
#include "world/Level.h"

#include "support/BootedGame.h"
#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/ShapeDrawingWorld.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace StoryLevelLayout;

namespace
{
constexpr int32_t kAnimStompDown = 12;
constexpr int32_t kAnimStompLand = 13;
constexpr int32_t kCoconut = 0;
constexpr int32_t kMeatball = 8;

// The pit level, written by the game's own level writer: ground at height 8
// with a pit three deep between x 44 and 56, a coconut on the ground left of
// it and a meatball in it, which never jumps and so stays there.
constexpr int32_t kPitLevelId = 9;
constexpr float kPitGroundTop = 8.0f;
constexpr float kPitLeft = 44.0f;
constexpr float kPitRight = 56.0f;
constexpr float kPitFloor = 5.0f;
constexpr float kPitHeroX = 34.0f;

// A static shape over a rectangle with a point every half unit, entered as
// the drawing page enters a drawn shape.
void AddBlock(float left, float bottom, float right, float top)
{
    EditorPage_Static page;
    std::vector<LinePoint*> path;
    for (const Vector4& corner : ShapeDrawingWorld::DenseRectangle(left, bottom, right, top))
    {
        LinePoint* point = AllocLinePoint(nullptr);
        point->mPos = corner;
        path.push_back(point);
    }
    ASSERT_NE(page.CreateLineObject(path, nullptr, kMeshStatic, 4.0f, kMaterialEarth, -1), nullptr);
}

void SavePitLevel()
{
    SaveUserLevel(kPitLevelId, kCoconut,
                  {{kCoconut, kPitHeroX, kPitGroundTop + 2.0f}, {kMeatball, 0.5f * (kPitLeft + kPitRight), kPitFloor + 2.0f}},
                  [] {
                      AddBlock(10.0f, 2.0f, kPitLeft, kPitGroundTop);
                      AddBlock(kPitLeft, 2.0f, kPitRight, kPitFloor);
                      AddBlock(kPitRight, 2.0f, 110.0f, kPitGroundTop);
                  });
}

GO_Character* Hero()
{
    return gPlayers[0] != nullptr ? gPlayers[0]->mCharacter : nullptr;
}

// Sets the arrows for a stick direction (-1, 0 or 1 on each axis).
void Arrows(TestInputSource& keys, int x, int y)
{
    keys.SetKey(SDL_SCANCODE_LEFT, x < 0);
    keys.SetKey(SDL_SCANCODE_RIGHT, x > 0);
    keys.SetKey(SDL_SCANCODE_UP, y > 0);
    keys.SetKey(SDL_SCANCODE_DOWN, y < 0);
}
} // namespace

TEST(KeyboardPlay, AStompFromAJumpComesDownLandsAndHurtsTheEnemyUnderIt)
{
    BootedGame game;
    SavePitLevel();
    gUI->mPlayMode = 0;
    ASSERT_TRUE(StartSelectedLevel(kPitLevelId));
    RunGameFrames(1);
    ASSERT_NE(gLevel, nullptr);
    GO_Character* hero = Hero();
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->mType, kCoconut);
    GO_Character* enemy = nullptr;
    for (GO_Character* character : gCharacters)
    {
        enemy = character != nullptr && character->mIsAI != 0 ? character : enemy;
    }
    ASSERT_NE(enemy, nullptr);
    ASSERT_LE(RunUntil(180, [&] { return hero->mOnGround != 0 && enemy->mOnGround != 0; }), 180) << "both stand";
    RunGameFrames(30);

    // Running left, a jump on Up, and at once Down alone while the hero
    // still rises and moves sideways: the stomp brakes the run, comes down
    // and lands.
    const float groundY = hero->mCentre.y;
    Arrows(game.keys, -1, 0);
    RunGameFrames(20);
    Arrows(game.keys, -1, 1);
    RunGameFrames(1);
    Arrows(game.keys, -1, 0);
    RunGameFrames(2);
    ASSERT_EQ(hero->mOnGround, 0) << "in the air";
    ASSERT_GT(hero->mVelocity.y, 0.0f) << "rising";
    ASSERT_LT(hero->mVelocity.x, -1.0f) << "and moving sideways";
    Arrows(game.keys, 0, -1);
    float top = hero->mCentre.y;
    bool stomped = false;
    bool stompLanded = false;
    const int32_t down = RunUntil(90, [&] {
        top = std::max(top, hero->mCentre.y);
        stomped = stomped || hero->GetCurrentAnim() == kAnimStompDown;
        stompLanded = stompLanded || hero->GetCurrentAnim() == kAnimStompLand;
        return hero->mOnGround != 0;
    });
    Arrows(game.keys, 0, 0);
    EXPECT_TRUE(stomped) << "Down in the air stomps";
    EXPECT_LE(down, 60) << "the stomp came down";
    EXPECT_TRUE(stompLanded) << "and landed as a stomp";
    EXPECT_LT(top, groundY + 4.0f) << "no climb while Down is held";
    EXPECT_NEAR(hero->mCentre.y, groundY, 1.0f) << "back on the ground";
    RunGameFrames(30);

    // To the pit: jumps toward the meatball, steering over it in the air,
    // and Down alone once falling over it.
    const float health = enemy->mHealth;
    const float stomp = 12.0f * hero->mHeight;
    stomped = false;
    int32_t sinceJump = 0;
    RunUntil(600, [&] {
        const float dx = enemy->mCentre.x - hero->mCentre.x;
        const int toward = std::fabs(dx) < 0.3f ? 0 : (dx > 0.0f ? 1 : -1);
        ++sinceJump;
        if (hero->mOnGround != 0 && hero->mCentre.x > kPitLeft - 3.0f && sinceJump > 20)
        {
            Arrows(game.keys, toward, 1); // Up: the jump
            sinceJump = 0;
        }
        else if (hero->mOnGround == 0 && hero->mVelocity.y < 0.0f && std::fabs(dx) < 1.0f)
        {
            Arrows(game.keys, 0, -1);
        }
        else
        {
            Arrows(game.keys, toward, 0);
        }
        stomped = stomped || hero->GetCurrentAnim() == kAnimStompDown;
        return enemy->mHealth < health;
    });
    Arrows(game.keys, 0, 0);
    EXPECT_TRUE(stomped) << "Down in the air over the meatball stomped";
    EXPECT_NEAR(enemy->mHealth, health - stomp, 1e-3f) << "the stomp hurt the meatball";
    EXPECT_EQ(hero->mSpecialState, 0) << "Down never asked for the special";
}

TEST(KeyboardPlay, ASpecialHeldOnCLastsWhileUpJumps)
{
    BootedGame game;
    LaunchStoryLevel(kPowerLevelWorld, kPowerLevelIndex, 0);
    GO_Character* hero = Hero();
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->mType, kCoconut);
    ASSERT_LE(RunUntil(120, [&] { return hero->mMagic >= 10.0f && hero->mOnGround != 0; }), 120)
        << "the magic under the hero is taken";
    RunGameFrames(20);

    game.keys.SetKey(SDL_SCANCODE_C, true);
    ASSERT_LE(RunUntil(10, [&] { return hero->mSpecialActive != 0; }), 10) << "C runs the special";
    RunGameFrames(5);
    const float magic = hero->mMagic;
    const float y0 = hero->mCentre.y;
    game.keys.SetKey(SDL_SCANCODE_UP, true);
    float top = y0;
    int32_t held = 0;
    for (int32_t frame = 0; frame < 20; ++frame)
    {
        RunGameFrames(1);
        top = std::max(top, hero->mCentre.y);
        held += hero->mSpecialState == 1 && hero->mSpecialActive != 0 ? 1 : 0;
    }
    game.keys.SetKey(SDL_SCANCODE_UP, false);
    EXPECT_EQ(held, 20) << "the special ran on through every frame of Up";
    EXPECT_GT(top, y0 + 1.0f) << "Up jumped";
    EXPECT_LT(hero->mMagic, magic) << "and the special went on paying";
    game.keys.SetKey(SDL_SCANCODE_C, false);
    RunGameFrames(2);
    EXPECT_LE(hero->mSpecialState, 0) << "let go with C";
}

// Up pressed while Delete carries the crate: the crate stays carried (a
// carrying hero's jump is refused: it jumps once it has let go).
TEST(KeyboardPlay, ACrateCarriedOnDeleteStaysCarriedWhileUpIsPressed)
{
    BootedGame game;
    LaunchStoryLevel(kCarryLevelWorld, kCarryLevelIndex, 0);
    RunGameFrames(120);
    GO_Character* hero = Hero();
    ASSERT_NE(hero, nullptr);
    GO_Mesh* crate = MeshByUid(kCarryCrate);
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(hero->mOnGround, 0);

    // A tap to the right turns the hero to the crate; Delete takes it.
    HoldKeys(game.keys, {SDL_SCANCODE_RIGHT}, 3);
    RunGameFrames(20);
    game.keys.SetKey(SDL_SCANCODE_DELETE, true);
    RunGameFrames(30);
    ASSERT_EQ(hero->mCarried, crate) << "Delete took the crate";

    // Up with Delete still held, twice.
    int32_t carried = 0;
    for (int32_t press = 0; press < 2; ++press)
    {
        game.keys.SetKey(SDL_SCANCODE_UP, true);
        for (int32_t frame = 0; frame < 20; ++frame)
        {
            RunGameFrames(1);
            carried += hero->mCarried == crate ? 1 : 0;
        }
        game.keys.SetKey(SDL_SCANCODE_UP, false);
        RunGameFrames(10);
    }
    EXPECT_EQ(carried, 40) << "Up dropped nothing";
    EXPECT_EQ(hero->mCarried, crate);

    // Delete let go throws it; then Up jumps.
    game.keys.SetKey(SDL_SCANCODE_DELETE, false);
    RunGameFrames(2);
    EXPECT_EQ(hero->mCarried, nullptr) << "thrown once Delete is let go";
    RunGameFrames(30);
    const float y0 = hero->mCentre.y;
    float top = y0;
    game.keys.SetKey(SDL_SCANCODE_UP, true);
    RunUntil(30, [&] {
        top = std::max(top, hero->mCentre.y);
        return false;
    });
    game.keys.SetKey(SDL_SCANCODE_UP, false);
    EXPECT_GT(top, y0 + 1.0f) << "with nothing carried Up jumps";
}
