/*
 * Collects the hero positions, hazard loop timers and liquid amounts into one SoundFrame and
 * passes it on in a single SetFrame call. Without a sound manager it does nothing.
 */
#include "players/SoundListeners.h"

#include "audio/SoundManager.h"
#include "characters/GO_Character.h"
#include "effects/WaterGrib.h"
#include "effects/WaterProcess.h"
#include "meshes/GO_Mesh.h"
#include "players/Player.h"
#include "world/Level.h"

void HandSoundFrame(const Vector4* menuCamera)
{
    if (gSoundManager == nullptr)
    {
        return;
    }
    SoundFrame frame;
    frame.mCamera = menuCamera;
    const Player* first = gPlayers[0];
    // The second hero is added only after a first one, so mHeroes fills from index 0 and
    // mHeroCount matches the entries written.
    if (first != nullptr && first->mCharacter != nullptr)
    {
        frame.mHeroes[frame.mHeroCount++] = first->mCharacter->mPosition;
        const Player* second = gPlayers[1];
        if (second != nullptr && second->mCharacter != nullptr)
        {
            frame.mHeroes[frame.mHeroCount++] = second->mCharacter->mPosition;
        }
    }
    if (gLevel != nullptr)
    {
        frame.mLevelLoaded = true;
        frame.mHazardLoops[0] = gLevel->mHazardLoopTimers[0];
        frame.mHazardLoops[1] = gLevel->mHazardLoopTimers[1];
    }
    frame.mLiquid = gParticleMesh;
    frame.mLiquidCells = gLiquidCellCount;
    // Without a water process the volume counts as 0.
    frame.mLiquidVolume = gWaterProcess != nullptr ? gWaterProcess->mLiquidVolume : 0.0f;
    gSoundManager->SetFrame(frame);
}
