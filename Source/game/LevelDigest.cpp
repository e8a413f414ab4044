/*
 * Folds the running level's state into one 64-bit number: the objects first, then the character
 * slots, then the liquid totals. The hash depends on order and on each byte, so digests can be
 * compared only between builds that add the same fields, with the same types, in the same
 * sequence.
 */
#include "game/LevelDigest.h"

#include "characters/GO_Character.h"
#include "core/tables/Globals.h"
#include "effects/WaterGrib.h"
#include "world/GameObject.h"
#include "world/Level.h"

#include <ode/ode.h>

#include <cstring>

namespace
{
// FNV-1a over the bytes of each value.
class Digest
{
public:
    // Hashes the raw bytes, so T has to be trivially copyable and without padding. The width
    // counts: a 1 held in 32 bits adds four bytes, in 64 bits eight. Likewise 0.0f and -0.0f give
    // different results.
    template <typename T>
    void Add(const T& value)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char byte : bytes)
        {
            mHash = (mHash ^ byte) * 1099511628211ull;
        }
    }
    void AddXY(const Vector4& v)
    {
        Add(v.x);
        Add(v.y);
    }
    uint64_t Value() const { return mHash; }

private:
    uint64_t mHash = 14695981039346656037ull;
};

void AddObject(Digest& digest, const GameObject& object)
{
    digest.Add(object.mUID);
    digest.Add(object.mRemoveCode);
    digest.AddXY(object.mPosition);
    digest.Add(object.mAngles.z);
    // With a body, the motion comes from the physics library: the velocity in x and y and the turn
    // rate about z. Otherwise the object's own velocity stands in.
    if (object.mBody != nullptr)
    {
        const dReal* v = dBodyGetLinearVel(object.mBody);
        const dReal* w = dBodyGetAngularVel(object.mBody);
        digest.Add(v[0]);
        digest.Add(v[1]);
        digest.Add(w[2]);
    }
    else
    {
        digest.AddXY(object.mVelocity);
    }
    digest.Add(object.mHealth);
}

void AddCharacter(Digest& digest, const GO_Character& character)
{
    digest.Add(character.mType);
    digest.AddXY(character.mCentre);
    digest.AddXY(character.mPosition);
    digest.AddXY(character.mVelocity);
    digest.Add(character.mHealth);
    digest.Add(character.mDead);
    digest.Add(character.GetCurrentAnim());
    digest.Add(character.mWalkState);
    digest.Add(character.mSwimState);
    digest.Add(character.mWadeState);
    digest.Add(character.mAIState);
}
} // namespace

uint64_t LevelDigest()
{
    Digest digest;
    if (gLevel != nullptr)
    {
        // The size includes null entries, which the loop skips.
        digest.Add(gLevel->mObjects.size());
        for (const GameObject* object : gLevel->mObjects)
        {
            if (object != nullptr)
            {
                AddObject(digest, *object);
            }
        }
    }
    for (int32_t slot = 0; slot < kMaxCharacters; ++slot)
    {
        // Added for empty slots too, so the same character in slot 2 or slot 3 gives a different
        // digest.
        digest.Add(slot);
        if (gCharacters[slot] != nullptr)
        {
            AddCharacter(digest, *gCharacters[slot]);
        }
    }
    double amounts[4] = {};
    int32_t cells[4] = {};
    if (gWaterGrib != nullptr)
    {
        gWaterGrib->LiquidTotals(amounts, cells);
    }
    for (int32_t k = 0; k < 4; ++k)
    {
        digest.Add(amounts[k]);
        digest.Add(cells[k]);
    }
    return digest.Value();
}
