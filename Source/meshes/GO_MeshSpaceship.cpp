// The spaceship device. Its handler, run by the device pass, registers the
// ship with the level, keeps its defence and picture and flies it after
// player 0's hero. Its attack cycle, stepped by the ship's own drawing, spins
// a roulette of four hull lights, runs for five seconds the attack of the
// light it stops on (aimed bolts, hull sparks, a missile salvo, an electric
// arc) and draws the lights and the hit or shield flash over the ship.

#include "meshes/GO_Mesh.h"

#include "characters/GO_Character.h"
#include "core/base/FrameTime.h"
#include "core/base/Helpers.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "meshes/LinePoint.h"
#include "meshes/MeshTextureTables.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "render/ShaderPipe.h"
#include "world/EditorState.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 2.0f * kPi;
// The ship keeps near the middle of the space level: past this reach of
// the point it slows its chase and finally backs off.
constexpr float kHomeX = 128.0f;
constexpr float kHomeY = 75.0f;
constexpr float kHomeReach = 15.0f;
constexpr float kChaseSpeed = 5.0f;
// Hits hurt the ship a little only: damage is scaled by 10 - defence.
constexpr float kShipDefence = 9.997f;
constexpr float kUprightGain = 50.1f;
constexpr float kTurnDamping = 50.0f;
constexpr float kBankGain = 3.0f;
constexpr float kSpinLeast = 15.0f;
constexpr float kSpinMost = 31.0f;
constexpr float kSpinStarted = 0.1f;
constexpr float kAttackRate = 0.2f; // state per second: five seconds an attack
constexpr float kMissileLaunchState = 3.5f;
constexpr float kArcEndState = 4.8f;
constexpr int32_t kBoltBehavior = 188;
constexpr int32_t kSparkBehavior = 186;
constexpr int32_t kMissileBehavior = 101;
constexpr float kBoltSpeed = 3.0f;
constexpr float kLowerHullTop = 7.0f;
constexpr float kSparkChance = 0.99f;
constexpr float kMissileSpeed = 0.4f;
constexpr float kMissilePull = 0.05f;
constexpr float kMissilePullDistance = 0.01f;
constexpr float kRocketKind = 2.0f;
constexpr float kLightSide = 35.0f;
constexpr float kFlashSide = 256.0f;

// The hull lights in roulette order; the light the spin stops on (index k)
// chooses attack k + 1.
struct HullLight
{
    float x;
    float y;
    Vector4 colour;
};
constexpr HullLight kHullLights[GO_Mesh::kSpaceshipLights] = {
    {-5.5f, 2.0f, {1.0f, 0.0f, 0.0f, 1.0f}}, // bolts
    {-2.0f, 2.0f, {0.0f, 1.0f, 0.0f, 1.0f}}, // hull sparks
    {2.0f, 2.0f, {0.9f, 0.5f, 0.2f, 1.0f}},  // missiles
    {5.5f, 2.0f, {1.0f, 0.0f, 1.0f, 1.0f}},  // arc
};

// The missile launchers, four on each flank, with their launch directions.
struct Launcher
{
    float x;
    float y;
    float dx;
    float dy;
};
constexpr Launcher kLaunchers[8] = {
    {8.0f, 6.0f, 1.0f, 1.6f},   {8.5f, 4.5f, 1.0f, 1.2f},   {9.0f, 3.0f, 1.0f, 0.8f},   {9.5f, 1.5f, 1.0f, 0.4f},
    {-8.0f, 6.0f, -1.0f, 1.6f}, {-8.5f, 4.5f, -1.0f, 1.2f}, {-9.0f, 3.0f, -1.0f, 0.8f}, {-9.5f, 1.5f, -1.0f, 0.4f},
};

// Player 0's character, the one the ship hunts; null without one.
GO_Character* HuntedHero()
{
    const Player* first = gPlayers[0];
    return first != nullptr ? first->mCharacter : nullptr;
}

// The unit direction in the play plane from a point to another; zero when
// they meet.
Vector4 PlaneDirection(const Vector4& from, const Vector4& to)
{
    return Vector3Normalize(VectorSet(to.x - from.x, to.y - from.y, 0.0f, 0.0f));
}

ParticleEmitter* StartEmitter(int32_t behavior, const Vector4& at, const Vector4& velocity)
{
    return gParticleManager != nullptr ? gParticleManager->AddEmitter(behavior, at, velocity, 1.0f, 1.0f, 0.0f, kWhite)
                                       : nullptr;
}

int32_t LitLight(float counter)
{
    const int32_t whole = static_cast<int32_t>(counter);
    return ((whole % GO_Mesh::kSpaceshipLights) + GO_Mesh::kSpaceshipLights) % GO_Mesh::kSpaceshipLights;
}
} // namespace

float GO_Mesh::SpaceshipLightAlpha(float counter, int32_t light)
{
    // The lit light and a fading trail of the three it passed.
    const int32_t k = LitLight(counter);
    const float f = counter - std::floor(counter);
    const int32_t behind = ((k - light) % kSpaceshipLights + kSpaceshipLights) % kSpaceshipLights;
    switch (behind)
    {
    case 0:
        return 1.0f - 0.5f * f;
    case 1:
        return 0.5f - 0.25f * f;
    case 2:
        return 0.25f - 0.125f * f;
    default:
        return 0.125f - 0.125f * f;
    }
}

void GO_Mesh::UpdateSpaceship(float dt)
{
    // The first ship the level found stays its ship while it lives.
    if (gLevel != nullptr && (gLevel->mSpaceship == nullptr || gLevel->mSpaceship == this))
    {
        gLevel->mSpaceship = this;
    }
    mHitTimer = mHitTimer > 0.0f ? std::max(0.0f, mHitTimer - dt) : std::min(0.0f, mHitTimer + dt);
    // The arc's hit hum ends as the electro gun's does.
    RunDownArcHum(dt);
    mObjectDefence = kShipDefence;
    mPicObjectFrame = mHealth > 90.0f ? 0 : mHealth > 60.0f ? 1 : mHealth > 20.0f ? 2 : 3;
    const GO_Character* hero = HuntedHero();
    if (EditorOpen() || hero == nullptr)
    {
        return;
    }
    ChaseHero(*hero);
}

void GO_Mesh::ChaseHero(const GO_Character& hero)
{
    const Vector4 home = VectorSet(kHomeX, kHomeY, 0.0f, 0.0f);
    const Vector4 u = PlaneDirection(mPosition, hero.mCentre);
    const Vector4 t = PlaneDirection(mPosition, home);
    const float fromHome = std::hypot(home.x - mPosition.x, home.y - mPosition.y);
    const float toward = u.x * t.x + u.y * t.y;
    float s = 1.0f;
    if (fromHome > kHomeReach && toward < 0.0f)
    {
        s = 1.0f + 0.1f * (fromHome - kHomeReach) * toward;
    }
    SetVelocity(u.x * kChaseSpeed * s, u.y * kChaseSpeed * s, 0.0f, 0.0f);

    // Upright again, damped only while it turns away from upright, and
    // banked toward the hero.
    const float a = mAngles.z;
    const float z = AngularVelocityZ();
    float upright = 0.0f;
    bool turningBack = false;
    if (a <= kPi)
    {
        upright = -kUprightGain * a;
        turningBack = z < 0.0f;
    }
    else
    {
        upright = kUprightGain * (kTwoPi - a);
        turningBack = z > 0.0f;
    }
    const float damping = !turningBack && z != 0.0f ? -kTurnDamping * z : 0.0f;
    AddTorqueZ(upright);
    AddTorqueZ(damping);
    AddTorqueZ(-kBankGain * u.x);
}

void GO_Mesh::UpdateSpaceshipAttack()
{
    if (EditorOpen())
    {
        return;
    }
    StepAttackCycle(Globals::gElapsedTime);
    DrawSpaceshipLights();
    DrawSpaceshipFlash();
}

void GO_Mesh::StepAttackCycle(float dt)
{
    if (mAttackState < 1.0f)
    {
        SpinRoulette();
        return;
    }
    const float p = mAttackState;
    mAttackState = p + dt * kAttackRate;
    // The attack runs in the call in which the state reaches its next whole
    // number; the next call starts a new spin.
    switch (static_cast<int32_t>(p))
    {
    case 1:
        SpaceshipFireBolts(p);
        break;
    case 2:
        SpaceshipHullSparks();
        break;
    case 3:
        if (p < kMissileLaunchState && mAttackState >= kMissileLaunchState)
        {
            SpaceshipLaunchMissiles();
        }
        break;
    case 4:
        SpaceshipArcAttack();
        break;
    default:
        // A state past the four attacks (set from outside) spins again.
        mAttackState = 0.0f;
        return;
    }
    if (mAttackState >= std::floor(p) + 1.0f)
    {
        mAttackState = 0.0f;
    }
}

void GO_Mesh::SpinRoulette()
{
    if (mAttackState <= 0.0f)
    {
        mSpinTarget = RandomRange(kSpinLeast, kSpinMost);
        mSpinCounter = 0.0f;
        mAttackState = kSpinStarted;
    }
    // The roulette slows as the counter nears its target.
    const float step = (mSpinTarget - mSpinCounter) * 0.002f + 0.02f;
    mSpinCounter += FrameScale() * step;
    if (mSpinCounter > mSpinTarget)
    {
        mAttackState = static_cast<float>(LitLight(mSpinCounter) + 1);
    }
}

void GO_Mesh::SpaceshipFireBolts(float previousState)
{
    const GO_Character* hero = HuntedHero();
    if (hero == nullptr)
    {
        return;
    }
    // Aimed one unit below the hero's centre, anew for every bolt.
    const Vector4 aim = hero->mCentre - VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
    const Vector4 velocity = PlaneDirection(mPosition, aim) * kBoltSpeed;
    const Vector4 start = mPosition + VectorSet(0.0f, 3.0f, 0.0f, 0.0f);
    for (int32_t i = 0; i < 10; ++i)
    {
        const float mark = static_cast<float>(i) * 0.1f + 1.0f;
        if (previousState < mark && mark <= mAttackState)
        {
            if (ParticleEmitter* bolt = StartEmitter(kBoltBehavior, start, velocity))
            {
                bolt->mSource = this;
            }
        }
    }
}

void GO_Mesh::SpaceshipHullSparks()
{
    for (LinePoint* point : mlinepoints)
    {
        // One draw per point, whether or not the point may spark.
        const float r = Random01();
        if (r > kSparkChance && point != nullptr && point->mPos.y <= kLowerHullTop)
        {
            StartEmitter(kSparkBehavior, point->mWorldPos + point->mWorldNormal * 0.5f, point->mWorldNormal * 0.5f);
        }
    }
}

void GO_Mesh::SpaceshipLaunchMissiles()
{
    GO_Character* hero = HuntedHero();
    if (hero == nullptr)
    {
        return;
    }
    // The flank facing the hero fires; all eight when it is well above.
    const Vector4 d = PlaneDirection(mPosition, hero->mCentre);
    for (int32_t k = 0; k < 8; ++k)
    {
        const Launcher& launcher = kLaunchers[k];
        const bool rightFlank = k < 4;
        const bool fires = d.y > 0.3f || d.x == 0.0f || (rightFlank ? d.x > 0.0f : d.x < 0.0f);
        if (!fires)
        {
            continue;
        }
        const Vector4 at = mPosition + VectorSet(launcher.x, launcher.y, 0.0f, 0.0f);
        ParticleEmitter* missile =
            StartEmitter(kMissileBehavior, at, VectorSet(launcher.dx, launcher.dy, 0.0f, 0.0f) * kMissileSpeed);
        if (missile == nullptr)
        {
            continue;
        }
        missile->mTarget = hero;
        missile->mTargetPoint = hero->mCentre;
        missile->mPull = kMissilePull;
        missile->mPullDistance = kMissilePullDistance;
        missile->mProjectileKind = kRocketKind;
    }
}

void GO_Mesh::SpaceshipArcAttack()
{
    GO_Character* hero = HuntedHero();
    mTarget = hero != nullptr && hero->mHealth > 0.0f ? hero : nullptr;
    const float dt = Globals::gElapsedTime;
    if (mAttackState < kArcEndState && mTarget != nullptr)
    {
        UpdateElectroArc(mPosition, PlaneDirection(mPosition, mTarget->mCentre), dt, 1.0f);
        return;
    }
    // The last second of the attack, or no live hero: the kept arc only runs
    // down, and the next arc attack starts a new one.
    StopElectroFire(dt);
}

float GO_Mesh::SpaceshipOverlayScale()
{
    const Camera* camera = gShaderPipe != nullptr ? gShaderPipe->GetCamera() : nullptr;
    return camera != nullptr ? (camera->mPosition.z + 180.0f) * 0.0027f + 1.0f : 1.0f;
}

void GO_Mesh::DrawSpaceshipLights()
{
    const Camera* camera = gShaderPipe != nullptr ? gShaderPipe->GetCamera() : nullptr;
    // The textures are there only while the space level is launched.
    if (camera == nullptr || gSpaceshipLightTexture == nullptr)
    {
        return;
    }
    const float side = kLightSide * SpaceshipOverlayScale();
    const Matrix4x4 turn = MatrixRotationRollPitchYaw(0.0f, 0.0f, mAngles.z);
    const Vector4 screenTurn = mAngles * -1.0f;
    for (int32_t i = 0; i < kSpaceshipLights; ++i)
    {
        const HullLight& light = kHullLights[i];
        const Vector4 at = mPosition + Vector3Transform(VectorSet(light.x, light.y, 0.0f, 0.0f), turn);
        const Vector4 screen = camera->WorldToScreen(at);
        if (!(screen.w > 0.0f))
        {
            continue;
        }
        Vector4 colour = light.colour;
        colour.w = SpaceshipLightAlpha(mSpinCounter, i);
        gShaderPipe->DrawScreenRectRotated(screen.x - side * 0.5f, screen.y - side * 0.5f, side, side, screenTurn,
                                           VectorSet(screen.x, screen.y, 0.0f, 0.0f), gSpaceshipLightTexture, colour,
                                           0.0f, 0.0f, 1.0f, 1.0f, kPixelScreen, kVertexScreen);
    }
}

void GO_Mesh::DrawSpaceshipFlash()
{
    const float h = mHitTimer;
    const Camera* camera = gShaderPipe != nullptr ? gShaderPipe->GetCamera() : nullptr;
    Texture* texture = h > 0.0f ? gSpaceshipHitTexture : gSpaceshipShieldTexture;
    if (h == 0.0f || camera == nullptr || texture == nullptr)
    {
        return;
    }
    const Vector4 screen = camera->WorldToScreen(mPosition);
    if (!(screen.w > 0.0f))
    {
        return;
    }
    Vector4 colour;
    if (h > 0.0f)
    {
        const float wave = std::sin(35.0f * h);
        colour = VectorSet(1.0f, 0.3f * wave + 0.2f, 0.3f * wave + 0.2f, 0.4f * wave + 0.9f);
    }
    else
    {
        colour = VectorSet(1.0f, 1.0f, 1.0f, 0.3f * std::sin(15.0f * h) + 0.8f);
    }
    const float side = kFlashSide * SpaceshipOverlayScale();
    gShaderPipe->DrawScreenRectRotated(screen.x - side * 0.5f, screen.y - side * 0.5f, side, side, mAngles * -1.0f,
                                       VectorSet(screen.x, screen.y, 0.0f, 0.0f), texture, colour, 0.0f, 0.0f, 1.0f,
                                       1.0f, kPixelScreen, kVertexScreen);
}
