// The emitters drawn as quads: their joins, the point state the drawing
// keeps, the blobs and the other ids, added to their tanks each frame.

#include "effects/ParticleManager.h"

#include "core/math/MathUtil.h"
#include "effects/ParticleArc.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleTank.h"
#include "meshes/LinePoint.h"

#include <algorithm>
#include <cmath>

namespace
{

// The same quad into the emitter's tank and its outline tank.
void AddToTanks(ParticleEmitter& e, Vector4 c, Vector4 u, Vector4 v, float s, float t, float k, Vector4 color,
                const float* stretch, int32_t beam, float value, float rotation)
{
    for (ParticleTank* tank : {e.mTank, e.mOutlineTank})
    {
        // AddEmitter sets a tank only when one of the matching type exists, and the outline tank
        // only for some behaviours, so either may be null.
        if (tank != nullptr)
        {
            tank->AddQuad(c, u, v, s, t, k, color, e.mPoint, stretch, 0.0f, 1.0f, 0.0f, 1.0f, beam, value, rotation);
        }
    }
}

void AddJoins(ParticleEmitter& e)
{
    // All 16 entries are scanned because empty ones may lie between used ones.
    for (int32_t i = 0; i < 16; ++i)
    {
        const ParticleEmitter* other = e.mJoins[i];
        if (other == nullptr)
        {
            continue;
        }
        const float w = e.mJoinWeights[i];
        const Vector4 t = other->mPosition;
        const float dist = Vector3LengthScalar(e.mPosition - t);
        // The further apart the two emitters, the larger thick and the smaller thin, like a strand
        // being pulled. At weight 1, a distance of 2 gives 1 and 0.15; from a distance of 4 on,
        // they stay at 2 and 0.1.
        const float thick = std::min(2.0f, dist * 0.5f * w);
        const float thin = std::max(0.1f, 0.25f - thick * 0.1f);
        const Vector4 n = Vector3Normalize(e.mPosition - t);
        // Works out to a point 0.25 * w of the way to the other emitter: a quarter at weight 1, an
        // eighth at 0.5, and the emitter's own position at 0.
        const Vector4 centre = (e.mPosition * 0.75f + t * 0.25f) * w + e.mPosition * (1.0f - w);
        AddToTanks(e, centre, n, VectorSet(n.y, -n.x, 0.0f, 0.0f), thin, thick, 0.1f, kWhite, nullptr, 0, 0.0f,
                   0.0f);
    }
}

void AddBlob(ParticleEmitter& e, float stretch, Vector4 d)
{
    const bool jelly = e.mId == 161;
    const float along = jelly ? 1.0f + stretch * 0.5f : 1.0f + stretch * 0.8f;
    const float across = jelly ? 1.0f - stretch * 0.1f : 1.0f - stretch * 0.2f;
    Vector4 u = d;
    Vector4 v = VectorSet(d.y, -d.x, 0.0f, 0.0f);
    // Without a direction both axes would be zero and the quad would have no area, so upright axes
    // stand in.
    if (d.x == 0.0f && d.y == 0.0f)
    {
        u = VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
        v = VectorSet(1.0f, 0.0f, 0.0f, 0.0f);
    }
    // 1 at rest and smaller with speed: 0.8 over 1.8, squared, is about 0.2.
    const float taper = (across / along) * (across / along);
    AddToTanks(e, e.mPosition, u, v, across * e.mSize, along * e.mSize, taper, e.mColor, nullptr, 0, 1.0f,
               e.mRotation);
}

void AddOther(ParticleEmitter& e, float stretch)
{
    const Vector4 u = Vector3Transform(VectorSet(0.0f, 1.0f, 0.0f, 0.0f),
                                       MatrixRotationRollPitchYaw(0.0f, 0.0f, -e.mRotation));
    const Vector4 up = VectorSet(u.x, u.y, u.z, 0.0f);
    const Vector4 v = VectorSet(up.y, -up.x, 0.0f, 0.0f);
    float scale[2] = {1.0f, 1.0f};
    // The tag is the behaviour id, set in AttachEmitterPoint. The scale ignores the sign of the
    // velocity and is at least 1 per axis: 0.5 or -0.5 both give 2.
    if (e.mPoint->mTag < 105.0f)
    {
        scale[0] = std::fabs(2.0f * e.mVelocity.x) + 1.0f;
        scale[1] = std::fabs(2.0f * e.mVelocity.y) + 1.0f;
    }
    if (e.mId == 166 && e.mArcEnergy > 0.0f)
    {
        // A beam segment: drawn across its direction.
        const Vector4 across = VectorSet(e.mArcDir.y, -e.mArcDir.x, 0.0f, e.mArcDir.w);
        // Half the segment's length; a length of 4 gives 2 and a ratio of 0.1. A zero length
        // passes 0 instead of dividing by it.
        const float width = e.mArcLength * 0.5f;
        AddToTanks(e, e.mPosition, across, e.mArcDir, width, 0.2f, width != 0.0f ? 0.2f / width : 0.0f, e.mColor,
                   scale, 0, 0.0f, 0.0f);
        return;
    }
    if (e.mId == kArcBehavior)
    {
        // One quad along the segment, brightened by the shared glow.
        const ArcQuadSize size = ArcSegmentQuadSize(e);
        const Vector4 along = VectorSet(e.mArcDir.x, e.mArcDir.y, 0.0f, 0.0f);
        const Vector4 across = VectorSet(e.mArcDir.y, -e.mArcDir.x, 0.0f, 0.0f);
        // A copy, so the glow is not added to the emitter's own alpha again each frame.
        Vector4 color = e.mColor;
        color.w += gArcGlow;
        AddToTanks(e, (e.mArcStart + e.mArcEnd) * 0.5f, along, across, size.width, size.length, 1.0f, color, scale, 0,
                   0.0f, 0.0f);
        return;
    }
    float a = 1.0f;
    float b = 1.0f;
    // The streak is tested first, so it also wins for id 166. A streak of 2 gives a = 3 and b = 1;
    // id 166 without one, at a stretch of 2, gets 1.3 and 0.84.
    if (e.mStreakLength > 0.0f && e.mArcEnergy == 0.0f)
    {
        a = e.mStreakLength + 1.0f;
    }
    else if (e.mId == 166 && e.mArcEnergy == 0.0f)
    {
        a = stretch * 0.15f + 1.0f;
        b = 1.0f - stretch * 0.08f;
    }
    AddToTanks(e, e.mPosition, up, v, a * e.mSize, b * e.mSize, a / b, e.mColor, scale, e.mBeam, 0.0f, 0.0f);
}
} // namespace

void ParticleManager::AddEmitterQuads(ParticleEmitter& e)
{
    // The point is null when AttachEmitterPoint found none left; such an emitter still updates but
    // is not drawn, and the code below relies on the point.
    if (e.mPoint == nullptr || !(e.mVisible > 0.0f))
    {
        return;
    }
    if (e.mId != 106 && e.mId != 161)
    {
        // Leaving the level marks the point for removal, while leaving the view merely skips this
        // frame's quad. The level test has to come first, or an emitter outside both would never
        // be marked.
        if (OutsideParticleLevel(e.mPosition))
        {
            e.mPoint->mRemoval = 10;
            return;
        }
        if (OutsideParticleView(e.mPosition))
        {
            return;
        }
    }
    if (e.mJoinCount > 0)
    {
        AddJoins(e);
    }
    LinePoint& point = *e.mPoint;
    // Grows by 0.2 on each frame that gets this far, so from 0 it is full after five. A point
    // marked for removal goes straight to 1.
    point.mFill = point.mRemoval <= 0 ? std::min(1.0f, point.mFill + 0.2f) : 1.0f;
    const float stretch = Vector3LengthScalar(e.mVelocity) * 2.0f;
    // On contact the direction is straight down whatever the velocity, though the amount of
    // stretch still follows the speed.
    const Vector4 d = point.mContactCount > 0 ? VectorSet(0.0f, -1.0f, 0.0f, 0.0f) : Vector3Normalize(e.mVelocity);
    if (e.mId == 108 || e.mId == 161)
    {
        AddBlob(e, stretch, d);
    }
    else
    {
        AddOther(e, stretch);
    }
}
