// A character's per-frame sound bookkeeping: the enemies' movement loops,
// footsteps in step with the run animation on the ground under the feet, the
// grass loop of a running hero, the star powers' loops, the end of the
// special powers' loops, the "No Magic!" cue and the end of the burn loop.
// Every loop lives on an entry of mSoundChannels that is -1 while nothing
// plays: a loop starts only on a negative entry and is stopped only on a
// valid one, so each plays at most once at a time per character.

#include "ai/CharacterSoundEvents.h"

#include "ai/EnemyAIShared.h"
#include "audio/SoundManager.h"
#include "characters/GO_Character.h"
#include "core/base/Helpers.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "players/Player.h"
#include "render/TextManager.h"

using namespace EnemyAI;

namespace
{
enum HeroType : int32_t
{
    kCoconut = 0,
    kKiwi = 1,
    kCherry = 2,
    kCarrot = 3,
    kPineapple = 5,
};

constexpr int32_t kAnimSneak = 3;
constexpr int32_t kAnimSpecialFail = 43;
constexpr int32_t kSoundNoMagic = 64;
constexpr int32_t kSoundHeavyStep = 56; // one sound, no variants
constexpr int32_t kSoundCoconutFlight = 943;
constexpr float kBurrowLoopVolume = 0.95f;
constexpr float kFlightLoopVolume = 0.9f;
constexpr float kFlightLoopSpeed = 0.2f; // the flight loop is heard only above this speed

// The footstep sounds of one mover: the first of four variants per class,
// the heavy step's volume factor and the wading step with its factor.
struct FootstepRow
{
    int32_t mWood;
    int32_t mMetal;
    int32_t mMolten;
    int32_t mIce;
    int32_t mGrass;
    float mHeavyFactor;
    int32_t mWade;
    float mWadeFactor;
};

// Rows by hero type (coconut, kiwi, cherry, carrot), then the row every
// computer-controlled character steps by.
constexpr FootstepRow kFootstepRows[] = {
    {119, 72, 85, 41, 281, 0.4f, 300, 0.99f},
    {124, 77, 85, 37, 276, 0.4f, 295, 0.8f},
    {115, 68, 85, 37, 267, 0.4f, 286, 0.6f},
    {124, 77, 85, 37, 276, 0.4f, 295, 0.95f},
    {128, 81, 85, 41, 276, 0.5f, 295, 0.6f},
};
constexpr int32_t kComputerRow = 4;
constexpr float kGrassStepFactor = 2.0f;

const FootstepRow* FootstepRowOf(int32_t type, bool computer)
{
    if (computer)
    {
        return &kFootstepRows[kComputerRow];
    }
    return type >= kCoconut && type <= kCarrot ? &kFootstepRows[type] : nullptr;
}

// The grass loop a running hero hears on earth, and how much louder than
// half the running volume each type's is; -1 for the other types.
struct GrassLoop
{
    int32_t mSoundId;
    float mExtra;
};

GrassLoop GrassLoopOf(int32_t type)
{
    switch (type)
    {
    case kCoconut:
        return {20, 0.15f};
    case kKiwi:
        return {23, 0.05f};
    case kCherry:
        return {17, 0.0f};
    case kCarrot:
        return {26, 0.1f};
    default:
        return {-1, 0.0f};
    }
}

// A hero's star power: the timer it runs by, its loop, and the sounds of
// its start and end (-1 none).
struct StarSounds
{
    int32_t mType;
    float CharacterLife::*mTimer;
    int32_t mLoop;
    float mLoopVolume;
    int32_t mStart;
    int32_t mEnd;
};

constexpr float kStarStartVolume = 0.4f;
constexpr float kStarEndVolume = 0.5f;
constexpr StarSounds kStarSounds[] = {
    {kCherry, &CharacterLife::mBurrowTimer, 964, 0.75f, -1, -1},
    {kKiwi, &CharacterLife::mTransitTimer, 305, 0.5f, 307, 306},
    {kCarrot, &CharacterLife::mCarrotStarTimer, 228, 0.99f, 230, 229},
    {kCoconut, &CharacterLife::mFlightTimer, 231, 0.5f, 233, 232},
};

// A step mark is passed when the phase is beyond it now and was not in the
// previous frame.
bool PassedMark(float before, float now, float mark)
{
    return now > mark && before <= mark;
}

// The burn loop of an acid or lava hurt goes on while some living character
// was hurt in the last two frames.
bool AnyoneBurning()
{
    for (const GO_Character* character : gCharacters)
    {
        if (character != nullptr && character->mHealth > 0.0f && character->mRecentHitFrames > 0)
        {
            return true;
        }
    }
    return false;
}
} // namespace

SoundChoice FootstepSound(int32_t type, bool computer, int32_t footstepClass, int32_t variant)
{
    const FootstepRow* row = FootstepRowOf(type, computer);
    if (row == nullptr)
    {
        return {};
    }
    switch (footstepClass)
    {
    case kStepWood:
        return {row->mWood + variant, 1.0f};
    case kStepMetal:
        return {row->mMetal + variant, 1.0f};
    case kStepMolten:
        return {row->mMolten + variant, 1.0f};
    case kStepIce:
        return {row->mIce + variant, 1.0f};
    case kStepGrass:
        return {row->mGrass + variant, kGrassStepFactor};
    case kStepHeavy:
        return {kSoundHeavyStep, row->mHeavyFactor};
    default:
        return {};
    }
}

SoundChoice WadingStepSound(int32_t type, bool computer, int32_t variant)
{
    const FootstepRow* row = FootstepRowOf(type, computer);
    return row != nullptr ? SoundChoice{row->mWade + variant, row->mWadeFactor} : SoundChoice{};
}

int32_t BurrowLoopSound(int32_t material)
{
    constexpr int32_t kBurrowLoops[] = {959, 960, 961, 963}; // earth, wood, metal, rock
    return kBurrowLoops[MaterialSoundRow(material)];
}

void GO_Character::UpdateSoundEvents(float dt)
{
    mVoiceTimer += dt;
    if (gSoundManager == nullptr)
    {
        return;
    }
    StopEnemyMoveLoops();
    PlayFootsteps();
    StopGrassLoop();
    if (mIsAI == 0)
    {
        UpdateStarPowerLoops();
        UpdateBurrowLoop();
        UpdateFlightLoop();
        StopPowerLoops();
        UpdateNoMagicCue(dt);
    }
    StopBurnLoop();
}

// The hot dog's jetpack loop ends with the jetpack or its life, the
// meatball's roll loop with the roll or its life.
void GO_Character::StopEnemyMoveLoops()
{
    if (mType == kHotdogType && (mHasJetpack != 1.0f || mHealth < 0.0f))
    {
        StopLoop(mSoundChannels[kJetpackLoopChannel]);
    }
    if (mType == kMeatballType && (mCurrentAnim != kAnimRoll || mHealth <= 0.0f))
    {
        StopLoop(mSoundChannels[kEnemyLoopChannel]);
    }
}

// A living character that the ground movement moved this frame: the grass
// loop on earth, and a step at each mark of the run animation it passed
// (0.1 and 0.6 full steps, 0.35 and 0.85 half steps, which sneaking has not).
void GO_Character::PlayFootsteps()
{
    const GameObject* ground = FootSurface();
    if (mOnGround == 0 || ground == nullptr || mMoveRequested <= 0 || !(mHealth > 0.0f))
    {
        return;
    }
    float volume = Clamp(Vector3LengthScalar(mVelocity) / 30.0f, 0.0f, 0.8f);
    const int32_t material = ground->mMaterialType;
    int32_t& grass = mSoundChannels[kGrassLoopChannel];
    const GrassLoop loop = GrassLoopOf(mType);
    if (material == kMaterialEarth && grass < 0 && loop.mSoundId >= 0)
    {
        grass = PlaySound(loop.mSoundId, volume * 0.5f + loop.mExtra, nullptr);
    }
    if (material < 0 || material >= kMaterialTypeCount)
    {
        return;
    }
    const float before = mPrevAnimPhase;
    const float now = mAnimPhase;
    const bool full = PassedMark(before, now, 0.1f) || PassedMark(before, now, 0.6f);
    const bool half =
        mCurrentAnim != kAnimSneak && (PassedMark(before, now, 0.35f) || PassedMark(before, now, 0.85f));
    if (!full && !half)
    {
        return;
    }
    volume += 0.2f;
    const int32_t variant = GameRand() % 4;
    const bool computer = mIsAI != 0;
    const int32_t footstepClass = static_cast<int32_t>(gMaterialTypes[material].soundKind);
    const SoundChoice step = FootstepSound(mType, computer, footstepClass, variant);
    if (step.mSoundId >= 0)
    {
        // Only the computer's characters are heard by where they are.
        PlaySound(step.mSoundId, volume * step.mFactor, computer ? &mPosition : nullptr, computer ? this : nullptr);
    }
    if (full && mWadeState == 1)
    {
        const SoundChoice wade = WadingStepSound(mType, computer, variant);
        if (wade.mSoundId >= 0)
        {
            PlaySound(wade.mSoundId, volume * wade.mFactor, nullptr);
        }
    }
}

// A hero's grass loop stops as soon as it leaves the ground or stops running.
void GO_Character::StopGrassLoop()
{
    if (mType >= kCoconut && mType <= kCarrot && (mOnGround == 0 || mMoveRequested == 0))
    {
        StopLoop(mSoundChannels[kGrassLoopChannel]);
    }
}

void GO_Character::UpdateStarPowerLoops()
{
    int32_t& loop = mSoundChannels[kStarLoopChannel];
    for (const StarSounds& star : kStarSounds)
    {
        if (star.mType != mType)
        {
            continue;
        }
        const float timer = this->*star.mTimer;
        if (timer > 0.0f && loop < 0)
        {
            loop = PlaySound(star.mLoop, star.mLoopVolume, nullptr);
            if (star.mStart >= 0)
            {
                PlaySound(star.mStart, kStarStartVolume, nullptr);
            }
        }
        else if (!(timer > 0.0f) && loop >= 0)
        {
            StopLoop(loop);
            if (star.mEnd >= 0)
            {
                PlaySound(star.mEnd, kStarEndVolume, nullptr);
            }
        }
    }
}

// The burrowing cherry hears the material it cuts; the loop keeps the
// material it started with until the cutting pauses (its timer runs out).
void GO_Character::UpdateBurrowLoop()
{
    if (mType != kCherry)
    {
        return;
    }
    int32_t& loop = mSoundChannels[kStarFxChannel];
    if (mTerrainCutTimer > 0.0f)
    {
        if (loop < 0)
        {
            loop = PlaySound(BurrowLoopSound(GroundMaterial()), kBurrowLoopVolume, &mPosition, this);
        }
        return;
    }
    StopLoop(loop);
}

// The flying coconut is heard while it moves and falls silent as it hovers.
void GO_Character::UpdateFlightLoop()
{
    if (mType != kCoconut)
    {
        return;
    }
    int32_t& loop = mSoundChannels[kStarFxChannel];
    if (mFlightTimer > 0.0f && Vector3LengthScalar(mVelocity) > kFlightLoopSpeed)
    {
        if (loop < 0)
        {
            loop = PlaySound(kSoundCoconutFlight, kFlightLoopVolume, &mPosition, this);
        }
        return;
    }
    StopLoop(loop);
}

// Death ends the star loop and the power's loop; a power that ends (no magic
// left, or the special let go) ends the power's loop and the magic loop.
void GO_Character::StopPowerLoops()
{
    if (mDead > 0)
    {
        StopLoop(mSoundChannels[kStarLoopChannel]);
        StopLoop(mSoundChannels[kPowerLoopChannel]);
    }
    if (mMagic <= 0.0f || mSpecialState == 0)
    {
        if (mType == kKiwi || mType == kCoconut || mType == kPineapple || mType == kCherry)
        {
            StopLoop(mSoundChannels[kPowerLoopChannel]);
        }
        StopLoop(mSoundChannels[kMagicLoopChannel]);
    }
}

// A special pressed with no magic is answered a moment later, once, by the
// hero its player slot controls: the fail sound, and the words over it while
// the fail animation still runs.
void GO_Character::UpdateNoMagicCue(float dt)
{
    if (mPlayerIndex < 0 || mPlayerIndex >= kPlayerCount)
    {
        return;
    }
    const Player* player = gPlayers[mPlayerIndex];
    if (player == nullptr || player->mCharacter != this)
    {
        return;
    }
    float& countdown = gSoundManager->mNoMagicCountdown;
    if (!(countdown > 0.0f))
    {
        countdown = 0.0f;
        return;
    }
    countdown -= dt;
    if (countdown > 0.0f)
    {
        return;
    }
    PlaySound(kSoundNoMagic, 1.0f, nullptr);
    if (mCurrentAnim == kAnimSpecialFail && gTextManager != nullptr)
    {
        gTextManager->AddFloatingText(u"No Magic!", VectorSet(mCentre.x, mCentre.y + 1.5f * mSize, 0.0f, 0.0f),
                                      VectorSet(0.0f, 15.0f, 0.0f, 0.0f), VectorSet(0.5f, 1.0f, 1.0f, 1.0f), 0.3f);
    }
}

void GO_Character::StopBurnLoop()
{
    int32_t& burnLoop = mSoundChannels[kBurnLoopChannel];
    if (burnLoop >= 0 && !AnyoneBurning())
    {
        StopLoop(burnLoop);
    }
}
