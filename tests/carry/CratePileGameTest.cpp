// Whole game: crates that have come to rest cost nothing until something
// reaches them. Two small piles settle and lie still; the hero walking into
// one wakes it and leaves the other asleep; a land mine going off beside the
// other wakes it.

#include "characters/GO_Character.h"
#include "core/input/InputSource.h"
#include "core/tables/MaterialTypes.h"
#include "editor/EditorPage_Static.h"
#include "effects/ImpactBurst.h"
#include "frontend/UI.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "players/Player.h"
#include "world/Level.h"

#include "support/BootedGame.h"
#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int32_t kPileLevelId = 9;
constexpr float kGround = 12.0f;
constexpr float kHeroX = 30.0f;
constexpr float kCrateHalf = 0.45f;
constexpr float kMineX = 22.0f;
constexpr float kPushedPileLeft = 35.0f; // right of the hero
constexpr float kBlastPileRight = kMineX - 1.5f;
constexpr int32_t kLandMine = 3;

struct Crate
{
    int32_t uid;
    Vector4 at;
};

// Three crates on the ground and two on them, the lowest left corner at x.
void AddPile(float left, std::vector<int32_t>& uids)
{
    const float step = 2.0f * kCrateHalf + 0.05f;
    const float low = kGround + kCrateHalf + 0.1f;
    const float places[][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {2.0f, 0.0f}, {0.5f, 1.0f}, {1.5f, 1.0f}};
    for (const auto& place : places)
    {
        GO_Mesh* crate =
            AddLooseSquare(left + kCrateHalf + step * place[0], low + step * place[1], kCrateHalf, 0.5f, kMaterialWood);
        ASSERT_NE(crate, nullptr);
        uids.push_back(crate->mUID);
    }
}

int32_t SavePileLevel(std::vector<int32_t>& pushed, std::vector<int32_t>& blasted)
{
    int32_t mine = -1;
    SaveUserLevel(kPileLevelId, 0, {{0, kHeroX, kGround + 1.0f}}, [&] {
        AddCornerShape({VectorSet(2.0f, kGround - 10.0f, 0.0f, 0.0f), VectorSet(80.0f, kGround - 10.0f, 0.0f, 0.0f),
                        VectorSet(80.0f, kGround, 0.0f, 0.0f), VectorSet(2.0f, kGround, 0.0f, 0.0f)});
        AddPile(kPushedPileLeft, pushed);
        AddPile(kBlastPileRight - 3.0f * (2.0f * kCrateHalf + 0.05f), blasted);
        EditorPage_Static page;
        std::vector<LinePoint*> path;
        for (const auto& [x, y] : {std::pair{kMineX - 1.0f, kGround}, {kMineX + 1.0f, kGround},
                                   {kMineX + 1.0f, kGround + 0.5f}, {kMineX - 1.0f, kGround + 0.5f}})
        {
            LinePoint* point = AllocLinePoint(nullptr);
            point->mPos = VectorSet(x, y, 0.0f, 0.0f);
            path.push_back(point);
        }
        GO_Mesh* made = page.CreateLineObject(path, nullptr, kMeshStatic, 4.0f, kMaterialMetal, -1);
        FreeLinePoints(path);
        ASSERT_NE(made, nullptr);
        made->mDeviceType = kLandMine;
        made->mPicObject = kLandMine;
        mine = made->mUID;
    });
    return mine;
}

std::vector<Crate> Where(const std::vector<int32_t>& uids)
{
    std::vector<Crate> crates;
    for (int32_t uid : uids)
    {
        const GO_Mesh* crate = MeshByUid(uid);
        if (crate != nullptr)
        {
            crates.push_back({uid, crate->mPosition});
        }
    }
    return crates;
}

bool AllResting(const std::vector<int32_t>& uids)
{
    for (int32_t uid : uids)
    {
        const GO_Mesh* crate = MeshByUid(uid);
        if (crate == nullptr || !crate->mResting || dBodyIsEnabled(crate->mBody) != 0)
        {
            return false;
        }
    }
    return true;
}

int32_t Awake(const std::vector<int32_t>& uids)
{
    int32_t awake = 0;
    for (int32_t uid : uids)
    {
        const GO_Mesh* crate = MeshByUid(uid);
        awake += crate != nullptr && !crate->mResting ? 1 : 0;
    }
    return awake;
}

float FarthestMove(const std::vector<Crate>& before)
{
    float farthest = 0.0f;
    for (const Crate& crate : before)
    {
        const GO_Mesh* now = MeshByUid(crate.uid);
        if (now != nullptr)
        {
            farthest = std::max(farthest, std::hypot(now->mPosition.x - crate.at.x, now->mPosition.y - crate.at.y));
        }
    }
    return farthest;
}
} // namespace

TEST(CratePileGame, ThePilesSettleAndSleepTheHeroWakesOneAndAMineBlastWakesTheOther)
{
    BootedGame game;
    TestInputSource& keys = game.keys;
    std::vector<int32_t> pushed;
    std::vector<int32_t> blasted;
    const int32_t mine = SavePileLevel(pushed, blasted);
    ASSERT_EQ(pushed.size(), 5u);
    ASSERT_EQ(blasted.size(), 5u);
    gUI->mPlayMode = 0;
    ASSERT_TRUE(StartSelectedLevel(kPileLevelId));
    RunGameFrames(1);
    ASSERT_NE(gLevel, nullptr);
    ASSERT_NE(MeshByUid(mine), nullptr);
    for (int32_t uid : pushed)
    {
        ASSERT_NE(MeshByUid(uid), nullptr);
        ASSERT_NE(MeshByUid(uid)->mBody, nullptr);
    }

    // Both piles settle and go to rest, standing as they were stacked.
    EXPECT_LE(RunUntil(600, [&] { return AllResting(pushed) && AllResting(blasted); }), 600) << "both piles rest";
    const std::vector<Crate> settledPushed = Where(pushed);
    const std::vector<Crate> settledBlasted = Where(blasted);
    for (const std::vector<Crate>* pile : {&settledPushed, &settledBlasted})
    {
        ASSERT_EQ(pile->size(), 5u);
        for (size_t i = 0; i < pile->size(); ++i)
        {
            const float row = i < 3 ? 0.0f : 1.0f;
            EXPECT_NEAR((*pile)[i].at.y, kGround + kCrateHalf + row * 2.0f * kCrateHalf, 0.35f) << "crate " << i;
        }
    }
    // Asleep they stay exactly where they lie.
    RunGameFrames(60);
    EXPECT_TRUE(AllResting(pushed) && AllResting(blasted));
    EXPECT_EQ(FarthestMove(settledPushed), 0.0f);
    EXPECT_EQ(FarthestMove(settledBlasted), 0.0f);

    // The hero walks right into the near pile: what it reaches wakes and is
    // pushed along; the pile on the other side sleeps on.
    keys.SetKey(SDL_SCANCODE_RIGHT, true);
    EXPECT_LE(RunUntil(400, [&] { return Awake(pushed) > 0; }), 400) << "the hero woke the pile it walked into";
    RunGameFrames(40);
    keys.SetKey(SDL_SCANCODE_RIGHT, false);
    EXPECT_GT(FarthestMove(settledPushed), 0.2f) << "and pushed it";
    EXPECT_TRUE(AllResting(blasted)) << "nothing reached the other pile";
    EXPECT_EQ(FarthestMove(settledBlasted), 0.0f);

    // The hero walks back left until the mine starts its count, and waits.
    const int32_t blasts = gExplosionRequests;
    keys.SetKey(SDL_SCANCODE_LEFT, true);
    EXPECT_LE(RunUntil(600, [&] { return MeshByUid(mine) == nullptr || MeshByUid(mine)->mPicObjectFrame != 0; }), 600)
        << "the hero reached the mine";
    keys.SetKey(SDL_SCANCODE_LEFT, false);
    const GO_Character* hero = gPlayers[0]->mCharacter;
    ASSERT_NE(hero, nullptr);
    EXPECT_GT(hero->mCentre.x, kBlastPileRight + 0.5f) << "the hero itself never reached the pile";
    EXPECT_TRUE(AllResting(blasted)) << "asleep until the blast";
    EXPECT_LE(RunUntil(200, [&] { return gExplosionRequests > blasts; }), 200) << "the mine went off";
    // The blast takes the mine away and cuts the ground beside the pile: the
    // crates that lay on them wake, and wake those lying on them in turn.
    int32_t mostAwake = 0;
    for (int32_t frame = 0; frame < 60; ++frame)
    {
        RunGameFrames(1);
        mostAwake = std::max(mostAwake, Awake(blasted));
    }
    EXPECT_EQ(mostAwake, static_cast<int32_t>(Where(blasted).size())) << "every crate left woke";
    for (const Crate& crate : Where(blasted))
    {
        EXPECT_GT(crate.at.y, kGround - 5.0f) << "crate " << crate.uid << " lies on what is left of the ground";
    }
}
