/*
 * Prepares what play needs before a level exists: the constructor makes the physics object, and
 * Load makes the water process and the players. Enter runs Load as long as mLevel is null.
 */
#include "core/StateGame.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "effects/LinePointGrid.h"
#include "effects/WaterProcess.h"
#include "players/Player.h"
#include "world/Physics.h"

#include <cstring>

Level* gLevel = nullptr;

StateGame::StateGame() : State(kStateGame)
{
    // The world itself is made when a level loads (Physics::Initialize).
    mPhysics = new Physics();
}

void StateGame::Load()
{
    gWaterProcess = new WaterProcess();
    Log(5, "gWaterProcess - done");

    std::memset(gLinePointGridCounts, 0, sizeof(gLinePointGridCounts));
    // Needs the water process created at the top of Load.
    gWaterProcess->ClearGrids();

    Globals::GlobalInitialize();
    Log(5, "Globals::GlobalInitialize(); - done");

    gLevel = nullptr;

    for (int i = 0; i < kPlayerCount; ++i)
    {
        // Players that already exist are kept when Load runs again.
        if (gPlayers[i] == nullptr)
        {
            gPlayers[i] = new Player();
            gPlayers[i]->SetController(i);
        }
    }
}

void StateGame::Enter()
{
    if (mLevel != nullptr)
    {
        return;
    }
    Log(5, "StateGame::Enter()");
    Load();
}

void StateGame::Exit()
{
}

void StateGame::Update(float dt)
{
    mLastDt = dt;
}

void StateGame::Render()
{
}
