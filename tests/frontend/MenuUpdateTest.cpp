// The front end's frame: page transitions and their sounds, the camera focus
// on the selected button, the launch fly-in, the menu music and the
// selection that the rest of the game reads.

#include "MenuFrameFixture.h"

#include "render/Camera.h"
#include "render/ResourceManager.h"
#include "render/Texture.h"
#include "MenuPages.h"

#include <cmath>

namespace
{
using menu_pages::kRoot;
constexpr int32_t kOneUp = 2;      // mode list: Adventure, Bonus
constexpr int32_t kAdventure = 3;  // world list of thirteen stages
constexpr int32_t kIntroStage = 4; // level list: story entry and levels
constexpr int32_t kIntroComic = 5; // comic pages of the Intro
constexpr int32_t kVersus = 53;    // world list of tournament options

// Distance the view centre keeps from the end of a wide row, so that the view stops at the row's
// edge. It is read from the live camera and follows its field of view, which means gUI and its
// camera must exist when this is called.
float FocusHalfWidth()
{
    return gUI->mCamera->mFieldOfView * 80.0f * 0.4775f;
}
} // namespace

TEST_F(MenuFrameTest, ATransitionPlaysItsTwoSoundsOnceEach)
{
    struct Case
    {
        const char* name;
        int32_t from;
        int32_t key; // confirm goes deeper, back goes up
        int32_t to;
        int32_t whoosh;
        int32_t arrival;
    };
    const Case cases[] = {
        {"root to 1 UP", kRoot, SDL_SCANCODE_SPACE, kOneUp, 981, 983},
        {"1 UP back to root", kOneUp, SDL_SCANCODE_C, kRoot, 982, 983},
        {"stage list into the Intro's levels", kAdventure, SDL_SCANCODE_SPACE, kIntroStage, 981, 984},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Enter(c.from);
        // One frame on the starting page before counting, so that sounds requested on entering it
        // are not taken for those of the transition.
        Frame();
        const int32_t sounds[4] = {981, 982, 983, 984};
        int32_t before[4];
        for (int i = 0; i < 4; ++i)
        {
            // Requests gives a running total, and earlier cases have already added to it, so each
            // case compares against its own starting numbers.
            before[i] = Requests(sounds[i]);
        }
        mKeys.SetKey(c.key, true);
        Frame();
        // The key is down for a single frame, which asks for one transition and leaves nothing
        // held during the frames that follow.
        mKeys.SetKey(c.key, false);
        ASSERT_EQ(gUI->mCurrentPage, &Page(c.to));
        ASSERT_EQ(gUI->mPreviousPage, &Page(c.from));
        Frames(40); // 0.67 s, past the 0.44 s of the transition
        EXPECT_EQ(gUI->mPreviousPage, nullptr);
        for (int i = 0; i < 4; ++i)
        {
            // All four sounds are compared, so a wrong whoosh or arrival fails as surely as a
            // missing one. From the root to 1 UP, 981 and 983 go up by one while 982 and 984 stay;
            // entering a level list arrives with 984 instead.
            const int32_t expected = (sounds[i] == c.whoosh || sounds[i] == c.arrival) ? 1 : 0;
            EXPECT_EQ(Requests(sounds[i]) - before[i], expected) << "sound " << sounds[i];
        }
    }
}

TEST_F(MenuFrameTest, HoldingRightStepsAtTheRepeatDelayAndAFreshPressAtOnce)
{
    // Frames of 0.03 s: the 0.22 s delay is passed on the 8th frame after a
    // step, the 0.4 s of comic pages on the 14th.
    struct Case
    {
        const char* name;
        int32_t page;
        int32_t framesPerStep;
    };
    // 0.22 / 0.03 is 7.3, so the 8th frame is the first past the delay; 0.4 / 0.03 is 13.3, which
    // gives the 14th.
    const Case cases[] = {{"stage list", kAdventure, 8}, {"comic pages", kIntroComic, 14}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Enter(c.page);
        SelectAndSettle(0);
        mKeys.SetKey(SDL_SCANCODE_RIGHT, true);
        std::vector<int32_t> stepFrames;
        // Just long enough to see the third step: with 8 frames per step, frames 0 to 16 run and
        // steps are due on 0, 8 and 16.
        for (int frame = 0; frame < 2 * c.framesPerStep + 1; ++frame)
        {
            const int32_t slot = Current().mSelectedSlot;
            Frame(0.03f);
            if (Current().mSelectedSlot != slot)
            {
                stepFrames.push_back(frame);
            }
        }
        mKeys.SetKey(SDL_SCANCODE_RIGHT, false);
        EXPECT_EQ(stepFrames, (std::vector<int32_t>{0, c.framesPerStep, 2 * c.framesPerStep}));
        // Let go for longer than the delay, then a new press steps at once.
        Frames(c.framesPerStep + 1, 0.03f);
        const int32_t slot = Current().mSelectedSlot;
        mKeys.SetKey(SDL_SCANCODE_RIGHT, true);
        Frame(0.03f);
        mKeys.SetKey(SDL_SCANCODE_RIGHT, false);
        // The three held steps left slot 3 selected, so there is room for one more in the thirteen
        // stages and in the twelve comic pages.
        EXPECT_EQ(Current().mSelectedSlot, slot + 1);
    }
}

TEST_F(MenuFrameTest, FocusCentresShortRowsAndKeepsWideRowsInsideTheirEdges)
{
    struct Case
    {
        const char* name;
        int32_t page;
        int32_t slot;
        enum { kCentre, kLeftEdge, kRightEdge, kOnButton } expect;
    };
    const Case cases[] = {
        {"short row, first entry", kOneUp, 0, Case::kCentre},
        {"short row, second entry", kOneUp, 1, Case::kCentre},
        {"wide row, first stage", kAdventure, 0, Case::kLeftEdge},
        {"wide row, middle stage", kAdventure, 6, Case::kOnButton},
        {"wide row, last stage", kAdventure, 12, Case::kRightEdge},
        {"comic pages, first panel", kIntroComic, 0, Case::kOnButton},
        {"comic pages, last panel", kIntroComic, 11, Case::kOnButton},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Enter(c.page);
        SelectAndSettle(c.slot);
        const UIPage& page = Current();
        ASSERT_EQ(page.mSelectedSlot, c.slot);
        const float span = page.mMaxX - page.mMinX;
        float expected = 0.0f;
        switch (c.expect)
        {
        case Case::kCentre:
            // Checks that the row really is of the width the case is about. If the page data
            // changed, the case would stop here instead of testing another branch.
            ASSERT_LT(span, 40.8f);
            expected = 100.0f + span * 0.5f;
            break;
        case Case::kLeftEdge: expected = page.mMinX + FocusHalfWidth(); break;
        case Case::kRightEdge: expected = page.mMaxX - FocusHalfWidth(); break;
        // Comic pages follow the selected picture even at the first and last panel, where a stage
        // list would stop at its edge.
        case Case::kOnButton: expected = page.mSelectedButton->mHomePosition.x; break;
        }
        if (c.expect != Case::kCentre)
        {
            // Comic rows are wide as well, so it is not their width that frees them from the edge
            // limits.
            ASSERT_GE(span, 40.8f);
        }
        EXPECT_NEAR(page.mViewCentre.x, expected, 1e-3f);
        EXPECT_EQ(page.mViewCentre.y, page.mSelectedButton->mHomePosition.y);
        EXPECT_EQ(page.mViewCentre.z, page.mOrigin.z);
    }
}

TEST_F(MenuFrameTest, TheFlyInMovesDepthWithTheSquareAndSidewaysWithTheCubicEase)
{
    gUI->mLaunchFrom = VectorSet(10.0f, 20.0f, -200.0f, 1.0f);
    gUI->mSnapShotPosition = VectorSet(50.0f, -20.0f, -100.0f, 1.0f);
    struct Case
    {
        float p;
        float z;
        float xy; // share of the sideways way
    };
    // Depth covers p squared of its way and the sideways move 1 - (1 - p)^3. At p = 0.5 that gives
    // z = -200 + 100 * 0.25 = -175 and a share of 0.875, so x is 45 and y is -15.
    const Case cases[] = {{0.0f, -200.0f, 0.0f}, {0.5f, -175.0f, 0.875f}, {1.0f, -100.0f, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.p);
        // The whole flight lasts 1.5 s, so p = 0.5 is a timer of 0.75.
        gUI->mLaunchTimer = c.p * 1.5f;
        if (c.p == 0.0f)
        {
            gUI->mLaunchTimer = 1e-7f; // a running fly-in at its very start
        }
        // With no time passing, the position depends on the timer set above alone.
        gUI->UpdateFocus(0.0f);
        const Vector4 at = gUI->mCamera->mPosition;
        EXPECT_NEAR(at.z, c.z, 1e-3f);
        EXPECT_NEAR(at.x, 10.0f + 40.0f * c.xy, 1e-3f);
        EXPECT_NEAR(at.y, 20.0f - 40.0f * c.xy, 1e-3f);
        // The look-at point shares the camera's x and y, so the view stays straight along z during
        // the flight and does not tilt toward the target.
        EXPECT_EQ(gUI->mCameraLookAt.x, at.x);
        EXPECT_EQ(gUI->mCameraLookAt.y, at.y);
        EXPECT_EQ(gUI->mCameraLookAt.z, 0.0f);
    }
}

TEST_F(MenuFrameTest, MusicWaitsForThePulseAndTheStoryMusicTakesOverOnComicPages)
{
    gUI->mClock = 2.0f;
    const int32_t menuMusic = Requests(1004);
    const int32_t storyMusic = Requests(1007);
    const float distance = Current().mDepth;
    // The second argument is the strength of the pulse. At 1 it keeps the music from starting and
    // puts the camera at three times the page's depth; the next frame, without it, brings the
    // camera back to the plain depth.
    Frame(1.0f / 60.0f, 1.0f);
    EXPECT_EQ(gMenuMusicChannel, -1) << "a pulse holds the menu music";
    EXPECT_NEAR(gUI->mCamera->mOffset.z, -3.0f * distance, 1e-3f);
    Frame();
    EXPECT_EQ(gMenuMusicChannel, 0);
    EXPECT_NEAR(gUI->mCamera->mOffset.z, -distance, 1e-3f);
    EXPECT_EQ(Requests(1004) - menuMusic, 1);
    Frames(3);
    EXPECT_EQ(Requests(1004) - menuMusic, 1) << "a playing menu music is not started again";

    Enter(kIntroComic);
    Frame();
    EXPECT_EQ(gStoryMusicChannel, 0);
    // The menu music has to give up its channel when the story music starts, and -1 means that it
    // holds none.
    EXPECT_EQ(gMenuMusicChannel, -1);
    EXPECT_EQ(Requests(1007) - storyMusic, 1);
}

TEST_F(MenuFrameTest, AWorldMusicStopsOnlyOnRootModeAndWorldPages)
{
    const struct
    {
        int32_t page;
        int32_t left; // what gMusicChannel holds after a frame
    } cases[] = {{kRoot, -1}, {kOneUp, -1}, {kAdventure, -1}, {kIntroStage, 0}, {kIntroComic, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.page);
        Enter(c.page);
        // Set again for each case because the frame of an earlier case may have cleared it to -1.
        gMusicChannel = 0;
        Frame();
        EXPECT_EQ(gMusicChannel, c.left);
    }
}

TEST_F(MenuFrameTest, AfterAMusicVolumeChangeTheMenuMusicStaysOff)
{
    gUI->mClock = 2.0f;
    const int32_t menuMusic = Requests(1004);
    // The menu music has to be running before the volume changes; this first start is the single
    // request counted at the end.
    Frame();
    ASSERT_EQ(gMenuMusicChannel, 0);
    Enter(76); // the Music values
    SelectAndSettle(5);
    const int32_t sample = Requests(103);
    Tap(SDL_SCANCODE_RIGHT);
    // One step right from slot 5 selects slot 6, and the volume follows to 6.
    EXPECT_EQ(gMusicVolume, 6.0f);
    EXPECT_EQ(Requests(103), sample + 1);
    ASSERT_GE(gMenuMusicChannel, 0) << "the sample holds its mixer channel";
    Frames(30);
    // Still the one start from before the change: the channel variable does not read as free after
    // the sample, so thirty more frames bring no new request.
    EXPECT_EQ(Requests(1004) - menuMusic, 1);
}

TEST_F(MenuFrameTest, TheLaunchedLevelIdFollowsPlayersAndMode)
{
    const struct
    {
        int32_t players, mode, level, id;
    } cases[] = {
        {0, 0, 4, 0}, {1, 1, 4, 0}, {2, 0, 0, -1}, {2, 0, 3, -4}, {2, 1, 0, 1}, {2, 1, 3, 4}, {3, 2, 2, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.players << " " << c.mode << " " << c.level);
        gUI->mPlayers = c.players;
        gUI->mMode = c.mode;
        gUI->mLevel = c.level;
        Frame();
        EXPECT_EQ(gCurrentLevelId, c.id);
    }
}

TEST_F(MenuFrameTest, OnlyPageTargetsNameAPage)
{
    const struct
    {
        int32_t target;
        int32_t page; // -1 none
    } cases[] = {{-2, -1}, {0, -1}, {1, 1}, {64, 64}, {99, 99}, {100, -1}, {570, -1}, {609, -1}, {1000, -1}, {1020, -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(gUI->PageTarget(c.target), c.page < 0 ? nullptr : &Page(c.page));
    }
}

TEST_F(MenuFrameTest, SelectionOnAnOptionEntryTracksThePageNotAnOptionSlot)
{
    Enter(kVersus);
    SelectAndSettle(1); // "playercount": option slot 570
    ASSERT_EQ(Current().mSelectedButton->mAction, 570);
    // Values that the page does not have, so the checks below pass only if the frame writes both
    // again.
    gUI->mWorld = 7;
    gUI->mWorldId = 7;
    Frame();
    EXPECT_EQ(gUI->mWorld, Current().mWorld);
    EXPECT_EQ(gUI->mWorldId, Current().mWorldId);
    // The option's action is a number outside the page range, and having it selected must not move
    // the menus elsewhere.
    EXPECT_EQ(gUI->mCurrentPage, &Page(kVersus));
}

TEST_F(MenuFrameTest, ReleasingTheLevelPicturesGoesThroughTheCacheAndSparesTheDefaultPicture)
{
    Enter(kIntroStage);
    UIPage& page = Current();
    const Vector4 at = VectorSet(0.0f, 0.0f, 0.0f, 1.0f);
    // One picture that does not exist and one that does, so the release meets both a button
    // showing the default picture and one with a texture of its own.
    const int32_t missing = page.AddButton(at, "no_such_level_picture.png", "", -1, 0, -1, 0, nullptr, nullptr, 0);
    const int32_t present = page.AddButton(at, "ui_square_alpha.png", "", -1, 0, -1, 0, nullptr, nullptr, 0);
    ASSERT_GE(missing, 0);
    ASSERT_GE(present, 0);
    // What a button's update does with a picture it loads by name.
    for (int32_t index : {missing, present})
    {
        UIButton* button = page.mButtons[index];
        ASSERT_EQ(button->mLoadPending, 1);
        button->mTexture = gResourceManager->LoadTexture(button->mName, false, 1);
    }
    // Both pointers are kept here because the release sets the buttons' own to null.
    Texture* fallback = page.mButtons[missing]->mTexture;
    Texture* picture = page.mButtons[present]->mTexture;
    ASSERT_NE(fallback, nullptr) << "a picture that failed shows the default picture";
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(picture->IsValid());

    gUI->ReleaseLevelImages();
    EXPECT_EQ(page.mButtons[missing]->mTexture, nullptr);
    EXPECT_EQ(page.mButtons[present]->mTexture, nullptr);
    // The default picture is shared by every button whose load failed, so releasing it with one
    // page would blank the others.
    EXPECT_TRUE(gResourceManager->GetDefaultTexture()->IsValid()) << "every failed picture still shows the default";
    // The kept pointer is used after the release, so the release must empty the Texture but leave
    // the object itself in place.
    EXPECT_FALSE(picture->IsValid());
    for (const char* name : {"ui_square_alpha.png", "no_such_level_picture.png"})
    {
        // The cache must forget the failed name too; otherwise a later load could be answered from
        // the old entry without trying the file.
        EXPECT_EQ(gResourceManager->FindTexture(name, 1), nullptr) << name << ": a later load reads it again";
    }
}
