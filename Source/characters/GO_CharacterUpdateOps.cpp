// The five small per-frame operations only the character's update calls.
#include "characters/GO_Character.h"

#include "audio/SoundManager.h"
#include "core/base/Helpers.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "effects/LinePointGrid.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "meshes/GO_Mesh.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t kTypeCoconut = 0;
constexpr int32_t kTypeCherry = 2;
constexpr int32_t kTypeCarrot = 3;
constexpr int32_t kJuiceBehavior = 108;
constexpr int32_t kMaxJuiceEmitters = 100;
constexpr int32_t kSoundUnderwaterMove = 108;
constexpr int32_t kSoundSwimLoop = 952;
constexpr int32_t kSwimLoopChannel = 1; // the entry of mSoundChannels the swim loop keeps
// UpdateShadow treats this exact clearance like one of zero or less: no shadow.
constexpr float kNoClearance = 999.0f;
} // namespace

// Compares health with mLastHealth and leaves both untouched. A blow that takes health to zero or
// below emits nothing here, since mHealth must still be positive.
void GO_Character::EmitDamageJuice(float)
{
    if (mLastHealth == mHealth || !(mHealth > 0.0f) || !(mLastHealth > mHealth))
    {
        // A heal emits nothing.
        return;
    }
    // Losing 10 health gives 3.0, truncated to 3, plus 1: four emitters. The cap is tested on the
    // float first, so a huge loss never reaches the integer cast, where it could overflow.
    const float lost = 0.3f * (mLastHealth - mHealth);
    const int32_t count = lost >= static_cast<float>(kMaxJuiceEmitters)
                              ? kMaxJuiceEmitters
                              : std::clamp(static_cast<int32_t>(lost) + 1, 1, kMaxJuiceEmitters);
    if (gParticleManager == nullptr)
    {
        return;
    }
    const Vector4 colour = gCharacterColors[std::clamp(mType, 0, kCharacterColorCount - 1)];
    for (int32_t i = 0; i < count; ++i)
    {
        const Vector4 o = VectorSet(RandomRange(-1.6f, 1.6f), RandomRange(-0.5f, 2.0f), 0.0f, 0.0f);
        ParticleEmitter* emitter = gParticleManager->AddEmitter(kJuiceBehavior, mCentre + VectorSet(0.0f, 0.6f, 0.0f, 0.0f) + o,
                                                                o * 0.1f, 1.0f, RandomRange(0.4f, 0.6f), 0.0f,
                                                                VectorSet(1.0f, 1.0f, 1.0f, 1.0f));
        if (emitter != nullptr)
        {
            emitter->mColor = colour;
        }
    }
}

void GO_Character::UpdateSwimSounds(float dt)
{
    // Time gathers on every call and restarts only when the movement sound falls due, so those
    // sounds stay more than a second apart.
    mSwimSoundTime += dt;
    const float speed = Vector3LengthScalar(mVelocity);
    if (mSwimSoundTime > 1.0f && mFootDisc != nullptr && mFootDisc->mLiquidCellCount > 5 && speed > 2.0f &&
        mSwimState == 1)
    {
        // Speed 10 gives 0.6; full volume comes at speed 30.
        const float volume = Clamp(0.4f + 0.02f * speed, 0.0f, 1.0f);
        mSwimSoundTime = 0.0f;
        if (gSoundManager != nullptr)
        {
            gSoundManager->Play(kSoundUnderwaterMove, volume, nullptr, nullptr);
            if (mType == kTypeCarrot || mType == kTypeCoconut)
            {
                gSoundManager->Play(kSoundUnderwaterMove, 2.0f * volume, nullptr, nullptr);
            }
        }
    }
    // A reference, so the writes below change the stored channel. Negative means that no loop is
    // held.
    int32_t& loop = mSoundChannels[kSwimLoopChannel];
    // Speed matters only for starting: a swimmer who slows down keeps the loop until mSwimState
    // falls to 1 or less. The loop < 0 test prevents a second loop from starting over a held one.
    if (mSwimState > 1 && std::fabs(mVelocity.x) > 3.0f && loop < 0 && mType != kTypeCarrot && mType != kTypeCoconut &&
        gSoundManager != nullptr)
    {
        loop = gSoundManager->Play(kSoundSwimLoop, 0.4f, &mPosition, this);
    }
    else if (mSwimState <= 1 && loop >= 0)
    {
        if (gSoundManager != nullptr)
        {
            gSoundManager->Stop(loop);
        }
        // Cleared even without a sound manager, so a later swim can start the loop again.
        loop = -1;
    }
}

void GO_Character::PlaceDiscs()
{
    if (mBodyDisc == nullptr || mFootDisc == nullptr)
    {
        return;
    }
    // Written straight to the discs: they have no physics body.
    mDiscPoint = mPosition + mBodyUp * (mHeight * mFootRatio);
    mBodyDisc->mPosition = mDiscPoint;
    // With a height of 2 the foot disc sits 0.4 along mBodyUp from mPosition.
    mFootDisc->mPosition = mPosition + mBodyUp * (0.1f * mHeight + 0.2f);
}

void GO_Character::UpdateShadow(float dt)
{
    const float h = mFeetClearance;
    if (h > 0.0f && h != kNoClearance)
    {
        // Clearance 1 gives 0.89; from 9 upwards the strength stays at 0.01.
        const float s = Clamp(1.0f - 0.11f * h, 0.01f, 1.0f);
        mShadowStrength = s;
        if (std::fabs(mVelocity.x) > 4.0f)
        {
            mShadowStrength = s + 0.08f * std::sin(mShadowPhase);
        }
    }
    else
    {
        mShadowStrength = 0.0f;
    }
    // Advances even while no shadow shows. Vertical speed 5 halves the rate, and 10 or more
    // freezes the phase.
    mShadowPhase += mAnimSpeed * 30.0f * dt * std::max(0.0f, 1.0f - 0.1f * std::fabs(mVelocity.y));
}

void GO_Character::ApplyCurrents(float)
{
    if (mType == kTypeCherry)
    {
        return;
    }
    // Mass 2 gives 600, cut to 12 while clinging or raised to 900 on the ground. Clinging is
    // tested first, so it wins when both are set.
    float force = mMass * 300.0f;
    if (mClingState != 0)
    {
        force *= 0.02f;
    }
    else if (mOnGround != 0)
    {
        force *= 1.5f;
    }
    int64_t i = 0;
    int64_t j = 0;
    if (!LinePointGridCell(mPosition.x, &i) || !LinePointGridCell(mPosition.y, &j))
    {
        return;
    }
    // The cell of the feet, two above and the neighbours of the upper one.
    const int64_t cells[5][2] = {{i, j}, {i, j + 1}, {i, j + 2}, {i - 1, j + 2}, {i + 1, j + 2}};
    for (const auto& cell : cells)
    {
        const int64_t x = cell[0];
        const int64_t y = cell[1];
        // The neighbours can lie outside the grid, so the bounds must be tested before the count
        // is read.
        if (x < 0 || x >= kLinePointGridColumns || y < 0 || y >= kLinePointGridRows || gGridEmitterCount[y][x] == 0)
        {
            continue;
        }
        // Sums, not means: two emitters in a cell push twice as hard.
        AddForce(gGridEmitterSumX[y][x] * force, gGridEmitterSumY[y][x] * force * 0.07f, 0);
    }
}
