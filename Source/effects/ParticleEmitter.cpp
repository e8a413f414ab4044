/*
 * Advances one particle by a frame: it ages and moves, steps its texture, answers contacts, runs
 * its handler, is pulled to a target, and is culled or handed to its tanks. The order matters,
 * since the path from mPrevPosition to mPosition must stay whole until collision and handlers have
 * used it. A step that fails ends the emitter with a 0 from Update. The emitter mirrors its motion
 * into its LinePoint, from which it also reads its contacts.
 */
#include "effects/ParticleEmitter.h"

#include "characters/GO_Character.h"
#include "core/base/Helpers.h"
#include "core/geometry/Geometry2D.h"
#include "core/math/MathUtil.h"
#include "core/tables/Globals.h"
#include "effects/LinePointGrid.h"
#include "effects/ParticleArc.h"
#include "effects/ParticleManager.h"
#include "effects/ParticleTank.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>

namespace
{
// Callers must test for null, which stands for no manager or an id outside the table.
const ParticleBehavior* BehaviorOf(int32_t id)
{
    if (gParticleManager == nullptr || id < 0 || id >= ParticleManager::kBehaviorCount)
    {
        return nullptr;
    }
    return &gParticleManager->mBehaviors[id];
}

// The meshes an emitter never bounces off: a character's own discs (mesh
// type 5) and the parts of a device.
bool BouncesOff(const LinePoint* contact)
{
    const GameObject* owner = contact->mOwner;
    return owner == nullptr || (owner->mMeshType != 5 && owner->mPartOfBracket == 0);
}
} // namespace

int32_t ParticleEmitter::Update(float dt)
{
    if (mId == kArcBehavior)
    {
        // An arc segment is moved by its tree, not by the generic update.
        return UpdateArcEmitter(dt);
    }
    mAge += dt;
    mLife -= dt;
    // A handler that set mLife to 0 is caught here a frame later, once dt takes it below 0, as is
    // an alpha or size that ran below 0. The point must exist because the steps below write to it
    // unchecked.
    if (mLife < 0.0f || mColor.w < 0.0f || mSize < 0.0f || mPoint == nullptr)
    {
        mLife = 0.0f;
        return 0;
    }
    const float k = dt * 60.0f;
    // k counts steps of 1/60 s, and damping grows by three quarters of each extra step, close to
    // repeated multiplication: with mAccel -0.1 and k 2, damp is 1.75 and the factor 0.825, where
    // two single steps give 0.81.
    const float damp = (k - 1.0f) * 0.75f + 1.0f;
    if (mId != 161)
    {
        const float f = mAccel * damp + 1.0f;
        mVelocity.y += mGravity * k;
        mVelocity *= f;
    }
    mPoint->mVel = mVelocity;
    mPosition += mVelocity * k;
    mPoint->mWorldPos = mPosition;
    mPoint->mGridPos = mPosition;

    mSize += mGrowth * dt;
    mColor -= mColorChange * k;
    mGlow *= mGlowScale;
    mRotation += mRotationSpeed * dt;
    // The cap at 1 keeps a base above 1 from speeding the spin up.
    mRotationSpeed *= std::min(1.0f, 1.0f - (1.0f - mRotationSlow) * damp);

    if (!AnimateFrames(dt))
    {
        mLife = 0.0f;
        return 0;
    }
    // Runs before Collide so that the carrier's shift is part of the path tested for hits.
    FollowCarrier();
    if (!Collide(dt))
    {
        mLife = 0.0f;
        return 0;
    }
    RunHandlers(dt);
    // Other handlers end their emitter at the next frame's start; the
    // transit cloud leaves its character at once.
    if (mId == ParticleManager::kTransitBehavior && mLife <= 0.0f)
    {
        return 0;
    }
    if (mPickup != 0 && UpdatePickup(dt) == 0)
    {
        return 0;
    }
    SpawnTrail();
    // Pull and CullAndPush change only the velocity, so this position holds as the start of the
    // next frame's path.
    mPrevPosition = mPosition;
    TurnToVelocity();
    if (!Pull())
    {
        mLife = -0.1f;
        return 0;
    }
    const int32_t culled = CullAndPush();
    if (culled >= 0)
    {
        return culled;
    }
    const ParticleBehavior* b = BehaviorOf(mId);
    if (b != nullptr && b->mRefract == 0.0f)
    {
        // A behaviour naming no tank leaves mTank null: such an emitter
        // draws nothing.
        if (mTank != nullptr)
        {
            mTank->AddSprite(this);
        }
        if (mOutlineTank != nullptr)
        {
            mOutlineTank->AddSprite(this);
        }
        return 1;
    }
    return 2;
}

// A texture count above 1 plays once and a negative one loops. At t = 4, a count of 4 returns
// false, which ends the emitter, while -4 wraps to frame 0. Counts from 0 to 1 leave the frame
// alone.
bool ParticleEmitter::AnimateFrames(float dt)
{
    const ParticleBehavior* b = BehaviorOf(mId);
    if (b == nullptr || !(b->mTextureCount > 1.0f || b->mTextureCount < 0.0f))
    {
        return true;
    }
    mFrameClock += dt;
    const float t = mFrameClock * b->mTextureSpeedorFrame;
    if (b->mTextureCount > 1.0f)
    {
        mFrame = static_cast<int32_t>(t);
        return static_cast<float>(mFrame) <= b->mTextureCount - 1.0f;
    }
    const int32_t count = static_cast<int32_t>(std::fabs(b->mTextureCount));
    mFrame = count > 0 ? static_cast<int32_t>(t) % count : 0;
    return true;
}

void ParticleEmitter::FollowCarrier()
{
    if (mCarrierFollow == 0 || mCarrier == nullptr || mCarrier->mSpecialState <= 0)
    {
        return;
    }
    // Adds the muzzle's movement instead of placing the emitter there, so its own flight relative
    // to the muzzle is kept.
    mPosition += mCarrier->mMuzzlePoint - mCarrier->mPrevMuzzlePoint;
}

bool ParticleEmitter::Collide(float dt)
{
    if (mCollideMode < 0)
    {
        mCollisionState = 2;
        return true;
    }
    if (mCollideMode == 0)
    {
        return true;
    }
    mSpeedSq = mVelocity.x * mVelocity.x + mVelocity.y * mVelocity.y;
    // Sums squared speeds, not distances: from 0, a steady 0.3 per step adds 0.09 and passes the
    // 0.8 limit below on the ninth frame.
    mTravel += mSpeedSq;
    if (mCollideMode == 3)
    {
        if (mId == 105 && mProjectileKind > 3.0f)
        {
            UpdateHeavyDebris(dt);
        }
        else
        {
            UpdateBouncingDebris(dt, 0);
        }
        mCollisionState = 2;
        return true;
    }
    if (mCollisionState == 1)
    {
        // Taken by reference so that a stale contact is cleared in the point itself and Bounce
        // skips it.
        for (LinePoint*& contact : mPoint->mContacts)
        {
            // A point given back to the pool since the grid job found it
            // belongs to a shape that has left the level.
            if (contact != nullptr && contact->mFree != 0)
            {
                contact = nullptr;
            }
            if (contact != nullptr)
            {
                ++mPoint->mContactCount;
            }
        }
        if (mPoint->mContactCount > 0)
        {
            mTravel = 0.0f;
            // Bounce shrinks the size to 0.7 each time, so this limit ends a run of bounces:
            // without growth, 0.1 becomes 0.07, 0.049 and 0.0343, and the next contact ends the
            // emitter.
            if ((mId == 123 || mId == 105) && mSize < 0.04f)
            {
                return false;
            }
            Bounce();
        }
        mCollisionState = 2;
    }
    else if (mCollisionState == 0)
    {
        if ((mId == 117 && mTravel > 1.0f) || mTravel > 0.8f || mCollideMode == 2)
        {
            mCollisionState = 2;
        }
    }
    return true;
}

// Tests the frame's path against the two outline edges meeting at each contact point, and reflects
// only when the emitter moves against the normal, so one leaving a surface is not turned back.
void ParticleEmitter::Bounce()
{
    const Vector4 n = Vector3Normalize(mVelocity);
    for (const LinePoint* c : mPoint->mContacts)
    {
        if (c == nullptr || !BouncesOff(c))
        {
            continue;
        }
        const Vector4 p = c->mWorldPos;
        const Vector4 normal = c->mWorldEdgeNormal;
        const float facing = n.x * normal.x + n.y * normal.y;
        Vector4 hit = {};
        if (c->mPrev != nullptr)
        {
            hit = SegmentIntersect2D(mPrevPosition, mPosition, c->mPrev->mWorldPos, p);
        }
        if ((hit.w == 0.0f || facing > 0.0f) && c->mNext != nullptr)
        {
            hit = SegmentIntersect2D(mPrevPosition, mPosition, p, c->mNext->mWorldPos);
        }
        if (hit.w == 0.0f || !(facing < 0.0f))
        {
            continue;
        }
        const Vector4 r = Vector3Reflect(n, VectorSet(normal.x, normal.y, normal.z, 0.0f));
        const Vector4 t1 = Vector3Normalize(n * 0.3f + r);
        const Vector4 t2 = Vector3Normalize(r + n * 0.1f);
        // The flatter the hit, the more speed is kept: about 0.99 when grazing, 0.57 at 45 degrees
        // and 0.1 head-on.
        const float factor = (1.0f - (t1.x * normal.x + t1.y * normal.y + t1.z * normal.z)) * 0.89f + 0.1f;
        mSize *= 0.7f;
        if (mId == 104)
        {
            mSize *= 0.1f;
        }
        const float speed = std::sqrt(mSpeedSq) * factor;
        mVelocity.x = t2.x * speed;
        mVelocity.y = t2.y * speed;
        // Sets the emitter just off the surface and moves both path ends there, so later contacts
        // are tested with a path of no length.
        mPosition.x = hit.x + normal.x * 0.01f;
        mPosition.y = hit.y + normal.y * 0.01f;
        mPrevPosition.x = mPosition.x;
        mPrevPosition.y = mPosition.y;
    }
}

void ParticleEmitter::SpawnTrail()
{
    if ((mId != 113 && mId != 163) || gParticleManager == nullptr || !CircleInView(mPosition, 0.5f))
    {
        return;
    }
    // Alpha is 1 for both ids, so a fading emitter does not fade its trail.
    const Vector4 color = mId == 113 ? VectorSet(1.0f, 1.0f, 1.0f, 1.0f) : VectorSet(mColor.x, mColor.y, mColor.z, 1.0f);
    gParticleManager->AddParticle(mId == 113 ? 14 : 70, mPosition, Vector4{}, mSize * 10.0f, 1.0f, 0.0f, color, 1.0f,
                                  0);
}

void ParticleEmitter::TurnToVelocity()
{
    if (!(mDirectional > 0.0f))
    {
        return;
    }
    const Vector4 n = Vector3Normalize(mVelocity);
    if (mDirectional == 1.0f)
    {
        mRotation = Vector2AngleBetweenNormals(VectorSet(0.0f, 1.0f, 0.0f, 0.0f), n).x;
        if (n.x < 0.0f)
        {
            mRotation = -mRotation;
        }
        return;
    }
    // Switching the axis gives a direction and its opposite the same angle: straight up and
    // straight down both give half pi.
    const Vector4 axis = n.y <= 0.0f ? VectorSet(1.0f, 0.0f, 0.0f, 0.0f) : VectorSet(-1.0f, 0.0f, 0.0f, 0.0f);
    mRotation = Vector2AngleBetweenNormals(n, axis).x;
}

// An x of 0 in mTargetPoint means no point is set; otherwise the point wins over mTarget. False
// means the emitter has arrived and ends.
bool ParticleEmitter::Pull()
{
    if (mTarget == nullptr && mTargetPoint.x == 0.0f)
    {
        return true;
    }
    const bool character = mTargetPoint.x == 0.0f && mTarget->mObjectKind == 3;
    Vector4 target = mTargetPoint;
    if (mTargetPoint.x == 0.0f)
    {
        target = character ? static_cast<GO_Character*>(mTarget)->mCentre : mTarget->mPosition;
    }
    const Vector4 toward = target - mPosition;
    const float dist = Vector3LengthScalar(toward);
    const Vector4 dir = Vector3Normalize(toward);
    if (!character)
    {
        // The pull grows with distance: at mPullDistance 0.01 and 50 units away it is 1.5 times
        // mPull.
        mVelocity += dir * ((mPullDistance * dist + 1.0f) * mPull);
    }
    else
    {
        const float s = FrameScale();
        mVelocity *= 1.0f - s * 0.03f;
        mVelocity += dir * ((s * mPullDistance * dist + 1.0f) * s * mPull);
    }
    // Arrival is tested only at speeds up to 1; a faster emitter is cut back to length 1 and goes
    // on.
    const float speed = Vector3LengthScalar(mVelocity);
    if (speed <= 1.0f)
    {
        if (mId == 174 || mId == 175)
        {
            return !(dist < 0.5f);
        }
        // A pickup ends by its grant and an idle sparkle by its fade: only
        // plain emitters and the sparkles flying into a character end here.
        if (mPickup == 0)
        {
            return !(dist < 1.0f);
        }
        return mPickup != 3 || !(dist < 0.5f);
    }
    mVelocity = Vector3Normalize(mVelocity);
    return true;
}

int32_t ParticleEmitter::CullAndPush()
{
    // Each emitter takes this step only in frames of its own phase, which spreads the work, unless
    // a mesh blast is counting down.
    if (mId == 161 || gLevel == nullptr || (mPhase != gFramePhase && gMeshBlastCounter <= 0))
    {
        return -1;
    }
    if (OutsideParticleLevel(mPosition))
    {
        mPoint->mRemoval = 10;
        return 0;
    }
    if (OutsideParticleView(mPosition))
    {
        return 1;
    }
    const float x = mPosition.x;
    const float y = mPosition.y;
    // This range includes the wind emitters (166), so they are not pushed by the sums they feed.
    if (mId >= 164 && mId <= 168)
    {
        return -1;
    }
    const int32_t column = static_cast<int32_t>(x);
    const int32_t row = static_cast<int32_t>(y);
    if (column >= 0 && column < kLinePointGridColumns && row >= 0 && row < kLinePointGridRows &&
        gGridEmitterCount[row][column] > 0)
    {
        // The push uses the sum, not the mean: two wind emitters with x velocity 0.2 add 0.06. It
        // moves the emitter from the next frame on.
        mVelocity.x += gGridEmitterSumX[row][column] * 0.15f;
        mVelocity.y += gGridEmitterSumY[row][column] * 0.15f;
    }
    return -1;
}

