// A paired portal's transport: the liquid of the grid and the points of
// particles, characters and objects that cross its opening toward its front
// come out of its brother, turned from one opening to the other.

#include "meshes/Portal.h"

#include "audio/SoundManager.h"
#include "characters/GO_Character.h"
#include "core/base/Helpers.h"
#include "core/draw/PixelRows.h"
#include "core/geometry/Geometry2D.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "world/EditorState.h"
#include "effects/LinePointGrid.h"
#include "effects/ParticleEmitter.h"
#include "effects/WaterGrib.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t kSoundTransport = 332;
// The window of grid cells round the portal, each way from its cell.
constexpr int32_t kWindowReach = 6;
constexpr float kCharacterMinSpeed = 15.0f;
constexpr float kCharacterMaxSpeed = 100.0f;
// Objects this large (mass-sphere radius) flash the portals but stay.
constexpr float kLargestCarried = 3.0f;
constexpr int32_t kObjectHoldFrames = 6;
constexpr int32_t kDiscHoldFrames = 5;
// A character that came out is not taken again until its hold is over and
// this long has passed.
constexpr float kCharacterRest = 0.15f;

float Dot2D(Vector4 a, Vector4 b)
{
    return a.x * b.x + a.y * b.y;
}

float Length2D(Vector4 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// The character a transit carrier particle is carrying, or null.
GO_Character* CarriedCharacter(const ParticleEmitter* emitter)
{
    GO_Character* c = emitter->mOwner;
    return c != nullptr && c->mTransitCarrier == emitter && c->mTransitTimer > 0.0f ? c : nullptr;
}

// Calls visit(x, y) for each cell of the line-point grid within the window
// round a position, those past the grid's edges left out; nothing when the
// position lies outside the grid.
template <typename Visit>
void ForEachWindowCell(Vector4 at, Visit&& visit)
{
    int64_t cx = 0;
    int64_t cy = 0;
    if (!LinePointGridCell(at.x, &cx) || !LinePointGridCell(at.y, &cy))
    {
        return;
    }
    for (int64_t j = -kWindowReach; j <= kWindowReach; ++j)
    {
        for (int64_t i = -kWindowReach; i <= kWindowReach; ++i)
        {
            const int64_t x = cx + i;
            const int64_t y = cy + j;
            if (x >= 0 && x < kLinePointGridColumns && y >= 0 && y < kLinePointGridRows)
            {
                visit(x, y);
            }
        }
    }
}

void PlayTransportSound(Vector4* at, float low, float high)
{
    const float volume = RandomRange(low, high);
    if (gSoundManager != nullptr)
    {
        gSoundManager->Play(kSoundTransport, volume, at, nullptr);
    }
}
} // namespace

void Portal::Transport(float, int32_t liquid)
{
    if (mDisrupted == 1)
    {
        return;
    }
    const Frame own = WorldFrame();
    mOpeningDir = own.mOpeningDir;
    mOpeningA = own.mOpeningA;
    mOpeningB = own.mOpeningB;
    // Without a brother there is nowhere to send anything.
    Portal* to = Brother();
    if (to == nullptr || EditorOpen())
    {
        return;
    }
    const Frame brother = to->WorldFrame();
    if (liquid != 0)
    {
        TransportLiquid(own, brother, to);
    }
    else
    {
        TransportPoints(own, brother, to);
    }
}

// Liquid in front of the opening, near it and flowing into it leaves here
// and enters the grid at the brother, flowing along the brother's front.
// It runs inside the world update's lock of the liquid images, whose pixel
// buffers were refreshed from the card for it: those buffers are the grid's
// read-back copies, and what is written into them reaches the card with the
// world update's unlock.
void Portal::TransportLiquid(const Frame& own, const Frame& brother, Portal* to)
{
    if (gLevel == nullptr || gLevel->mHasLiquid == 0 || gWaterGrib == nullptr || !gWaterGrib->HasImages())
    {
        return;
    }
    WaterGrib& grib = *gWaterGrib;
    ForEachWindowCell(mPosition, [&](int64_t x, int64_t y) {
        for (int32_t texel = 0; texel < 4; ++texel)
        {
            const int32_t tx = static_cast<int32_t>(2 * x) + (texel & 1);
            const int32_t ty = static_cast<int32_t>(2 * y) + (texel >> 1);
            if (!grib.CellHoldsLiquid(tx, ty))
            {
                continue;
            }
            const Vector4 centre =
                VectorSet(0.5f * static_cast<float>(tx) + 0.25f, 0.5f * static_cast<float>(ty) + 0.25f, 0.0f, 0.0f);
            const Vector4 cell = GetTexelHalf4Unchecked(grib.mKindTex, tx, ty);
            const Vector4 flow = VectorSet(cell.x, cell.y, 0.0f, 0.0f);
            if (!(Dot2D(Vector3Normalize(centre - mPosition), own.mFront) > 0.0f) ||
                !(SegmentPointDistance2D(own.mOpeningA, own.mOpeningB, centre) < 1.0f) ||
                !(Dot2D(Vector3Normalize(flow), own.mFront) < 0.0f))
            {
                continue;
            }
            const float speed = Length2D(flow);
            const float amount = GetTexelHalf4Unchecked(grib.mAmountTex, tx, ty).z;
            // Liquid leaves only when the brother's cell takes it: a brother
            // inside solid ground would otherwise swallow it.
            if (grib.AddFluid(LiquidTypeOfCode(cell.z), brother.mFront * speed, to->mPosition, 0, amount))
            {
                grib.Evaporate(tx, ty, amount + 0.01f, 1);
            }
        }
    });
}

void Portal::TransportPoints(const Frame& own, const Frame& brother, Portal* to)
{
    ForEachWindowCell(mPosition, [&](int64_t x, int64_t y) {
        const int32_t count = std::min(gLinePointGridCount[y][x], kLinePointGridCellPoints);
        for (int32_t k = 0; k < count; ++k)
        {
            if (LinePoint* point = gLinePointGrid[y][x][k])
            {
                TransportPoint(point, own, brother, to);
            }
        }
    });
}

// A point passes when its next step crosses the opening against the front.
void Portal::TransportPoint(LinePoint* point, const Frame& own, const Frame&, Portal* to)
{
    ParticleEmitter* emitter = point->mEmitter;
    const bool particle = emitter != nullptr && emitter->mActive > 0;
    const Vector4 x = particle ? emitter->mPosition : point->mWorldPos;
    const Vector4 v = particle ? emitter->mVelocity : point->mVel;
    const Vector4 along = Vector3Normalize(VectorSet(v.x, v.y, 0.0f, 0.0f));
    const float step = FrameScale() * (Length2D(v) + 0.8f);
    const Vector4 y = x + along * step;
    if (SegmentIntersect2DNear(x, y, own.mOpeningA, own.mOpeningB, 0.0f).w == 0.0f ||
        Dot2D(Vector3Normalize(y - x), own.mFront) > 0.0f)
    {
        return;
    }
    if (particle)
    {
        if (point->mPointKind < 2)
        {
            CarryParticle(emitter, point, to);
        }
        return;
    }
    GameObject* owner = point->mOwner;
    if (owner == nullptr)
    {
        return;
    }
    if (owner->mMeshType == kMeshNoPhysics && owner->mCharacterMeshMark != 0)
    {
        const GO_Mesh* disc = dynamic_cast<const GO_Mesh*>(owner);
        GO_Character* c = disc != nullptr ? disc->mOwnerCharacter : nullptr;
        if (c != nullptr && owner->mTransferCooldown == 0 && c->mSinceTeleport > kCharacterRest)
        {
            CarryCharacter(c, owner, to);
        }
        return;
    }
    if (!owner->mIsRope && owner->mMeshType == kMeshStatic && owner->mTransferCooldown == 0)
    {
        CarryObject(owner, to);
    }
}

void Portal::CarryParticle(ParticleEmitter* emitter, LinePoint* point, Portal* to)
{
    const GO_Character* carried = CarriedCharacter(emitter);
    if (carried != nullptr && carried->mIsAI == 0)
    {
        mTransferTimer = 1.0f;
        to->mTransferTimer = 1.0f;
    }
    const float speed = Length2D(emitter->mVelocity);
    const Vector4 out = ExitDirection(Vector3Normalize(VectorSet(emitter->mVelocity.x, emitter->mVelocity.y, 0.0f, 0.0f)));
    const Vector4 velocity = out * (speed + 0.01f);
    emitter->mPosition = to->mPosition;
    point->mWorldPos = to->mPosition;
    emitter->mVelocity = velocity;
    point->mVel = velocity;
    // The sprite turns with its new way.
    emitter->mRotation = Vector2AngleBetweenNormals(out, VectorSet(out.y <= 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f, 0.0f)).x;
    if (emitter->mProjectileKind == 3.0f)
    {
        emitter->mPosition += velocity * RandomRange(0.1f, 2.0f);
    }
    emitter->mPrevPosition = emitter->mPosition;
    PlayTransportSound(&mPosition, 0.3f, 0.5f);
}

void Portal::CarryCharacter(GO_Character* c, GameObject* disc, Portal* to)
{
    to->mTransferTimer = 1.0f;
    c->mSinceTeleport = 0.0f;
    c->ReleaseSurface(0);
    c->StopScramble();
    // The body can be placed and pushed only with a transit paused.
    const float transit = c->mTransitTimer;
    c->mTransitTimer = 0.0f;
    const Vector4 at = to->mPosition;
    c->PlaceAt(VectorSet(at.x, at.y - 0.3f * c->mHeight, at.z, at.w), 0.0f);
    c->mPreviousPosition = c->mPosition;
    c->mPrevCentre = c->mCentre;
    c->mAttachPoint = c->mPosition + VectorSet(0.0f, 4.0f, 0.0f, 0.0f);
    const float speed = Length2D(c->mVelocity);
    const Vector4 out = ExitDirection(Vector3Normalize(VectorSet(c->mVelocity.x, c->mVelocity.y, 0.0f, 0.0f)));
    const Vector4 velocity = out * Clamp(speed + 2.0f, kCharacterMinSpeed, kCharacterMaxSpeed);
    c->SetVelocity(velocity.x, velocity.y, 0.0f, 0.0f);
    disc->mTransferCooldown = kDiscHoldFrames;
    c->mTransferCooldown = kDiscHoldFrames + static_cast<int32_t>(0.1f * Distance2D(mPosition, at));
    c->mPortalExitPos[0] = at.x;
    c->mPortalExitPos[1] = at.y;
    c->mPortalExitVel[0] = velocity.x;
    c->mPortalExitVel[1] = velocity.y;
    c->mTransitTimer = transit;
    if (transit > 0.0f && c->mTransitCarrier != nullptr)
    {
        ParticleEmitter* carrier = c->mTransitCarrier;
        const Vector4 carried = out * Length2D(carrier->mVelocity);
        carrier->mPosition = at;
        carrier->mPrevPosition = at;
        carrier->mVelocity = carried;
        if (carrier->mPoint != nullptr)
        {
            carrier->mPoint->mVel = carried;
        }
    }
    PlayTransportSound(&mPosition, 0.89f, 0.9f);
}

void Portal::CarryObject(GameObject* object, Portal* to)
{
    mTransferTimer = 1.0f;
    to->mTransferTimer = 1.0f;
    if (!(object->mRadius < kLargestCarried))
    {
        return;
    }
    const Vector4 at = to->mPosition;
    object->SetPosition(at.x, at.y, at.z, at.w);
    object->mPreviousPosition = object->mPosition;
    const float speed = Length2D(object->mVelocity);
    const Vector4 out =
        ExitDirection(Vector3Normalize(VectorSet(object->mVelocity.x, object->mVelocity.y, 0.0f, 0.0f)));
    const Vector4 velocity = out * (speed + 1.0f);
    object->SetVelocity(velocity.x, velocity.y, 0.0f, 0.0f);
    object->mTransferCooldown = kObjectHoldFrames;
    PlayTransportSound(&mPosition, 0.7f, 0.78f);
}
