/*
 * Turns two material ids into an impact sound played at a position, and one material id into a
 * scrape sound id. Both paths first reduce the material to its sound class.
 */
#include "core/tables/CollisionSound.h"

#include "core/base/Helpers.h"

#include "audio/SoundManager.h"
#include "core/tables/MaterialTypes.h"
#include "core/math/Random.h"

namespace
{
// The impact-sound class of a material, or -1 for an id outside the table.
int32_t SoundClassOf(int32_t material)
{
    if (material < 0 || material >= kMaterialTypeCount)
    {
        return -1;
    }
    return static_cast<int32_t>(gMaterialTypes[material].soundKind);
}
} // namespace

void PlayCollisionSound(int32_t mode, int32_t materialA, int32_t materialB, float strength, Vector4 position)
{
    const int32_t classA = SoundClassOf(materialA);
    const int32_t classB = SoundClassOf(materialB);
    // Drawn before the checks below, so gRandomState advances one step even when no sound plays.
    const int32_t variant = GameRand() % 3;
    float volume = strength * 2.5f;
    if (classA < 0 || classB < 0)
    {
        return;
    }
    const int32_t id = CollisionSoundId(mode, classA, classB, variant, &volume);
    if (id < 0 || gSoundManager == nullptr)
    {
        return;
    }
    gSoundManager->Play(id, volume, &position, nullptr);
}

int32_t MaterialScrapeSound(int32_t material)
{
    switch (SoundClassOf(material))
    {
    case 1:
        return 362;
    case 2:
        return 360;
    case 3:
        return 361;
    case 5:
        return 359;
    // Also taken for the -1 of an id outside the table, which PlayCollisionSound leaves silent
    // instead.
    default:
        return 358;
    }
}
