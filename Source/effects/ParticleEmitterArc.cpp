// The tree walk of an electric arc: each frame the firing object's root is
// re-aimed and every segment is re-seated inside a band around the aim line,
// children are walked or grown at the tips, branches sprout where a chain
// bends, and a hit cuts the chain. Segments the walk no longer visits fade
// through their own emitter update.

#include "effects/ParticleArc.h"

#include "audio/SoundManager.h"
#include "characters/GO_Character.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/MaterialTypes.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "players/Player.h"

#include <algorithm>
#include <cmath>

// clang-format off
const ArcLimits gArcLimits[4] = {
    // depth energy band  jitter minCos length lengthJitter branch
    {3,     2.0f,  0.1f,  0.07f, 0.993f, 2.0f, 0.2f, 0.003f}, // main chain
    {4,     0.3f,  0.1f,  0.3f,  0.6f,   1.0f, 0.3f, 0.1f},   // branch
    {5,     0.15f, 0.05f, 0.4f,  0.4f,   0.5f, 0.4f, 0.003f}, // branch of a branch
    {25,    4.0f,  0.5f,  0.4f,  0.4f,   0.5f, 0.4f, 0.003f}, // spark
};
// clang-format on

float gArcChainIndex = 0.0f;
// Raised by hits and by sprouting branches. UpdateArc drains it and re-seeds it with a random 0 to
// 0.1 once it falls below -0.03.
float gArcGlow = 0.0f;
// Set at the start of each root's walk and copied into mSource by SpawnArcSegment, so segments
// grown deep in the recursion know which object fired them.
GameObject* gArcSourceObject = nullptr;

namespace
{
constexpr int32_t kPortalDisruptor = 7;
constexpr int32_t kArcHumSound = 330;

const ArcLimits& LimitsOf(int32_t kind)
{
    return gArcLimits[std::clamp(kind, 0, 3)];
}

// Signed angle of a direction from straight up in the play plane, positive
// toward -x, and the unit direction of such an angle.
float AngleFromUp(Vector4 v)
{
    return std::atan2(-v.x, v.y);
}

// Undoes AngleFromUp: pi / 2 gives (-1, 0), whose angle is pi / 2 again. Adding jitter to the
// angle between the two calls turns a direction and keeps its length at 1.
Vector4 UpTurnedBy(float angle)
{
    return VectorSet(-std::sin(angle), std::cos(angle), 0.0f, 0.0f);
}

// 2-D distance of p from the line through a and b (from a when they meet).
float DistanceFromLine(Vector4 p, Vector4 a, Vector4 b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0.0f))
    {
        return std::hypot(p.x - a.x, p.y - a.y);
    }
    // This measures from the endless line, not from the stretch between a and b. With a (0, 0), b
    // (0, 2) and p (1, 9) it gives |1 * 2 - 9 * 0| / 2 = 1.
    return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / length;
}

float Dot2(Vector4 a, Vector4 b)
{
    return a.x * b.x + a.y * b.y;
}

// UpdateArcSegment skips its hit tests while this is false, so with the first hero dead or absent
// an arc runs through outlines and portals alike.
bool FirstHeroAlive()
{
    const Player* first = gPlayers[0];
    return first != nullptr && first->mCharacter != nullptr && first->mCharacter->mHealth > 0.0f;
}
} // namespace

float ArcResistance(int32_t materialType)
{
    // The strength a hit must pass to damage a point of the material stands
    // for how well it carries the current; a floor keeps every crawl finite.
    const int32_t id = materialType >= 0 && materialType < kMaterialTypeCount ? materialType : kMaterialEarth;
    return std::max(gMaterialTypes[id].damageThreshold, kArcLeastResistance);
}

ParticleEmitter* StartArcRoot(GameObject* source, Vector4 point, Vector4 dir, float length, float energy,
                              int32_t wire)
{
    if (gParticleManager == nullptr || gParticleManager->mEmitters == nullptr)
    {
        return nullptr;
    }
    ParticleEmitter* root =
        gParticleManager->AddEmitter(kArcBehavior, point, dir, 1.0f, 1.0f, 0.0f, VectorSet(1.0f, 1.0f, 1.0f, 1.0f));
    root->mArcKind = kArcMain;
    root->mArcWire = wire;
    root->mArcEnergy = energy;
    // AddEmitter may hand back a slot that was in use, so old links are cleared before a walk can
    // follow them.
    root->mArcParent = nullptr;
    root->mArcNext = nullptr;
    root->mArcBranch = nullptr;
    root->mSource = source;
    AimArcRoot(root, point, dir, length);
    return root;
}

// dir must be of unit length, since the end lies dir * length from the point. mArcDir is jittered
// by the walk, while mArcAimDir keeps the line the chain is held to.
void AimArcRoot(ParticleEmitter* root, Vector4 point, Vector4 dir, float length)
{
    root->mArcAimDir = dir;
    root->mArcDir = dir;
    root->mArcSourcePoint = point;
    root->mArcStart = point;
    root->mArcLength = length;
    root->mArcEnd = point + dir * length;
}

void ParticleEmitter::UpdateArc(float dt)
{
    gArcSourceObject = mSource;
    const bool alive = (mOwner != nullptr && mOwner->mArcActive != 0) || (mSource != nullptr && mSource->mArcActive != 0);
    if (!alive)
    {
        // The back pointer is cleared only if it still names this root, so an object that has
        // since taken another arc keeps it.
        if (mOwner != nullptr && mOwner->mArc == this)
        {
            mOwner->mArc = nullptr;
        }
        if (mSource != nullptr && mSource->mArc == this)
        {
            mSource->mArc = nullptr;
        }
        mOwner = nullptr;
        mSource = nullptr;
        mArcTarget = nullptr;
        UnlinkArc();
        return;
    }
    gArcChainIndex = 0.0f;
    // The aim line is one segment long, but the band test uses the endless line through it, so it
    // serves the whole chain. The root restarts at 100 each frame and keeps 98; an existing second
    // segment is left with 96.
    UpdateArcSegment(mArcSourcePoint, mArcSourcePoint + mArcAimDir * mArcLength, mArcStart, 100.0f, 0);
    gArcGlow -= dt * 10.0f;
    if (gArcGlow < -0.03f)
    {
        gArcGlow = Random01() * 0.1f;
    }
}

// Re-seats this segment, tests it for hits, then hands over to its children. depth counts segments
// grown during this walk: existing children get the same value and GrowArcTip adds one, so a long
// standing chain does not use up the limit.
void ParticleEmitter::UpdateArcSegment(Vector4 aimFrom, Vector4 aimTo, Vector4 start, float energy, int32_t depth)
{
    const ArcLimits& limits = LimitsOf(mArcKind);
    mArcAge = 0.0f;
    gArcChainIndex += 1.0f;
    mArcChainIndex = gArcChainIndex;
    // For a main chain the limit is 3: new segments of depth 1 to 3 are walked and may grow on,
    // while one of depth 4 is spawned but stops here.
    if (depth > limits.maxNewDepth || gArcChainIndex > kArcChainLimit)
    {
        return;
    }
    // Must run before the start moves if the band test is to use the place the segment had on its
    // last walk.
    ReaimArcSegment(aimFrom, aimTo);
    mArcStart = start;
    mArcEnd = start + mArcDir * mArcLength;
    // Zero means keep the segment's own energy. A branch is walked this way and wears down from
    // frame to frame, while the main chain is refilled from the root.
    if (energy != 0.0f)
    {
        mArcEnergy = energy;
    }
    mArcEnergy -= limits.energyPerSegment;
    if (depth == -1)
    {
        return;
    }
    // Sparks (negative depths) pass through everything: a spark caught by a
    // portal would throw sparks of its own without end.
    ArcHit hit;
    if (depth >= 0 && FirstHeroAlive())
    {
        hit = CollideArcSegment();
        if (hit.mKind != ArcHitKind::kNone)
        {
            TakeArcHit(hit);
        }
        if (hit.mKind != ArcHitKind::kNone && hit.mKind != ArcHitKind::kPortalRerouted)
        {
            // The arc stops at the hit: nothing grows past it this frame.
            return;
        }
    }
    WalkArcChildren(aimFrom, aimTo, depth, hit.mKind == ArcHitKind::kPortalRerouted);
}

void ParticleEmitter::ReaimArcSegment(Vector4 aimFrom, Vector4 aimTo)
{
    const ArcLimits& limits = LimitsOf(mArcKind);
    const Vector4 aim = Vector3Normalize(aimTo - aimFrom);
    const float theta = AngleFromUp(mArcDir) + RandomRange(-limits.jitterAngle, limits.jitterAngle);
    const Vector4 candidate = UpTurnedBy(theta);
    const float length = std::max(mArcLength, 0.01f);
    const Vector4 tip = mArcStart + candidate * length;
    // The band widens along the chain: for the fifth main segment it is 0.1 + 0.2 * 5 = 1.1, so
    // the far end may wander more than the start.
    const float band = limits.bandWidth + 0.2f * gArcChainIndex;
    // A minAimCos of 0.993 holds a main segment within about 6.8 degrees of the aim. When the turn
    // is refused, a main segment snaps to the aim and other kinds keep the direction they had.
    if (DistanceFromLine(tip, aimFrom, aimTo) < band && Dot2(candidate, aim) > limits.minAimCos)
    {
        mArcDir = candidate;
        mArcLength = length;
    }
    else if (mArcKind == kArcMain)
    {
        mArcDir = aim;
    }
}

void ParticleEmitter::TakeArcHit(const ArcHit& hit)
{
    GO_Mesh* device = AsMesh(mSource);
    if (device != nullptr && device->mDeviceType != kPortalDisruptor)
    {
        device->mArcHum = 1.0f;
        int32_t& channel = device->mSoundChannels[GO_Mesh::kSoundArcHum];
        if (channel == -1 && gSoundManager != nullptr)
        {
            channel = gSoundManager->Play(kArcHumSound, 0.99f, &mPosition, device);
        }
    }
    // The random ceiling of 0.3 to 0.33 is tested before the step, so one hit can carry the glow
    // past it: at energy 50 a step adds 0.01 to 0.26.
    if (0.3f + 0.03f * Random01() > gArcGlow)
    {
        gArcGlow += 0.01f + 0.005f * Random01() * mArcEnergy;
    }
    if (hit.mKind == ArcHitKind::kPortalRerouted)
    {
        // The chain goes on out of the paired portal: nothing is cut.
        return;
    }
    // Unlinking makes the children's energy negative, so everything past the hit ends at its own
    // next update. Once the hit is gone, the walk finds no next segment here and grows the chain
    // anew.
    if (mArcNext != nullptr)
    {
        mArcNext->UnlinkArc();
    }
    if (mArcBranch != nullptr)
    {
        mArcBranch->UnlinkArc();
    }
    mArcNext = nullptr;
    mArcBranch = nullptr;
    if (mArcWire == 0 && hit.mKind == ArcHitKind::kOutline && hit.mPoint != nullptr)
    {
        LinePoint* struck = hit.mPoint;
        // One crawl runs backward from the struck point and one forward from the point after it,
        // so the two do not start by heating the same point.
        RunArcAlongOutline(0, struck, struck->mWorldPos, mArcEnergy, true);
        if (struck->mNext != nullptr)
        {
            RunArcAlongOutline(1, struck->mNext, struck->mNext->mWorldPos, mArcEnergy, true);
        }
        // The last segment reaches just past the struck point.
        mArcLength = Vector3LengthScalar(struck->mWorldPos - mArcStart) + 0.2f;
        mArcEnd = mArcStart + mArcDir * mArcLength;
    }
}

void ParticleEmitter::WalkArcChildren(Vector4 aimFrom, Vector4 aimTo, int32_t depth, bool rerouted)
{
    if (mArcBranch != nullptr)
    {
        // A branch keeps its own aim line and energy, and counts its own chain.
        ParticleEmitter* branch = mArcBranch;
        // The index sets the band width and the chain limit. The branch counts from 0, and the
        // parent chain must get its own count back before its next segment is walked.
        const float saved = gArcChainIndex;
        gArcChainIndex = 0.0f;
        branch->UpdateArcSegment(mArcEnd, branch->mArcEnd, mArcEnd, 0.0f, depth);
        gArcChainIndex = saved;
    }
    else if (mArcNext != nullptr && mArcEnergy > 0.0f)
    {
        SproutArcBranch(depth);
    }
    if (mArcNext != nullptr)
    {
        ParticleEmitter* next = mArcNext;
        if (rerouted)
        {
            // Out of the paired portal the chain aims along its new direction.
            const Vector4 from = next->mArcStart;
            next->UpdateArcSegment(from, from + next->mArcDir, from, mArcEnergy, depth);
        }
        else
        {
            next->UpdateArcSegment(aimFrom, aimTo, mArcEnd, mArcEnergy, depth);
        }
    }
    else if (mArcEnergy > 0.0f)
    {
        GrowArcTip(aimFrom, aimTo, depth);
    }
}

void ParticleEmitter::SproutArcBranch(int32_t depth)
{
    const int32_t kind = mArcKind;
    // A main chain may branch and its branch may branch once more, but nothing deeper does, which
    // bounds the tree.
    if (kind >= kArcSubBranch)
    {
        return;
    }
    const ParticleEmitter* next = mArcNext;
    // Rounding can push the dot product of two unit vectors just past 1, where acos would give
    // NaN.
    const float bend = std::acos(std::clamp(Dot2(next->mArcDir, mArcDir), -1.0f, 1.0f));
    // With a bend of 0.5 radians and no liquid, a branch has a chance of 0.1 * 0.5 = 5 percent per
    // walk, a main chain 0.15 percent.
    const float chance = LimitsOf(kind).branchChance * bend + 0.1f * mTouchedLiquid;
    if (!(chance > Random01()))
    {
        return;
    }
    gArcGlow = std::min(gArcGlow + 0.008f * mArcEnergy, 0.3f);
    // The branch is aimed between straight on and away from the next segment. With this direction
    // (0, 1), the next (1, 0), both lengths 2 and the joint at the origin, a is (0, 1.8) and b is
    // (-0.8, 0), so the branch leans left while the chain turns right.
    const Vector4 a = mArcEnd + mArcDir * mArcLength * 0.9f;
    const Vector4 b = mArcEnd - next->mArcDir * next->mArcLength * 0.4f;
    const Vector4 q = a + (b - a) * (0.7f * Random01());
    const Vector4 d = Vector3Normalize(q - mArcEnd);
    const Vector4 tip = mArcEnd + d * mArcLength * 0.5f;
    const float energy = (0.2f + 0.1f * Random01()) * mArcEnergy;
    ParticleEmitter* branch =
        SpawnArcSegment(mArcEnd, tip, mArcEnd, tip, energy, static_cast<float>(depth), kind + 1, mArcWire);
    if (branch != nullptr)
    {
        // First walked on the next frame.
        mArcBranch = branch;
        branch->mArcParent = this;
        // The walk hands mArcEnergy down afterwards, so the chain past this joint weakens too: 80
        // becomes 72.
        mArcEnergy *= 0.9f;
    }
}

void ParticleEmitter::GrowArcTip(Vector4 aimFrom, Vector4 aimTo, int32_t depth)
{
    const ArcLimits& limits = LimitsOf(mArcKind);
    const Vector4 aim = Vector3Normalize(aimTo - aimFrom);
    // A new segment is charged here and again in its first UpdateArcSegment: a main tip at 98
    // spawns one with 96, which is left with 94.
    const float energy = mArcEnergy - limits.energyPerSegment;
    const Vector4 towards = mArcEnd + aim * mArcLength;
    if (mArcKind == kArcSpark)
    {
        // Sparks are not linked to each other. Their depth stays at -2, so the depth limit does
        // not stop them; a run ends when its energy is spent or the chain limit is passed.
        ParticleEmitter* spark = SpawnArcSegment(aimFrom, aimTo, mArcEnd, towards, energy, -2.0f, kArcSpark, mArcWire);
        if (spark != nullptr)
        {
            spark->UpdateArcSegment(aimFrom, aimTo, spark->mArcStart, spark->mArcEnergy, -2);
        }
        return;
    }
    ParticleEmitter* next = SpawnArcSegment(aimFrom, aimTo, mArcEnd, towards, energy, static_cast<float>(depth + 1),
                                            mArcKind, mArcWire);
    if (next == nullptr)
    {
        return;
    }
    mArcNext = next;
    next->mArcParent = this;
    next->UpdateArcSegment(aimFrom, aimTo, next->mArcStart, next->mArcEnergy, depth + 1);
}

// A negative mode makes a loose segment and its magnitude becomes mArcLoose; zero or more makes a
// chain segment. After a null result this emitter's slot may already belong to the new segment, so
// its links must not be written.
ParticleEmitter* ParticleEmitter::SpawnArcSegment(Vector4 aimFrom, Vector4 aimTo, Vector4 start, Vector4 towards,
                                                  float energy, float mode, int32_t kind, int32_t wire)
{
    if (gParticleManager == nullptr || gParticleManager->mEmitters == nullptr)
    {
        return nullptr;
    }
    const ArcLimits& limits = LimitsOf(kind);
    const bool loose = mode < 0.0f;
    const Vector4 aim = Vector3Normalize(aimTo - aimFrom);
    float length = loose ? Vector3LengthScalar(towards - start) : limits.segmentLength;
    const float jitter = limits.jitterAngle * (loose ? 3.0f : 1.0f);
    Vector4 direction = UpTurnedBy(AngleFromUp(aim) + RandomRange(-jitter, jitter));
    if (!loose)
    {
        // The spread is that of the spawning segment's kind, not the new one's: a branch off a
        // main chain gets a length of 0.8 to 1.2.
        const float lengthJitter = LimitsOf(mArcKind).lengthJitter;
        length *= 1.0f + RandomRange(-lengthJitter, lengthJitter);
    }
    const Vector4 tip = start + direction * length;
    const bool inBand = DistanceFromLine(tip, start, towards) < limits.bandWidth + 0.2f * gArcChainIndex &&
                        Dot2(direction, aim) > limits.minAimCos;
    if (!loose && !inBand)
    {
        direction = aim;
    }
    // The slot may be taken from a live emitter; read the parent first.
    GO_Character* owner = mOwner;
    const Vector4 velocity = mVelocity;
    ParticleEmitter* segment =
        gParticleManager->AddEmitter(kArcBehavior, start, direction, 1.0f, 1.0f, 0.0f, VectorSet(1.0f, 1.0f, 1.0f, 1.0f));
    if (segment == nullptr || segment == this)
    {
        // The parent itself was taken for the new segment: it is gone.
        return nullptr;
    }
    segment->mArcKind = kind;
    segment->mArcLoose = loose ? static_cast<int32_t>(-mode) : 0;
    if (loose)
    {
        segment->mVelocity = velocity;
    }
    segment->mArcDir = direction;
    segment->mArcStart = start;
    segment->mArcEnd = start + direction * length;
    segment->mArcLength = length;
    segment->mArcEnergy = energy;
    segment->mArcParent = nullptr;
    segment->mArcNext = nullptr;
    segment->mArcBranch = nullptr;
    segment->mArcWire = wire;
    segment->mOwner = owner;
    segment->mSource = gArcSourceObject;
    return segment;
}

void ParticleEmitter::UnlinkArc()
{
    // A segment linked to itself would recurse without end.
    if (mArcNext == this)
    {
        return;
    }
    // Negative energy is the mark that makes UpdateArcEmitter end the segment. The links are then
    // cleared in both directions, so no parent keeps a pointer to a slot that may be reused.
    mArcEnergy = -0.1f;
    if (mArcNext != nullptr)
    {
        mArcNext->UnlinkArc();
    }
    if (mArcBranch != nullptr)
    {
        mArcBranch->UnlinkArc();
    }
    if (mArcParent != nullptr)
    {
        if (mArcParent->mArcNext == this)
        {
            mArcParent->mArcNext = nullptr;
        }
        if (mArcParent->mArcBranch == this)
        {
            mArcParent->mArcBranch = nullptr;
        }
    }
    mArcParent = nullptr;
    mArcNext = nullptr;
    mArcBranch = nullptr;
}

int32_t ParticleEmitter::UpdateArcEmitter(float dt)
{
    mArcAge += dt;
    mArcEnergy -= LimitsOf(mArcKind).energyPerSegment;
    switch (mArcLoose)
    {
    case 0:
        if (mArcEnergy < 0.0f)
        {
            mColor.w = mArcKind == kArcMain ? 0.0f : mColor.w - 0.05f;
        }
        break;
    case 1:
        mColor.w -= 0.2f;
        mArcStart += mVelocity;
        mArcEnd += mVelocity;
        break;
    default:
        // A spark also pays the 4 taken above, so it loses 4.99 per update: one starting at 16
        // goes to 11.01, 6.02, 1.03 and ends on the fourth.
        mArcEnergy = std::max(mArcEnergy - 0.99f, 0.0f);
        mColor.w -= 0.06f;
        mArcStart += mVelocity;
        mArcEnd += mVelocity;
        break;
    }
    // The walk does not link sparks as children, so a child that is now a spark is a reused slot.
    // Dropping the pointer keeps UnlinkArc from ending someone else's spark.
    if (mArcNext != nullptr && mArcNext->mArcKind == kArcSpark)
    {
        mArcNext = nullptr;
    }
    if (mArcBranch != nullptr && mArcBranch->mArcKind == kArcSpark)
    {
        mArcBranch = nullptr;
    }
    if (mColor.w <= 0.0f || mArcEnergy <= 0.0f)
    {
        gArcChainIndex = 0.0f;
        UnlinkArc();
        mLife = 0.0f;
        return 0;
    }
    if (mArcNext != nullptr && Vector3LengthScalar(mArcNext->mPosition - mPosition) > 15.0f)
    {
        mArcEnergy *= 0.3f;
    }
    if (mArcAge > 0.2f)
    {
        // No longer visited by the walk: fade within a few frames.
        mArcEnergy *= 0.2f;
    }
    return 2;
}

ArcQuadSize ArcSegmentQuadSize(const ParticleEmitter& segment)
{
    const float i = segment.mArcChainIndex;
    const float energy = segment.mArcEnergy;
    const float length = segment.mArcLength;
    const bool wire = segment.mArcWire != 0;
    if (segment.mArcLoose == 0)
    {
        switch (segment.mArcKind)
        {
        case kArcMain:
            // Width shrinks with the place in the chain: at index 20 a plain main segment is 0.7 *
            // 0.5 = 0.35 wide, and a wire one has reached zero, where the max holds it.
            return {length * 0.58f, wire ? std::max(0.0f, (1.0f - 0.05f * i) * 0.2f) : (1.0f - 0.015f * i) * 0.5f};
        case kArcBranch:
            return {length * 0.56f, (1.0f - 0.015f * i) * (wire ? 0.01f : 0.25f)};
        default:
            return {length * 0.52f, (1.0f - 0.015f * i) * (wire ? 0.01f : 0.15f)};
        }
    }
    if (segment.mArcKind == kArcSpark)
    {
        return {length * 0.58f, energy * 0.003f + 0.1f};
    }
    // A crawl segment starts with an alpha of 1.2 and is drawn wider while it is at least 1: at
    // energy 50 that is 0.4, and 0.15 afterwards.
    if (segment.mColor.w >= 1.0f)
    {
        return {length * 0.58f, energy * 0.006f + 0.1f};
    }
    return {length * 0.52f, energy * 0.001f + 0.1f};
}
