#pragma once

#include "core/input/Controller.h"
#include "core/input/InputManager.h"
#include "core/input/InputSource.h"
#include "frontend/InputMeaning.h"

#include <SDL.h>
#include <gtest/gtest.h>

// A fixture whose input manager reads the test's own keyboard and mouse
// source, with no pad plugged in: controller 0 answers from the keys alone.
class KeyboardAloneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetInputSource(&mSource);
        mInput.Initialize();
        // What the keys mean in the menus, a level or the editor, as the
        // start-up hands it over.
        InstallInputHooks();
        if (SDL_NumJoysticks() > 0)
        {
            GTEST_SKIP() << "these cases expect the keyboard alone";
        }
        mController = mInput.GetController(0);
        ASSERT_NE(mController, nullptr);
    }
    void TearDown() override { SetInputSource(nullptr); }

    TestInputSource mSource;
    InputManager mInput;
    Controller* mController = nullptr;
};
