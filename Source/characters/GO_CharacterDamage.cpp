// Every harm and heal of a character, and its death.
#include "characters/GO_Character.h"

#include "audio/SoundManager.h"
#include "backgrounds/World.h"
#include "core/base/Helpers.h"
#include "world/Chains.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "players/Player.h"
#include "players/Tournament.h"
#include "players/RoundMessage.h"
#include "players/Ruleset.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t kTypeCheeseWedge = 11;
constexpr int32_t kKindStomp = 0;
constexpr int32_t kKindAcid = 1;
constexpr int32_t kKindHeat = 2;
constexpr int32_t kKindDrown = 4;
constexpr int32_t kKindLeftLevel = 6;
constexpr int32_t kHurtVoice = 6;
constexpr int32_t kDeathVoice = 7;
constexpr int32_t kSoundAcidBurn = 1;
constexpr int32_t kSoundLavaBurn = 57;
constexpr int32_t kSoundDeathEnemy = 210;
constexpr int32_t kSoundDeathPlayer = 211;
constexpr int32_t kDeathEffect = 132;
constexpr int32_t kJuiceBehavior = 105;
constexpr int32_t kJuiceDropBehavior = 108;
constexpr int32_t kJuicePieces = 100;
constexpr float kHealthCap = 300.0f;
constexpr int32_t kQuipRows = 12; // the round message keeps quips for kinds 0..11

bool IsRateKind(int32_t kind)
{
    // Covers kinds 1 to 4, kind 3 included although it has no constant here.
    return kind >= kKindAcid && kind <= kKindDrown;
}
} // namespace

// Null means the health lives on the character itself: for an enemy, an index out of range or an
// empty slot. ApplyDamage picks the health it changes by this.
Player* GO_Character::SharedHealthSlot() const
{
    if (mIsAI != 0 || mPlayerIndex < 0 || mPlayerIndex >= kPlayerCount)
    {
        return nullptr;
    }
    return gPlayers[mPlayerIndex];
}

// A death in a tournament round scores: the player who last hit or moved
// the victim takes it all; with none, every player but a fallen hero's own.
void GO_Character::CreditTournamentKill()
{
    if (gLevel == nullptr)
    {
        return;
    }
    // A fallen enemy is worth 50, a fallen hero 100.
    const float amount = mIsAI != 0 ? 50.0f : 100.0f;
    if (mLastHitBy >= 0 && mLastHitBy < Tournament::kSlots)
    {
        gLevel->AddPlayerScore(amount, mLastHitBy);
    }
    else if (mIsAI != 0 || mPlayerIndex < 0 || mPlayerIndex >= Tournament::kSlots)
    {
        for (int32_t slot = 0; slot < Tournament::kSlots; ++slot)
        {
            gLevel->AddPlayerScore(amount, slot);
        }
    }
    else
    {
        // The negative argument names the player left out. The added 1 keeps player 0 apart from a
        // plain slot 0: index 0 gives -1, index 2 gives -3.
        gLevel->AddPlayerScore(amount, -(mPlayerIndex + 1));
    }
}

// Takes damage from the character's health, or heals it when the amount is negative. Returns false
// only if health was already below zero; a hit stopped by the shield or the exit still returns
// true. Reaching zero sets the cause, the voice and the score here, but Die is not called.
bool GO_Character::ApplyDamage(float amount, int32_t kind, GameObject*)
{
    const float h0 = mHealth;
    if (h0 < 0.0f)
    {
        return false;
    }
    // Healing skips this block, so neither the shield nor the exit state stops it and no flash
    // starts.
    if (amount >= 0.0f)
    {
        // The shield lets only leaving the level through; nothing reaches a
        // character on its way into the exit.
        if (mInvincibleTimer > 0.0f && kind != kKindLeftLevel)
        {
            return true;
        }
        if (mExitState > 0)
        {
            return true;
        }
        mHitFlashTimer = 1.8f;
    }
    if (mIsAI != 0 && mType == kTypeCheeseWedge)
    {
        mHitReactTime = 10.0f;
    }
    mRecentHitFrames = 2;
    if (IsRateKind(kind))
    {
        // Liquids and heat hurt per 1/60 s.
        amount *= FrameScale();
    }

    // A hero's health is its player slot's: the slot takes the damage first,
    // or the next frame's update would give it back.
    float before = h0;
    Player* slot = SharedHealthSlot();
    if (slot != nullptr)
    {
        // The slot's own value decides below whether a voice is due, since mHealth may lag behind
        // it.
        before = slot->mHeroHealth;
        slot->mHeroHealth -= amount;
        mHealth = slot->mHeroHealth;
    }
    else
    {
        mHealth -= amount;
        const Player* first = gPlayers[0];
        if (kind == kKindStomp && first != nullptr && first->mCharacter != nullptr)
        {
            // The direction runs from this character to the first player's.
            mKnockDirection = Vector3Normalize(first->mCharacter->mPosition - mPosition);
            mKnocked = 1;
        }
    }

    // Heals are silent, and so are hits on a character that had no health left.
    if (amount > 0.0f && before > 0.0f)
    {
        PlayHurtVoice(amount, kind);
    }

    // Both copies are capped at 300, so they stay equal: 290 healed by 50 ends at 300 in each.
    mHealth = std::min(mHealth, kHealthCap);
    if (slot != nullptr)
    {
        slot->mHeroHealth = std::min(slot->mHeroHealth, kHealthCap);
    }

    // Only the hit that crosses zero gets in. Later hits start from zero or less, so a death is
    // voiced and scored once.
    if (h0 > 0.0f && mHealth <= 0.0f)
    {
        const bool player = mIsAI == 0;
        if (player)
        {
            mLastDamageKind = kind;
        }
        if (!(player && kind == kKindLeftLevel))
        {
            PlayVoice(kDeathVoice, player ? 1.1f : 0.9f);
        }
        // The killing hit names the banner's quip row, even when a rate killed.
        if (gRuleset != nullptr && gRuleset->mRoundMessage != nullptr)
        {
            // Kinds without a quip row use row 0: 8 stays 8, while 12 and -1 become 0.
            gRuleset->mRoundMessage->mCause = kind >= kQuipRows || kind < 0 ? 0 : kind;
        }
        if (gTournamentMode > 0)
        {
            CreditTournamentKill();
            if (player)
            {
                gTournament.RespawnPlayer(this, 50.0f);
            }
        }
    }
    return true;
}

// The hurt voice by kind, and the burn loops of acid and lava (the sound
// events stop those once the burning ends).
void GO_Character::PlayHurtVoice(float amount, int32_t kind)
{
    // The clock restarts only when a voice plays, so steady damage repeats the voice at the given
    // interval and not on each frame.
    auto voice = [this](float volume, bool due) {
        if (due)
        {
            PlayVoice(kHurtVoice, volume);
            mHitVoiceTime = 0.0f;
        }
    };
    auto burnLoop = [this](int32_t sound) {
        // Held by reference so that the new channel is stored. A value of -1 means no loop runs;
        // acid and lava share the entry, so the second does not start over the first.
        int32_t& channel = mSoundChannels[kBurnLoopChannel];
        if (channel == -1 && gSoundManager != nullptr)
        {
            channel = gSoundManager->Play(sound, 1.0f, nullptr, nullptr);
        }
    };
    if (kind == kKindAcid)
    {
        voice(0.7f, mHitVoiceTime > 0.75f);
        burnLoop(kSoundAcidBurn);
    }
    else if (kind == kKindHeat)
    {
        // On a hot surface the voice may repeat after 0.22 s for a hero and 0.4 s for an enemy;
        // other heat waits 0.75 s.
        const float quick = mIsAI != 0 ? 0.4f : 0.22f;
        voice(0.7f, (mHotSurface > 0 && mHitVoiceTime > quick) || mHitVoiceTime > 0.75f);
        burnLoop(kSoundLavaBurn);
    }
    else if (kind == kKindDrown)
    {
        voice(0.7f, mHitVoiceTime > 0.75f);
    }
    else if (kind != kKindLeftLevel)
    {
        // Harder hits are louder: 20 gives 0.9, and anything from 80 up stays at 1.5.
        voice(Clamp(0.7f + 0.01f * amount, 0.5f, 1.5f), mHitVoiceTime > 0.4f);
    }
}

// Carries out the death: tallies and scores an enemy, bursts the body, plays the sound and sets
// mDead. Without a body disc it returns with mDead unset, as BurstJuice reads the disc unchecked.
void GO_Character::Die()
{
    if (mBodyDisc == nullptr)
    {
        return;
    }
    if (mIsAI != 0)
    {
        bool another = false;
        for (int32_t i = 0; i < kMaxCharacters; ++i)
        {
            const GO_Character* other = gCharacters[i];
            // Any other occupied slot of the same type counts, so the type is marked defeated only
            // when its last character dies.
            another = another || (other != nullptr && other != this && other->mType == mType);
        }
        if (gCurrentWorld != nullptr)
        {
            ++gCurrentWorld->mEnemiesDefeated;
            if (!another && mType >= 0 && mType < kWorldTallyTypes)
            {
                gCurrentWorld->mTypeDefeated[mType] = 1;
            }
        }
        if (gLevel != nullptr)
        {
            gLevel->AddScore(100.0f, -999);
        }
        AddEffect(kDeathEffect, mCentre);
    }
    // A hero that fell out of the level just goes.
    if (mLastDamageKind == kKindLeftLevel && mIsAI == 0)
    {
        // This early exit skips the juice and the death sound, so it must set mDead itself.
        mDead = 1;
        return;
    }
    // Must run before the enemy is moved away and stopped below, because the pieces start at
    // mCentre and inherit mVelocity.
    BurstJuice();
    if (gSoundManager != nullptr)
    {
        gSoundManager->Play(mIsAI != 0 ? kSoundDeathEnemy : kSoundDeathPlayer, 1.0f, nullptr, nullptr);
    }
    if (mIsAI != 0)
    {
        PlaceAt(VectorSet(-100.0f, 0.0f, 0.0f, 0.0f), 0.0f);
        SetVelocity(0.0f, 0.0f, 0.0f, 0.0f);
    }
    mDead = 1;
}

// Pieces of the body disc's outline fly off in the type's juice colour.
void GO_Character::BurstJuice()
{
    const std::vector<LinePoint*>& outline = mBodyDisc->mlinepoints;
    if (gParticleManager == nullptr || outline.empty())
    {
        return;
    }
    // The clamp keeps a type outside the table from reading past its ends.
    const Vector4 colour = gCharacterColors[std::clamp(mType, 0, kCharacterColorCount - 1)];
    const Vector4 white = VectorSet(1.0f, 1.0f, 1.0f, 1.0f);
    for (int32_t i = 0; i < kJuicePieces; ++i)
    {
        // The modulo needs the outline to hold points, which the check at the top ensures.
        const LinePoint* point = outline[static_cast<size_t>(GameRand()) % outline.size()];
        // Pieces start at 0.6 of the outline point's offset, inside the body.
        const Vector4 p = mCentre + point->mPos * 0.6f;
        // Separate statements fix the order of the random draws; as arguments of one call their
        // order would be unspecified.
        const float vx = RandomRange(-1.0f, 1.0f);
        const float vy = RandomRange(-1.0f, 1.0f);
        const float vz = RandomRange(-1.0f, 1.0f);
        // The scatter reaches 0.15 per axis, and a body velocity of 10 adds 0.04.
        const Vector4 v = VectorSet(vx, vy, vz, 0.0f) * 0.15f + mVelocity * 0.004f;
        ParticleEmitter* juice = gParticleManager->AddEmitter(kJuiceBehavior, VectorSet(p.x, p.y, p.z, 0.0f), v, 1.0f,
                                                              1.0f, 0.0f, white);
        if (juice != nullptr)
        {
            juice->mColor = colour * 0.5f;
        }
        // The drop leaves the same spot at twice the speed and takes the full colour, where the
        // juice takes half.
        ParticleEmitter* drop =
            gParticleManager->AddEmitter(kJuiceDropBehavior, VectorSet(p.x, p.y, p.z, 0.0f), v * 2.0f, 1.0f, 1.0f, 0.0f, white);
        if (drop != nullptr)
        {
            drop->mColor = colour;
        }
    }
}
