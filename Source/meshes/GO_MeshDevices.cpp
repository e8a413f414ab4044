// Devices: the per-frame dispatcher, the state emitter that shows a device's
// power, the destruction effects and the lights at the ends of torch and
// lamp rods. The per-type behaviour lives in GO_MeshDeviceHandlers.cpp.

#include "meshes/GO_Mesh.h"

#include "audio/SoundManager.h"
#include "core/base/Helpers.h"
#include "core/files/Log.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "world/EditorState.h"
#include "meshes/MeshTextureTables.h"
#include "effects/ImpactBurst.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "render/LightManager.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// Gives each device its frame: UpdateDevice does the steps common to all types, runs levers and
// turrets, and passes the rest to RunDeviceHandler unless the editor is open. The numbers below
// choose the handler and, in OnDestroyed, the effects of its end; other files repeat some of them
// as their own constants, so a change must be made there too. UpdateStateEmitter turns a device's
// colour into mStatePowered through the level's electric channels and shows it with one of two
// emitters.
enum DeviceTypeId : int32_t
{
    kRock = 0,
    kMushroom = 1,
    kAtomicWaste = 2,
    kLandMine = 3,
    kSeaMine = 4,
    kLever = 6,
    kPortalDisruptor = 7,
    kElectroGun = 8,
    kLaserGun = 9,
    kWaterGenerator = 11,
    kSpaceship = 13,
    kToxicBarrel = 16,
    kFlameLight = 17,
    kLamp = 18,
    kVent = 19,
    kMagnet = 20,
    kSparkEmitter = 21,
    kBalloon = 22,
};
constexpr int32_t kMaterialTorch = 32;
constexpr int32_t kMaterialLamp = 33;
constexpr int32_t kTintedBehavior = 140;
constexpr int32_t kMineSound = 221;
constexpr int32_t kWasteSound = 222;

// Takes the pointer by reference so the caller's member is cleared as well. The emitter is only
// marked inactive, not deleted.
void ReleaseEmitter(ParticleEmitter*& emitter)
{
    if (emitter != nullptr)
    {
        emitter->mActive = 0;
        emitter = nullptr;
    }
}
} // namespace

void GO_Mesh::PlayDeviceSound(int32_t sound, float volume) const
{
    if (gSoundManager != nullptr)
    {
        gSoundManager->Play(sound, volume, &mPosition, nullptr);
    }
}

// Callers may meet the same bad value every frame, so one flag per mesh limits the log to a single
// line. Device type and channel share the flag: whichever comes first is the one reported.
void GO_Mesh::LogDeviceIndexOnce(const char* what, int32_t value)
{
    if (mDeviceIndexLogged)
    {
        return;
    }
    mDeviceIndexLogged = true;
    LogString(1, "GO_Mesh " + std::to_string(mUID) + ": " + what + " " + std::to_string(value) +
                     " lies outside its table; the device goes without it");
}

GameObject* GO_Mesh::JointedBase() const
{
    // The joint object's first link is the base, its second the moving part.
    GameObject* joint = mJointsLinked.empty() ? nullptr : mJointsLinked[0]->mObject;
    // Gives null for a part without a joint or a joint without links, so callers must test the
    // result.
    if (joint == nullptr || joint->mJointsLinked.empty())
    {
        return nullptr;
    }
    return joint->mJointsLinked[0]->mObject;
}

// Pictures fill a row from the front and the first null ends it: three pictures and a null count
// as 3. With an empty row or an index outside the table, mPicFrameCount keeps its old value.
void GO_Mesh::CountPictureFrames()
{
    if (!InDeviceTables(mDeviceType, mPicIndex))
    {
        LogDeviceIndexOnce("device type", mDeviceType);
        return;
    }
    Texture* const* row = gDeviceFramePictures[mDeviceType][mPicIndex];
    if (row[0] == nullptr)
    {
        return;
    }
    int32_t count = 0;
    while (count < kDeviceFrames && row[count] != nullptr)
    {
        ++count;
    }
    mPicFrameCount = count;
}

// The order matters: the picture frame is saved before a handler can change it, because
// UpdateMushroom compares the two to time its sound.
void GO_Mesh::UpdateDevice(float dt)
{
    mPrevPicFrame = mPicObjectFrame;
    CountPictureFrames();
    if (mPicIndex == 1)
    {
        // Damage to the moving part spreads to its base.
        if (GameObject* base = JointedBase())
        {
            // The minimum only ever lowers the base. A part at 30 takes a base at 80 down to 30,
            // while a part at 100 leaves it at 80.
            base->mHealth = std::min(base->mHealth, mHealth);
        }
    }
    if (mDamageFlash > 0.0f)
    {
        mDamageFlash = Clamp(mDamageFlash - dt, 0.0f, 10000.0f);
    }
    // Levers and turrets answer the editor too, so they can be set up there.
    const bool editorOpen = EditorOpen();
    // These types have no case in RunDeviceHandler, so with the editor closed they still run only
    // once per call.
    if (mDeviceType == kLever)
    {
        UpdateLever(dt);
    }
    else if (mDeviceType == kPortalDisruptor)
    {
        UpdateDisruptor(dt);
    }
    else if (mDeviceType == kElectroGun || mDeviceType == kLaserGun)
    {
        UpdateGun(dt, editorOpen);
    }
    if (editorOpen)
    {
        return;
    }
    RunDeviceHandler(dt);
}

void GO_Mesh::RunDeviceHandler(float dt)
{
    switch (mDeviceType)
    {
    case kMushroom:
        UpdateMushroom(dt);
        break;
    case kAtomicWaste:
        UpdateAtomicWaste(dt);
        break;
    case kLandMine:
    case kSeaMine:
        UpdateMine(dt);
        break;
    case kWaterGenerator:
        UpdateWaterGenerator(dt);
        break;
    case kSpaceship:
        UpdateSpaceship(dt);
        break;
    case kToxicBarrel:
        UpdateToxicBarrel(dt);
        break;
    case kFlameLight:
        UpdateFlameLight(dt);
        break;
    case kLamp:
        UpdateLamp(dt);
        break;
    case kVent:
        UpdateVent(dt);
        break;
    case kMagnet:
        UpdateMagnet(dt);
        break;
    case kSparkEmitter:
        UpdateSparkEmitter(dt);
        break;
    case kBalloon:
        UpdateBalloon(dt);
        break;
    default:
        // Rocks, cluster bombs, side portals, COGs, the inert types and
        // anything a file names outside the table only run the common steps.
        break;
    }
}

// Releases the references without dealing damage. On true the caller should do nothing more with
// the device in this call.
bool GO_Mesh::KillIfFresh()
{
    // A device never survives being split into pieces.
    if (mFreshFrames != 0)
    {
        ReleaseReferences(1);
        return true;
    }
    return false;
}

// Heat or a fresh split ends the device through TakeDamage first, so that destruction effects such
// as the mine's can follow, and then releases its references.
bool GO_Mesh::KillIfHeatedOrFresh()
{
    if (mHeatState == 0 && mFreshFrames == 0)
    {
        return false;
    }
    TakeDamage(200.0f);
    ReleaseReferences(1);
    return true;
}

// Reads mStatePowered, so it takes over whatever UpdateStateEmitter last worked out. The old state
// must be saved before it's overwritten, or the two would always be equal.
void GO_Mesh::TakeChannelState()
{
    // The hinge and piston drives read the on/off state of the part; the
    // previous one lets a one-shot piston hear its switch change.
    mPreviousElectricState = mElectricState;
    mElectricState = mStatePowered;
}

// A colour of 0 or less is always powered, 10 or more never, and anything between follows its
// channel in the level: colour 3 is on while that channel's entry is 1. Without a level such a
// device is off.
void GO_Mesh::UpdateStateEmitter(Vector4 offset, int32_t onBehavior, int32_t offBehavior, float scale)
{
    mPrevStatePowered = mStatePowered;
    if (mElectricColor <= 0.0f)
    {
        mStatePowered = 1.0f;
    }
    else if (mElectricColor >= 10.0f)
    {
        mStatePowered = 0.0f;
    }
    else
    {
        mStatePowered = gLevel != nullptr && gLevel->mElectricChannels[ElectricChannel()] == 1 ? 1.0f : 0.0f;
    }
    // A negative behaviour asks for the power state alone, with no emitter.
    if (onBehavior < 0)
    {
        return;
    }
    const Vector4 p = PointAtOffset(offset);
    if (EditorOpen())
    {
        // While editing the emitters start afresh each call, so they follow
        // whatever the editor changes.
        ReleaseEmitter(mOnEmitter);
        ReleaseEmitter(mOffEmitter);
    }
    const bool powered = mStatePowered != 0.0f;
    // The emitter of the other state goes first, so on and off never show together.
    ReleaseEmitter(powered ? mOffEmitter : mOnEmitter);
    // A reference to the member, so the assignment below stores the new emitter in the mesh. If
    // none could be made it stays null and the next call tries again.
    ParticleEmitter*& kept = powered ? mOnEmitter : mOffEmitter;
    if (kept == nullptr && gParticleManager != nullptr)
    {
        // A colour from outside 0..9 shows as channel 0's.
        int32_t channel = ElectricChannel();
        if (channel < 0)
        {
            LogDeviceIndexOnce("channel", static_cast<int32_t>(mElectricColor));
            channel = 0;
        }
        kept = gParticleManager->AddEmitter(powered ? onBehavior : offBehavior, p, Vector4{}, 1.0f, 1.0f, 0.0f,
                                            kWhite);
        if (kept != nullptr)
        {
            kept->mColor = gElectricColors[channel];
            // Applied only on creation; repeating it each call would make the size grow or shrink
            // without end.
            kept->mSize *= scale;
        }
    }
    if (kept != nullptr)
    {
        // Position and rotation are renewed on each call, so a kept emitter moves with its device.
        kept->mPosition = p;
        kept->mRotation = -mAngles.z;
    }
}

// The emitter isn't kept in a member, so callers that want a lasting effect call this every frame.
void GO_Mesh::SpawnTintedEmitter(Vector4 position, Vector4 colour)
{
    if (gParticleManager == nullptr)
    {
        return;
    }
    ParticleEmitter* emitter = gParticleManager->AddEmitter(kTintedBehavior, position, Vector4{}, 1.0f, 1.0f, 0.0f,
                                                            kWhite);
    if (emitter != nullptr)
    {
        emitter->mColor = colour;
    }
}

// Clears what the level or the emitters still hold about this device, and makes the blast for the
// types that have one. Types without a case end without an explosion here.
void GO_Mesh::OnDestroyed()
{
    if (mDeviceType == kSpaceship && gLevel != nullptr)
    {
        // The level must not keep a pointer to a ship that is gone.
        gLevel->mSpaceship = nullptr;
    }
    // Only the handle switches its channel off; losing the base leaves the channel as it is.
    if (mDeviceType == kLever && mPicIndex == 1 && gLevel != nullptr)
    {
        // The channel table has ten entries; a colour outside them writes nothing.
        const int32_t channel = ElectricChannel();
        if (channel >= 0)
        {
            gLevel->mElectricChannels[channel] = 0;
        }
        else
        {
            LogDeviceIndexOnce("channel", static_cast<int32_t>(mElectricColor));
        }
    }
    switch (mDeviceType)
    {
    case kRock:
    case kPortalDisruptor:
        SpawnExplosion(mPosition, 2.0f, 1, 1.0f, 1.0f);
        break;
    case kMushroom:
        // The mushroom pops without cutting the ground.
        SpawnExplosion(mPosition, 0.5f, 0, 1.0f, 1.0f);
        break;
    case kLandMine:
    case kSeaMine:
        PlayDeviceSound(kMineSound, 1.5f);
        SpawnExplosion(mPosition, 5.0f, 1, 1.0f, 1.0f);
        break;
    case kAtomicWaste:
        SpawnExplosion(mPosition, 7.0f, 1, 1.0f, 1.0f);
        PlayDeviceSound(kWasteSound, 1.5f);
        break;
    default:
        break;
    }
    if ((mDeviceType == kPortalDisruptor || mDeviceType == kElectroGun || mDeviceType == kLaserGun) &&
        gParticleManager != nullptr && gParticleManager->mEmitters != nullptr)
    {
        // No arc outlives its turret.
        for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            ParticleEmitter& emitter = gParticleManager->mEmitters[i];
            // A turret may be an emitter's source, its arc end or its target. One match is enough
            // to clear all three, and UnlinkArc runs while they are still set.
            if (emitter.mActive > 0 && (emitter.mSource == this || emitter.mArcTarget == this || emitter.mTarget == this))
            {
                emitter.UnlinkArc();
                emitter.mSource = nullptr;
                emitter.mArcTarget = nullptr;
                emitter.mTarget = nullptr;
            }
        }
    }
}

// Runs only for rods of the two light materials. The light is made on the first call that has a
// light manager and moved to the rod's end on later ones.
void GO_Mesh::UpdateAttachedLight(float dt)
{
    const bool torch = mMaterialType == kMaterialTorch;
    if (!torch && mMaterialType != kMaterialLamp)
    {
        return;
    }
    // The light sits one unit past the rod's end, against its up vector.
    const Vector4 up = Vector3Transform(VectorSet(0.0f, 1.0f, 0.0f, 0.0f), MatrixRotationZ(mAngles.z));
    // With a radius of 3 and no rotation the light sits 4 units straight below the centre.
    const Vector4 e = VectorSet(mPosition.x - up.x * (mRadius + 1.0f), mPosition.y - up.y * (mRadius + 1.0f),
                                mPosition.z, mPosition.w);
    LightManager* lights = gLevel != nullptr ? gLevel->mLightManager : nullptr;
    if (mLight == nullptr && lights != nullptr)
    {
        mLight = torch ? lights->AddLight(e, VectorSet(1.0f, 0.7f, 0.3f, 0.0f), 6.0f, 9.0f, 0, 0.0f, 1.0f, 0.0f)
                       : lights->AddLight(e, VectorSet(1.0f, 1.0f, 1.0f, 0.0f), 10.0f, 14.0f, 0, 0.0f, 0.0f, 0.0f);
    }
    else if (mLight != nullptr)
    {
        mLight->mPosition = e;
        if (torch)
        {
            // Set after the copy above, which would otherwise put the rod's own depth back.
            mLight->mPosition.z = -1.0f;
        }
    }
    if (torch)
    {
        // Ten flames per call are scattered up to half a unit from the end on each axis, each with
        // its own random direction.
        for (int32_t i = 0; i < 10; ++i)
        {
            const Vector4 at = e + VectorSet(RandomRange(-0.5f, 0.5f), RandomRange(-0.5f, 0.5f), 0.0f, 0.0f);
            const float nx = RandomRange(-1.0f, 1.0f);
            const float ny = RandomRange(-1.0f, 1.0f);
            const Vector4 normal = Vector3Normalize(VectorSet(nx, ny, 0.0f, 0.0f));
            EmitPointEffect(dt, nullptr, &at, &normal);
        }
    }
    if (GO_Mesh* linked = AsMesh(LinkedObject(0)))
    {
        // Set again on each call, so the linked mesh stays hidden while the rod is updated.
        linked->mHidden = 1;
    }
}
