#include "players/Player.h"

#include "audio/SoundManager.h"
#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/tables/Globals.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "render/Camera.h"
#include "render/ShaderPipe.h"
#include "world/Level.h"

#include <ode/ode.h>

// A character change: the slot's hero spins out, a new hero of another type
// built from a copy of it spins in.

namespace
{
constexpr int32_t kSoundCharacterChange = 6;
constexpr int32_t kAnimChange = 35;
constexpr float kChangeStep = 0.0167f;
constexpr int32_t kBehaviourSeeker = 161;

// A copy of a link list, so that the copy and the original each delete
// their own records.
void CloneLinks(ObjectLinkList& links)
{
    for (ObjectLink*& link : links)
    {
        link = new ObjectLink(*link);
    }
}

// The copy assignment shares the old hero's body, discs, links, images and
// sound channels; the new hero builds its own, so that neither frees or
// stops what the other still uses.
void DetachSharedResources(GO_Character* hero)
{
    hero->mBody = nullptr;
    hero->mGeom = nullptr;
    hero->mJoint = nullptr;
    hero->mBodyDisc = nullptr;
    hero->mFootDisc = nullptr;
    for (Texture*& texture : hero->mTrailTextures)
    {
        texture = nullptr;
    }
    hero->mTrailExtraTexture = nullptr;
    hero->mTrailCount = 0;
    for (int32_t& channel : hero->mSoundChannels)
    {
        channel = -1;
    }
    CloneLinks(hero->mObjects);
    CloneLinks(hero->mPistonBrother);
    CloneLinks(hero->mJointsLinked);
    CloneLinks(hero->mPortalBrother);
}

// Emitters owned by or aimed at the old hero follow the new one; a seeker
// (behaviour 161) aimed at it loses its target.
void RepointEmitters(GO_Character* old, GO_Character* hero)
{
    if (gParticleManager == nullptr || gParticleManager->mEmitters == nullptr)
    {
        return;
    }
    for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
    {
        ParticleEmitter& emitter = gParticleManager->mEmitters[i];
        if (!(emitter.mLife > 0.0f))
        {
            continue;
        }
        if (emitter.mId == kBehaviourSeeker && emitter.mTarget == old)
        {
            emitter.mTarget = nullptr;
        }
        if (emitter.mOwner == old)
        {
            emitter.mOwner = hero;
        }
        if (emitter.mTarget == old)
        {
            emitter.mTarget = hero;
        }
    }
}
} // namespace

void Player::ChangeCharacter(int32_t type)
{
    GO_Character* old = mCharacter;
    if (old == nullptr || type < 0 || type >= kCharacterDefCount)
    {
        return;
    }
    old->mMoveRequested = 0;
    old->UpdateSoundEvents(0.01f);
    if (gSoundManager != nullptr)
    {
        gSoundManager->Play(kSoundCharacterChange, 0.5f, nullptr, nullptr);
    }

    auto* hero = new GO_Character(type, old->mCharacterSlot, false);
    // The constructor's own trail image (enemy types) is not the copy's.
    hero->FreeTrailTextures();
    *hero = *old;
    DetachSharedResources(hero);

    for (Vector4& point : old->mTrailPositions)
    {
        point = (point + old->mCentre) * 0.5f;
    }
    for (Vector4& point : hero->mTrailPositions)
    {
        point = hero->mCentre;
    }

    hero->mType = type;
    hero->mDef = &gCharacterDefs[type];
    hero->ResetAnimationState();
    hero->mMass = hero->mDef->mWeight;
    hero->PlayAnimation(old->GetCurrentAnim(), -1.0f, -1, 1.0f, 0, 0.0f, 0.25f);
    if (hero->mDef->mAllAnimationsLoaded != 0)
    {
        hero->mDef->mAnimationSet.Update(kChangeStep, hero);
    }
    hero->ApplyTypeProportions();
    hero->CreateHelperMeshes();
    hero->CreateBody();
    if (old->mTrailTextures[0] != nullptr)
    {
        hero->CreateTrailTextures(0);
    }
    hero->PlayAnimation(kAnimChange, 0.05f, -1, 1.0f, 0, 0.0f, 0.25f);

    hero->mSwapMarker = 0.001f;
    hero->mChangeFacing = old->mFacing;
    hero->UpdateCharacter(0.0001f, 0);

    old->mSwapMarker = -0.001f;
    old->mChangePartner = hero;
    old->mChangeSpin = 0.0f;
    hero->StopSounds();
}

void Player::HandOverCharacter()
{
    GO_Character* old = mCharacter;
    GO_Character* hero = old->mChangePartner;
    HeroSnapshot& snapshot = mSnapshots[0];
    snapshot.mHealth = mHeroHealth;
    snapshot.mMagic = old->mMagic;
    snapshot.mSpeedSeconds = old->mSpeedTimer;
    snapshot.mInvincibleSeconds = old->mInvincibleTimer;
    snapshot.mDrawFlag = old->mDrawFade;
    snapshot.mStarPowerSeconds = old->mFlightTimer + old->mTransitTimer + old->mBurrowTimer + old->mCarrotStarTimer;

    old->UpdateTransit(1000.0f, hero);
    const float facing = old->mCurrentFacing;
    const float tilt = old->mTilt;
    const Vector4 centre = old->mCentre;
    Vector4 velocity = old->mVelocity;
    if (old->mBody != nullptr)
    {
        const dReal* v = dBodyGetLinearVel(old->mBody);
        velocity = VectorSet(static_cast<float>(v[0]), static_cast<float>(v[1]), 0.0f, 0.0f);
    }
    RepointEmitters(old, hero);

    if (hero->mTouchObject != nullptr && hero->mTouchObject->mObjectKind == kObjectKindCharacter)
    {
        hero->mTouchObject = nullptr;
    }
    const int32_t slot = hero->mCharacterSlot;
    if (slot >= 0 && slot < kMaxCharacters && gCharacters[slot] == old)
    {
        gCharacters[slot] = hero;
    }
    hero->mJumping = old->mJumping;
    hero->mJumpFrames = old->mJumpFrames;
    hero->mJumpPressTime = old->mJumpPressTime;
    hero->mRopeGrabWindow = old->mRopeGrabWindow;
    // Whatever held the old hero (the carried object, the focus list, touch
    // fields, the slots and cameras) holds the new one before the old goes;
    // the carried object is the new hero's now, so the old one must not drop it.
    ReplaceCharacterReferences(gLevel, old, hero);
    old->mCarried = nullptr;
    old->mCarrying = 0;
    old->FreeTrailTextures();
    delete old;
    mCharacter = hero;

    if (hero->mClingState > 0)
    {
        hero->ReleaseSurface(0);
        hero->mSurfacePoints[0] = nullptr;
        hero->mSurfacePoints[1] = nullptr;
        hero->mClingTime = 0.0f;
    }
    hero->mFacing = facing;
    hero->mCurrentFacing = facing;
    hero->SetTargetTilt(tilt, false);
    hero->mTilt = tilt;
    hero->PlaceCentreAt(centre);
    hero->mPrevCentre = centre;
    hero->SetVelocity2D(velocity.x * 0.7f, velocity.y * 0.7f);
    hero->SetForce(0.0f, 0.0f, 0);
    hero->PlayAnimation(kAnimChange, 0.05f, -1, 1.0f, 0, 0.0f, 0.25f);
    if (mCamera != nullptr)
    {
        mCamera->FollowObject(hero, mCamera->mOffset);
        if (gShaderPipe != nullptr)
        {
            gShaderPipe->SetCamera(mCamera);
        }
    }
    if (snapshot.mStarPowerSeconds > 0.0f && hero->mType == 2)
    {
        hero->mBurrowTimer = snapshot.mStarPowerSeconds;
        hero->UpdateBurrowing(0);
    }
    hero->UpdateCharacter(0.0001f, 0);
    hero->mChangeSpin = 0.0f;
    hero->mGlowAmount = 0.0001f;
    if (hero->mClingState > 0 && hero->mClingAbility == 0)
    {
        hero->ReleaseSurface(0);
        hero->SetVelocity(0.0f, 0.0f, 0.0f, 0.0f);
        hero->SetForce(0.0f, 0.0f, 0);
    }
    RestoreSnapshot(hero);
}

// The old hero's health, magic, invincibility and drawing flag carry over;
// its star power becomes the new type's own.
void Player::RestoreSnapshot(GO_Character* hero)
{
    const HeroSnapshot& snapshot = mSnapshots[0];
    mHeroHealth = snapshot.mHealth;
    hero->mHealth = snapshot.mHealth;
    hero->mMagic = snapshot.mMagic;
    hero->mInvincibleTimer = snapshot.mInvincibleSeconds;
    hero->mDrawFade = snapshot.mDrawFlag;
    hero->mFlightTimer = 0.0f;
    hero->mTransitTimer = 0.0f;
    hero->mBurrowTimer = 0.0f;
    hero->mCarrotStarTimer = 0.0f;
    switch (hero->mType)
    {
    case 0: hero->mFlightTimer = snapshot.mStarPowerSeconds; break;
    case 1: hero->mTransitTimer = snapshot.mStarPowerSeconds; break;
    case 2: hero->mBurrowTimer = snapshot.mStarPowerSeconds; break;
    case 3: hero->mCarrotStarTimer = snapshot.mStarPowerSeconds; break;
    default: break;
    }
    if (hero->mTransitTimer > 0.0f)
    {
        const float seconds = hero->mTransitTimer;
        hero->mTransitTimer = 0.0f;
        hero->UpdateTransit(-seconds, nullptr);
    }
    else
    {
        hero->UpdateTransit(1000.0f, nullptr);
    }
}
