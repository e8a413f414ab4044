#include "characters/GO_Character.h"

#include "characters/CharacterDef.h"
#include "core/base/Helpers.h"
#include "core/game/StateGame.h"
#include "core/game/StateManager.h"
#include "world/Physics.h"
#include "core/math/MathUtil.h"

#include <cmath>

GO_Character::GO_Character()
{
    mObjectKind = kObjectKindCharacter;
}

GO_Character::GO_Character(int32_t type, int32_t tag, bool withBody) : GO_Character()
{
    mType = type;
    mTag = tag;
    mCharacterSlotRef = tag;
    mSize = 1.0f;
    if (type >= 0 && type < kCharacterTypeCount && gCharacterDefs[type].mHeight > 0.0f)
    {
        mSize = gCharacterDefs[type].mHeight;
    }
    mHeight = mSize;
    mMass = 1.0f;
    if (!withBody || gStateGame == nullptr || gStateGame->mPhysics == nullptr ||
        gStateGame->mPhysics->mWorld == nullptr)
    {
        return;
    }
    Physics* physics = gStateGame->mPhysics;
    mBody = dBodyCreate(physics->mWorld);
    mGeom = dCreateSphere(physics->mSpace, dReal(0.7f * mSize));
    dGeomSetBody(mGeom, mBody);
    dMass mass;
    dMassSetSphereTotal(&mass, dReal(mMass), dReal(0.7f * mSize));
    dBodySetMass(mBody, &mass);
    dBodySetData(mBody, this);
    dGeomSetData(mGeom, this);
}

GO_Character::~GO_Character() = default;

void GO_Character::CreateTrailTextures(int32_t)
{
    // The image ring is drawn by the character renderer; only its state is kept here.
    mTrailTexturesMade = 1;
}

void GO_Character::FreeTrailTextures()
{
    mTrailTexturesMade = 0;
}

void GO_Character::ApplyDamage(float amount, int32_t kind, GameObject* source)
{
    if (mHealth <= 0.0f)
    {
        return;
    }
    mHealth -= amount;
}

void GO_Character::ClearCarry()
{
    if (mCarried != nullptr)
    {
        mCarried->mCarrier = nullptr;
    }
    mCarried = nullptr;
    mCarrying = 0;
    mCarryWords[0] = 0;
    mCarryWords[1] = 0;
    mCarryAttached = 0;
    mPushPull = 0;
    mCarryMode = 0;
}

void GO_Character::PlaceAt(Vector4 position, float fraction)
{
    Vector4 target = position;
    if (fraction > 0.0f)
    {
        const Vector4 delta = position - mPosition;
        const float distance = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
        if (fraction < distance)
        {
            target = VectorSet(mPosition.x + fraction * delta.x, mPosition.y + fraction * delta.y,
                               mPosition.z + fraction * delta.z, mPosition.w + fraction * distance * delta.w);
        }
    }
    const Vector4 moved = target - mPosition;
    mPosition = target;
    mCentre = VectorSet(mCentre.x + moved.x, mCentre.y + moved.y, mCentre.z + moved.z, mCentre.w);
    mReferencePosition = mCentre;
    if (mBody != nullptr)
    {
        dBodySetPosition(mBody, dReal(mCentre.x), dReal(mCentre.y), dReal(mPosition.z));
    }
}

void GO_Character::AddForce(float fx, float fy, int32_t mode)
{
    if (mTransitTimer > 0.0f || (fx == 0.0f && fy == 0.0f) || mBody == nullptr)
    {
        return;
    }
    float scale = 1.0f;
    if (mode == 1)
    {
        scale = InverseFrameScale();
    }
    else if (mode == 2)
    {
        scale = FrameScale();
    }
    dBodyAddForce(mBody, dReal(fx * scale), dReal(fy * scale), dReal(0));
}

void GO_Character::SetOnGround(bool onGround)
{
    mOnGround = onGround;
}

void GO_Character::ReleaseRope(int32_t)
{
    mHoldingRope = 0;
    mRopeObject = nullptr;
}

// The character's own steps come with the characters' work; the level's
// passes already call them in their order.
void GO_Character::UpdateCharacter(float dt, int32_t)
{
    mClock += dt;
}

void GO_Character::FollowRopePoint()
{
}

void GO_Character::ProbeGround(float)
{
}

void GO_Character::UpdateAI(float)
{
}

void GO_Character::UpdateSpecialPower(float)
{
}

void GO_Character::PlayAnimation(int32_t animId, float blend, float speed, float chainBlend)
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
    set->PlayClip(this, slot, animId, blend, -1, speed, 0.0f, chainBlend);
}

void GO_Character::UpdateLiquidImmersion(float)
{
}

void GO_Character::TakeLiquidDamage(float)
{
}

void GO_Character::StirLiquid(float)
{
}

void GO_Character::RepelLiquid(float)
{
}
