// The enemies' path branch with the graph and an enemy's navigation switch
// set in the test: on drawn ground whose graph the frame's update builds,
// an enemy that sees player 0's hero plans a path, walks at the hero, and a
// cheese wedge throws its wedge in the throw's clip window; with the switch
// at its default the same enemy never plans.

#include "EnemyOnFloor.h"

#include <gtest/gtest.h>

using namespace enemy_floor;

namespace
{
constexpr int32_t kWedgeShot = 103;
constexpr int32_t kThrowClip = 20;

struct NavigationAI : EnemyFight
{
    NavigationAI()
    {
        NavReset();
        world.mWater.Update();
        NavUpdateMovedObjects(nullptr, 0.0f);
    }
    ~NavigationAI() override { NavReset(); }

    ScopedGlobal<int32_t> enabled{gNavEnabled, 1};
    Player player;
};
} // namespace

TEST_F(NavigationAI, AnEnemyOnItsPathWalksAtTheHeroAndAWedgeThrows)
{
    struct Case
    {
        const char* name;
        int32_t type;
        int32_t navSwitch;
        bool throws;
    };
    const Case cases[] = {
        {"a wedge on its path", kWedge, 1, true},
        {"a steak on its path", kSteak, 1, false},
        {"a steak with its switch off", kSteak, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GO_Character* enemy = Shooter(c.type, 12.0f);
        GO_Character* hero = gCharacters[0];
        player.mCharacter = hero;
        ScopedGlobal<Player*> slot0(gPlayers[0], &player);
        enemy->mNavSwitch = c.navSwitch;
        const float startX = enemy->mCentre.x;
        bool planned = false;
        bool threw = false;
        int32_t throwClip = 0;
        for (int32_t frame = 0; frame < 150; ++frame)
        {
            Step(enemy);
            planned = planned || enemy->mNavPathCount >= 2;
            throwClip += enemy->mCurrentAnim == kThrowClip ? 1 : 0;
            threw = threw || !Shots(kWedgeShot, enemy).empty();
        }
        EXPECT_EQ(planned, c.navSwitch != 0);
        EXPECT_EQ(threw, c.throws);
        EXPECT_EQ(throwClip > 0, c.throws) << "the throw clip plays";
        if (c.navSwitch != 0 && !c.throws)
        {
            EXPECT_GT(enemy->mMoveInput.x, 0.0f) << "it walks at the hero";
        }
        NewLevel();
        Floor();
        NavReset();
        world.mWater.Update();
        NavUpdateMovedObjects(nullptr, 0.0f);
    }
}
