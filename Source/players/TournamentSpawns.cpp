// The rules of a tournament round that bring things back: heroes respawn at
// once, dead enemies come back while fewer than ten live, and pickups drop
// from above.

#include "players/Tournament.h"

#include "characters/GO_Character.h"
#include "core/files/Log.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "effects/ParticleEmitter.h"
#include "players/Player.h"
#include "world/Chains.h"
#include "world/Level.h"

namespace
{
constexpr int32_t kSpawnTries = 1000;
constexpr float kRespawnHealth = 300.0f;
constexpr float kRespawnMagic = 100.0f;
constexpr int32_t kLivingEnemyLimit = 10;
constexpr int32_t kFirstEnemySlot = 4;
constexpr int32_t kFirstEnemyType = 6;
constexpr int32_t kLastEnemyType = 13;
constexpr float kEnemyRay = 10.0f;
constexpr float kPickupRay = 100.0f;
constexpr int32_t kPickupHealth = 132;
constexpr int32_t kPickupMagic = 133;
constexpr int32_t kPickupExtraTime = 134;

// One try: a random point of the level and a ray straight down from it.
bool CastDown(float rayLength, Vector4* point, RayHit* hit)
{
    const Level* level = gLevel;
    *point = VectorSet(RandomRange(1.0f, level->mLevX - 1.0f), RandomRange(1.0f, level->mLevY - 1.0f), 0.0f, 0.0f);
    // gLevel is used without a test, so the callers have to return early when no level is loaded.
    return gLevel->RayCast(*point, VectorSet(0.0f, -1.0f, 0.0f, 0.0f), rayLength, hit, 0, nullptr, nullptr, 0, 0, 1,
                           1);
}

// The object goes to the point the ray started from, not to the ground.
void PlaceRevived(GO_Character* character, Vector4 point)
{
    character->mHealth = kRespawnHealth;
    character->mMagic = kRespawnMagic;
    character->mPosition = point;
    // Both positions get the same point, so the jump across the level does not show up as a
    // distance travelled in one step.
    character->mPreviousPosition = point;
    character->PlaceAt(point, 0.0f);
}
} // namespace

// Tries random points until one has ground below it within the ray's length. On false, the point
// still holds the last rejected try, so callers must not use it.
bool Tournament::FindSpawnPoint(float rayLength, Vector4* point)
{
    for (int32_t attempt = 0; attempt < kSpawnTries; ++attempt)
    {
        RayHit hit;
        // For a unit normal, y above 0.5 means a surface tilted less than 60 degrees from level;
        // walls and ceilings are rejected.
        if (CastDown(rayLength, point, &hit) && hit.mNormal.y > 0.5f)
        {
            return true;
        }
    }
    return false;
}

void Tournament::RespawnPlayer(GO_Character* character, float rayLength)
{
    if (gLevel == nullptr || character == nullptr)
    {
        return;
    }
    Vector4 point;
    if (!FindSpawnPoint(rayLength, &point))
    {
        Log(2, "Tournament: no ground for a respawn in 1000 tries; the hero stays where it fell");
        return;
    }
    // The slot is read before Reset, which forgets it, and serves again below to find the player's
    // record.
    const int32_t slot = character->mPlayerIndex;
    if (character->mIsAI == 0)
    {
        // The reset forgets which player steers the hero: it keeps its own.
        character->Reset(false);
        character->mPlayerIndex = slot;
    }
    PlaceRevived(character, point);
    if (slot >= 0 && slot < kSlots && gPlayers[slot] != nullptr)
    {
        // The player's record has its own copy of the health, which must match what PlaceRevived
        // gave the character.
        gPlayers[slot]->mHeroHealth = kRespawnHealth;
    }
}

// Revives at most one enemy per call: the first dead one from slot 4 on. If no ground is found its
// health stays at 0 or below, so the next call picks the same slot again.
void Tournament::RespawnEnemy()
{
    if (gLevel == nullptr)
    {
        return;
    }
    int32_t living = 0;
    for (const GO_Character* character : gCharacters)
    {
        if (character != nullptr && character->mIsAI != 0 && character->mHealth > 0.0f)
        {
            ++living;
        }
    }
    if (living >= kLivingEnemyLimit)
    {
        return;
    }
    for (int32_t slot = kFirstEnemySlot; slot < kMaxCharacters; ++slot)
    {
        GO_Character* character = gCharacters[slot];
        if (character == nullptr || character->mIsAI == 0 || character->mHealth > 0.0f)
        {
            continue;
        }
        character->mType = RandomInt(kFirstEnemyType, kLastEnemyType);
        Vector4 point;
        if (FindSpawnPoint(kEnemyRay, &point))
        {
            PlaceRevived(character, point);
        }
        else
        {
            Log(2, "Tournament: no ground for a revived enemy in 1000 tries; it stays where it fell");
        }
        return;
    }
}

void Tournament::SpawnRandomPickup()
{
    // With evenly spread random numbers about one call in ten gets past this test, and about one
    // in ten of those draws an id other than the default below.
    if (gLevel == nullptr || Random01() <= 0.9f)
    {
        return;
    }
    int32_t id = kPickupMagic;
    if (Random01() <= 0.1f)
    {
        id = RandomInt(kPickupHealth, 139);
        if (id == kPickupExtraTime)
        {
            // A drawn 134 is turned into 133, so this method never drops that pickup.
            id = kPickupMagic;
        }
    }
    Vector4 point;
    RayHit hit;
    // Only a hit on a wall or an overhang cancels the drop. When the ray meets nothing, the pickup
    // is still created at the point.
    if (CastDown(kPickupRay, &point, &hit) && hit.mNormal.y <= 0.1f)
    {
        return;
    }
    ParticleEmitter* pickup = AddEffect(id, point);
    if (pickup != nullptr)
    {
        pickup->mFallSpeed = static_cast<int32_t>(RandomRange(2.0f, 3.0f));
    }
}

// Revives at most one enemy and drops at most one pickup per call. Heroes are not handled here;
// RespawnPlayer has to be called for each of them.
void Tournament::UpdateSpawns()
{
    RespawnEnemy();
    SpawnRandomPickup();
}
