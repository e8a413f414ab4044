#include "game/Game.h"

#include "core/draw/DebugOutput.h"
#include "core/files/FileSystem.h"
#include "game/GameJobs.h"
#include "game/GlobalInitialize.h"
#include "game/StartupTiming.h"
#include "core/tables/Globals.h"
#include "core/files/Log.h"
#include "core/draw/PixelRows.h"
#include "game/StateGame.h"
#include "game/StateManager.h"
#include "core/math/Random.h"
#include "core/math/Vector4.h"
#include "frontend/UI.h"
#include "meshes/MeshTextureTables.h"
#include "platform/Integration.h"
#include "players/Player.h"
#include "platform/Shell.h"
#include "render/GX.h"
#include "render/Render.h"
#include "render/RenderException.h"
#include "render/ResourceManager.h"
#include "render/ShaderPipe.h"
#include "render/TextManager.h"
#include "workshop/Workshop.h"

#include <GL/glew.h>
#include <SDL.h>

#include <exception>

uint64_t gLastTicks = 0;
int32_t gSystemsInitialized = 0;
SDL_Event* gSDLEvent = nullptr;

namespace
{
uint64_t SdlTicks()
{
    return SDL_GetTicks64();
}

// The picture and mesh cache a start made, which later starts of the run
// take over.
ResourceManager* gStartupResources = nullptr;

// The cache lives for the whole run, like the window and the GL context its
// pictures are made in: a later start finds every picture the earlier ones
// loaded, and the run's shared pictures (loaded once) stay where the cache
// has them. A new cache per start would read every picture again and strand
// the last one's, GL storage and all. A new context or assets root, or a
// cache put in its place by someone else, gets a cache of its own. The mesh
// texture tables still hold the pictures of the cache they were filled from,
// which may be gone or made for another context: they are emptied here, as
// the menus draw the ground from them before the editor pages fill them
// again.
void TakeRunResources()
{
    const std::string assetsRoot = FileSystem::Instance()->GetAssetsPath();
    if (gResourceManager != nullptr && gResourceManager == gStartupResources &&
        gResourceManager->Serves(SDL_GL_GetCurrentContext(), assetsRoot))
    {
        return;
    }
    ClearMeshTextureTables();
    gResourceManager = new ResourceManager();
    gStartupResources = gResourceManager;
    // The shared pictures and the player slots' HUD are made once a run and
    // kept across starts: they are taken again from the new cache, as the
    // last start's may be gone or made for another context.
    if (Globals::IsGloballyInitialized())
    {
        Globals::LoadSharedTextures();
    }
    for (Player* player : gPlayers)
    {
        if (player != nullptr)
        {
            player->LoadHudTextures();
        }
    }
}

// A save or publish cut short (a crash, a kill, a power cut) leaves its
// temporary files behind, which nothing would ever take away: each start
// removes those of the processes gone, older than this one, and says so.
void RemoveLeftoversOfCutSaves(const std::string& userPath)
{
    const int32_t user = RemoveSaveLeftovers(userPath) + RemoveSaveLeftovers(userPath + "UserLevels/");
    const int32_t store = Platform::RemoveStoreLeftovers();
    if (user + store > 0)
    {
        LogString(3, "Start-up: removed " + std::to_string(user + store) + " leftovers of saves cut short: " +
                         std::to_string(user) + " in " + userPath + ", " + std::to_string(store) + " in " +
                         Platform::StoreFolder());
    }
}

void DefaultStartupFailureReporter(const std::string& text)
{
    Log(0, text.c_str());
    // A message box needs a display; without one the log line has to do.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 || SDL_Init(SDL_INIT_VIDEO) == 0)
    {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "KELPEngine", text.c_str(), nullptr);
    }
}
} // namespace

TickSource gTickSource = SdlTicks;
StartupFailureReporter gStartupFailureReporter = DefaultStartupFailureReporter;

uint64_t GetTicks()
{
    return gTickSource();
}

float ComputeFrameTime(uint64_t nowTicks, uint64_t lastTicks)
{
    const uint64_t ms = nowTicks >= lastTicks ? nowTicks - lastTicks : 0;
    const float seconds = static_cast<float>(ms) / 1000.0f;
    return seconds > kMaxFrameTime ? kMaxFrameTime : seconds;
}

void ReportStartupFailure(const std::string& text)
{
    gStartupFailureReporter(text);
}

void InitializeCoreObjects()
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    gRender->SwapWindow();

    InitPixelRows();
    TakeRunResources();
    gDebugOutput = new DebugOutput();
    InitGameJobIds();
    gStateManager = new StateManager();
    gQuitRequested = 0;
    gShaderPipe = new ShaderPipe();
    gShaderPipe->LoadShaders();
}

void GameStartup()
{
    Log(5, "Initialized Configuration");

    FileSystem* fileSystem = FileSystem::Instance();
    fileSystem->InitAssetsPath();
    fileSystem->InitUserPath();
    const std::string userPath = fileSystem->GetUserPath();

    Logger::Instance()->SetFilter(5);
    Logger::Instance()->AddFileLog(Logger::kSinkTextFile, userPath + "log.txt");

    InitializeIntegration();
    Log(5, "Initialized all system modules");

    // An existing folder is fine.
    Platform::CreateFolder(userPath);
    Platform::CreateFolder(userPath + "UserLevels/");
    RemoveLeftoversOfCutSaves(userPath);

    Render* render = Render::Instance();
    render->SetResolution(1280, 720);
    render->SetFullscreen(1);
    // A second start in one run keeps the window and its GL context: the
    // shared textures and buffers made once per run live in that context,
    // and a new context would not know their names.
    if (render->GetDevice()->GetContext() == nullptr)
    {
        render->CreateWindow();
        Log(5, "created window - sdl");
    }

    gGX.InitSettings();
    Log(5, "gGX.InitSettings() - done");

    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);

    // Every start draws the same random sequence, as the first start of a
    // run does: a second start in one run (a new game after the last one
    // shut down) must not carry on from where the last game's draws left it.
    gRandomState = kRandomStartState;

    gSystemsInitialized = 0;
    InitializeCoreObjects();
    Log(5, "mainInitialize() - done");

    // The event record and the download buffers serve every start of the run.
    if (gSDLEvent == nullptr)
    {
        gSDLEvent = new SDL_Event();
    }
    gWorkshop.Initialize();
    Log(5, "gWorkshop.Initialize() - done");

    if (gDownloadBuffer == nullptr)
    {
        gDownloadBuffer = new uint8_t[kDownloadBufferSize];
    }
    if (gPreviewBuffer == nullptr)
    {
        gPreviewBuffer = new uint8_t[kPreviewBufferSize];
    }

    gStateManager->Update(Globals::gElapsedTime);
    Log(5, "first - gStateManager->Update(Globals::gElapsedTime); - done");

    // The pass-through shader pair paints its texture: the white UI texture
    // makes the rectangle white (with no texture bound it would be black).
    gShaderPipe->DrawScreenRectNoDepth(0.0f, 0.0f, render->GetWidth(), render->GetHeight(),
                                       gShaderPipe->mWhiteTexture, VectorSet(1.0f, 1.0f, 1.0f, 1.0f),
                                       0.0f, 0.0f, 1.0f, 1.0f, 27, 21, 0.0f);

    Globals::gElapsedTime = 0.0f;
    gLastTicks = GetTicks();
    Log(5, "going into main loop");
}

bool GameRunUpdate()
{
    if (gUI != nullptr)
    {
        gUI->mBackdropPulse = 0.0f;
    }
    // Every pending event is taken each frame: input is read from device
    // state, so the rest are dropped, but a fast mouse must not grow the queue
    // until a window close waits behind it or no longer fits. The queue is
    // pumped once and emptied with PeepEvents, not PollEvent: PollEvent stops
    // at the end-of-poll marker it leaves behind, and a marker left by the
    // frame that saw a close would stop the next frame before its first event.
    SDL_PumpEvents();
    while (SDL_PeepEvents(gSDLEvent, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
    {
        if (gSDLEvent->type == SDL_QUIT)
        {
            return false;
        }
    }
    if (gTextManager != nullptr)
    {
        gTextManager->BeginFrame();
    }

    const uint64_t now = GetTicks();
    Globals::gElapsedTime = ComputeFrameTime(now, gLastTicks);
    gLastTicks = GetTicks();

    gStateManager->Update(Globals::gElapsedTime);
    gWorkshop.Update();
    return gQuitRequested != 1;
}

bool GameRunFrame()
{
    if (!GameRunUpdate())
    {
        return false;
    }
    gStateManager->Render();
    if (gTextManager != nullptr)
    {
        gTextManager->EndFrame();
    }
    TraceFrameStep("Render::SwapWindow");
    gRender->SwapWindow();
    return true;
}

void GameShutdown()
{
    ShutdownIntegration();
    Log(5, "Deinitialized Filesystem");
    Log(5, "Deinitialized Configuration");
}

int mainInitialize(int /*argc*/, char** /*argv*/)
{
    // Timed, the start-up ends at the first menu frame: the loop's first
    // frame leaves the boot for the front end and draws the menu.
    const bool timed = BeginStartupTiming();
    GameStartup();
    while (GameRunFrame())
    {
        if (timed)
        {
            FinishStartupTiming();
            break;
        }
    }
    GameShutdown();
    return 0;
}

int RunGame(int argc, char** argv)
{
    try
    {
        return mainInitialize(argc, argv);
    }
    catch (const char* text)
    {
        ReportStartupFailure(text);
    }
    catch (const RenderException& error)
    {
        ReportStartupFailure(error.GetMessage());
    }
    catch (const ShaderException& error)
    {
        ReportStartupFailure(error.GetMessage());
    }
    catch (const std::exception& error)
    {
        ReportStartupFailure(error.what());
    }
    return 1;
}
