// The menu scene's enemies in the running game's front end: a target behind
// the camera is replaced at once, turns are quick just after a page opens,
// an idle plays out before the walk goes on, and level lists start no idles.

#include "characters/AnimationSet.h"
#include "characters/GO_Character.h"
#include "core/base/FrameTime.h"
#include "game/Game.h"
#include "frontend/UI.h"
#include "render/Camera.h"

#include "support/GameRun.h"
#include "support/ScopedGlobal.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int32_t kMeatball = 8;
constexpr int32_t kRun = 1;

bool InIdle(const GO_Character& c)
{
    return c.GetCurrentAnim() >= 57 && c.GetCurrentAnim() <= 62;
}

// A walker in front of the camera, walking straight at a far target.
void WalkStraight(GO_Character& c)
{
    const Vector4 cam = gUI->mCamera->mPosition;
    c.PlaceAt(VectorSet(cam.x, 40.0f, cam.z + 30.0f, 0.0f), 0.0f);
    c.mWalkTarget = VectorSet(cam.x, 40.0f, cam.z + 89.0f, 0.0f);
    c.mWalkState = 2;
    c.mAngles.y = 3.14159265f; // facing the target: straight into the view
}
} // namespace

TEST(MenuWalkerGame, EnemiesStrollAboutTheMenuScene)
{
    ScopedUserRoot user;
    BootToFrontEnd();
    ScopedGlobal<float> frame(Globals::gElapsedTime, 1.0f / 60.0f);
    GO_Character& c = *gUI->mMenuCharacters[kMeatball];
    ASSERT_NE(c.mDef, nullptr);
    UIPage& root = *gUI->mCurrentPage;
    ASSERT_EQ(root.mType, 0);
    const Vector4 cam = gUI->mCamera->mPosition;

    // The entry record: zeros and two scales of 1.
    for (const UISceneEntry& entry : gUI->mScene.mEntries)
    {
        EXPECT_TRUE(entry.mKind == 0 && entry.mSlot == 0 && entry.mFlags == 0 && entry.mName.empty() &&
                    entry.mScale == 1.0f && entry.mAlpha == 1.0f && entry.mPosition.z == 0.0f);
    }

    // A target behind the camera gets a new one, inside the walk area, at once.
    WalkStraight(c);
    c.mWalkTarget.z = cam.z - 10.0f;
    gUI->mScene.UpdateMenuEnemy(&c);
    EXPECT_GE(c.mWalkTarget.z, cam.z + 20.0f);
    EXPECT_LE(c.mWalkTarget.z, cam.z + 90.0f);
    EXPECT_LE(std::fabs(c.mWalkTarget.x - cam.x), 50.0f * (1.0f + 0.1f));
    EXPECT_GE(c.mWalkState, 1);

    // Turn rates: 0.11 per frame unit on a page just entered, 0.01 a second
    // later, 0.05 on world and level lists.
    struct Turn
    {
        const char* name;
        int32_t pageType;
        float clock;
        float rate;
    };
    const Turn turns[] = {{"just entered", 0, 0.0f, 0.11f}, {"a second later", 0, 1.0f, 0.01f},
                          {"a level list", 3, 0.0f, 0.05f}};
    for (const Turn& t : turns)
    {
        SCOPED_TRACE(t.name);
        ScopedGlobal<int32_t> type(root.mType, t.pageType);
        ScopedGlobal<float> clock(root.mTimeShown, t.clock);
        WalkStraight(c);
        c.mWalkState = 1;
        c.mAngles.y = 3.14159265f + 1.0f; // a radian off the target
        gUI->mScene.UpdateMenuEnemy(&c);
        EXPECT_NEAR(3.14159265f + 1.0f - c.mAngles.y, t.rate, 1e-4f);
        EXPECT_EQ(c.mWalkState, 1);
    }

    // An idle started while walking plays out where the walker stands, then
    // the run goes on.
    WalkStraight(c);
    ASSERT_TRUE(c.PlayAnimation(57, 0.3f, kRun, 1.0f, 0, 0.0f, 0.25f));
    const Vector4 stood = c.mPosition;
    AnimationSet* set = AnimationSetOf(&c);
    ASSERT_NE(set, nullptr);
    int32_t frames = 0;
    for (; frames < 600 && InIdle(c); ++frames)
    {
        gUI->mScene.UpdateMenuEnemy(&c);
        if (InIdle(c))
        {
            EXPECT_EQ(c.mPosition.z, stood.z);
        }
        set->Update(1.0f / 60.0f, &c); // as the scene's drawing advances it
    }
    ASSERT_LT(frames, 600) << "the idle ends";
    EXPECT_GT(frames, 1);
    EXPECT_EQ(c.GetCurrentAnim(), kRun);
    gUI->mScene.UpdateMenuEnemy(&c);
    EXPECT_GT(c.mPosition.z, stood.z) << "running again";

    // Walking straight for ten seconds: idles start on the root page and
    // never on a level list.
    const struct
    {
        int32_t pageType;
        bool idles;
    } pages[] = {{3, false}, {0, true}};
    for (const auto& p : pages)
    {
        SCOPED_TRACE(p.pageType);
        ScopedGlobal<int32_t> type(root.mType, p.pageType);
        WalkStraight(c);
        c.PlayAnimation(kRun, 0.3f, -1, 1.0f, 0, 0.0f, 0.25f);
        bool idled = false;
        for (int32_t i = 0; i < 600 && !idled; ++i)
        {
            if (c.mWalkState != 2)
            {
                WalkStraight(c);
            }
            gUI->mScene.UpdateMenuEnemy(&c);
            idled = InIdle(c);
        }
        EXPECT_EQ(idled, p.idles);
    }

    GameShutdown();
}
