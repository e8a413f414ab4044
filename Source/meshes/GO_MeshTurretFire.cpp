// The guns' firing: the turning loop, the electro gun's arc with its firing
// and hit loops, and the laser gun's bolts from its two barrels in turn.

#include "meshes/GO_Mesh.h"

#include "audio/SoundManager.h"
#include "core/geometry/Geometry2D.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "render/LightManager.h"
#include "world/Level.h"

namespace
{
constexpr int32_t kElectroGun = 8;
constexpr int32_t kLaserGun = 9;
constexpr int32_t kOpenFrame = 15;
constexpr float kLeastViewMargin = 5.0f;
constexpr float kShotInterval = 0.05f;
constexpr int32_t kElectroTurnSound = 326;
constexpr int32_t kLaserTurnSound = 345;
constexpr int32_t kElectroFireLoop = 327;
constexpr int32_t kElectroFireSound = 328;
constexpr int32_t kElectroHitEndSound = 329;
constexpr int32_t kLaserFireSounds = 334; // eight of them from here
constexpr int32_t kBoltBehavior = 121;

void StopLoop(int32_t& channel)
{
    if (channel != -1 && gSoundManager != nullptr)
    {
        gSoundManager->Stop(channel);
    }
    channel = -1;
}
} // namespace

void GO_Mesh::UpdateElectroArc(Vector4 from, Vector4 dir, float dt, float strength)
{
    // FireArc starts the arc on the first frame of firing (and again when
    // its emitter could not start or its slot was taken), then re-aims and
    // walks it and sets the tint from the arc's glow.
    FireArc(from, dir, dt, strength);
    mBeamFiring = 1;
}

void GO_Mesh::RunDownArcHum(float dt)
{
    if (mArcHum > 0.0f)
    {
        mArcHum -= 10.0f * dt;
        int32_t& hitLoop = mSoundChannels[kSoundArcHum];
        if (mArcHum <= 0.0f && hitLoop != -1)
        {
            StopLoop(hitLoop);
            PlayDeviceSound(kElectroHitEndSound, 0.99f);
        }
    }
}

void GO_Mesh::StopElectroFire(float dt)
{
    StopLoop(mSoundChannels[kSoundFireLoop]);
    mBeamFiring = 0;
    // The arc's next walk finds its owner no longer firing and ends it.
    mArcActive = 0;
    if (mArc != nullptr)
    {
        mArc->UpdateArc(dt);
    }
}

void GO_Mesh::FireGun(float dt, const GameObject& base)
{
    const Player* first = gPlayers[0];
    const Vector4* view = first != nullptr && first->mCamera != nullptr ? &first->mCamera->mViewRect : nullptr;
    mViewMargin = DistanceToViewEdge(mPosition, mRadius, view);

    const bool powered = mStatePowered > 0.0f;
    int32_t& turnLoop = mSoundChannels[kSoundTurnLoop];
    if (powered && turnLoop == -1 && gSoundManager != nullptr)
    {
        turnLoop = gSoundManager->Play(mPicObject == kLaserGun ? kLaserTurnSound : kElectroTurnSound, 0.7f, &mPosition,
                                       this);
    }
    else if (!powered && turnLoop != -1)
    {
        StopLoop(turnLoop);
    }

    const Vector4 from = mPosition + mParticleOffset[0];
    const Vector4 dir = DirectionFromAngle(mAngles.z);
    const bool inView = mTarget != nullptr && mVisible != 0 && mViewMargin > kLeastViewMargin;
    if (mPicObject == kElectroGun)
    {
        RunDownArcHum(dt);
        int32_t& fireLoop = mSoundChannels[kSoundFireLoop];
        if (!powered || !inView || base.mVisible == 0)
        {
            StopElectroFire(dt);
            return;
        }
        if (fireLoop == -1 && gSoundManager != nullptr)
        {
            fireLoop = gSoundManager->Play(kElectroFireLoop, 0.99f, &mPosition, this);
            PlayDeviceSound(kElectroFireSound, 0.99f);
        }
        UpdateElectroArc(from, dir, dt, 1.0f);
        return;
    }
    if (mPicObject != kLaserGun || base.mPicObjectFrame != kOpenFrame)
    {
        return;
    }
    mShotClock += dt;
    if (powered && inView && base.mVisible != 0 && mShotClock > kShotInterval &&
        (mPicObjectFrame == 1 || mPicObjectFrame == 7))
    {
        FireLaserBolt(dir);
    }
}

void GO_Mesh::FireLaserBolt(Vector4 dir)
{
    // The barrels sit either side of the aim: frame 1 fires from the right
    // one, frame 7 from the left.
    const float side = mPicObjectFrame == 1 ? 0.2f : -0.2f;
    const Vector4 o = mPosition - mParticleOffset[0] + VectorSet(dir.y * side, -dir.x * side, 0.0f, 0.0f);
    mShotClock = 0.0f;
    ParticleEmitter* bolt = gParticleManager != nullptr
                                ? gParticleManager->AddEmitter(kBoltBehavior, o, dir * 1.5f, 1.0f, 1.0f, 0.0f, kWhite)
                                : nullptr;
    if (bolt != nullptr)
    {
        bolt->mSource = this;
    }
    if (gLevel != nullptr && gLevel->mLightManager != nullptr)
    {
        // A negative flicker makes it a one-frame flash.
        gLevel->mLightManager->AddLight(o + dir * 2.0f, VectorSet(1.0f, 0.5f, 0.3f, 0.5f), 6.0f, 12.0f, 0, 80.0f, -4.0f,
                                        0.0f);
    }
    const int32_t sound = kLaserFireSounds + GameRand() % 8;
    PlayDeviceSound(sound, RandomRange(0.8f, 1.2f));
}
