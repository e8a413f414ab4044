#pragma once

#include "game/Game.h"
#include "core/input/InputSource.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

// The game booted to the front end under a fresh user root, its keyboard
// the test's own; shut down when the object goes.
struct BootedGame
{
    BootedGame()
    {
        SetInputSource(&keys);
        BootToFrontEnd();
    }
    ~BootedGame()
    {
        SetInputSource(nullptr);
        GameShutdown();
    }
    BootedGame(const BootedGame&) = delete;
    BootedGame& operator=(const BootedGame&) = delete;

    ScopedUserRoot user;
    TestInputSource keys;
};
