/*
 * Runs the menus by handing each frame to gUI, once Enter has chosen the page and stopped any
 * music still held.
 */
#include "game/StateFrontEnd.h"

#include "audio/SoundManager.h"
#include "core/files/Log.h"
#include "frontend/UI.h"
#include "render/TextManager.h"

void StateFrontEnd::Enter()
{
    Log(5, "StateFrontEnd::Enter()");
    // The index must be set before entry; StateBootup::Exit leaves 1 there.
    gUI->mCurrentPage = gUI->GetPage(gUI->mCurrentPageIndex);
    Log(5, "gUI->InitializeWorlds();");
    gUI->InitializeWorlds();
    gUI->mFreezeTimer = 1.0f;
    if (gMusicChannel >= 0)
    {
        gSoundManager->StopMusic(gMusicChannel);
        // With -1 stored, a second entry skips the stop.
        gMusicChannel = -1;
    }
    if (gUI->mShowLevelEnd == 0)
    {
        gUI->mScene.LoadTextures();
    }
    Log(5, "StateFrontEnd::Enter() - done");
}

void StateFrontEnd::Exit()
{
    gUI->mFreezeTimer = 0.5f;
}

void StateFrontEnd::Update(float dt)
{
    gUI->Update(dt);
}

void StateFrontEnd::Render()
{
    // Set before the UI draws; Exit does not clear it.
    gTextManager->mRenderAtOnce = 1;
    gUI->Render(0);
}
