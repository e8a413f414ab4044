// Least forms of what the jump and ledge code needs from the ground
// movement code: letting go of a surface, the scramble's start and end
// (with the light climbing mass the scramble's push is made for) and the
// animation request with all seven values. The ground movement code gives
// them their whole bodies; the sounds, the facing rule of the release and
// the animation gate come with it.
#include "characters/GO_Character.h"

#include "characters/AnimationSet.h"
#include "characters/GO_CharacterJumpShared.h"

using namespace CharacterJump;

namespace
{
void SetBodyMass(GO_Character& c, float mass)
{
    if (!(mass > 0.0f) || c.mBody == nullptr)
    {
        return;
    }
    c.mBaseMass = mass;
    dMassAdjust(&c.mBodyMass, dReal(mass));
    dBodySetMass(c.mBody, &c.mBodyMass);
}
} // namespace

bool GO_Character::ReleaseSurface(int32_t)
{
    mClingTime = 0.0f;
    mClingState = 0;
    SetBodyMass(*this, mMass);
    return true;
}

void GO_Character::StartScramble()
{
    mScrambling = 1;
    SetForce(0.0f, 0.0f, 0);
    SetBodyMass(*this, mClingMass);
    mScrambleFrames = 2;
    mScrambleTime = 0.0f;
}

void GO_Character::StopScramble()
{
    mScrambling = 0;
    SetBodyMass(*this, mMass);
    mSinceScramble = 0.0f;
    if (mCurrentAnim == kAnimLedgeClimb)
    {
        PlayAnimation(mMoveInputX != 0.0f ? kAnimRun : kAnimStand, 0.25f, -1, 1.0f, 0, 0.0f, 0.25f);
    }
}

void GO_Character::PlayAnimation(int32_t animId, float blend, int32_t next, float speed, int32_t, float startTime,
                                 float chainBlend)
{
    AnimationSet* set = AnimationSetOf(this);
    if (set == nullptr || animId < 0 || animId >= kAnimIdCount)
    {
        mCurrentAnim = animId;
        return;
    }
    // Types loaded with the stand clip alone have one table entry.
    const auto id = static_cast<size_t>(animId);
    const int32_t slot = id < set->mClipSlots.size() ? set->mClipSlots[id] : 0;
    set->PlayClip(this, slot, animId, blend, next, speed, startTime, chainBlend);
}
