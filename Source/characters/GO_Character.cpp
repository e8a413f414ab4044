/*
 * Builds, resets, moves and tears down a character: its ODE body and sphere, two disc meshes,
 * trail textures, sounds and the link to a carried object. The constructor picks the type and
 * definition first, then Reset and ApplyTypeProportions fill in the state from which the discs and
 * the body are sized, so that order has to stay. PlaceAt and PlaceCentreAt keep the position,
 * centre, hands and body in step, while the velocity and force setters pass their values on to the
 * body when there is one. While mTransitTimer runs, the velocity, force, facing and tilt setters
 * do nothing. Without a physics world or a drawing page the body or the discs are left out, and
 * TakeIntoPlay can make them later.
 */
#include "characters/GO_Character.h"

#include "audio/SoundManager.h"
#include "characters/CharacterDef.h"
#include "core/base/Helpers.h"
#include "core/files/Log.h"
#include "meshes/Outline.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "world/EditorState.h"
#include "meshes/ShapeWorkbench.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "players/Player.h"
#include "players/Ruleset.h"
#include "render/GX.h"
#include "render/Texture.h"
#include "world/GameStates.h"
#include "world/Level.h"
#include "world/Physics.h"

#include <cmath>

namespace
{
constexpr int32_t kLastBuiltType = 12;     // type 13 has a definition but is never built
// Pineapple, type 5, lies above this limit, so it too makes and frees a single trail image of its
// own here.
constexpr int32_t kLastHeroType = 4;       // types above are enemies
constexpr int32_t kTrailTextureSize = 256;
constexpr int32_t kTrailTextureFormat = 21;
constexpr int32_t kDiscMeshType = 5;       // a mesh without physics
constexpr int32_t kDiscMaterial = 4;
constexpr int32_t kDiscBuildState = 3;     // finished by its maker; the mesh update ends it
constexpr int32_t kBodyDiscKind = 2;
constexpr int32_t kFootDiscKind = 1;
constexpr float kFootDiscRadius = 0.2f;
constexpr int32_t kAnimLedgeClimb = 26;
constexpr int32_t kKiwi = 1;
constexpr int32_t kHotdog = 6;
// Facing angles: -pi/2 faces +x, +pi/2 faces -x.
constexpr float kHalfPi = 1.5707964f;

// footRatio is the share of the height at which the body centre sits above mPosition: for the
// coconut 0.65 * 4.0 puts it 2.6 units up.
struct Proportions
{
    float height, size, footRatio;
    int32_t cling, jump;
};

// Indexed directly by mType, so the rows must stay in type order and the constructor's clamp must
// keep mType within 0 to kLastBuiltType.
const Proportions kProportions[kLastBuiltType + 1] = {
    {4.0f, 1.8f, 0.65f, 0, 1},  // coconut
    {3.0f, 1.1f, 0.6f, 0, 2},   // kiwi
    {2.0f, 0.9f, 0.7f, 0, 1},   // cherry
    {4.2f, 0.9f, 0.65f, 2, 1},  // carrot
    {3.0f, 1.0f, 0.55f, 0, 1},  // banana
    {4.5f, 1.8f, 0.5f, 0, 0},   // pineapple
    {4.5f, 2.5f, 0.58f, 0, 0},  // hotdog
    {4.5f, 1.8f, 0.58f, 0, 0},  // cheddarchunk
    {3.5f, 1.4f, 0.62f, 2, 2},  // meatball
    {3.8f, 2.0f, 0.6f, 0, 0},   // hamshank
    {6.5f, 3.0f, 0.6f, 0, 1},   // steak
    {4.2f, 1.5f, 0.67f, 1, 2},  // cheesewedge
    {3.5f, 1.8f, 0.55f, 0, 1},  // gorgonzola
};

Texture* MakeTrailTexture()
{
    return gGX.CreateTexture(kTrailTextureSize, kTrailTextureSize, 1, 0, kTrailTextureFormat, 0);
}

// A trail texture is lockable: its pixel buffer goes with its name.
void FreeTexture(Texture*& texture)
{
    // The pointer comes in by reference and is cleared after the delete, so freeing the same slot
    // twice, or one that was never filled, does nothing.
    if (texture != nullptr)
    {
        texture->ReleaseWithPixelBuffer();
        delete texture;
        texture = nullptr;
    }
}

// Gives null both when there is no physics object and when it has no world yet, so callers need
// only one test before creating ODE objects.
Physics* GamePhysics()
{
    Physics* physics = GameStatePhysics();
    return physics != nullptr && physics->mWorld != nullptr ? physics : nullptr;
}
} // namespace

// An out-of-range type is clamped rather than refused: -1 becomes 0 and 13 becomes 12. mType and
// mDef must be set before Reset, which reads both, and the proportions before the discs and the
// body, which use mSize and mHeight.
GO_Character::GO_Character(int32_t type, int32_t slot, bool createBody)
{
    mObjectKind = kObjectKindCharacter;
    mType = type < 0 ? 0 : (type > kLastBuiltType ? kLastBuiltType : type);
    mCharacterSlot = slot;
    mDef = &gCharacterDefs[mType];
    Reset(true);
    ApplyTypeProportions();
    if (createBody)
    {
        CreateHelperMeshes();
        CreateBody();
    }
    // Enemies are drawn into one image of their own; heroes get their ring
    // from their owners (CreateTrailTextures).
    if (mType > kLastHeroType)
    {
        mTrailTextures[0] = MakeTrailTexture();
        mTrailCount = 1;
    }
}

GO_Character::~GO_Character()
{
    if (mCarried != nullptr)
    {
        // Let go the way every hold ends; the object then forgets its
        // carrier at once, as nothing may name a character that is gone.
        GameObject* carried = mCarried;
        // The object is held in a local because the check below still needs it even if the throw
        // has already cleared mCarried.
        ThrowObject(0.0f);
        if (carried->mCarrier == this)
        {
            carried->mCarrier = nullptr;
        }
    }
    if (gParticleManager != nullptr)
    {
        gParticleManager->ForgetOwner(this);
    }
    mTypeMesh = nullptr;
    // The level owns the discs; a level that went first took them along.
    if (gLevel != nullptr)
    {
        gLevel->RemoveGameObject(mBodyDisc, true, true);
        gLevel->RemoveGameObject(mFootDisc, true, true);
    }
    mBodyDisc = nullptr;
    mFootDisc = nullptr;
    // Heroes' rings belong to their owners, who free them.
    if (mType > kLastHeroType)
    {
        FreeTrailTextures();
    }
    if (gLevel != nullptr)
    {
        // The level keeps plain pointers to nearby objects, so each entry naming this character is
        // cleared in place through the reference.
        for (GameObject*& focus : gLevel->mNearObjects)
        {
            if (focus == this)
            {
                focus = nullptr;
            }
        }
    }
    if (gParticleManager != nullptr && gParticleManager->mEmitters != nullptr)
    {
        for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            ParticleEmitter& emitter = gParticleManager->mEmitters[i];
            // An active emitter that names this character in either role loses both pointers, even
            // if the other one refers to a different object.
            if (emitter.mActive > 0 && (emitter.mSource == this || emitter.mArcTarget == this))
            {
                emitter.mSource = nullptr;
                emitter.mArcTarget = nullptr;
            }
        }
    }
    StopSounds();
}

// Needs mDef and mType already set. A restart reapplies the type's proportions here, while during
// construction the constructor does that itself right after this call.
void GO_Character::Reset(bool constructing)
{
    // 1. A fresh life: every per-life member cleared, sound channels free.
    static_cast<CharacterLife&>(*this) = CharacterLife();
    for (int32_t& channel : mSoundChannels)
    {
        channel = -1;
    }
    mTypeMesh = nullptr;

    // 2. Position and facing.
    mPosition = VectorSet(10.0f, 30.0f, 0.0f, 0.0f);
    mTopPoint = mPosition;
    mFeetPoint = mPosition;
    mHandsPoint = mPosition;

    // 3. Directions.
    const Vector4 up = VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
    const Vector4 right = VectorSet(1.0f, 0.0f, 0.0f, 0.0f);
    mGroundNormal = up;
    mBodyUp = up;
    mSlopeNormal = up;
    mRopeUp = up;
    mGroundTangent = right;
    mSide = right;
    mSlopeTangent = right;
    mThrowAimDirection = right;

    // 4. Health, magic, radius and mass from the definition.
    mHealth = 100.0f;
    mLastHealth = 100.0f;
    mMagic = 0.0f;
    // The radius comes from the definition's height, so a height of 4 gives 1.6. The character's
    // own mHeight is a separate value, taken from kProportions.
    mRadius = mDef->mHeight * 0.4f;
    mMass = mDef->mWeight;

    // 5. The non-zero starts; the "time since" counters start at 1 so that
    // nothing counts as having just happened.
    mClingMass = 0.002f;
    mJumpFrames = 1;
    mAirTime = 1.0f;
    mKickTime = 1.0f;
    mHazardTime = 1.0f;
    mStompTime = 1.0f;
    mTransitEndTime = 1.0f;
    mContactTime = 1.0f;
    mTerrainSpeedFactor = 1.0f;
    mLiquidFactor = 1.0f;
    mVelocityLead = 0.8f;
    mGroundTimeThreshold = 0.25f;
    mFlashDecay = 1.0f;
    mDrawFade = 1.0f;
    mGlowRising = 1;
    mBurrowState = 1;
    mHasJetpack = mType == kHotdog ? 1.0f : 0.0f;
    mShadowPhase = Random01();
    mLastDamageKind = -1;
    // Channel 0 counts as in use, so the cleared state has to be -1; with 0 here SetFacing would
    // refuse every turn.
    mFallVoiceChannel = -1;
    mBodyBuilt = 1;
    mVictoryDelay = RandomRange(0.1f, 0.6f);
    mAIDecisionTimer = 0.5f;
    mWaitTimer = 1.0f;
    mTurnImpulse = 1.0f;
    mCanFly = mType == kHotdog ? 1.0f : 0.0f;

    // 6. Discs and animation survive a restart.
    if (constructing)
    {
        mBodyDisc = nullptr;
        mFootDisc = nullptr;
        ResetAnimationState();
    }
    else
    {
        ApplyTypeProportions();
    }
    // 7. No wall scramble outlives a life: its flags went with step 1.
}

void GO_Character::ResetAnimationState()
{
    mCurrentAnim = 0;
    mClipSlot = 0;
    mPrevClipSlot = 0;
    mLayerRing = 0;
    mBlendLayer = 0;
    mNextAnim = 0;
    mAnimSpeed = 1.0f;
    mAnimTime = 0.0f;
    mBlendRate = 0.0f;
    mBlendClock = 0.0f;
    mBlendStart = 0.0f;
    mBlendEnd = 0.0f;
    mChainBlend = 0.1f;
    mAnimHolding = false;
    mAnimPriority = 0;
}

void GO_Character::ApplyTypeProportions()
{
    const Proportions& p = kProportions[mType];
    mHeight = p.height;
    mSize = p.size;
    mFootRatio = p.footRatio;
    mClingAbility = p.cling;
    mJumpAbility = p.jump;
}

// Makes up for a construction without body and discs. All three pointers must be null, so repeated
// calls create nothing twice, and after DestroyBody alone the remaining discs keep this from
// building a new body.
void GO_Character::TakeIntoPlay()
{
    // Only a level being played has the world and the drawing page the body
    // and the discs are made in.
    if (mBody == nullptr && mBodyDisc == nullptr && mFootDisc == nullptr && GamePhysics() != nullptr &&
        gEditorState != nullptr && gEditorState->mStaticPage != nullptr)
    {
        CreateHelperMeshes();
        CreateBody();
    }
}

void GO_Character::CreateBody()
{
    mBodyBuilt = 1;
    Physics* physics = GamePhysics();
    if (physics == nullptr)
    {
        Log(1, "GO_Character::CreateBody: no physics world; the character has no body");
        return;
    }
    mBody = dBodyCreate(physics->mWorld);
    dMassSetZero(&mBodyMass);
    // The collision sphere is smaller than the one used for the mass: with a size of 1.8 its
    // radius is 1.26, against 1.8 for the mass.
    mGeom = dCreateSphere(physics->mSpace, dReal(0.7f * mSize));
    dMassSetSphere(&mBodyMass, dReal(0.1), dReal(mSize));
    dGeomSetBody(mGeom, mBody);
    // ODE hands this back as a bare void pointer, so it is stored as a GameObject pointer and must
    // be cast back to exactly that type; a GO_Character pointer may hold a different address.
    dGeomSetData(mGeom, static_cast<GameObject*>(this));

    // Its own joint, never stored: it keeps the body in the play plane and
    // goes with the world.
    dJointID plane = dJointCreatePlane2D(physics->mWorld, nullptr);
    // With no second body the joint ties the character to the static world.
    dJointAttach(plane, mBody, nullptr);

    dBodySetData(mBody, static_cast<GameObject*>(this));
    // The sphere is already attached to the body, so placing the body moves it along. The body
    // sits at the centre, not at mPosition: a coconut standing upright at height 30 gets its body
    // at 32.6.
    dBodySetPosition(mBody, dReal(mPosition.x), dReal(mPosition.y + mFootRatio * mHeight * mBodyUp.y), dReal(0));
    // dMassAdjust rescales the sphere's mass to a total of mMass, so the density of 0.1 above has
    // no effect on the result. ODE needs a positive mass; for any other value the body keeps the
    // one it was created with.
    if (mMass > 0.0f)
    {
        mBaseMass = mMass;
        dMassAdjust(&mBodyMass, dReal(mMass));
        dBodySetMass(mBody, &mBodyMass);
    }
}

// The caller must have checked that the drawing page exists. The outline is drawn into the page's
// shared path, turned into a mesh and then freed whether or not the mesh was made, so nothing is
// left for the next user of the path. Returns null when no mesh was made.
GO_Mesh* GO_Character::MakeDisc(float radius, int32_t kind)
{
    ShapeWorkbench* page = gEditorState->mStaticPage;
    page->MakeOvalPath(VectorSet(0.0f, 0.0f, 0.0f, 0.0f), VectorSet(radius, -radius, 0.0f, 0.0f));
    page->ClosePath();
    SimplifyOutline(page->mPath, 3, 0.3f, -0.4f);
    GO_Mesh* disc = page->CreateLineObject(page->mPath, nullptr, kDiscMeshType, 4.0f, -1, -1);
    if (disc != nullptr)
    {
        disc->mMeshType = kDiscMeshType;
        disc->mOwnerCharacter = this;
        disc->mCharacterMeshMark = kind;
        disc->mRebuildState = kDiscBuildState;
        disc->mMaterialType = kDiscMaterial;
    }
    else
    {
        Log(1, "GO_Character::CreateHelperMeshes: the level took no disc");
    }
    FreeLinePoints(page->mPath);
    return disc;
}

void GO_Character::CreateHelperMeshes()
{
    if (gEditorState == nullptr || gEditorState->mStaticPage == nullptr)
    {
        Log(1, "GO_Character::CreateHelperMeshes: no drawing page; the character has no discs");
        return;
    }
    mBodyDisc = MakeDisc(mSize, kBodyDiscKind);
    mFootDisc = MakeDisc(kFootDiscRadius, kFootDiscKind);
}

// The sphere goes before the body it is attached to. Both pointers are cleared, so a second call
// does nothing and the setters see that there is no body.
void GO_Character::DestroyBody()
{
    if (mGeom != nullptr)
    {
        dGeomDestroy(mGeom);
        mGeom = nullptr;
    }
    if (mBody != nullptr)
    {
        dBodyDestroy(mBody);
        mBody = nullptr;
    }
}

void GO_Character::StopSounds()
{
    for (int32_t& channel : mSoundChannels)
    {
        if (channel >= 0)
        {
            if (gSoundManager != nullptr)
            {
                gSoundManager->Stop(channel);
            }
            // The channel is given up even when there is no sound manager, so a later call cannot
            // stop a sound that has since taken the same number.
            channel = -1;
        }
    }
}

// A count of zero or less, or above kTrailSize, means the full ring. The old pointers are
// overwritten without being released, so whoever owns an earlier ring must free it first.
void GO_Character::CreateTrailTextures(int32_t count)
{
    if (count <= 0 || count > kTrailSize)
    {
        count = kTrailSize;
    }
    mTrailIndex = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        mTrailTextures[i] = nullptr;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        mTrailTextures[i] = MakeTrailTexture();
        // Every entry starts at the current position, so no trail point holds a stale place before
        // it is first updated.
        mTrailPositions[i] = mPosition;
    }
    mTrailCount = count;
    mTrailExtraTexture = MakeTrailTexture();
}

void GO_Character::FreeTrailTextures()
{
    // Walks the whole array rather than mTrailCount entries; unused slots are null and FreeTexture
    // skips them.
    for (Texture*& texture : mTrailTextures)
    {
        FreeTexture(texture);
    }
    FreeTexture(mTrailExtraTexture);
}

Matrix4x4 GO_Character::GetWorldMatrix()
{
    return mRotation * MatrixTranslation(mPosition.x, mPosition.y, mPosition.z);
}

// The body's z velocity is set to zero, but mVelocity keeps its old z and w; SetVelocity replaces
// all four.
void GO_Character::SetVelocity2D(float vx, float vy)
{
    if (mTransitTimer > 0.0f)
    {
        return;
    }
    mVelocity.x = vx;
    mVelocity.y = vy;
    if (mBody != nullptr)
    {
        dBodySetLinearVel(mBody, dReal(vx), dReal(vy), dReal(0));
    }
}

void GO_Character::SetVelocity(float x, float y, float z, float w)
{
    if (mTransitTimer > 0.0f)
    {
        return;
    }
    mVelocity = VectorSet(x, y, z, w);
    if (mBody != nullptr)
    {
        dBodySetLinearVel(mBody, dReal(x), dReal(y), dReal(z));
    }
}

// Mode 1 multiplies by the inverse frame scale and mode 2 by the frame scale; any other mode
// passes the force through unchanged.
void GO_Character::ScaleForce(float fx, float fy, int32_t mode, float* kx, float* ky) const
{
    float k = 1.0f;
    if (mode == 1)
    {
        k = InverseFrameScale();
    }
    else if (mode == 2)
    {
        k = FrameScale();
    }
    *kx = k * fx;
    *ky = k * fy;
}

void GO_Character::SetForce(float fx, float fy, int32_t mode)
{
    if (mTransitTimer > 0.0f || mBody == nullptr)
    {
        return;
    }
    float x = 0.0f;
    float y = 0.0f;
    ScaleForce(fx, fy, mode, &x, &y);
    // Replaces the force gathered on the body since the last step, so a call with (0, 0) is
    // meaningful and wipes it. AddForce adds to it instead and can skip a zero force.
    dBodySetForce(mBody, dReal(x), dReal(y), dReal(0));
}

void GO_Character::AddForce(float fx, float fy, int32_t mode)
{
    if (mTransitTimer > 0.0f || mBody == nullptr || (fx == 0.0f && fy == 0.0f))
    {
        return;
    }
    float x = 0.0f;
    float y = 0.0f;
    ScaleForce(fx, fy, mode, &x, &y);
    dBodyAddForce(mBody, dReal(x), dReal(y), dReal(0));
}

void GO_Character::PlaceAt(Vector4 p, float fraction)
{
    // Only the kiwi stays put during a transit; other types are still placed while the timer runs.
    if (mType == kKiwi && mTransitTimer > 0.0f)
    {
        return;
    }
    if (mCurrentAnim == kAnimLedgeClimb)
    {
        // The ledge climb eases the character up whatever the caller asked.
        fraction = 0.3f;
    }
    if (fraction <= 0.0f)
    {
        mPosition = p;
    }
    else
    {
        const Vector4 delta = p - mPosition;
        const float distance = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
        // The fraction is both the share of the gap covered and the distance at which the move
        // ends. With 0.3 and a target 2 units away this call moves 0.6; once the gap is 0.3 or
        // less the character lands exactly on p, where shares alone would never quite arrive.
        if (fraction < distance)
        {
            mPosition = VectorSet(mPosition.x + fraction * delta.x, mPosition.y + fraction * delta.y,
                                  mPosition.z + fraction * delta.z, mPosition.w + fraction * distance * delta.w);
        }
        else
        {
            mPosition = p;
        }
    }
    const float lift = mHeight * mFootRatio;
    const Vector4 bodyPoint =
        VectorSet(mPosition.x + mBodyUp.x * lift, mPosition.y + mBodyUp.y * lift, mPosition.z, mPosition.w);
    if (mBody != nullptr)
    {
        dBodySetPosition(mBody, dReal(bodyPoint.x), dReal(bodyPoint.y), dReal(bodyPoint.z));
    }
    mReferencePosition = bodyPoint;
    // On a rope the previous centre is kept, so this must run before mCentre is overwritten below.
    if (mHoldingRope != 0)
    {
        mPrevCentre = mCentre;
    }
    mCentre = bodyPoint;
    mHandsPoint = mPosition + mHandsOffset;
}

void GO_Character::PlaceCentreAt(Vector4 c)
{
    if (mType == kKiwi && mTransitTimer > 0.0f)
    {
        return;
    }
    // Takes off the same lift along mBodyUp that PlaceAt adds, so the centre ends up at c. The
    // fraction of 0 means a direct jump, except during the ledge climb, where PlaceAt eases by 0.3
    // regardless.
    PlaceAt(c - mBodyUp * (mHeight * mFootRatio), 0.0f);
}

// Without immediate only the wanted angle changes and mCurrentFacing keeps its value. A fall voice
// that holds a channel blocks turning just as the two timers do.
void GO_Character::SetFacing(float angle, bool immediate)
{
    if (mFacingLockTimer > 0.0f || mFallVoiceChannel >= 0 || mTransitTimer > 0.0f)
    {
        return;
    }
    mFacing = angle;
    if (immediate)
    {
        mCurrentFacing = angle;
    }
}

// Side 0 faces -x, side 2 turns to the opposite of the present facing, and any other value faces
// +x. The pending turn is cleared even if SetFacing then refuses the new angle.
void GO_Character::FaceSide(int32_t side)
{
    if (mFacingLockTimer > 0.0f)
    {
        return;
    }
    mTurnPending = 0.0f;
    float angle = -kHalfPi;
    if (side == 0)
    {
        angle = kHalfPi;
    }
    else if (side == 2)
    {
        angle = mFacing > 0.0f ? -kHalfPi : kHalfPi;
    }
    SetFacing(angle, false);
}

Vector4 GO_Character::GetFacingVector() const
{
    // Only the sign of the wanted angle counts, not the angle currently shown; exactly 0 counts as
    // facing +x.
    return mFacing > 0.0f ? VectorSet(-1.0f, 0.0f, 0.0f, 0.0f) : VectorSet(1.0f, 0.0f, 0.0f, 0.0f);
}

void GO_Character::SetTargetTilt(float angle, bool immediate)
{
    if (mTransitTimer > 0.0f)
    {
        return;
    }
    mTargetTilt = angle;
    if (immediate)
    {
        mTilt = angle;
    }
}

void GO_Character::SetTiltRate(float rate)
{
    if (mTransitTimer > 0.0f)
    {
        return;
    }
    mTiltRate = rate;
}

// Casts a ray from the character's centre to p and gives back the centre when something is in the
// way, otherwise p itself. With no level there is nothing to test against and p is returned.
Vector4 GO_Character::GetVisiblePoint(Vector4 p)
{
    if (gLevel == nullptr)
    {
        return p;
    }
    const Vector4 delta = p - mCentre;
    const float distance = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
    // A zero distance would divide by zero when the direction is scaled to unit length; written
    // this way the test also catches a NaN.
    if (!(distance > 0.0f))
    {
        return p;
    }
    RayHit hit;
    const Vector4 direction = delta * (1.0f / distance);
    if (gLevel->RayCast(mCentre, direction, distance, &hit, 1, nullptr, nullptr, 0, 0, 1, 1))
    {
        return mCentre;
    }
    return p;
}

// Undoes the hold on both sides without throwing the object. The object's carrier is cleared
// first, since mCarried is the only way to reach it from here.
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
    mPushing = 0;
    mPulling = 0;
    mCarryMode = 0;
}

