#include "support/LoadedSounds.h"

#include "audio/SoundManager.h"
#include "support/ScopedFileRoots.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <iterator>

SoundManager& LoadedSounds()
{
    static SoundManager* sounds = nullptr;
    if (sounds == nullptr)
    {
        // Loading fills the tables of the game's manager; ours stands in for
        // the call and the game's is given back.
        sounds = new SoundManager();
        ScopedShippedAssets assets;
        SoundManager* before = gSoundManager;
        gSoundManager = sounds;
        sounds->Initialize();
        gSoundManager = before;
    }
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    std::fill(std::begin(sounds->mIntensity), std::end(sounds->mIntensity), 0.0f);
    sounds->Update(0.0f); // every channel is silent: every record goes
    std::fill(std::begin(sounds->mLoopChannel), std::end(sounds->mLoopChannel), 0);
    sounds->ClearLoopRecords();
    gSfxVolume = 5.0f;
    gMusicVolume = 5.0f;
    return *sounds;
}
