// The generated burning level played whole: the carrot takes the magic it
// stands on, walks up to the wooden beam lying on the ground and holds its
// power, whose fire blasts set the beam alight; it burns, lights its
// surroundings and erodes bite by bite, each bite a new mesh under a new UID
// that keeps the beam's place, while the old one leaves the level within the
// frame, no pointer to it kept.

#include "StoryLevelLayout.h"
#include "characters/GO_Character.h"
#include "core/input/InputSource.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "effects/LinePointGrid.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "players/Player.h"
#include "render/LightManager.h"
#include "world/Level.h"

#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

using namespace StoryLevelLayout;

namespace
{
// The level's wooden shape, whatever UID erosion gave it last.
GO_Mesh* Beam()
{
    for (GameObject* object : gLevel->mObjects)
    {
        GO_Mesh* mesh = AsMesh(object);
        if (mesh != nullptr && mesh->mMaterialType == kMaterialWood && mesh->mMeshType == kMeshStatic &&
            mesh->mRemoveCode == 0 && !IsCharacterDisc(mesh))
        {
            return mesh;
        }
    }
    return nullptr;
}

int32_t BurningPoints(const GO_Mesh* mesh)
{
    int32_t burning = 0;
    for (const LinePoint* point : mesh->mlinepoints)
    {
        burning += point->mFire > 0.0f ? 1 : 0;
    }
    return burning;
}

int32_t ActiveLights()
{
    int32_t count = 0;
    for (const PointLight& light : gLevel->mLightManager->mPointLights)
    {
        count += light.mActive > 0 ? 1 : 0;
    }
    return count;
}

// Nothing the level keeps reaches the mesh that erosion replaced: not its
// lists, not the point grid, not the heroes.
void ExpectForgotten(const GO_Mesh* old)
{
    const auto holds = [old](const std::vector<GameObject*>& list) {
        return std::find(list.begin(), list.end(), old) != list.end();
    };
    EXPECT_FALSE(holds(gLevel->mObjects));
    EXPECT_FALSE(holds(gLevel->mDrawList));
    EXPECT_FALSE(holds(gLevel->mShapeDrawList));
    for (int32_t y = 0; y < kLinePointGridRows; ++y)
    {
        for (int32_t x = 0; x < kLinePointGridColumns; ++x)
        {
            for (int32_t slot = 0; slot < gLinePointGridCount[y][x] && slot < kLinePointGridCellSlots; ++slot)
            {
                const LinePoint* point = gLinePointGrid[y][x][slot];
                ASSERT_TRUE(point == nullptr || point->mFree == 0) << "a freed point in cell " << x << ", " << y;
            }
        }
    }
    for (const GO_Character* character : gCharacters)
    {
        if (character != nullptr)
        {
            EXPECT_NE(character->mCarried, old);
            EXPECT_NE(character->mTouchObject, old);
            EXPECT_NE(character->mGroundObject, old);
        }
    }
}
} // namespace

TEST(BurnLevelPlay, TheCarrotsFireLightsTheBeamWhichBurnsLightsItsSurroundingsAndErodesWhereItLay)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    LaunchStoryLevel(kBurnLevelWorld, kBurnLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    GO_Mesh* beam = MeshByUid(kBurningBeam);
    ASSERT_NE(beam, nullptr);
    ASSERT_NE(beam->mBody, nullptr) << "a free beam";
    const size_t pointsAtStart = beam->mlinepoints.size();
    const Vector4 placeAtStart = beam->mPosition;
    const GO_Character* hero = gPlayers[0]->mCharacter;
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->mType, kBurnHeroType);
    ASSERT_LE(RunUntil(120, [hero] { return hero->mMagic >= 10.0f; }), 120) << "the magic under the carrot is taken";

    // Up to four units from the beam's end, then the power held on the pad,
    // aimed a little up, the blasts flying into the beam's end until it
    // burns.
    keys.SetKey(SDL_SCANCODE_RIGHT, true);
    ASSERT_LE(RunUntil(300, [hero] { return hero->mCentre.x > kBeamX - kBeamHalfWidth - 4.0f; }), 300);
    keys.SetKey(SDL_SCANCODE_RIGHT, false);
    SetInputSource(nullptr);
    VirtualPad pad;
    if (!pad.Attached())
    {
        GTEST_SKIP() << "a real joystick is attached, or SDL has no virtual pads";
    }
    RunGameFrames(20);
    EXPECT_EQ(BurningPoints(beam), 0) << "nothing burns before the fire";
    pad.LeftStick(1.0f, 0.15f);
    pad.Button(SDL_CONTROLLER_BUTTON_B, true);
    const int32_t lighting = RunUntil(300, [&beam] { return BurningPoints(beam) > 0; });
    ASSERT_LE(lighting, 300) << "the carrot's fire lit the beam";
    EXPECT_EQ(beam, MeshByUid(kBurningBeam)) << "lit before any bite";

    // The fire is fed a second more (as long as the magic lasts) and takes
    // hold.
    int32_t rebuilds = 0;
    int32_t uid = beam->mUID;
    bool lit = false;
    int32_t frame = 0;
    const int32_t frames = RunUntil(400, [&]() {
        if (++frame == 60)
        {
            pad.Button(SDL_CONTROLLER_BUTTON_B, false);
            pad.LeftStick(0.0f, 0.0f);
        }
        lit = lit || ActiveLights() > 0;
        GO_Mesh* now = Beam();
        if (now == nullptr)
        {
            return true;
        }
        if (now != beam)
        {
            // The old mesh was deleted in the frame: only its address is compared.
            ++rebuilds;
            EXPECT_NE(now->mUID, uid) << "a new UID for every bite";
            ExpectForgotten(beam);
            beam = now;
            uid = now->mUID;
        }
        return rebuilds >= 1 && beam->mlinepoints.size() < pointsAtStart;
    });
    ASSERT_LE(frames, 400) << "the beam was rebuilt and lost points";
    ASSERT_NE(beam, nullptr);
    EXPECT_TRUE(lit) << "the burning runs light the surroundings";
    EXPECT_NE(beam->mHeatState, 0) << "it still burns";
    EXPECT_NEAR(beam->mPosition.x, placeAtStart.x, 0.5f) << "the replacement lies where the beam lay";
    EXPECT_NEAR(beam->mPosition.y, placeAtStart.y, 0.5f);
    ASSERT_NE(beam->mBody, nullptr) << "and still moves freely";

    // The replacement is drawn where the beam lies (read before the frame,
    // which may bite the beam again and replace it).
    const Vector4 beamAt = beam->mPosition;
    const std::vector<uint32_t> window = RunFrameAndReadWindow();
    const WindowPixel middle = PixelAt(window, *gPlayers[0]->mCamera, beamAt.x, beamAt.y + 0.1f);
    ASSERT_TRUE(middle.inside);
    EXPECT_NE(middle.value, kPlayingClearRed) << "the rebuilt beam shows";
    pad.Detach();
}
