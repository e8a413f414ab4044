#include "game/StateBootup.h"

#include "audio/SoundManager.h"
#include "core/draw/DebugOutput.h"
#include "core/files/FileSystem.h"
#include "meshes/MeshTextureTables.h"
#include "render/PictureDecoder.h"
#include "game/Game.h"
#include "game/GameJobs.h"
#include "core/input/InputManager.h"
#include "core/files/Log.h"
#include "game/StateManager.h"
#include "core/math/Vector4.h"
#include "editor/Editor.h"
#include "effects/ParticleManager.h"
#include "frontend/InputMeaning.h"
#include "frontend/UI.h"
#include "players/Player.h"
#include "render/PredicatedTiling.h"
#include "render/Render.h"
#include "render/ResourceManager.h"
#include "render/ShaderPipe.h"
#include "render/TextManager.h"
#include "world/Level.h"
#include "world/LevelConfig.h"

#include <malloc.h>

namespace
{
// The managers the last start made. Only these are freed by the next start:
// a manager someone else put in the global is not the boot's to free.
SoundManager* gStartSounds = nullptr;
ParticleManager* gStartParticles = nullptr;

// The pictures the rest of the boot loads one after the other (the mesh
// tables of the drawing page, by far the most), decoded by workers while
// the GL thread uploads those before them.
void DecodeBootPicturesAhead()
{
    const std::string root = FileSystem::Instance()->GetAssetsPath();
    std::vector<std::string> paths;
    for (const std::string& name : MeshTextureFilesInLoadOrder())
    {
        paths.push_back(root + ResourceManager::TextureKey(name, 0));
    }
    gPictureDecoder.Queue(paths);
}

template <typename Manager>
void FreeEarlierStarts(Manager*& current, Manager*& made)
{
    if (made != nullptr && current == made)
    {
        delete made;
        current = nullptr;
    }
    made = nullptr;
}
} // namespace

void StateBootup::Enter()
{
    gDebugOutput->PrintString(0, " ------ Entering state bootup --------\n");
    Log(5, "StateBootup::Enter() 1");
    if (gSystemsInitialized == 1)
    {
        RunGameJob(gGameJobIds[2]);
        return;
    }

    gTextManager = new TextManager();
    Log(5, "TextManager() done");
    gPredicatedTiling = new PredicatedTiling();
    Log(5, "PredicatedTiling() done");
    gUI = new UI();
    Log(5, "gUI = new UI(); done");
    gUI->Initialize(1);
    Log(5, "gUI->Initialize(1); done");

    gUI->mFreezeTimer = 1.0f;
    gUI->mCurrentPageIndex = 0;
    gUI->mCurrentPage = gUI->GetPage(0);

    gLoadingCoverName = "ui_loading_cover.jpg";
    gLoadingCover = gResourceManager->LoadTexture(gLoadingCoverName, false, true);

    gUI->Update(0.01f);
    Log(5, "first gUI->Update(); done");
    gUI->Render(0);
    Log(5, "first gUI->Render(); done");

    Vector4 white{1.0f, 1.0f, 1.0f, 1.0f};
    gShaderPipe->DrawScreenRect(0.0f, 0.0f, gRender->GetWidth(), gRender->GetHeight(),
                                gLoadingCover, white, 0.0f, 0.0f, 1.0f, 1.0f, 1, 1, 0.0f);
    gRender->SwapWindow();
    Log(5, "first SwapWindow(); done");
    DecodeBootPicturesAhead();

    Update(0.01f);
    Render();

    gUI->Initialize(0);
    Log(5, "gUI->Initialize(0); done");

    gEditor = new Editor();
    Log(5, "gEditor = new Editor(); done");
    if (gEditor != nullptr)
    {
        gEditor->RegisterEditorPages();
        Log(5, "gEditor->RegisterEditorPages(); done");
        gEditor->LoadOnce();
        Log(5, "gEditor->LoadOnce(); done");
    }

    RunGameJob(gGameJobIds[0]);
    // Whatever was decoded ahead and never asked for is let go, and the
    // memory the boot's helper threads decoded into goes back to the
    // system: their heaps would otherwise keep it, free, for the whole run.
    gPictureDecoder.Stop();
    malloc_trim(0);
}

void StateBootup::Load()
{
    if (gSystemsInitialized == 1)
    {
        return;
    }
    gInputManager = new InputManager();
    gInputManager->Initialize();
    // What the keys and the mouse mean is the game's and the front end's to
    // say; the input asks them through these.
    InstallInputHooks();
    // Players made by an earlier start in this run would go on reading the
    // old manager's controllers, whose state nothing updates any more: a
    // stick left pushed there would steer every later game.
    for (int32_t i = 0; i < kPlayerCount; ++i)
    {
        if (gPlayers[i] != nullptr)
        {
            gPlayers[i]->SetController(i);
        }
    }
    Log(5, "gInputManager = new InputManager(); - done");

    // A start after another in this run frees what the earlier start
    // loaded: every later start would otherwise keep a full set of sounds.
    FreeEarlierStarts(gSoundManager, gStartSounds);
    gSoundManager = new SoundManager();
    gStartSounds = gSoundManager;
    Log(5, "gSoundManager = new SoundManager(); - done");
    if (gSoundManager != nullptr)
    {
        gSoundManager->Initialize();
        Log(5, "gSoundManager->Initialize();- done");
    }

    // So do its particle pools and buffers, once no level of the earlier
    // start holds emitters of them (a start over a level still running
    // leaves that level and them be).
    if (gLevel == nullptr)
    {
        FreeEarlierStarts(gParticleManager, gStartParticles);
    }
    gParticleManager = new ParticleManager();
    gStartParticles = gParticleManager;
    for (int type = 0; type < 7; ++type)
    {
        gParticleManager->AddTank(type, "FX\\toon_spark.png");
    }
    Log(5, "gParticleManager - done");

    gLevelConfig = new LevelConfig();
    Log(5, "gLevelConfig - done");

    gSystemsInitialized = 1;
}

void StateBootup::Update(float dt)
{
    gUI->Update(dt);
    if (WaitGameJob(gGameJobIds[1], 99.0f) == 0)
    {
        gStateManager->RequestState(kStateFrontEnd);
    }
}

void StateBootup::Render()
{
    if (gUI->mCurrentPage != nullptr && gEditor != nullptr && gEditor->mOffscreenCamera != nullptr &&
        gUI->mCurrentPage->mTimeShown > 3.0f)
    {
        gUI->Render(0);
    }
}

void StateBootup::Exit()
{
    gUI->mCurrentPageIndex = 1;
    gUI->mBackdropPulse = 1.0f;
}
