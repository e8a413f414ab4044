// The follow camera without a GL context: its distance limits, the far
// start of a level, the framing rectangle and the level's focus slots.

#include "characters/GO_Character.h"
#include "core/tables/Globals.h"
#include "meshes/Portal.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "render/Render.h"
#include "world/GameObject.h"
#include "world/Level.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The tests build a small level by hand, with two heroes and a camera, and read the results off
// the camera and off gLevel, where the camera also leaves its distance and focus slots. A test
// places its heroes or devices first, then either steps whole frames with Run or calls one camera
// method directly. SetUp points the global level and players at the fixture's own objects, and
// TearDown must undo this because other code reaches them through the same globals.
class CameraFollowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Render::Instance()->SetResolution(1280, 720);
        Globals::gElapsedTime = 1.0f / 60.0f;
        gLevel = new Level();
        gLevel->mExitPortal = new Portal();
        gLevel->mExitPortal->mPosition = VectorSet(-500.0f, -500.0f, 0.0f, 0.0f);
        mSavedPlayers[0] = gPlayers[0];
        mSavedPlayers[1] = gPlayers[1];
        for (int i = 0; i < 2; ++i)
        {
            // The global players point into fixture members, so nothing here is allocated. Only
            // the first player starts active; a two-hero test sets the second's mActive and play
            // mode 2 itself.
            mPlayers[i].mCharacter = &mHeroes[i];
            mPlayers[i].mActive = i == 0 ? 1 : 0;
            mHeroes[i].mOnGround = true;
            gPlayers[i] = &mPlayers[i];
        }
        mCamera.FollowObject(&mHeroes[0], VectorSet(0.0f, 0.0f, 0.0f, 0.0f));
        Place(0, 128.0f, 64.0f);
    }
    void TearDown() override
    {
        delete gLevel;
        gLevel = nullptr;
        // The fixture's players go with it, so leaving these pointers in place would make them
        // dangle.
        gPlayers[0] = mSavedPlayers[0];
        gPlayers[1] = mSavedPlayers[1];
    }

    void Place(int index, float x, float y)
    {
        // Position and centre are made equal, so expected values need no allowance for the hero's
        // height.
        mHeroes[index].mPosition = VectorSet(x, y, 0.0f, 0.0f);
        mHeroes[index].mCentre = mHeroes[index].mPosition;
    }

    // A level object that the focus list takes: a device of type 9.
    GameObject* AddDevice(float x, float y)
    {
        auto* object = new GameObject();
        object->mDeviceType = 9;
        object->mPosition = VectorSet(x, y, 0.0f, 0.0f);
        gLevel->mObjects.push_back(object);
        return object;
    }

    // Frames of 1/60 s from the given level clock on.
    void Run(int frames, float clock)
    {
        for (int i = 0; i < frames; ++i)
        {
            // The level clock is set by hand and restarts from the given value on each call, so
            // repeated one-frame runs hold it still.
            gLevel->mClock = clock + static_cast<float>(i) / 60.0f;
            mCamera.Update(1.0f / 60.0f, 0, 0);
        }
    }

    // The first slot holding the object, or -1 when it is in none.
    int32_t SlotOf(const GameObject* object) const
    {
        for (int32_t k = 0; k < kMaxNearObjects; ++k)
        {
            if (gLevel->mNearObjects[k] == object)
            {
                return k;
            }
        }
        return -1;
    }

    Player* mSavedPlayers[2] = {};
    Player mPlayers[2];
    GO_Character mHeroes[2];
    Camera mCamera;
};
} // namespace

TEST_F(CameraFollowTest, TheDistanceStaysWithinItsLimits)
{
    struct Case
    {
        const char* name;
        float levelWidth;
        float minDistance;
        bool secondPlayer;
        float firstX, secondX;
        float expected;
    };
    // The width limit beats the minimum: 2.8 x 40 = 112, though 150 is asked for. At width 256 it
    // would be 716.8, so there the cap of 280 decides.
    const Case cases[] = {
        {"one hero still: the minimum distance", 256.0f, 92.0f, false, 128.0f, 0.0f, 92.0f},
        {"two heroes far apart: at most 280", 256.0f, 92.0f, true, 28.0f, 228.0f, 280.0f},
        {"a narrow level: at most 2.8 x its width", 40.0f, 150.0f, false, 20.0f, 0.0f, 112.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gLevel->mLevX = c.levelWidth;
        // One camera serves every case, so the eased distance of the last one must not carry over.
        mCamera.Reset();
        mCamera.SetMinDistance(c.minDistance);
        mPlayers[1].mActive = c.secondPlayer ? 1 : 0;
        gLevel->mPlayMode = c.secondPlayer ? 2 : 0;
        Place(0, c.firstX, 64.0f);
        Place(1, c.secondX, 64.0f);

        // The first tenth of a second of a level holds the camera 160 away or more.
        Run(1, 0.0f);
        // The camera sits at negative z, so its distance is -mOffset.z. The narrow level starts
        // this far out too, beyond its later limit of 112.
        EXPECT_LE(mCamera.mOffset.z, -160.0f);
        EXPECT_FLOAT_EQ(mCamera.mPosition.z, mCamera.mOffset.z);

        // Twenty seconds of frames, starting well past the opening hold, let the easing settle.
        Run(1200, 3.5f);
        EXPECT_NEAR(-mCamera.mOffset.z, c.expected, 1.0f);
        // The eased distance closes in on its target without passing it.
        EXPECT_LE(-mCamera.mOffset.z, 280.0f + 0.05f);
        EXPECT_LE(-mCamera.mOffset.z, 2.8f * c.levelWidth + 0.05f);
        EXPECT_FLOAT_EQ(gLevel->mIntroCameraDistance, -mCamera.mOffset.z);
    }
}

TEST_F(CameraFollowTest, TheCameraLooksAtTheFramedHeroes)
{
    gLevel->mPlayMode = 2;
    mPlayers[1].mActive = 1;
    Place(0, 100.0f, 60.0f);
    Place(1, 140.0f, 70.0f);
    Run(600, 3.5f);
    // The midpoint of the two heroes: (100 + 140) / 2 = 120 and (60 + 70) / 2 = 65.
    EXPECT_NEAR(mCamera.mLookAt.x, 120.0f, 0.5f);
    EXPECT_NEAR(mCamera.mLookAt.y, 65.0f, 0.5f);
    EXPECT_LT(mCamera.mViewRect.x, 100.0f);
    EXPECT_GT(mCamera.mViewRect.z, 140.0f);
}

TEST_F(CameraFollowTest, ExtendFrameGrowsByTheMarginsInsideTheLevel)
{
    gLevel->mLevX = 256.0f;
    gLevel->mLevY = 128.0f;
    const float my = 22.0f * 720.0f / 1280.0f;
    struct Case
    {
        const char* name;
        Vector4 a, b, start, expected;
    };
    // An inside-out rectangle: its low edges lie above any point used here and its high edges
    // below, so the first points set all four.
    const Vector4 empty = VectorSet(9999.9f, 9999.9f, -9999.9f, -9999.9f);
    // With margins 22 and 12.375, the first case spans x 100 - 22 = 78 to 122 and y 37.625 to
    // 64.375. In the second, -17 and 272 are cut to 0 and 256.
    const Case cases[] = {
        {"a still hero: its point and centre", VectorSet(100, 50, 0, 0), VectorSet(100, 52, 0, 0), empty,
         VectorSet(78, 50 - my, 122, 52 + my)},
        {"near the level's corner: clamped", VectorSet(5, 5, 0, 0), VectorSet(250, 125, 0, 0), empty,
         VectorSet(0, 0, 256, 128)},
        {"inside a larger rectangle: unchanged", VectorSet(100, 60, 0, 0), VectorSet(110, 62, 0, 0),
         VectorSet(10, 10, 200, 100), VectorSet(10, 10, 200, 100)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Vector4 rect = c.start;
        mCamera.ExtendFrame(c.a, c.b, 22.0f, my, &rect);
        EXPECT_NEAR(rect.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(rect.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(rect.z, c.expected.z, 1e-3f);
        EXPECT_NEAR(rect.w, c.expected.w, 1e-3f);
    }
}

TEST_F(CameraFollowTest, FocusObjectsOutOfReachLeaveAndTheirSlotIsReusedFirst)
{
    GameObject* a = AddDevice(140.0f, 64.0f);
    GameObject* b = AddDevice(150.0f, 64.0f);
    GameObject* c = AddDevice(110.0f, 64.0f);
    mCamera.UpdateFocusPoints();
    EXPECT_EQ(SlotOf(a), 0);
    EXPECT_EQ(SlotOf(b), 1);
    EXPECT_EQ(SlotOf(c), 2);
    // Slots fill in list order, and this names the first free one.
    EXPECT_EQ(gLevel->mNextFocusSlot, 3);
    EXPECT_EQ(b->mCountdown, 5);

    // b's eased offset is still short: out of reach it leaves at once.
    b->mPosition = VectorSet(250.0f, 64.0f, 0.0f, 0.0f);
    mCamera.UpdateFocusPoints();
    EXPECT_EQ(SlotOf(b), -1);
    EXPECT_EQ(b->mCountdown, 0);
    // The freed slot 1 comes before the untouched slot 3, so it is named next.
    EXPECT_EQ(gLevel->mNextFocusSlot, 1);
    // In reach the focus point follows the eased offset from the hero's centre.
    const Vector4 point = gLevel->mNearObjectPositions[0];
    EXPECT_GT(point.x, 128.0f);
    EXPECT_LT(point.x, 140.0f);

    GameObject* d = AddDevice(120.0f, 70.0f);
    mCamera.UpdateFocusPoints();
    EXPECT_EQ(SlotOf(d), 1);
    // Slots 0 to 2 are taken again, so the next free one is back at 3.
    EXPECT_EQ(gLevel->mNextFocusSlot, 3);
}

TEST_F(CameraFollowTest, TheFortyFirstCandidateOverwritesTheNamedSlot)
{
    std::vector<GameObject*> devices;
    // One device more than there are slots, all within 18 units of the hero at x 128.
    for (int i = 0; i < kMaxNearObjects + 1; ++i)
    {
        devices.push_back(AddDevice(110.0f + 0.5f * static_cast<float>(i), 64.0f));
    }
    mCamera.UpdateFocusPoints();
    for (int i = 0; i < kMaxNearObjects - 1; ++i)
    {
        EXPECT_EQ(SlotOf(devices[i]), i);
    }
    EXPECT_EQ(gLevel->mNextFocusSlot, kMaxNearObjects - 1);
    // With the list full, the named slot stays at the last one, so the extra device replaces the
    // one that had just taken it.
    EXPECT_EQ(SlotOf(devices[kMaxNearObjects]), kMaxNearObjects - 1);
    EXPECT_EQ(SlotOf(devices[kMaxNearObjects - 1]), -1);
}

TEST_F(CameraFollowTest, TheExitPortalFlightEndsTheExit)
{
    Run(200, 3.5f);
    Portal* portal = gLevel->mExitPortal;
    portal->mPosition = VectorSet(150.0f, 70.0f, 0.0f, 0.0f);
    portal->mPlayersThrough = 2;
    mHeroes[0].mExitState = 2;
    const float startDistance = gLevel->mIntroCameraDistance;
    int frames = 0;
    // The camera's update itself writes the end mark into mPlayersThrough, which held the count 2
    // until then. The frame cap keeps a flight that never arrives from hanging the test.
    while (portal->mPlayersThrough != kExitPortalReached && frames < 2000)
    {
        Run(1, 10.0f);
        ++frames;
        ASSERT_LE(gLevel->mIntroCameraDistance, startDistance);
    }
    EXPECT_EQ(portal->mPlayersThrough, kExitPortalReached);
    EXPECT_LT(gLevel->mIntroCameraDistance, 20.0f);
    // The camera has closed in on the portal.
    EXPECT_NEAR(mCamera.mLookAt.x, 150.0f, 10.0f);
    EXPECT_GE(mCamera.mPosition.z, -20.0f);
}
