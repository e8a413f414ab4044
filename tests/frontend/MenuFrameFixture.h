#pragma once

#include "OwnedUIFixture.h"

#include "audio/SoundManager.h"
#include "game/Game.h"
#include "core/input/InputManager.h"
#include "frontend/InputMeaning.h"
#include "core/input/InputSource.h"
#include "frontend/UIButton.h"
#include "players/Tournament.h"
#include "workshop/Workshop.h"
#include "workshop/WorkshopFilter.h"

#include "support/LoadedSounds.h"
#include "support/ScopedGlobal.h"

#include <SDL.h>

// The whole menu tree at its root with the game's sound table and an input
// manager reading keys and mouse set by the test; each Frame is one pass of
// the main loop's front-end work: the pulse ends, the clock moves, the
// front end updates.
class MenuFrameTest : public OwnedDrawnUITest
{
protected:
    void SetUp() override
    {
        OwnedDrawnUITest::SetUp();
        mSounds = &LoadedSounds();
        gSoundManager = mSounds;
        SetInputSource(&mKeys);
        gInputManager = &mInput;
        mInput.Initialize();
        InstallInputHooks();
        gWorkshop = Workshop{};
        gWorkshopFilter = WorkshopFilter{};
        gTournament = Tournament{};
        gWorkshopBrowsing = 0;
        gQuitRequested = 0;
        gDifficulty = 1.0f;
        gMenuMusicChannel = -1;
        gStoryMusicChannel = -1;
        gWinMusicChannel = -1;
        gMusicChannel = -1;
        gUI->mInputTimer = 1.0f;
        Enter(1);
    }
    void TearDown() override
    {
        gInputManager = nullptr;
        SetInputSource(nullptr);
        gSoundManager = mSavedSounds;
        gQuitRequested = 0;
        gSfxVolume = 5.0f;
        gMusicVolume = 5.0f;
        gDifficulty = 1.0f;
        gMenuMusicChannel = -1;
        gStoryMusicChannel = -1;
        gMusicChannel = -1;
        gCurrentLevelId = 0;
        OwnedDrawnUITest::TearDown();
    }

    // Makes a page the current one, as the boot does with the root.
    void Enter(int32_t page)
    {
        gUI->mCurrentPageIndex = page;
        gUI->mCurrentPage = &gUI->mPages[page];
        gUI->mPreviousPage = nullptr;
        gUI->mCurrentPage->Update(0.0f);
    }
    // Selects the entry of that slot on the current page and lets a frame
    // of half a second pass, longer than any key repeat.
    void SelectAndSettle(int32_t slot)
    {
        gUI->SelectValue(slot);
        Frames(10, 0.05f);
    }
    UIPage& Page(int32_t id) { return gUI->mPages[id]; }
    UIPage& Current() { return *gUI->mCurrentPage; }

    void Frame(float dt = 1.0f / 60.0f, float pulse = 0.0f)
    {
        gUI->mBackdropPulse = pulse;
        gUI->mClock += dt;
        Globals::gElapsedTime = dt;
        gUI->Update(dt);
    }
    void Frames(int count, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < count; ++i)
        {
            Frame(dt);
        }
    }
    // Presses a key for one frame, then lets it go for a frame.
    void Tap(int scancode)
    {
        mKeys.SetKey(scancode, true);
        Frame();
        mKeys.SetKey(scancode, false);
        Frame();
    }
    // Runs frames until no transition runs.
    void Settle()
    {
        for (int i = 0; i < 60 && gUI->mPreviousPage != nullptr; ++i)
        {
            Frame();
        }
    }
    int32_t Requests(int32_t id) const { return mSounds->CountPlayRequests(id); }

    SoundManager* mSavedSounds = gSoundManager;
    SoundManager* mSounds = nullptr;
    TestInputSource mKeys;
    InputManager mInput;
};
