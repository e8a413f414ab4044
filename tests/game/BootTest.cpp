// Boots the whole game in-process, runs frames with a test clock and checks
// the start-up order, the switch to the front end and the clean shutdown.

#include "game/Game.h"
#include "game/GlobalInitialize.h"
#include "core/tables/Globals.h"
#include "game/StateGame.h"
#include "game/StateManager.h"
#include "editor/Editor.h"
#include "meshes/MeshTextureTables.h"
#include "render/ResourceManager.h"
#include "effects/WaterProcess.h"
#include "players/Player.h"
#include "frontend/UI.h"
#include "render/Render.h"

#include "support/FreshProcess.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> LogLines(const std::string& userRoot)
{
    return ReadLines(userRoot + "log.txt");
}

std::string Trace(const std::string& message)
{
    return " [trace] " + message;
}
} // namespace

TEST(Boot, StartsInOrderEntersTheFrontEndAndQuitsCleanly)
{
    // The whole start-up, its log included, happens once per process.
    RunInFreshProcess([] {
        ScopedUserRoot user;
        gTickSource = GameTestClock;

        GameStartup();

        const std::vector<std::string> startup = {
            "Initialized Integration",
            "Initialized all system modules",
            "created window - sdl",
            "gx.initsettigns1",
            "gx.initsettigns2 - finished",
            "gGX.InitSettings() - done",
            "shaderpipe1",
            "shaderpipe2",
            "shaderpipe3 - finished constructor",
            "shaderpipe.loadshaders1",
            "shaderpipe.loadshaders2 - finished",
            "mainInitialize() - done",
            "gWorkshop.Initialize() - done",
            "StateBootup::Enter() 1",
            "TextManager() done",
            "PredicatedTiling() done",
            "gUI = new UI(); done",
            "gUI->Initialize(1); done",
            "first gUI->Update(); done",
            "first gUI->Render(); done",
            "first SwapWindow(); done",
            "gUI->Initialize(0); done",
            "gEditor = new Editor(); done",
            "gEditor->RegisterEditorPages(); done",
            "gEditor->LoadOnce(); done",
            "st_boot->Load(); - started",
            "gInputManager = new InputManager(); - done",
            "gSoundManager = new SoundManager(); - done",
            "gSoundManager->Initialize();- done",
            "gParticleManager - done",
            "gLevelConfig - done",
            "st_boot->Load(); - done",
            "st_game->Load(); - started",
            "gWaterProcess - done",
            "GlobalInitialize(); - 1",
            "GlobalInitialize(); - 2 - about to load characters",
            "GlobalInitialize(); - 3 - loaded characters",
            "GlobalInitialize(); - 4 - loading textures....",
            "GlobalInitialize(); - 5 - loaded textures",
            "Globals::GlobalInitialize(); - done",
            "st_game->Load(); - done",
            "first - gStateManager->Update(Globals::gElapsedTime); - done",
            "going into main loop",
        };
        std::vector<std::string> expected;
        for (const std::string& line : startup)
        {
            expected.push_back(Trace(line));
        }
        EXPECT_EQ(LogLines(user.UserRoot()), expected);
        EXPECT_TRUE(Exists(user.UserRoot() + "UserLevels"));
        EXPECT_EQ(gRender->GetWidth(), 1280.0f);
        EXPECT_EQ(gSystemsInitialized, 1);
        // Registering the editor pages filled the tables meshes draw with,
        // though the editor was never opened.
        ASSERT_NE(gEditor->mStaticPage, nullptr);
        EXPECT_EQ(gMaterialTextures[kMaterialEarth], gResourceManager->FindTexture("material_earth.png", 0));
        EXPECT_NE(gMaterialTextures[kMaterialEarth], gResourceManager->GetDefaultTexture());
        EXPECT_EQ(gMaterialStudTextures[kMaterialEarth], gWeldNothingTexture);
        EXPECT_EQ(gTopEdgeTextures[0], nullptr);

        // The boot state is current until the first frame of the loop.
        EXPECT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateBootup));
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

        gGameTestTicks += 16;
        ASSERT_TRUE(GameRunFrame());
        EXPECT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateFrontEnd));
        EXPECT_FLOAT_EQ(Globals::gElapsedTime, 0.016f);
        EXPECT_EQ(gUI->mCurrentPageIndex, 1);
        EXPECT_EQ(gUI->mCurrentPage, gUI->GetPage(1));
        EXPECT_FLOAT_EQ(gUI->mFreezeTimer, 1.0f);
        for (const char* line : {"StateFrontEnd::Enter()", "gUI->InitializeWorlds();", "StateFrontEnd::Enter() - done"})
        {
            expected.push_back(Trace(line));
        }
        EXPECT_EQ(LogLines(user.UserRoot()), expected);

        // A long frame is capped; a frame in the same millisecond is 0.
        gGameTestTicks += 70;
        ASSERT_TRUE(GameRunFrame());
        EXPECT_FLOAT_EQ(Globals::gElapsedTime, 0.05f);
        ASSERT_TRUE(GameRunFrame());
        EXPECT_FLOAT_EQ(Globals::gElapsedTime, 0.0f);

        // A quit request made during an update ends the loop before rendering.
        gQuitRequested = 1;
        EXPECT_FALSE(GameRunFrame());
        gQuitRequested = 0;

        // The window's quit event ends the loop in the frame that polls it.
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        const float clockBefore = gUI->mClock;
        EXPECT_FALSE(GameRunFrame());
        EXPECT_FLOAT_EQ(gUI->mClock, clockBefore) << "no update runs in the quitting frame";

        GameShutdown();
        const std::vector<std::string> lines = LogLines(user.UserRoot());
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2], Trace("Deinitialized Filesystem"));
        EXPECT_EQ(lines.back(), Trace("Deinitialized Configuration"));
        // Written before the log file exists, so it never reaches it.
        for (const std::string& line : lines)
        {
            EXPECT_NE(line, Trace("Initialized Configuration"));
        }
    });
}

TEST(Boot, AStartupFailureIsReportedAndGivesANonZeroStatus)
{
    // Start-up runs once per process and a failed one ends it.
    RunInFreshProcess([] {
        ScopedUserRoot user;
        static std::string reported;
        gStartupFailureReporter = [](const std::string& text) { reported = text; };

        // No display: the window cannot open.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_VIDEODRIVER", "x11", 1);

        char name[] = "game";
        char* argv[] = {name, nullptr};
        EXPECT_EQ(RunGame(1, argv), 1);
        EXPECT_EQ(reported, "Failed to create a OPENGL window");
    });
}

TEST(Boot, EnteringTheGameStateWithoutALevelKeepsTheGameWideObjects)
{
    ScopedUserRoot user;
    gTickSource = GameTestClock;
    GameStartup();
    WaterProcess* water = gWaterProcess;
    Player* first = gPlayers[0];
    ASSERT_NE(water, nullptr);

    gStateManager->RequestState(kStateGame);
    gGameTestTicks += 16;
    ASSERT_TRUE(GameRunFrame());
    EXPECT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateGame));
    EXPECT_EQ(gWaterProcess, water);
    EXPECT_EQ(gPlayers[0], first);
    GameShutdown();
}

TEST(Boot, EachFrameTakesEveryPendingEventSoAWindowCloseNeverWaits)
{
    ScopedUserRoot user;
    BootToFrontEnd();

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = 3;
    SDL_Event quit{};
    quit.type = SDL_QUIT;

    // A fast mouse fills the queue faster than frames run; a close behind it
    // ends the loop in the very next frame, before its update.
    for (int i = 0; i < 2000; ++i)
    {
        ASSERT_EQ(SDL_PushEvent(&motion), 1);
    }
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    const float clockBefore = gUI->mClock;
    gGameTestTicks += 16;
    EXPECT_FALSE(GameRunFrame());
    EXPECT_FLOAT_EQ(gUI->mClock, clockBefore) << "no update runs in the quitting frame";

    // Even a queue filled up to where it refuses events is emptied by one
    // frame, so the close that follows fits and is taken at once.
    int pushed = 0;
    while (SDL_PushEvent(&motion) == 1)
    {
        ++pushed;
    }
    ASSERT_GT(pushed, 10000);
    ASSERT_LT(SDL_PushEvent(&quit), 1) << "a full queue refuses the close";
    gGameTestTicks += 16;
    EXPECT_TRUE(GameRunFrame());
    EXPECT_EQ(SDL_PushEvent(&quit), 1);
    gGameTestTicks += 16;
    EXPECT_FALSE(GameRunFrame());

    GameShutdown();
}
