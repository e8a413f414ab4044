#include "audio/SoundManager.h"

SoundBank* gSoundBank = nullptr;

// Delayed sounds come with the audio subsystem.
void SoundBank::Update(float)
{
}

void SoundManager::Update(float)
{
}
