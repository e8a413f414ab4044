#pragma once

#include "render/GLTestEnv.h"

#include "core/tables/Globals.h"
#include "frontend/ButtonCanvas.h"
#include "frontend/UI.h"
#include "frontend/UserProgress.h"
#include "render/TextManager.h"

#include <gtest/gtest.h>

#include <memory>

// A front end of the test's own as the global one for the length of a test;
// the one found before is put back afterwards.
class OwnedUITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mUI = std::make_unique<UI>();
        gUI = mUI.get();
    }
    void TearDown() override
    {
        gUI = mSavedUI;
        mUI.reset();
    }

    UI* mSavedUI = gUI;
    std::unique_ptr<UI> mUI;
};

// The same with a window, the game's shaders and the front end started as
// the boot starts it, its backdrop pulse and fade-ins over, at a frame of a
// sixtieth; the frame time is given back and the button canvas taken away
// afterwards. The menu tree counts itself into a fresh progress record, and
// the record found before is put back.
class OwnedDrawnUITest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        LoadGameShaders();
        mSavedProgress = std::make_unique<UserProgress>(gUserProgress);
        gUserProgress = UserProgress{};
        gUserProgress.SetInitialValues();
        mUI = std::make_unique<UI>();
        gUI = mUI.get();
        gUI->Initialize(1);
        gUI->Initialize(0);
        gUI->mBackdropPulse = 0.0f; // the boot's pulse is over
        gUI->mClock = 2.0f;         // the fade-ins are over
        mSavedElapsed = Globals::gElapsedTime;
        Globals::gElapsedTime = 1.0f / 60.0f;
    }
    void TearDown() override
    {
        SetButtonCanvas(nullptr);
        Globals::gElapsedTime = mSavedElapsed;
        gUI = mSavedUI;
        mUI.reset();
        if (mSavedProgress != nullptr)
        {
            gUserProgress = *mSavedProgress;
        }
        GLTest::TearDown();
    }

    UI* mSavedUI = gUI;
    float mSavedElapsed = 0.0f;
    std::unique_ptr<UI> mUI;
    std::unique_ptr<UserProgress> mSavedProgress;
};

// The same with the game's text manager queueing the frame's texts (made
// once for the program: the tests only read the queue), the menus' freeze
// timer held as the menus hold it; the text manager found before is put
// back afterwards.
class QueuedTextsUITest : public OwnedDrawnUITest
{
protected:
    void SetUp() override
    {
        OwnedDrawnUITest::SetUp();
        mSavedTexts = gTextManager;
        gTextManager = ProgramTexts();
        gTextManager->mQueueCount = 0;
        gUI->mFreezeTimer = 1.0f; // the menus' texts at their own size
    }
    void TearDown() override
    {
        gTextManager->mQueueCount = 0;
        gTextManager->mRenderAtOnce = 1;
        gTextManager = mSavedTexts;
        OwnedDrawnUITest::TearDown();
    }

    static TextManager* ProgramTexts()
    {
        static TextManager* texts = new TextManager();
        return texts;
    }

    TextManager* mSavedTexts = nullptr;
};
