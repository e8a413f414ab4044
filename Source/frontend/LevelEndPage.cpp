// The level-end page's flow: the rate prompt, its input and the hand-over
// to the next level or back to the menus.

#include "frontend/LevelEndPage.h"

#include "audio/SoundManager.h"
#include "backgrounds/World.h"
#include "core/input/InputManager.h"
#include "frontend/MenuInput.h"
#include "frontend/UIButton.h"
#include "frontend/UITables.h"
#include "players/Tournament.h"
#include "render/Camera.h"
#include "world/GameStates.h"
#include "world/Level.h"

#include <algorithm>
#include <cstdio>

// Built during static initialisation and kept until exit.
LevelEndPage gLevelEndPage;

namespace
{
using MenuInput::Held;
using MenuInput::Pressed;

constexpr InputAction kActionLeft = MenuInput::kLeft;
constexpr InputAction kActionRight = MenuInput::kRight;
constexpr InputAction kActionNext = MenuInput::kFirstFace;
constexpr InputAction kActionReveal = MenuInput::kSecondFace;
constexpr InputAction kActionReplay = MenuInput::kThirdFace;
constexpr InputAction kActionBack = MenuInput::kFourthFace;
constexpr int32_t kNextSound = 979;
constexpr int32_t kReplaySound = 980;
constexpr float kRatingRepeat = 0.22f;
constexpr int32_t kMostRating = 5;
constexpr int32_t kStartRating = 3;
constexpr int32_t kLaunchFromPage = 1;
constexpr float kLaunchLength = 1.5f;
constexpr float kSelectBounce = 0.05f;
const Vector4 kPromptColour = {1.0f, 1.0f, 1.0f, 1.0f};

void PlaySound(int32_t sound, float volume)
{
    if (gSoundManager != nullptr)
    {
        gSoundManager->Play(sound, volume, nullptr, nullptr);
    }
}
} // namespace

void LevelEndPage::Update(float dt)
{
    // Only the first update after mBuilt is cleared builds the prompt; later ones leave the page
    // as it stands.
    if (mBuilt == 0)
    {
        ShowRatePrompt();
    }
    if (gCurrentWorld != nullptr)
    {
        gCurrentWorld->Update(dt);
    }
    // The old time is kept before the step, so the two clocks bracket this frame. From 1.00 with a
    // dt of 0.02 they read 1.00 and 1.02, and a sound due at 1.01 falls between them.
    mPreviousClock = mTimeShown;
    mTimeShown += dt;
    UpdateButtons(dt);
    if (gInputManager != nullptr)
    {
        // The input state is refreshed first, so HandleInput reads this frame's presses.
        gInputManager->Update(dt);
        HandleInput(dt);
    }
}

void LevelEndPage::ShowRatePrompt()
{
    // Without a camera the position and target saved earlier stay in use for the placing below.
    if (gUI != nullptr && gUI->mCamera != nullptr)
    {
        mSavedCamera[0] = gUI->mCamera->mPosition;
        mSavedCamera[1] = gUI->mCamera->mLookAt;
    }
    RemoveButtons();
    // With every reveal time at zero, the final one is never ahead of the clock, so a press of
    // next on the prompt closes it and is not taken as a skip.
    std::fill(std::begin(mRevealTimes), std::end(mRevealTimes), 0.0f);
    mBuilt = 1;
    mRatePrompt = 1;
    mRating = kStartRating;
    // The page stands where the camera looked when the menus were left.
    mViewCentre = VectorSet(mSavedCamera[1].x, mSavedCamera[1].y, mSavedCamera[1].z, 0.0f);
    mOrigin = VectorSet(gMenuOriginX, gMenuOriginY, mSavedCamera[1].z, 0.0f);
    mTimeShown = 0.0f;
    mPreviousClock = 0.0f;
    const std::string title = gUI != nullptr ? gUI->mLevelDescription : std::string();
    const float z = mOrigin.z;
    AddText(VectorSet(0.0f, 8.0f, z, 40.0f), "Please Rate '" + title + "'", -1, -1, &kPromptColour, 0, 1, 1, nullptr);
    AddText(VectorSet(0.0f, 5.5f, z, 34.0f), "Awesome!", -1, -1, &kPromptColour, 0, 1, 1, nullptr);
    AddButton(VectorSet(-6.0f, -8.0f, z, 1.5f), "button_A.png", "", -2, 0, -1, 1, nullptr, &kPromptColour, 1);
    AddText(VectorSet(-4.5f, -7.55f, z, 30.0f), "Rate It!", -1, -1, &kPromptColour, 0, 1, 0, nullptr);
    AddButton(VectorSet(3.0f, -8.0f, z, 1.5f), "button_X.png", "", -2, 0, -1, 1, nullptr, &kPromptColour, 1);
    AddText(VectorSet(4.5f, -7.55f, z, 30.0f), "Do It Later", -1, -1, &kPromptColour, 0, 1, 0, nullptr);
}

// Needs gInputManager to exist; Update tests it before calling. The prompt and the results take
// turns by mRatePrompt, so one press cannot reach both in a frame.
void LevelEndPage::HandleInput(float dt)
{
    if (gUI != nullptr)
    {
        gUI->mInputTimer += dt;
    }
    if (gInputManager->QuitChordHeld())
    {
        gQuitRequested = 1;
    }
    // Each newly pressed action is read once a frame: asking again reads it as held.
    const bool next = Pressed(kActionNext);
    const bool reveal = Pressed(kActionReveal);
    const bool replay = Pressed(kActionReplay);
    const bool back = Pressed(kActionBack);
    const float finalReveal = mRevealTimes[kRevealFinal];
    if (next && mTimeShown < finalReveal)
    {
        // Every line at once.
        mTimeShown = finalReveal + 1.0f;
        return;
    }
    // Does not return, so the other presses of this frame are still handled below.
    if (reveal)
    {
        ResetHighlights();
    }
    if (mRatePrompt != 0)
    {
        // Both of the prompt's buttons close it in the same way, whichever rating is showing.
        HandleRatePrompt(next || replay);
    }
    else
    {
        HandleResults(next, replay, back);
    }
}

void LevelEndPage::HandleRatePrompt(bool close)
{
    // The rating is the player's own: it is not kept anywhere.
    if (Held(kActionLeft) && gUI != nullptr && gUI->InputRepeatReady(&kRatingRepeat) != 0)
    {
        mRating = std::max(mRating - 1, 0);
    }
    if (Held(kActionRight) && gUI != nullptr && gUI->InputRepeatReady(&kRatingRepeat) != 0)
    {
        mRating = std::min(mRating + 1, kMostRating);
    }
    if (!close)
    {
        return;
    }
    // The flag is cleared and the prompt's buttons removed before the next page is built, or they
    // would stand among its lines.
    mRatePrompt = 0;
    RemoveButtons();
    ResetHighlights();
    mPreviousClock = 0.0f;
    if (gTournamentMode > 0)
    {
        ShowTournamentResults();
    }
    else
    {
        ShowResults();
    }
}

// Acts on one choice a frame, next before replay before back. It does nothing without a current
// page, which supplies the world and mode to launch.
void LevelEndPage::HandleResults(bool next, bool replay, bool back)
{
    UIPage* list = gUI != nullptr ? gUI->mCurrentPage : nullptr;
    if (list == nullptr)
    {
        return;
    }
    if (next)
    {
        PlaySound(kNextSound, 0.5f);
        // A negative value means there is no such step. A next level launches at once; a next
        // world or mode goes up to the parent list; with none of the three, the flow ends at the
        // root menu.
        if (mNextLevel >= 0)
        {
            Render(1);
            LaunchNext(list->mWorld, mNextLevel, list->mMode, kLaunchFromPage);
            gUI->SelectValue(mNextLevel);
        }
        else if (mNextWorld >= 0 || mNextMode >= 0)
        {
            // Changes the current page, so it is read again afterwards. If it is still the same
            // page there was no parent, and the selection is left alone.
            gUI->ReturnToParent(list);
            UIPage* parent = gUI->mCurrentPage;
            // Moves on only while a further entry exists: slot 3 of 10 goes to 4, but slot 9 of 10
            // stays.
            if (parent != list && parent->mSelectedSlot + 1 < parent->mEntryCount)
            {
                gUI->SelectValue(parent->mSelectedSlot + 1);
            }
            if (parent->mSelectedButton != nullptr)
            {
                parent->mSelectedButton->mWobbleEnergy = kSelectBounce;
            }
            LeaveForMenus();
        }
        else
        {
            // The end of every list: the root menu.
            for (int32_t step = 0; step < UI::kPageCount && gUI->mCurrentPage->mType != 0; ++step)
            {
                UIPage* page = gUI->mCurrentPage;
                gUI->ReturnToParent(page);
                if (gUI->mCurrentPage == page)
                {
                    break; // no parent to go to
                }
            }
            LeaveForMenus();
        }
        return;
    }
    if (replay)
    {
        PlaySound(kReplaySound, 0.5f);
        Render(1);
        // Same world and mode as a next launch, but with the level the front end still holds as
        // current.
        LaunchNext(list->mWorld, gUI->mLevel, list->mMode, kLaunchFromPage);
        return;
    }
    if (back)
    {
        LeaveForMenus();
    }
}

void LevelEndPage::LeaveForMenus()
{
    // Ends the page's hold on the screen and input. Needs gUI, which HandleResults has proved by
    // finding a current page.
    gUI->mShowLevelEnd = 0;
    gUI->mScene.LoadTextures();
}

void LevelEndPage::LaunchNext(int32_t world, int32_t level, int32_t mode, int32_t flag)
{
    if (gUI == nullptr)
    {
        return;
    }
    gUI->LaunchLevel(world, level, mode, flag, gCurrentLevelId);
    // Set after LaunchLevel so that this value is the one that stands: 1.499, just short of the
    // launch length.
    gUI->mLaunchTimer = kLaunchLength - 0.001f;
    if (gLevel != nullptr)
    {
        // The level object still loaded has its clock set back to zero before the game state takes
        // over.
        gLevel->mClock = 0.0f;
    }
    RequestGameState(kStateGame);
    // While this switch is set, ReadGameInputContext reports no level in play, so it has to be
    // cleared for the launched level to get its controls.
    gUI->mShowLevelEnd = 0;
}
