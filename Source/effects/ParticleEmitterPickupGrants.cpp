// What a pickup gives the character that collected it: health, magic, time,
// the timed powers, the level star and the tokens, each with its particles,
// light, text, sound and score.

#include "effects/ParticleEmitter.h"

#include "audio/SoundManager.h"
#include "characters/GO_Character.h"
#include "core/base/Helpers.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "effects/ParticleManager.h"
#include "world/UIState.h"
#include "players/Player.h"
#include "players/Tournament.h"
#include "render/LightManager.h"
#include "render/TextManager.h"
#include "world/Level.h"

namespace
{
constexpr int32_t kSoundSpeed = 224;
constexpr int32_t kSoundHeart = 323;
constexpr int32_t kSoundShield = 325;
constexpr int32_t kSoundCherryVictoryA = 862;
constexpr int32_t kSoundCherryVictoryB = 863;
constexpr int32_t kSoundStarPower = 962;
constexpr int32_t kVoiceVictory = 1;
constexpr int32_t kTokenLevels = 20;

constexpr int32_t kTypeCoconut = 0;
constexpr int32_t kTypeKiwi = 1;
constexpr int32_t kTypeCherry = 2;
constexpr int32_t kTypeCarrot = 3;

Vector4 PickupColor(int32_t id)
{
    return id >= 132 && id < 132 + kEffectColorCount ? gEffectColors[id - 132] : VectorSet(1.0f, 1.0f, 1.0f, 1.0f);
}

void PlayPickupSound(int32_t id, float volume)
{
    if (gSoundManager != nullptr)
    {
        gSoundManager->Play(id, volume, nullptr, nullptr);
    }
}

void AddScore(float amount, const GO_Character* character)
{
    if (gLevel != nullptr)
    {
        gLevel->AddScore(amount, character->mPlayerIndex);
    }
}

// A light at the character that pulses once.
void FlashLight(const GO_Character* character, Vector4 color)
{
    if (gLevel != nullptr && gLevel->mLightManager != nullptr)
    {
        gLevel->mLightManager->AddLight(character->mCentre, color, 8.0f, 14.0f, 2, 40.0f, 0.0f, 0.0f);
    }
}

// A text that rises from the pickup; nothing when every floating text is in use.
void RisingText(const char16_t* text, Vector4 at, Vector4 color)
{
    if (gTextManager != nullptr)
    {
        gTextManager->AddFloatingText(text, VectorSet(at.x, at.y + 1.5f, 0.0f, 0.0f), VectorSet(0.0f, 15.0f, 0.0f, 0.0f),
                                      color, 0.3f);
    }
}

// A point somewhere on the character's body for one particle of a burst.
Vector4 AroundCharacter(const GO_Character* character)
{
    return character->mCentre + VectorSet(RandomRange(-0.8f, 0.8f), RandomRange(-0.8f, 0.8f), 0.0f, 0.0f);
}

PoolParticle* AddWhiteParticle(int32_t id, Vector4 at, Vector4 velocity)
{
    return gParticleManager != nullptr ? gParticleManager->AddParticle(id, at, velocity, 1.0f, 1.0f, 0.0f,
                                                                      VectorSet(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0)
                                       : nullptr;
}

// The box velocities of a burst are drawn from: x within +-across, y
// from low to high.
struct BurstSpread
{
    float across;
    float low;
    float high;
};

// count sparks (pool particle 55) on the character's body flying out at 4
// times a velocity drawn from the spread, in the tint (its first three
// channels), their size scaled.
void TintedBurst(const GO_Character* character, int32_t count, BurstSpread spread, Vector4 tint, float size)
{
    for (int32_t i = 0; i < count; ++i)
    {
        const Vector4 at = AroundCharacter(character);
        const Vector4 v =
            VectorSet(RandomRange(-spread.across, spread.across), RandomRange(spread.low, spread.high), 0.0f, 0.0f);
        if (PoolParticle* p = AddWhiteParticle(55, at, v * 4.0f))
        {
            p->mColor.x = tint.x;
            p->mColor.y = tint.y;
            p->mColor.z = tint.z;
            p->mSize *= size;
        }
    }
}

// Sets one level's flag in a token table of player slot 0 and recounts it.
void MarkLevelToken(int32_t (&flags)[kTokenLevels], int32_t& count, int32_t level)
{
    if (level < 0 || level >= kTokenLevels)
    {
        return;
    }
    flags[level] = 1;
    count = 0;
    for (int32_t flag : flags)
    {
        count += flag != 0 ? 1 : 0;
    }
}
} // namespace

// False for an id that grants nothing: such a claimed emitter goes on.
bool ParticleEmitter::GrantPickup(GO_Character* character)
{
    switch (mId)
    {
    case 132: GrantHealth(character); return true;
    case 133: GrantMagic(character); return true;
    case 134: GrantExtraTime(character); return true;
    case 135:
        AddScore(50.0f, character);
        character->mSpeedTimer += 5.0f;
        RisingText(u"SPEED", mPosition, VectorSet(0.0f, 1.0f, 0.8f, 1.0f));
        PlayPickupSound(kSoundSpeed, 0.35f);
        return true;
    case 136: GrantStarPower(character); return true;
    case 137: GrantLevelStar(character); return true;
    case 138:
        AddScore(50.0f, character);
        character->mInvincibleTimer += 5.0f;
        RisingText(u"INVINCIBLE", mPosition, VectorSet(1.0f, 1.0f, 1.0f, 1.0f));
        PlayPickupSound(kSoundShield, 0.35f);
        return true;
    case 181:
    case 182:
    case 183:
    case 184:
    case 185: GrantToken(character); return true;
    default: return false;
    }
}

void ParticleEmitter::GrantHealth(GO_Character* character)
{
    character->mHealthFlash = 1.0f;
    character->ApplyDamage(-30.0f, -1, nullptr);
    character->StartGlow(0.25f, 9.9f);
    const Vector4 color = PickupColor(132);
    for (int32_t i = 0; i < 30; ++i)
    {
        const Vector4 at = AroundCharacter(character);
        const Vector4 v = VectorSet(RandomRange(-0.05f, 0.05f), RandomRange(-0.03f, 0.05f), 0.0f, 0.0f);
        AddWhiteParticle(44, at, v);
        if (PoolParticle* p = AddWhiteParticle(55, at, v * 3.0f))
        {
            p->mColor = VectorSet(color.x, color.y, color.z, color.w * 0.5f);
        }
    }
    FlashLight(character, VectorSet(1.5f, 0.0f, -0.2f, 1.0f));
    PlayPickupSound(kSoundHeart, 0.5f);
}

void ParticleEmitter::GrantMagic(GO_Character* character)
{
    character->mMagicFlash = Clamp(character->mMagicFlash + 0.4f, 0.0f, 1.0f);
    character->StartGlow(0.2f * character->mMagicFlash, 9.9f);
    AddScore(3.0f, character);
    // No ceiling here: a full character still gains.
    character->mMagic += 5.0f;
    TintedBurst(character, 15, {0.04f, -0.02f, 0.04f}, PickupColor(133) * VectorSet(2.5f, 2.2f, 2.5f, 1.0f), 1.0f);
    if (gParticleManager != nullptr)
    {
        // Sparkles that fly into the character.
        const float speed = Vector3LengthScalar(character->mVelocity);
        for (int32_t i = 0; i < 10; ++i)
        {
            const Vector4 at = mPosition + VectorSet(RandomRange(-0.3f, 0.3f), RandomRange(-0.3f, 0.3f), 0.0f, 0.0f);
            const Vector4 v = VectorSet(RandomRange(-0.4f, 0.4f), RandomRange(-0.4f, 0.4f), 0.0f, 0.0f) +
                              character->mVelocity * 0.03f;
            ParticleEmitter* sparkle = gParticleManager->AddEmitter(171, at, v, 1.0f, RandomRange(0.8f, 1.2f), 2.5f,
                                                                    VectorSet(1.0f, 1.0f, 1.0f, 1.0f));
            sparkle->mPickup = 3;
            sparkle->mTarget = character;
            sparkle->mPull = 0.05f + 0.0005f * speed;
            sparkle->mPullDistance = 0.005f;
        }
    }
    FlashLight(character, VectorSet(-0.2f, 0.8f, 1.5f, 1.0f));
}

void ParticleEmitter::GrantExtraTime(GO_Character* character)
{
    AddScore(5.0f, character);
    if (gLevel != nullptr)
    {
        gLevel->mTimeLeft += 2.0f;
        gLevel->mTimeGlow = Clamp(gLevel->mTimeGlow + 0.1f, 0.0f, 0.5f);
    }
    character->StartGlow(0.15f, 9.9f);
    TintedBurst(character, 30, {0.05f, -0.02f, 0.05f}, PickupColor(134) * 1.5f, 0.6f);
    FlashLight(character, VectorSet(0.9f, 0.3f, 0.8f, 1.0f));
}

// Each hero's star power; other characters get only the score, text and sound.
void ParticleEmitter::GrantStarPower(GO_Character* character)
{
    AddScore(50.0f, character);
    switch (character->mType)
    {
    case kTypeKiwi: character->UpdateTransit(-5.0f, nullptr); break;
    case kTypeCherry:
        character->mBurrowTimer += 5.0f;
        PlayPickupSound(GameRand() % 2 == 0 ? kSoundCherryVictoryA : kSoundCherryVictoryB, 0.7f);
        break;
    case kTypeCoconut: character->mFlightTimer += 5.0f; break;
    case kTypeCarrot: character->mCarrotStarTimer += 5.0f; break;
    default: break;
    }
    RisingText(u"SPECIAL", mPosition, VectorSet(0.5f, 0.9f, 1.0f, 1.0f));
    PlayPickupSound(kSoundStarPower, 1.0f);
}

void ParticleEmitter::GrantLevelStar(GO_Character* character)
{
    if (gTournamentMode != 0)
    {
        character->mTournamentPowerTimer = 10.0f;
    }
    character->PlayVoice(kVoiceVictory, 1.0f);
    if (gLevel != nullptr)
    {
        gLevel->mCrystalFlash = 1.0f;
        gLevel->mCrystalCollected = 1;
    }
}

// Tokens are the first player's to keep, whoever collects them.
void ParticleEmitter::GrantToken(GO_Character* character)
{
    Player* first = gPlayers[0];
    if (first != nullptr)
    {
        const int32_t level = gUIState != nullptr ? gUIState->mLevel : -1;
        if (mId == 181)
        {
            MarkLevelToken(first->mLevelGems, first->mLevelGemCount, level);
        }
        else if (mId == 182)
        {
            MarkLevelToken(first->mLevelTokens, first->mLevelTokenCount, level);
        }
        else
        {
            first->mCollectedFlags[185 - mId] = 1;
        }
    }
    character->PlayVoice(kVoiceVictory, 1.0f);
    if (gLevel != nullptr)
    {
        gLevel->mHasSpecialPickup = 0;
    }
}
