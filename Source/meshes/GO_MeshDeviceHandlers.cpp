// The per-type behaviour of devices: mines, the bouncy mushroom, barrels,
// the lever, the water generator, the balloon, the magnet, sparks, vents
// and lights. Each runs once a frame from GO_Mesh::UpdateDevice.

#include "meshes/GO_Mesh.h"

#include "audio/SoundManager.h"
#include "characters/GO_Character.h"
#include "core/base/FrameTime.h"
#include "core/base/Helpers.h"
#include "core/geometry/Geometry2D.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "world/EditorState.h"
#include "effects/ImpactBurst.h"
#include "effects/WaterGrib.h"
#include "meshes/LinePoint.h"
#include "players/Player.h"
#include "render/LightManager.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>

namespace
{
// Each handler here is the per-frame step of one kind of device: it animates it, applies forces,
// sprays fluid or keeps a light and emitters going. Handlers that can end their device ask
// KillIfFresh or KillIfHeatedOrFresh first and, where more work follows, return when the answer is
// true, because the references have then been released. State carries over between calls in
// members: mPicObjectFrame with its clock for mines and mushrooms, mLeverGoToState for levers,
// mLight for lamps and flames. Magnets, vents and lamps set mDeviceActive, which spark emitters
// look for among the level's objects.
constexpr float kPi = 3.14159265f;
constexpr int32_t kSeaMine = 4;
constexpr int32_t kMineFuseEnd = 7;
constexpr int32_t kBounceSound = 311;
constexpr int32_t kLeverPushOnSound = 309;
constexpr int32_t kLeverPushOffSound = 310;
constexpr int32_t kBarrelSound = 222;
constexpr float kMagnetReach = 20.0f;
constexpr int32_t kMagnetRays = 10;
constexpr int32_t kChainRope = 3;
const Vector4 kSparkColour = {1.4f, 1.9f, 1.9f, 1.0f};

// A ray's pull is an acceleration, tuned against gravity: it moves a light
// shape as much as a heavy one. The pair's force is the pull times the
// lighter body's mass (a side without a body is fixed in place), so neither
// body is flung harder than the pull; a shape's mass from its outline is a
// few hundredths, which an unscaled pull of up to a thousand would throw
// out of the level in one frame.
float MagnetPairMass(const GameObject& magnet, const GameObject& pulled)
{
    const float a = magnet.BodyMass();
    const float b = pulled.BodyMass();
    // A mass of zero or less means no body on that side, so the other side decides. Masses 2 and
    // 0.05 give 0.05, 0 and 0.05 give 0.05 as well, and two sides without bodies give 0, which
    // means no pull.
    if (a <= 0.0f)
    {
        return b;
    }
    return b <= 0.0f ? a : std::min(a, b);
}

// Metals, plates, sharp objects and chains answer a magnet.
bool Magnetic(const GameObject* object)
{
    if (object == nullptr)
    {
        return false;
    }
    const int32_t m = object->mMaterialType;
    // A chain answers whatever its material number is, but mRopeType counts only on an object that
    // is flagged as a rope.
    return m == 7 || m == 9 || m == 10 || m == 25 || (object->mIsRope && object->mRopeType == kChainRope);
}
} // namespace

// The fuse is the picture frame itself: 0 is idle, a character lights it at 1, and six steps of
// 0.12 seconds bring it to 7, so the blast follows about 0.72 seconds later. The sound and
// explosion are made in OnDestroyed, not here.
void GO_Mesh::UpdateMine(float dt)
{
    if (mDeviceType == kSeaMine)
    {
        // Water drag on a floating mine.
        SetVelocity(mVelocity.x * 0.995f, mVelocity.y * 0.995f, mVelocity.z * 0.995f, mVelocity.w * 0.995f);
        // The drag factors apply per call and ignore dt: after 60 calls about 74 percent of the
        // speed and 48 percent of the spin remain.
        SetAngularVelocityZ(0.988f * AngularVelocityZ());
    }
    if (KillIfHeatedOrFresh())
    {
        return;
    }
    for (GO_Character* character : gCharacters)
    {
        if (character == nullptr)
        {
            continue;
        }
        const bool near = Vector3LengthScalar(character->mCentre - mPosition) < character->mSize + 2.0f;
        // Characters pass through a mushroom: the contact rules only note the
        // toucher in the mushroom's own touch object.
        const bool touching = mTouchObject == character;
        // Only an idle mine can be lit. Without the frame test a character who stays close would
        // restart the fuse on every call and it would never run out.
        if ((near || touching) && mPicObjectFrame == 0)
        {
            mPicObjectFrame = 1;
            mFrameStep = 0.12f;
            mFrameClock = 0.0f;
            break;
        }
    }
    // The test comes before the step below, so frame 7 lasts until the next call and can be seen
    // before the mine goes. A set mRemoveCode skips the fuse altogether.
    if (mPicObjectFrame == kMineFuseEnd || mRemoveCode != 0)
    {
        TakeDamage(200.0f);
        ReleaseReferences(1);
        return;
    }
    if (mPicObjectFrame > 0)
    {
        // At most one frame per call: the fuse never skips its steps.
        mFrameClock += dt;
        if (mFrameClock > mFrameStep)
        {
            ++mPicObjectFrame;
            mFrameClock -= mFrameStep;
        }
    }
}

// Frames advance before the characters are examined, so BounceCharacter judges the launch by this
// call's frame and not the last one's.
void GO_Mesh::UpdateMushroom(float dt)
{
    if (KillIfHeatedOrFresh())
    {
        return;
    }
    AdvanceMushroomFrames(dt);
    // UpdateDevice stored mPrevPicFrame before this handler ran, so the test is true only in the
    // call that passes from frames 1 to 5 to a later one. That gives one sound per bounce, even
    // when a slow frame skips frame 6.
    if (mPicObjectFrame > 5 && mPrevPicFrame >= 1 && mPrevPicFrame <= 5)
    {
        PlayDeviceSound(kBounceSound, 1.2f);
    }
    for (GO_Character* character : gCharacters)
    {
        if (character == nullptr)
        {
            continue;
        }
        const float d = Vector3LengthScalar(character->mPosition - mPosition);
        // Written as a negation so that a NaN distance is skipped too; every comparison with NaN
        // is false.
        if (!(d < 8.0f))
        {
            continue;
        }
        GO_Mesh* nearest = character->mNearestMushroom;
        // The stored mushroom is measured again from where the character is now, so a remembered
        // distance can't go stale. On a tie the earlier mushroom stays.
        if (nearest == nullptr || d < Vector3LengthScalar(character->mPosition - nearest->mPosition))
        {
            character->mNearestMushroom = this;
        }
        // Characters pass through a mushroom: the contact rules only note the
        // toucher in the mushroom's own touch object.
        const bool touching = mTouchObject == character;
        const bool standing = character->mGroundObject == this && character->mOnGround != 0;
        const bool transit = character->mTransitTimer > 0.0f;
        const bool justLeft = character->mAirTime < 0.25f;
        // Contact and standing count at any distance inside the outer limit of 8. The other two
        // cases catch a character who moves too fast to register a contact: within 3.5 units in
        // transit, within 2 just after leaving the ground.
        if (touching || standing || (transit && d < 3.5f) || (justLeft && d < 2.0f))
        {
            BounceCharacter(character);
        }
    }
}

// One counter holds four sequences: 1 to 15 is the bounce, 16 to 22, 23 to 31 and 32 to 42 are the
// blinks, and 0 is rest. The last frame of each is turned back to 0 at the start of the next call,
// so it's shown once.
void GO_Mesh::AdvanceMushroomFrames(float dt)
{
    int32_t& f = mPicObjectFrame;
    if (f == 15 || f == 22 || f == 31 || f == 42)
    {
        f = 0;
    }
    if (f == 0)
    {
        // Idle blinks start at random, each sequence less often than the last.
        if (Random01() > 0.99f)
        {
            f = 16;
        }
        else if (Random01() > 0.995f)
        {
            f = 23;
        }
        else if (Random01() > 0.995f)
        {
            f = 32;
        }
        if (f != 0)
        {
            mFrameStep = 0.08f;
            mFrameClock = 0.0f;
        }
    }
    if (f <= 0)
    {
        return;
    }
    // Taken before the loop, because f changes inside it.
    const bool bouncing = f < 15;
    mFrameClock += dt;
    while (mFrameClock > mFrameStep && f > 0)
    {
        ++f;
        mFrameClock -= mFrameStep;
        // A long frame can be worth several steps. Stopping at 15 keeps a bounce from running on
        // into frame 16, where the first blink begins.
        if (bouncing && f >= 15)
        {
            f = 15;
            break;
        }
        if (f > 42)
        {
            f = 0;
        }
    }
}

// Called on every frame of contact, so it must both start the animation and choose the moment of
// the launch. A standing character starts frame 1 and is thrown once frame 4 is reached, about
// 0.075 seconds later; one in transit or just off the ground is thrown at once.
void GO_Mesh::BounceCharacter(GO_Character* character)
{
    const bool transit = character->mTransitTimer > 0.0f;
    const bool justLeft = character->mAirTime < 0.25f;
    bool launch = false;
    if (mPicObjectFrame < 1 || mPicObjectFrame > 14)
    {
        mFrameStep = 0.025f;
        mFrameClock = 0.0f;
        mPicObjectFrame = 1;
        launch = transit || justLeft;
    }
    else
    {
        launch = mPicObjectFrame >= 4 || transit || justLeft;
    }
    // A character already in a jump isn't launched again, unless it is in transit.
    if (!launch || !(transit || character->mJumpFrames < 1))
    {
        return;
    }
    // The jump strength is 1.55 for a character just off the ground or with a recent jump press,
    // otherwise 1. In transit the press doesn't count.
    const bool boosted = justLeft || (character->mJumpPressTime > 0.0f && !transit);
    character->Jump(1.0f + (boosted ? 0.55f : 0.0f), 1, 1);
    if (character->mAirTime < 0.25f)
    {
        // Raising the air time to 0.25 makes the "just left" test fail on the next call, so that
        // route can't launch the same character twice in a row.
        character->mAirTime = 0.25f;
    }
}

int32_t GO_Mesh::UpdateAtomicWaste(float)
{
    // Its blast comes from OnDestroyed, so any damage that empties it sets it off.
    KillIfHeatedOrFresh();
    return 1;
}

// OnDestroyed has no case for this type, so the blast and its sound are made here before the
// references go. TakeDamage isn't called.
void GO_Mesh::UpdateToxicBarrel(float)
{
    if (mHeatState == 0 && mFreshFrames == 0)
    {
        return;
    }
    SpawnExplosion(mPosition, 4.0f, 1, 1.0f, 1.0f);
    PlayDeviceSound(kBarrelSound, 0.5f);
    ReleaseReferences(1);
}

// Picture 0 is the fixed base, which shows the state, and picture 1 the handle, which is driven.
// The colour passes from the joint to the handle and from the handle to the base, so a change to
// the joint's colour reaches both.
void GO_Mesh::UpdateLever(float dt)
{
    if (GameObject* first = LinkedObject(0))
    {
        mElectricColor = first->mElectricColor;
    }
    if (mPicIndex == 0)
    {
        UpdateLeverBase();
        return;
    }
    if (mPicIndex != 1)
    {
        return;
    }
    for (int32_t i = 0; i < 2; ++i)
    {
        GO_Character* character = gPlayers[i] != nullptr ? gPlayers[i]->mCharacter : nullptr;
        if (character == nullptr)
        {
            continue;
        }
        const float d = Vector3LengthScalar(character->mPosition - mPosition);
        if (d < character->mNearestLeverDistance)
        {
            character->mNearestLeverDistance = d;
            character->mNearestLever = this;
        }
    }
    GameObject* joint = LinkedObject(0);
    GameObject* base = joint != nullptr ? joint->LinkedObject(0) : nullptr;
    if (base == nullptr)
    {
        return;
    }
    // The handle's angle is measured against the base, so a lever mounted on a slope or a turning
    // object works the same way.
    DriveLeverHandle(dt, base);
}

void GO_Mesh::UpdateLeverBase()
{
    GameObject* joint = mJointsLinked.empty() ? nullptr : mJointsLinked[0]->mObject;
    if (joint == nullptr)
    {
        return;
    }
    // The moving part is the joint object's second link.
    GameObject* moving = joint->mJointsLinked.size() > 1 ? joint->mJointsLinked[1]->mObject : nullptr;
    if (moving != nullptr)
    {
        mElectricColor = moving->mElectricColor;
    }
    mParticleOffset[0] = VectorSet(0.05f, 0.05f, 0.0f, 0.0f);
    UpdateStateEmitter(mParticleOffset[0], 151, 150, 1.0f);
}

// mLeverGoToState, s here, holds both the side and the progress. Positive drives the relative
// angle to -0.9, negative to +0.9; between 0 and 1 in size the lever is being thrown, and from 1
// up it has settled and can be pushed again.
void GO_Mesh::DriveLeverHandle(float dt, GameObject* base)
{
    float a = mAngles.z - base->mAngles.z;
    // Brings the difference back to the short way round: angles of 3 and -3 differ by 6, which
    // becomes about -0.28.
    if (a > kPi)
    {
        a -= 2.0f * kPi;
    }
    else if (a < -kPi)
    {
        a += 2.0f * kPi;
    }
    const float k = mMass * 500.0f;
    float& s = mLeverGoToState;
    const bool held = mTelekinesisCount > 0;
    if (Vector3LengthScalar(mLastForce) == 0.0f)
    {
        // Selected in the editor or held by a hero's power, the lever
        // follows its handle.
        if ((EditorOpen() && gEditorState != nullptr && gEditorState->mSelected == this) || held)
        {
            if (a > 0.0f)
            {
                // Starting at 0.99 instead of 0.01 skips nearly all of the throw, so the side
                // follows the hand almost at once.
                s = -0.99f;
            }
            else if (a < 0.0f)
            {
                s = 0.99f;
            }
        }
    }
    else
    {
        const Vector4 m = Vector3Normalize(mPosition - mPreviousPosition);
        const Vector4 g = Vector3Normalize(mLastForce);
        // Cleared once read, so that one push is judged once and the branch above works again on
        // the next call.
        SetLastForce(0.0f, 0.0f, 0.0f, 0.0f);
        if (Vector3DotScalar(m, g) > 0.0f)
        {
            // A push the way the handle already turns throws it over.
            const float z = AngularVelocityZ();
            // Only a settled lever can be thrown, and only away from its present side. The new
            // value of 0.01 in size then needs 0.99 / 2, about half a second, to settle, and
            // pushes are ignored meanwhile.
            if (z > 0.5f && s >= 1.0f)
            {
                s = -0.01f;
                PlayDeviceSound(kLeverPushOnSound, 1.2f);
            }
            else if (z < -0.5f && s <= -1.0f)
            {
                s = 0.01f;
                PlayDeviceSound(kLeverPushOffSound, 0.6f);
            }
        }
    }
    if (s > 0.0f && s < 1.0f)
    {
        s += 2.0f * dt;
        if (gLevel != nullptr)
        {
            // Renewed on each call while the throw lasts.
            gLevel->mLeverCooldown = 2;
        }
    }
    else if (s < 0.0f && s > -1.0f)
    {
        s -= 2.0f * dt;
        if (gLevel != nullptr)
        {
            gLevel->mLeverCooldown = 2;
        }
    }
    if (s > 0.0f)
    {
        mElectricState = 1.0f;
    }
    else if (s < 0.0f)
    {
        mElectricState = -1.0f;
    }
    float e = 0.0f;
    float w = 1.1f;
    if (s > 0.0f)
    {
        // e is the signed distance from the rest angle and w its size, which makes the torque act
        // like a spring. With s positive and a at -0.5, e is 0.4 and the handle must turn
        // negative.
        e = a + 0.9f;
        w = std::fabs(e);
    }
    else if (s < 0.0f)
    {
        e = a - 0.9f;
        w = std::fabs(e);
    }
    const bool below = s != 0.0f && e < 0.0f;
    const float over = Clamp(std::fabs(a) - 0.9f, 0.0f, 10.0f);
    const float h = held ? 0.3f : 1.0f;
    const float v = Clamp(AngularVelocityZ(), -15.0f, 15.0f);
    // True when the handle has swung past its rest angle and nothing touches it; only then is the
    // return swing slowed to 0.6 of its speed.
    const bool free = over > 0.0f && mHasContact == 0;
    // The four branches pair the side of the target with the turning direction. Moving away from
    // the target gets full torque and keeps 5 percent of the spin; moving towards it gets 0.3 of
    // the torque, so it doesn't overshoot hard. A held lever scales both by 0.3, which leaves the
    // hand in control.
    if (below && v < 0.0f)
    {
        AddTorqueZ(w * k * h);
        SetAngularVelocityZ(0.05f * v * h);
    }
    else if (below)
    {
        AddTorqueZ(0.3f * w * k * h);
        if (free)
        {
            SetAngularVelocityZ(0.6f * v * h);
        }
    }
    else if (v < 0.0f)
    {
        AddTorqueZ(-0.3f * w * k * h);
        if (free)
        {
            SetAngularVelocityZ(0.6f * v * h);
        }
    }
    else
    {
        AddTorqueZ(-w * k * h);
        SetAngularVelocityZ(0.05f * v * h);
    }
}

void GO_Mesh::UpdateWaterGenerator(float)
{
    if (gWaterGrib == nullptr)
    {
        return;
    }
    // Liquid types 1 to 5 map to kinds 0 to 4; 0 also gives 0, and anything above 5 gives 4.
    const int32_t kind = ClampInt(mGenerateLiquidType - 1, 0, 4);
    const int32_t width = static_cast<int32_t>(mGenerateLiquidWidth);
    if (mGenerateLiquidDirectional > 0)
    {
        const Vector4 velocity = DirectionFromAngle(mAngles.z) * mGenerateLiquidSpeed;
        gWaterGrib->AddFluid(kind, velocity, mPosition, width, mGenerateLiquidAmount * 0.02f);
        return;
    }
    for (LinePoint* point : mlinepoints)
    {
        // About three points in ten are left out at random on each call, which breaks up the flow
        // around the outline.
        if (point == nullptr || !(Random01() > 0.3f))
        {
            continue;
        }
        Vector4 direction = Vector3Normalize(point->mWorldPos - mPosition);
        direction.x += RandomRange(-0.4f, 0.4f);
        direction.y += RandomRange(-0.4f, 0.4f);
        // The random offsets change the vector's length, so it's normalized again to keep the
        // speed equal to mGenerateLiquidSpeed.
        direction = Vector3Normalize(direction);
        Vector4 at = point->mWorldPos;
        at.x += RandomRange(-0.3f, 0.3f);
        at.y += RandomRange(-0.3f, 0.3f);
        gWaterGrib->AddFluid(kind, direction * mGenerateLiquidSpeed, at, width, FrameScale() * mGenerateLiquidAmount);
    }
}

void GO_Mesh::UpdateBalloon(float)
{
    if (KillIfFresh())
    {
        return;
    }
    // Scaled by mass, so light and heavy balloons rise alike. Only the upward speed is capped
    // below; falling is not.
    AddForce(0.0f, mMass * 200.0f, 0);
    if (mVelocity.y > 10.0f)
    {
        SetVelocity(mVelocity.x, 10.0f, mVelocity.z, mVelocity.w);
    }
    // It rights itself.
    if (mAngles.z > 0.01f)
    {
        AddTorqueZ(-5.0f);
    }
    else if (mAngles.z < 0.01f)
    {
        AddTorqueZ(5.0f);
    }
}

// Casts a narrow fan of rays along its local up axis and pulls on each magnetic owner that is hit.
// Several rays may hit the same object, and their pulls then add up.
void GO_Mesh::UpdateMagnet(float)
{
    mDeviceActive = 1;
    if (KillIfFresh() || mPowered == 0.0f || gLevel == nullptr)
    {
        return;
    }
    mParticleOffset[0] = VectorSet(0.0f, -1.1f, 0.0f, 0.0f);
    SpawnTintedEmitter(PointAtOffset(mParticleOffset[0]), kSparkColour);
    const float spread = RandomRange(0.2f, 0.3f);
    for (int32_t i = 0; i < kMagnetRays; ++i)
    {
        // The fan runs from -spread to +0.8 spread in ten steps. A spread of 0.25 gives offsets
        // from -0.25 to 0.2, 0.05 apart; the spread is drawn once per call, so the rays keep even
        // gaps.
        const float angle = mAngles.z - spread + spread * 2.0f / kMagnetRays * static_cast<float>(i);
        const Vector4 dir = Vector3Transform(VectorSet(0.0f, 1.0f, 0.0f, 0.0f), MatrixRotationZ(angle));
        RayHit hit;
        if (!gLevel->RayCast(mPosition, dir, kMagnetReach, &hit, 1, this, nullptr, 0, 1, 1, 0) ||
            !Magnetic(hit.mOwner))
        {
            continue;
        }
        const float d = Vector3LengthScalar(hit.mPoint - mPosition);
        // Before the mass factor the pull falls from 100 at the magnet to 40 at the full reach of
        // 20.
        const float f = ((kMagnetReach - d) * 3.0f + 40.0f) * MagnetPairMass(*this, *hit.mOwner);
        hit.mOwner->AddForce(-dir.x * f, -dir.y * f, 0);
        // The equal and opposite force moves the magnet towards what it pulls. Its spin is also
        // halved for each hit, which steadies it.
        AddForce(dir.x * f, dir.y * f, 0);
        SetAngularVelocityZ(0.5f * AngularVelocityZ());
    }
}

// One emitter is made per call, plus one more for each active device mesh within 20 units.
void GO_Mesh::UpdateSparkEmitter(float)
{
    if (KillIfFresh())
    {
        return;
    }
    mParticleOffset[0] = VectorSet(0.0f, -0.6f, 0.0f, 0.0f);
    const Vector4 p = PointAtOffset(mParticleOffset[0]);
    SpawnTintedEmitter(p, kSparkColour);
    if (gLevel == nullptr)
    {
        return;
    }
    // It sparks harder near working devices.
    for (GameObject* object : gLevel->mObjects)
    {
        const GO_Mesh* mesh = AsMesh(object);
        if (mesh != nullptr && mesh->mDeviceActive != 0 && Vector3LengthScalar(object->mPosition - mPosition) < 20.0f)
        {
            SpawnTintedEmitter(p, kSparkColour);
        }
    }
}

// mDeviceActive is set before the power test, so an unpowered vent still counts for spark
// emitters.
void GO_Mesh::UpdateVent(float)
{
    mDeviceActive = 1;
    if (KillIfFresh())
    {
        return;
    }
    if (mPowered != 0.0f)
    {
        gMeshBlastCounter = 30;
    }
}

void GO_Mesh::UpdateFlameLight(float dt)
{
    if (KillIfFresh())
    {
        return;
    }
    LightManager* lights = gLevel != nullptr ? gLevel->mLightManager : nullptr;
    // The null test keeps it to one light per device; without it each call would add another.
    if (mLight == nullptr && lights != nullptr)
    {
        mLight = lights->AddLight(mPosition, VectorSet(1.0f, 0.7f, 0.3f, 0.0f), 6.0f, 7.0f, 0, 0.0f, 1.0f, 0.0f);
    }
    for (LinePoint* point : mlinepoints)
    {
        EmitPointEffect(dt, point, nullptr, nullptr);
    }
}

void GO_Mesh::UpdateLamp(float)
{
    mDeviceActive = 1;
    if (KillIfFresh())
    {
        return;
    }
    LightManager* lights = gLevel != nullptr ? gLevel->mLightManager : nullptr;
    // Losing power removes the light and clears the pointer, so the lamp can make a new one when
    // power returns.
    if (mPowered == 0.0f)
    {
        if (mLight != nullptr && lights != nullptr)
        {
            lights->RemoveLight(mLight);
        }
        mLight = nullptr;
        return;
    }
    if (mLight == nullptr && lights != nullptr)
    {
        mLight = lights->AddLight(mPosition, VectorSet(1.0f, 1.0f, 1.0f, 0.0f), 12.0f, 18.0f, 0, 0.0f, 0.0f, 0.0f);
    }
}
