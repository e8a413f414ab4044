// The generated space level played whole, launched as the menus launch it
// (the space rules, gravity and the ship's textures): the ship closes on
// the hero, its roulette stops on an attack, and a frame read back shows its
// hull lights where the camera projects them.

#include "StoryLevelLayout.h"
#include "backgrounds/World.h"
#include "characters/GO_Character.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/MaterialTypes.h"
#include "frontend/UI.h"
#include "meshes/GO_Mesh.h"
#include "meshes/MeshTextureTables.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "world/Level.h"

#include "core/input/InputSource.h"

#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace StoryLevelLayout;

namespace
{
// Distance in the plane from the ship's position to the centre of player 0's hero; z is left out.
// The hero is read without a null check, so player 0 must have a character by then.
float ShipToHero(const GO_Mesh* ship)
{
    const GO_Character* hero = gPlayers[0]->mCharacter;
    return std::hypot(hero->mCentre.x - ship->mPosition.x, hero->mCentre.y - ship->mPosition.y);
}
} // namespace

TEST(SpaceshipGame, OnTheSpaceLevelTheShipChasesTheHeroPicksAnAttackAndShowsItsLights)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    RunGameFrames(10);
    LogCapture log;
    gUI->mPlayers = 0;
    gUI->mWorldId = kSpaceLevelWorld;
    gCurrentWorld = gUI->mWorlds[kSpaceLevelWorld];
    // Fixed before the launch, so the roulette draws its target from the same starting state of
    // the game's generator in each run.
    gRandomState = 1;
    gUI->LaunchLevel(kSpaceLevelWorld, kSpaceLevelIndex, 0, 2, 0);
    ASSERT_NE(gLevel, nullptr);
    EXPECT_EQ(gUI->mSpaceLevel, 1);
    ASSERT_NE(gSpaceshipLightTexture, nullptr) << "the launch loaded the ship's textures";
    for (const std::string& line : log.Lines())
    {
        // A complaint such as "1 spaceships past the first", which the next case looks for, opens
        // with its count, hence the look at the first character.
        EXPECT_NE(line[0], '1') << "the level loads whole: " << line;
    }
    GO_Mesh* ship = MeshByUid(kSpaceship);
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(gLevel->mSpaceship, ship) << "the load found the ship";
    ASSERT_NE(gPlayers[0]->mCharacter, nullptr);

    // The ship closes on the hero and hangs over it.
    RunGameFrames(2);
    const float start = ShipToHero(ship);
    RunGameFrames(300);
    EXPECT_LT(ShipToHero(ship), start - 5.0f) << "the ship closed in";
    EXPECT_FLOAT_EQ(ship->mObjectDefence, 9.997f);
    EXPECT_EQ(ship->mPicObjectFrame, 0) << "unhurt";

    // The roulette stops on a light and its attack starts.
    const int32_t frames = RunUntil(900, [&] { return ship->mAttackState >= 1.0f; });
    ASSERT_LE(frames, 900) << "an attack came";
    // The whole part of the counter modulo the four lights: 15.02 gives 15 % 4 = 3, the last
    // light, and so attack 4.
    const int32_t lit = static_cast<int32_t>(ship->mSpinCounter) % 4;
    EXPECT_EQ(static_cast<int32_t>(ship->mAttackState), lit + 1) << "the attack of the lit light";

    // The frame as drawn, then again with the lights' picture held back:
    // the lights show at their projected hull points, the lit one most.
    const Camera* camera = gPlayers[0]->mCamera;
    ASSERT_NE(camera, nullptr);
    // glGetError hands back one flag at a time, so older errors are drained here; the check after
    // the two renders then speaks for those renders alone.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    const std::vector<uint32_t> shown = RenderAndReadWindow();
    Texture* light = gSpaceshipLightTexture;
    // No game frame runs between the two reads, so the missing texture is what sets the pictures
    // apart. The pointer is kept in light and put back right after.
    gSpaceshipLightTexture = nullptr;
    const std::vector<uint32_t> hidden = RenderAndReadWindow();
    gSpaceshipLightTexture = light;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const float offsets[4] = {-5.5f, -2.0f, 2.0f, 5.5f};
    int32_t change[4] = {};
    const Matrix4x4 turn = MatrixRotationRollPitchYaw(0.0f, 0.0f, ship->mAngles.z);
    for (int32_t i = 0; i < 4; ++i)
    {
        // The lights' places are given in the ship's own frame, two units up, and turned with its
        // roll before its position is added: unturned, light 0 lies at x - 5.5, y + 2.
        const Vector4 at = ship->mPosition + Vector3Transform(VectorSet(offsets[i], 2.0f, 0.0f, 0.0f), turn);
        const WindowPixel a = PixelAt(shown, *camera, at.x, at.y);
        const WindowPixel b = PixelAt(hidden, *camera, at.x, at.y);
        ASSERT_TRUE(a.inside) << "light " << i << " is in the window";
        for (int32_t shift = 0; shift < 24; shift += 8)
        {
            // Sums the differences of the three low bytes, 765 at most; the top byte is left out.
            change[i] += std::abs(static_cast<int32_t>((a.value >> shift) & 0xFF) -
                                  static_cast<int32_t>((b.value >> shift) & 0xFF));
        }
        EXPECT_GT(change[i], 6) << "light " << i << " shows at its hull point";
    }
    for (int32_t i = 0; i < 4; ++i)
    {
        if (i != lit)
        {
            EXPECT_GT(change[lit], change[i]) << "the lit light " << lit << " outshines light " << i;
        }
    }
    const GO_Character* hero = gPlayers[0]->mCharacter;
    // The control point: six units left of the hero the whole 32-bit value must match, which ties
    // the changes above to the lights and not to the frame as a whole.
    EXPECT_EQ(PixelAt(shown, *camera, hero->mCentre.x - 6.0f, hero->mCentre.y).value,
              PixelAt(hidden, *camera, hero->mCentre.x - 6.0f, hero->mCentre.y).value)
        << "away from the lights nothing changed";
    // keys is local to the case, so the global source must let go of it before it is destroyed.
    SetInputSource(nullptr);
}

TEST(SpaceshipGame, ALevelWithTwoShipsKeepsTheFirstAsItsShipAndSaysSoOnce)
{
    constexpr int32_t kLevelId = 9;
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    // Two hulls made ships as the editor's device menu makes them, both with
    // a defence the handler will not keep.
    SaveUserLevel(kLevelId, 0, {{0, 30.0f, 12.0f}}, [] {
        AddCornerShape({VectorSet(10.0f, 4.0f, 0.0f, 0.0f), VectorSet(120.0f, 4.0f, 0.0f, 0.0f),
                        VectorSet(120.0f, 8.0f, 0.0f, 0.0f), VectorSet(10.0f, 8.0f, 0.0f, 0.0f)});
        for (const float x : {60.0f, 90.0f})
        {
            AddCornerShape({VectorSet(x - 4.0f, 30.0f, 0.0f, 0.0f), VectorSet(x + 4.0f, 30.0f, 0.0f, 0.0f),
                            VectorSet(x, 34.0f, 0.0f, 0.0f)},
                           kMaterialMetal);
            GO_Mesh* hull = AsMesh(gLevel->mObjects.back());
            ASSERT_NE(hull, nullptr);
            hull->mDeviceType = 13;
            hull->mPicObject = 13;
            hull->mObjectDefence = 2.0f;
        }
    });
    LogCapture log;
    gUI->mPlayMode = 0;
    ASSERT_TRUE(StartSelectedLevel(kLevelId));
    ASSERT_NE(gLevel, nullptr);
    std::vector<GO_Mesh*> ships;
    for (GameObject* object : gLevel->mObjects)
    {
        GO_Mesh* mesh = AsMesh(object);
        if (mesh != nullptr && mesh->mDeviceType == 13)
        {
            ships.push_back(mesh);
        }
    }
    ASSERT_EQ(ships.size(), 2u);
    EXPECT_EQ(gLevel->mSpaceship, ships[0]) << "the first in the file";
    EXPECT_EQ(log.LinesWith("1 spaceships past the first").size(), 1u);
    // Both ships' handlers run in these frames, and either would claim an empty slot, so the
    // pointer must hold against the second.
    RunGameFrames(5);
    EXPECT_EQ(gLevel->mSpaceship, ships[0]) << "the second never takes its place";
    for (const GO_Mesh* ship : ships)
    {
        EXPECT_FLOAT_EQ(ship->mObjectDefence, 9.997f) << "whatever the file said";
    }
    SetInputSource(nullptr);
}
