// The generated weapons level played whole on the test clock: the ham shank
// turns to the hero and, half a second into its burst, its bullets fly and
// the hero's health falls; the meatball hops into its roll, strikes the hero
// and knocks it away.

#include "StoryLevelLayout.h"
#include "characters/GO_Character.h"
#include "game/Game.h"
#include "core/tables/Globals.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "players/Player.h"
#include "world/Level.h"

#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace StoryLevelLayout;

namespace
{
// Plays one level frame by frame for at most 400 frames and gathers evidence along the way,
// leaving most of the checks until the loop ends. Each frame compares the hero's health and hit
// cooldown before and after the step, which is how roll strikes are told from bullet damage. The
// helper counts an owner's live bullets in the shared emitter table. The loop ends early once both
// kinds of harm were seen and the knockback window has closed.
constexpr int32_t kBullet = 102;
constexpr int32_t kRoll = 65;

int32_t BulletsOf(const GO_Character* owner)
{
    int32_t n = 0;
    for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
    {
        const ParticleEmitter& e = gParticleManager->mEmitters[i];
        n += e.mActive > 0 && e.mId == kBullet && e.mOwner == owner ? 1 : 0;
    }
    return n;
}
} // namespace

TEST(WeaponLevelPlay, TheHamShankShootsTheHeroAndTheMeatballRollsIntoIt)
{
    ScopedUserRoot user;
    BootToFrontEnd();
    LaunchStoryLevel(kWeaponLevelWorld, kWeaponLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    GO_Character* hero = gCharacters[0];
    GO_Character* ham = gCharacters[4];
    GO_Character* meatball = gCharacters[5];
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(ham, nullptr);
    ASSERT_NE(meatball, nullptr);
    ASSERT_EQ(ham->mType, kHamShankType);
    ASSERT_EQ(meatball->mType, kMeatballType);
    const float startHealth = hero->mHealth;

    float firstBulletBurst = -1.0f;
    float struckAt = -1.0f;
    float heroXAtStrike = 0.0f;
    float heroXAfter = 0.0f;
    float healthAfterStrike = 0.0f;
    int32_t bulletHurtFrames = 0; // the hero's health fell with ham bullets about and no roll strike
    for (int32_t frame = 0; frame < 400 && gLevel != nullptr && hero->mHealth > 0.0f; ++frame)
    {
        const float cooldownBefore = hero->mHitCooldown;
        const float healthBefore = hero->mHealth;
        RunGameFrames(1);
        // A rise of more than 0.1 within one frame counts as a new hit; a smaller change does not.
        const bool struck = hero->mHitCooldown > cooldownBefore + 0.1f;
        if (firstBulletBurst < 0.0f && BulletsOf(ham) > 0)
        {
            // Taken once, at the first frame with a bullet; the starting -1 makes the check after
            // the loop fail if none ever flew.
            firstBulletBurst = ham->mGunTime;
        }
        // Frames with a strike are left out, so damage from the roll is not credited to the
        // bullets.
        if (!struck && hero->mHealth < healthBefore && BulletsOf(ham) > 0)
        {
            ++bulletHurtFrames;
        }
        if (struckAt < 0.0f && meatball->mCurrentAnim == kRoll && struck)
        {
            struckAt = gLevel->mClock;
            heroXAtStrike = hero->mCentre.x;
            healthAfterStrike = hero->mHealth;
        }
        if (struckAt > 0.0f && gLevel->mClock < struckAt + 0.3f)
        {
            // Keeps the farthest x in the window, so sliding back afterwards does not hide the
            // knock.
            heroXAfter = std::max(heroXAfter, hero->mCentre.x);
        }
        if (bulletHurtFrames > 0 && struckAt > 0.0f && gLevel->mClock > struckAt + 0.3f)
        {
            break;
        }
    }
    EXPECT_GT(firstBulletBurst, 0.5f) << "no bullet in the burst's first half second";
    ASSERT_GT(struckAt, 3.0f) << "the meatball's roll struck the hero";
    EXPECT_LT(healthAfterStrike, startHealth);
    EXPECT_GT(heroXAfter, heroXAtStrike + 0.5f) << "knocked away from the meatball, to its right";
    EXPECT_GT(bulletHurtFrames, 0) << "the bullets hurt the hero";
    GameShutdown();
}
