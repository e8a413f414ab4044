// Turrets: the portal disruptor, the electro gun and the laser gun. Each is a
// base that opens with its channel's power and a top on a hinge that turns
// toward what it aims at. Firing lives in GO_MeshTurretFire.cpp.

#include "meshes/GO_Mesh.h"

#include "characters/GO_Character.h"
#include "core/base/Helpers.h"
#include "core/geometry/Geometry2D.h"
#include "core/math/MathUtil.h"
#include "core/tables/Globals.h"
#include "meshes/Portal.h"
#include "players/Player.h"
#include "world/Level.h"

#include <cmath>

namespace
{
constexpr float kPi = 3.14159265f;
constexpr int32_t kOpenFrame = 15;
constexpr float kDisruptorFrameStep = 0.043f;
constexpr float kGunFrameStep = 0.035f;
constexpr float kHomeAngle = 0.1f;      // the top counts as turned home within this of the base
constexpr float kDisruptorReach = 25.0f;
constexpr float kDefaultTorqueCap = 10.0f;
constexpr float kBarrelStep = 0.02f;
constexpr int32_t kLowBarrel = 1;
constexpr int32_t kHighBarrel = 7;
const Vector4 kUp = {0.0f, 1.0f, 0.0f, 0.0f};

// The angle whose direction (-sin a, cos a) is the unit vector.
float AngleOfAim(Vector4 aim)
{
    const float a = Vector2AngleBetweenNormals(aim, kUp).x;
    return aim.x > 0.0f ? -a : a;
}

// From one point to another in the play plane.
Vector4 PlaneOffset(Vector4 from, Vector4 to)
{
    return VectorSet(to.x - from.x, to.y - from.y, 0.0f, 0.0f);
}

// A hero's character in the player slots 0 to 3; the gun keeps only these,
// so a character rebuilt after a death is never reached through an old
// pointer.
bool IsPlayerCharacter(const GO_Character* character)
{
    if (character == nullptr)
    {
        return false;
    }
    for (int32_t slot = 0; slot < 4; ++slot)
    {
        if (gCharacters[slot] == character)
        {
            return true;
        }
    }
    return false;
}
} // namespace

GameObject* GO_Mesh::JointedTop() const
{
    GameObject* joint = mJointsLinked.empty() ? nullptr : mJointsLinked[0]->mObject;
    if (joint == nullptr || joint->mJointsLinked.size() < 2)
    {
        return nullptr;
    }
    return joint->mJointsLinked[1]->mObject;
}

void GO_Mesh::UpdateTurretBase(float dt, bool gun, bool editorOpen)
{
    mFrameStep = gun ? kGunFrameStep : kDisruptorFrameStep;
    GO_Mesh* top = AsMesh(JointedTop());
    float d = 0.0f;
    if (top != nullptr)
    {
        top->mStatePowered = mStatePowered;
        top->mPowered = mPowered;
        d = SignedAngleBetween(top->mAngles.z, mAngles.z);
    }
    mParticleOffset[0] = gun ? VectorSet(0.0f, -0.2f, 0.0f, 0.0f) : VectorSet(0.1f, -0.1f, 0.0f, 0.0f);
    if (GameObject* first = LinkedObject(0))
    {
        mElectricColor = first->mElectricColor;
    }
    UpdateStateEmitter(mParticleOffset[0], gun ? 157 : 155, gun ? 156 : 154, 1.0f);
    if (gun && editorOpen)
    {
        return;
    }
    if (mStatePowered > 0.0f)
    {
        if (mPicObjectFrame < kOpenFrame)
        {
            mFrameClock += dt;
            if (mFrameClock > mFrameStep)
            {
                ++mPicObjectFrame;
                mFrameClock -= mFrameStep;
            }
        }
    }
    else if (std::fabs(d) < kHomeAngle && mPicObjectFrame > 0)
    {
        // It closes only over a top that has turned back onto it.
        mFrameClock += dt;
        if (mFrameClock > mFrameStep)
        {
            --mPicObjectFrame;
            mFrameClock -= mFrameStep;
        }
    }
    if (top != nullptr)
    {
        top->mHidden = mPicObjectFrame < kOpenFrame ? 1 : 0;
    }
}

void GO_Mesh::UpdateTurretShorting(float dt, const GameObject& base)
{
    if (mSubmergedPoints < 2 && base.mSubmergedPoints < 3)
    {
        mShortTimer = Clamp(mShortTimer - dt, 0.0f, mShortTimer);
        return;
    }
    const int32_t n = ClampInt(base.mSubmergedPoints - 10, 0, 1000);
    mShortTimer = Clamp(mShortTimer + static_cast<float>(n + mSubmergedPoints) * dt * 0.2f, 1.0f, 5.0f);
}

void GO_Mesh::TurnTurretTop(GameObject& base, float a, bool gun, float cap)
{
    const bool powered = mStatePowered > 0.0f;
    if (!powered)
    {
        a = base.mAngles.z;
    }
    if (a < 0.0f)
    {
        a += 2.0f * kPi;
    }
    const float d = SignedAngleBetween(base.mAngles.z, mAngles.z);
    if ((!powered && std::fabs(d) < kHomeAngle) || mHidden != 0)
    {
        // Locked onto the base while it is closed or closing.
        SetRotationEuler(mAngles.x, mAngles.y, base.mAngles.z, mAngles.w);
        SetAngularVelocityZ(0.0f);
        return;
    }
    float e = mAngles.z - a;
    if (e > kPi)
    {
        e -= 2.0f * kPi;
    }
    else if (e < -kPi)
    {
        e += 2.0f * kPi;
    }
    const float z = AngularVelocityZ();
    float k = mMass * 100.0f;
    float brake = 10.0f;
    if (gun)
    {
        if (mTelekinesisCount != 0)
        {
            // A hero's power holds the top: it does not fight it.
            return;
        }
        if (!powered)
        {
            k *= 2.0f;
        }
        brake = Clamp(cap, 30.0f, 40.0f);
    }
    // Turning on past the aim is braked hard, from either side.
    if (z > 0.0f && e > 0.0f)
    {
        AddTorqueZ(-brake * e * k);
    }
    AddTorqueZ(z < 0.0f && e < 0.0f ? -brake * e * k : -e * k);
}

void GO_Mesh::HoldPortal(float dt, Portal* portal, bool exitPortal, bool baseOpen)
{
    const float distance = Vector3LengthScalar(portal->mPosition - mPosition);
    if (distance < kDisruptorReach && mPowered > 0.0f && baseOpen && mShortTimer == 0.0f)
    {
        LinkArcTo(dt, portal);
        portal->mDisrupted = 1;
        portal->mDisruptor = this;
        mBeamFiring = 1;
        return;
    }
    UnlinkArcsTo(dt, portal);
    // Another disruptor's hold on the portal stays.
    if (portal->mDisruptor == this)
    {
        portal->mDisruptor = nullptr;
        portal->mDisrupted = 0;
        mBeamFiring = 0;
    }
    else if (exitPortal)
    {
        mBeamFiring = 0;
    }
}

void GO_Mesh::UpdateDisruptor(float dt)
{
    mDeviceActive = 1;
    if (KillIfFresh())
    {
        return;
    }
    if (mPicIndex == 0)
    {
        UpdateTurretBase(dt, false, false);
        return;
    }
    GameObject* base = JointedBase();
    if (mPicIndex != 1 || base == nullptr)
    {
        return;
    }
    UpdateTurretShorting(dt, *base);
    mParticleOffset[0] = mUpVector * 1.2f;
    if (mShortTimer <= 0.0f)
    {
        TurnTurretTop(*base, AngleOfAim(mAim), false, kDefaultTorqueCap);
    }
    if (gLevel != nullptr)
    {
        const bool baseOpen = base->mPicObjectFrame == kOpenFrame;
        Portal* exit = gLevel->mExitPortal;
        if (exit != nullptr)
        {
            HoldPortal(dt, exit, true, baseOpen);
        }
        for (size_t i = 0; i < gLevel->mObjects.size(); ++i)
        {
            GameObject* object = gLevel->mObjects[i];
            if (object == nullptr || object == exit || object->mObjectKind != kObjectKindExitPortal)
            {
                continue;
            }
            if (Portal* portal = dynamic_cast<Portal*>(object))
            {
                HoldPortal(dt, portal, false, true);
            }
        }
    }
    UpdateArcs(dt);
}

void GO_Mesh::StepLaserBarrels(float dt)
{
    mFrameStep = mFrameStep > 0.0f ? kBarrelStep : -kBarrelStep;
    if (mStatePowered <= 0.0f || mTarget == nullptr)
    {
        mPicObjectFrame = 0;
        return;
    }
    if (mFrameStep > 0.0f && mPicObjectFrame < 8)
    {
        mFrameClock += dt;
        if (mFrameClock > kBarrelStep)
        {
            ++mPicObjectFrame;
            mFrameClock -= kBarrelStep;
        }
    }
    else if (mFrameStep < 0.0f && mPicObjectFrame > 0)
    {
        mFrameClock += dt;
        if (mFrameClock > kBarrelStep)
        {
            --mPicObjectFrame;
            mFrameClock -= kBarrelStep;
        }
    }
    // The barrels swing 1..7..1.
    if (mPicObjectFrame < kLowBarrel)
    {
        mPicObjectFrame = kLowBarrel;
        mFrameStep = -mFrameStep;
    }
    else if (mPicObjectFrame > kHighBarrel)
    {
        mPicObjectFrame = kHighBarrel;
        mFrameStep = -mFrameStep;
    }
}

void GO_Mesh::UpdateGunTarget()
{
    if (!IsPlayerCharacter(mTarget))
    {
        mTarget = nullptr;
    }
    if (gLevel == nullptr)
    {
        return;
    }
    // The line of sight: every face counts, rope links let it through.
    auto blocked = [this](Vector4 centre) {
        const Vector4 offset = PlaneOffset(mPosition, centre);
        const float dist = Vector3LengthScalar(offset);
        RayHit hit;
        return gLevel->RayCast(mPosition, Vector3Normalize(offset), dist, &hit, 0, this, nullptr, 0, 0, 1, 0);
    };
    if (mTarget == nullptr)
    {
        for (int32_t slot = 0; slot < 4; ++slot)
        {
            GO_Character* c = gCharacters[slot];
            if (c == nullptr || c->mIsAI != 0 || c->mDead != 0)
            {
                continue;
            }
            const Vector4 dir = Vector3Normalize(PlaneOffset(mPosition, c->mCentre));
            // A damaged gun turns on a hero in any direction.
            if ((mDamageFlash > 0.0f || Vector3DotScalar(mAim, dir) > 0.9f - 2.0f * mDamageFlash) &&
                !blocked(c->mCentre))
            {
                mTarget = c;
            }
        }
    }
    else if (mDamageFlash == 0.0f && blocked(mTarget->mCentre))
    {
        mTarget = nullptr;
    }
}

float GO_Mesh::AimGunTop(float dt, float d, float* cap)
{
    if (mTarget != nullptr)
    {
        mAim = Vector3Normalize(PlaneOffset(mPosition, mTarget->mCentre));
        return AngleOfAim(mAim);
    }
    const float a = mAngles.z + (mSweep >= 0.0f ? FrameScale() * 0.1f : -FrameScale() * 0.1f);
    mAim = DirectionFromAngle(a);
    if (mHasContact != 0 || (d > kPi * 0.5f && mSweep > 0.0f) || (d < -kPi * 0.5f && mSweep < 0.0f))
    {
        // At a limit (or against something) it pushes harder, and after a
        // second one way it sweeps back.
        *cap = mHasContact != 0 ? 160.0f : 40.0f;
        if (std::fabs(mSweep) > 1.0f)
        {
            mSweep = mSweep < 0.0f ? 0.01f : -0.01f;
        }
    }
    mSweep += mSweep >= 0.0f ? dt : -dt;
    return a;
}

void GO_Mesh::UpdateGun(float dt, bool editorOpen)
{
    mDeviceActive = 1;
    if (KillIfFresh())
    {
        return;
    }
    if (mPicIndex == 0)
    {
        UpdateTurretBase(dt, true, editorOpen);
        return;
    }
    GameObject* base = JointedBase();
    if (mPicIndex != 1 || base == nullptr)
    {
        return;
    }
    UpdateTurretShorting(dt, *base);
    if (mShortTimer > 0.0f)
    {
        mTarget = nullptr;
    }
    else
    {
        if (mPicObject == 9)
        {
            StepLaserBarrels(dt);
        }
        const float d = SignedAngleBetween(base->mAngles.z, mAngles.z);
        UpdateGunTarget();
        float cap = kDefaultTorqueCap;
        const float a = AimGunTop(dt, d, &cap);
        mParticleOffset[0] = mUpVector * 1.2f;
        TurnTurretTop(*base, a, true, cap);
    }
    if (mTelekinesisCount > 0)
    {
        // Held by a hero's power, the gun turns on the other hero.
        GO_Character* first = gPlayers[0] != nullptr ? gPlayers[0]->mCharacter : nullptr;
        GO_Character* second = gPlayers[1] != nullptr ? gPlayers[1]->mCharacter : nullptr;
        mTarget = second != nullptr && first != nullptr && first->mType == 0 ? second : first;
    }
    if (!editorOpen)
    {
        // A shorted top has no target, so it stops firing here.
        FireGun(dt, *base);
    }
    else if (mPicObject == 8)
    {
        // Nothing fires while the level is edited; the arc ends cleanly
        // rather than being left to fade unwalked.
        StopElectroFire(dt);
    }
}
