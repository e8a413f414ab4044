// The transit cloud: the carrier particle a travelling character rides on,
// steered by the player and sliding along outlines, and the followers that
// gather round the character's hands, feet and centre and fade once the
// transit is over.

#include "effects/ParticleEmitter.h"

#include "characters/GO_Character.h"
#include "core/base/Helpers.h"
#include "core/geometry/Geometry2D.h"
#include "meshes/Outline.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "world/EditorState.h"
#include "effects/ParticleManager.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>

namespace
{
// These are values of mTransitMode. An emitter with a value other than these three follows the
// character's centre.
constexpr int32_t kCarrierMode = 1;
constexpr int32_t kHandsMode = 2;
constexpr int32_t kFeetMode = 3;
constexpr int32_t kDropletParticle = 69;
// Large enough that the test for being within 1 unit of a body fails.
constexpr float kNoBodyBelow = 999.9f;
// Larger than the longest step that is swept, so SweepCarrierStep sees the whole step as used and
// stops.
constexpr float kSweepNothingHit = 99.0f;
constexpr float kLongestSweep = 10.0f;
constexpr float kHalfPi = 1.5707964f;
constexpr int32_t kCornerReach = 4; // ring steps a corner probe may land from the hit
// Bounds the slide loop when a tight corner keeps turning the cloud from one surface to the other.
constexpr int32_t kMaxSweepSteps = 16;

float Length2D(Vector4 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

Vector4 Unit(Vector4 v)
{
    return Vector3Normalize(v);
}

// Null when the table is absent or the id is outside it. The callers then use 1.0 for the start
// size or alpha.
const ParticleBehavior* TransitBehavior(int32_t id)
{
    if (gParticleManager == nullptr || gParticleManager->mBehaviors == nullptr || id < 0 ||
        id >= ParticleManager::kBehaviorCount)
    {
        return nullptr;
    }
    return &gParticleManager->mBehaviors[id];
}

// A hit on a picture object does not stop the cloud.
bool Counts(const GameObject* object)
{
    // A hit without an object counts as solid.
    return object == nullptr || object->mPicObject < 0;
}

// True when b lies within four points of a, either way round a's ring.
bool NearOnRing(const LinePoint* a, const LinePoint* b)
{
    const LinePoint* forward = a;
    const LinePoint* back = a;
    // The walk goes both ways at once and ends as soon as either side runs out of links.
    for (int32_t i = 0; i <= kCornerReach && forward != nullptr && back != nullptr; ++i)
    {
        if (forward == b || back == b)
        {
            return true;
        }
        forward = forward->mNext;
        back = back->mPrev;
    }
    return false;
}

// A head-on hit near a corner: a side probe from just inside the surface
// that meets the outline from within, near the hit, gives the better normal.
void SearchCorner(Vector4 n, Vector4* normal)
{
    // n is the direction of flight, so this steps 0.01 past the hit, into the surface.
    const Vector4 from = gParticleHit.mPoint + n * 0.01f;
    const Vector4 side = VectorSet(-n.y, n.x, 0.0f, 0.0f);
    for (const Vector4 d : {side, -side})
    {
        RayHit both;
        RayHit front;
        const bool hitBoth = gLevel->RayCast(from, d, 1.5f, &both, 0, nullptr, nullptr, 0, 0, 1, 1);
        const bool hitFront = gLevel->RayCast(from, d, 1.5f, &front, 1, nullptr, nullptr, 0, 0, 1, 1);
        // A hit in the first cast but not in the second is an edge met from within. The ring test
        // rejects edges that belong to some other part of the outline. If neither side qualifies,
        // the caller's normal stays as it was.
        if (hitBoth && !hitFront && both.mPointA != nullptr && gParticleHit.mPointA != nullptr &&
            NearOnRing(gParticleHit.mPointA, both.mPointA))
        {
            *normal = both.mNormal;
            return;
        }
    }
}
} // namespace

// Carrier and followers share this update. Gravity comes first, then steering or following by
// mode, and the fade last. An emitter without an owner ends at once.
void ParticleEmitter::UpdateTransitCarrier(float dt)
{
    GO_Character* c = mOwner;
    if (c == nullptr)
    {
        mLife = 0.0f;
        return;
    }
    if (c->mDead > 0)
    {
        // A character that dies on the way ends its transit there.
        c->mTransitTimer = 0.0f;
    }
    const float f = FrameScale();
    const bool floating = c->mSwimState > 0 || c->mWadeState > 0;
    if (!floating)
    {
        // Added before steering so that the drag and the sweep already work with it.
        mVelocity.y += f * mGravity;
    }
    // Stays 0 for the carrier. In FadeTransit that gives the carrier its full start alpha at any
    // height above about 0.04.
    float targetY = 0.0f;
    if (mTransitMode == kCarrierMode)
    {
        if (!SteerCarrier(c, f, floating))
        {
            return;
        }
    }
    else
    {
        targetY = FollowCharacter(c, f, dt);
    }
    FadeTransit(c, f, targetY);
}

// Turns the character's input into velocity, applies drag, then sweeps the step against outlines
// and turns the character. Returns false only when the carrier fell below the level, and the
// caller then skips the fade.
bool ParticleEmitter::SteerCarrier(GO_Character* c, float f, bool floating)
{
    // The level's side edges bounce the carrier back and stop the push outward.
    const float width = gLevel != nullptr ? gLevel->mLevX : 256.0f;
    if (mPosition.x < 1.0f || mPosition.x > width - 1.0f)
    {
        // Sends the carrier back at a fifth of its sideways speed.
        mVelocity.x = -0.2f * mVelocity.x;
        const bool leftEdge = mPosition.x < 1.0f;
        if ((leftEdge && c->mMoveInput.x < 0.0f) || (!leftEdge && c->mMoveInput.x > 0.0f))
        {
            c->mMoveInput.x = 0.0f;
        }
    }

    // Reset on each update, so an old height does not linger once nothing lies below.
    c->mCarrierHeight = kNoBodyBelow;
    RayHit below;
    if (gLevel != nullptr && !EditorOpen() &&
        gLevel->RayCast(c->mCentre + VectorSet(0.0f, 1.0f, 0.0f, 0.0f), VectorSet(0.0f, -1.0f, 0.0f, 0.0f), 8.0f,
                        &below, 1, nullptr, nullptr, 0, 0, 0, 1) &&
        below.mOwner != nullptr && below.mOwner->mBody != nullptr)
    {
        // Only objects with a body count. The height is measured from the carrier, not from the
        // start of the ray, which is 1 above the character's centre.
        c->mCarrierHeight = std::fabs(mPosition.y - below.mPoint.y);
    }
    const float h = c->mCarrierHeight;
    const bool nearBody = h < 1.0f;

    const bool speed = c->mSpeedTimer > 0.0f;
    Vector4 u = VectorSet(c->mMoveInput.x, c->mMoveInput.y, 0.0f, 0.0f);
    const float input = Length2D(u);
    // The input's length multiplies the input itself, so the push grows roughly with its square:
    // half input gives about a quarter of the full push.
    const float m = (input + 0.01f) * (speed ? 1.4f : 1.0f);
    if (!floating)
    {
        // The cloud drifts down and along; it never climbs on its own.
        u.y = u.y > 0.0f ? 0.0f : u.y * 0.5f;
        if (!nearBody)
        {
            u.x *= 0.7f;
        }
    }
    mVelocity += u * (0.032f * m * f);
    // The direction is taken before drag, so the drag branches below change only the speed.
    const Vector4 n = Unit(mVelocity);
    float v = Vector3LengthScalar(mVelocity);
    const bool still = input < 0.1f;
    if (still && (floating || nearBody))
    {
        // Without input, the cloud loses a tenth of its velocity per update in liquid or close to
        // a body.
        mVelocity *= 0.9f;
        v = Vector3LengthScalar(mVelocity);
    }
    else if (nearBody && !floating)
    {
        const float k = v * (speed ? 0.25f : 0.3f);
        // Drag grows with the square of the speed. At v = 1 it takes 0.09 per frame unit, or
        // 0.0625 with the speed power.
        v -= f * k * k;
        mVelocity = n * v;
    }
    else
    {
        // Sideways and vertical drag are separate so that falling is braked less than sideways
        // flight: 0.109 against 0.09 at v = 1. Rising uses the sideways value, and floating
        // replaces both with 0.25.
        float kx = v * 0.33f * v * 0.33f;
        float ky = speed ? (v * 0.22f) * (v * 0.22f) : (v * 0.3f) * (v * 0.3f);
        if (speed)
        {
            kx = (v * 0.28f) * (v * 0.28f);
        }
        if (mVelocity.y > 0.0f)
        {
            ky = kx;
        }
        if (floating)
        {
            kx = ky = (v * 0.5f) * (v * 0.5f);
        }
        // The squared parts of the direction weight the two drags. Falling straight down at v = 2
        // without the speed power gives ky = 0.36 and a loss of 0.18 per frame unit.
        v -= f * (n.x * n.x * kx + n.y * n.y * ky) * 0.5f;
        mVelocity = n * v;
    }
    if (still)
    {
        // Only v is lowered, not mVelocity. The sweep uses v as the speed along a surface it
        // meets, so an idle cloud comes to rest there instead of creeping on.
        v = Clamp(v - std::fabs(f * mGravity * 4.0f), 0.0f, 1000.0f);
    }

    // The sweep has to run first: KeepOutOfWalls checks the straight line to the position it
    // leaves.
    SweepCarrierStep(v);
    KeepOutOfWalls(v);
    if (mPosition.y < 0.0f && c->mTransitTimer > 0.0f)
    {
        // Below the level the character is lost.
        c->mHealth = -1.0f;
        return false;
    }
    TurnCharacter(c);
    return true;
}

// Flies this frame's step again from mPrevPosition, in pieces. Each contact turns the velocity,
// and the rest of the step continues in the new direction.
void ParticleEmitter::SweepCarrierStep(float v)
{
    if (mPoint == nullptr)
    {
        return;
    }
    float length = Vector3LengthScalar(mPrevPosition - mPosition);
    Vector4 n = Unit(mVelocity);
    Vector4 start = mPrevPosition;
    for (int32_t step = 0; step < kMaxSweepSteps; ++step)
    {
        const float used = SweepCarrier(start, n, length, v, 0);
        // The small cut makes the remaining length shrink on each pass. With length 1 and 0.4
        // used, the next piece is 0.599 long.
        const float rest = length - 0.001f;
        if (rest <= used)
        {
            break;
        }
        // The sweep turned the velocity along the surface: go on that way.
        n = Unit(mVelocity);
        length = rest - used;
        start = mPosition;
    }
}

// A second check after the sweep: a wall across the direct path, or a narrow gap between two
// outlines, puts the carrier back where the step began.
void ParticleEmitter::KeepOutOfWalls(float v)
{
    if (gLevel == nullptr)
    {
        return;
    }
    const Vector4 path = mPosition - mPrevPosition;
    const float distance = Vector3LengthScalar(path);
    RayHit wall;
    if (distance > 0.0f &&
        gLevel->RayCast(mPrevPosition, Unit(path), distance, &wall, 0, nullptr, nullptr, 0, 0, 1, 1) &&
        wall.mOwner != nullptr && wall.mOwner->mPicObject < 0)
    {
        mPosition = mPrevPosition;
        return;
    }

    // A narrow gap between the edge points of two outlines is closed: the
    // carrier slides along it instead of slipping through.
    LinePoint* first = FindNearestGridPoint(mPosition, nullptr, nullptr, 2, 0);
    if (first == nullptr || first->mOwner == nullptr)
    {
        return;
    }
    LinePoint* second = FindNearestGridPoint(mPosition, first->mOwner, nullptr, 2, 0);
    if (second == nullptr || !(first->mEdge > 0.0f) || !(second->mEdge > 0.0f))
    {
        return;
    }
    Vector4 u = Unit(VectorSet(second->mWorldPos.x - first->mWorldPos.x, second->mWorldPos.y - first->mWorldPos.y,
                               0.0f, 0.0f));
    // The line across the gap reaches half a unit past both points, so passing right beside one of
    // them still counts as crossing.
    const Vector4 a = first->mWorldPos - u * 0.5f;
    const Vector4 b = second->mWorldPos + u * 0.5f;
    const Vector4 cross = SegmentIntersect2DNear(mPrevPosition, mPosition, a, b, 0.0f);
    if (cross.w != 0.0f)
    {
        // Of the two ways along the gap, take the one that agrees with the current motion.
        if (u.x * mVelocity.x + u.y * mVelocity.y < 0.0f)
        {
            u = -u;
        }
        mPosition = mPrevPosition;
        mVelocity = u * v;
    }
}

void ParticleEmitter::TurnCharacter(GO_Character* c)
{
    const float s = Vector3LengthScalar(mVelocity);
    float tilt = 0.0f;
    float rate = 6.0f;
    if (s > 0.1f)
    {
        const float a = Vector2AngleBetweenNormals(Unit(mVelocity), VectorSet(0.0f, 1.0f, 0.0f, 0.0f)).x;
        // The tilt fades in with speed: at 0.15 it is three quarters of the angle from upright,
        // and from 0.2 on the full angle. The rate stays at 6 up to speed 0.6 and reaches 20 at
        // speed 2.
        tilt = Clamp(Clamp(s * 5.0f, 0.0f, 1.0f) * a, -a, a);
        rate = Clamp(s * 10.0f, 6.0f, 20.0f);
    }
    // The setters do nothing during a transit; the carrier's own turn goes through.
    const float kept = c->mTransitTimer;
    c->mTransitTimer = 0.0f;
    // Between -0.01 and 0.01 the facing is left alone, so it does not flip while the cloud is
    // nearly still.
    if (mVelocity.x > 0.01f)
    {
        c->SetFacing(-kHalfPi, false);
    }
    else if (mVelocity.x < -0.01f)
    {
        c->SetFacing(kHalfPi, false);
    }
    c->SetTargetTilt(-tilt, false);
    c->SetTiltRate(rate);
    // Has to be reached on each path through this method, because a timer left at 0 would end the
    // transit.
    c->mTransitTimer = kept;
}

// Moves a follower towards its anchor by blending old and wanted velocity, then adds a separate
// pull, mCarrierVector, on top. Returns the target's height, which FadeTransit compares with the
// carrier's.
float ParticleEmitter::FollowCharacter(GO_Character* c, float f, float dt)
{
    Vector4 anchor = c->mCentre;
    if (mTransitMode == kHandsMode)
    {
        anchor = c->mHandsPoint;
    }
    else if (mTransitMode == kFeetMode)
    {
        anchor = c->mFeetPoint;
    }
    Vector4 target = anchor + mPickupVector;
    // Shifts the target 0.2 towards the side the character faces; a facing of zero or less is the
    // one TurnCharacter sets for moving right.
    target.x += c->mCurrentFacing <= 0.0f ? 0.2f : -0.2f;

    // Takes out the pull added at the end of the last update. Without this the pulls would pile up
    // in the position.
    mPosition -= mCarrierVector;
    const float d = Vector3LengthScalar(mPosition - target);
    // Far followers head for the body itself.
    const float g = Clamp((d - 0.3f) * 0.3f, 0.0f, 1.0f);
    const Vector4 aim = target * (1.0f - g) + c->mPosition * g;
    const float e = Vector3LengthScalar(mPosition - aim);
    c->mTransitSpread += e;

    const float w = mTransitWeight;
    const Vector4 dir = Unit(aim - mPosition);
    const Vector4 previous = mVelocity;
    mVelocity = dir * (d * w * 0.4f);
    const float k1 = Clamp((20.0f - e) * 0.05f, 0.2f, 1.0f);
    // The share of the old velocity that is kept, at least 0.1. With w = 0.5 and e = 4, k1 is 0.8
    // and b is 0.5. A higher weight makes the follower react faster.
    const float b = Clamp(Clamp((1.0f - w) * k1, 0.0f, 1.0f) + 0.1f, 0.0f, 1.0f);
    mVelocity = mVelocity * (1.0f - b) + (previous + dir * (d * 0.02f)) * b;

    if (c->mTransitCarrier != nullptr)
    {
        // A follower may go a fifth faster than the carrier, so it can catch up, and up to 0.5
        // even when the carrier stands still.
        const float cap = std::max(0.5f, 1.2f * Vector3LengthScalar(c->mTransitCarrier->mVelocity));
        if (Vector3LengthScalar(mVelocity) > cap)
        {
            mVelocity = Unit(mVelocity) * cap;
        }
    }

    if (mSize <= 0.1f)
    {
        // Still forming: it gathers and grows.
        mVelocity.y += f * mGravity * Clamp(e, 0.5f, 10.0f) * 0.5f;
        mCarrierVector = dir * (e * w * 2.0f);
        mSize += f * 0.75f * 0.15f;
    }
    else
    {
        FollowerProbe(f, dt, e, dir);
    }
    mPosition += mCarrierVector;

    if (c->mTransportClock <= 0.1f)
    {
        // A portal just moved the character: the cloud jumps with it.
        mPrevPosition = c->mPosition;
        mPosition = c->mPosition;
        mVelocity = c->mVelocity * 0.5f;
        // The position no longer contains a pull, so the next update must not subtract one.
        mCarrierVector = Vector4{};
    }
    return target.y;
}

void ParticleEmitter::FollowerProbe(float f, float dt, float e, Vector4 dir)
{
    const float s = Vector3LengthScalar(mVelocity);
    // With the probe flag set, 0 means blocked, and the sweep has then already moved the follower
    // to the surface and turned its velocity. A miss leaves the position alone.
    const float r = SweepCarrier(mPrevPosition, Unit(mVelocity), s, s, 1);
    const float w = mTransitWeight;
    if (r == 0.0f)
    {
        // Blocked: it shrinks and sheds drops against the surface.
        mCarrierVector = Vector4{};
        // Once it has shrunk to 0.1 or less, the next update treats the follower as still forming:
        // it grows again and skips the probe.
        mSize = Clamp(mSize - dt * 0.75f, 0.02f, mSize);
        if (Random01() > 0.9f && gParticleManager != nullptr)
        {
            const float ox = RandomRange(-0.2f, 0.2f);
            const float oy = RandomRange(-0.2f, 0.2f);
            const float factor = RandomRange(0.1f, 0.4f);
            const float vx = RandomRange(-0.3f * s, 0.3f * s);
            const float vy = RandomRange(0.2f * s, 0.9f * s);
            const float alpha = RandomRange(0.0f, 0.3f) + 0.5f * s + 0.5f;
            const float size = RandomRange(0.0f, 0.2f) + 0.3f * s + 0.3f;
            gParticleManager->AddParticle(kDropletParticle, mPosition + VectorSet(ox, oy, 0.0f, 0.0f),
                                          mVelocity * -factor + VectorSet(vx, vy, 0.0f, 0.0f), alpha, size, 0.0f,
                                          kWhite, 1.0f, 0);
        }
        return;
    }
    mVelocity.y += f * mGravity * Clamp(e, 0.5f, 2.0f) * 0.5f;
    mCarrierVector = dir * (e * w * 2.0f);
    const ParticleBehavior* b = TransitBehavior(mId);
    // Followers with less weight stay smaller: w = 0.5 takes 0.15 off the start size.
    const float limit = (b != nullptr ? b->mStartSize : 1.0f) - (1.0f - w) * 0.3f;
    if (mSize < limit)
    {
        mSize = Clamp(mSize + dt * 0.75f * 0.4f, 0.0f, limit);
    }
    // A rare drop in free flight, with a chance of about 0.7 percent per update at rest and 2.7
    // percent at speed 1.
    if (Random01() > 0.993f - 0.02f * s && gParticleManager != nullptr)
    {
        const float ox = RandomRange(-0.2f, 0.2f);
        const float oy = RandomRange(-0.2f, 0.2f);
        const float factor = RandomRange(-0.1f, 0.4f);
        const float vy = RandomRange(-0.2f * s, 0.0f);
        const float alpha = RandomRange(0.0f, 0.3f) + 0.5f * s + 0.4f;
        const float size = RandomRange(0.0f, 0.2f) + 0.4f * s + 0.2f;
        gParticleManager->AddParticle(kDropletParticle, mPosition + VectorSet(ox, oy, 0.0f, 0.0f),
                                      mVelocity * factor + VectorSet(0.0f, vy, 0.0f, 0.0f), alpha, size, 0.0f,
                                      kWhite, 1.0f, 0);
    }
}

void ParticleEmitter::FadeTransit(GO_Character* c, float f, float targetY)
{
    if (c->mTransitTimer > 0.0f && mGrowth >= 0.0f)
    {
        if (c->mTransitCarrier != nullptr)
        {
            // Followers whose targets rise well above the carrier fade.
            const ParticleBehavior* b = TransitBehavior(mId);
            const float start = b != nullptr ? b->mStartColor.w : 1.0f;
            // Full alpha while the target is no higher than the carrier, about half at 1.4 above
            // it, and none from 2.9 up.
            mColor.w = start * Clamp((2.9f - (targetY - c->mTransitCarrier->mPosition.y)) * 0.34f, 0.0f, 1.0f);
        }
        return;
    }
    // A negative growth latches the fade: the test above then fails on later updates even if the
    // timer is running again.
    mGrowth = -0.01f;
    mSize = Clamp(mSize - f * 0.01f, 0.0f, 100.0f);
    mColor.w = Clamp(mColor.w - f * 0.01f, 0.0f, 100.0f);
    if (mColor.w <= 0.0f)
    {
        mLife = 0.0f;
    }
}

// Moves along one straight piece and returns how much of its length was used up. On contact it
// rewrites position and velocity to slide along the surface. With probe set, a miss moves nothing
// and a contact returns 0.
float ParticleEmitter::SweepCarrier(Vector4 start, Vector4 direction, float length, float speed, int32_t probe)
{
    const Vector4 n = Unit(direction);
    if (length > kLongestSweep)
    {
        // A step this long is not swept. Reporting it as fully used ends the caller's loop with
        // the position unchanged.
        return length;
    }
    const int32_t result = CollideParticleSegment(this, start, n, length, 0, mOwner, 1, nullptr);
    if (result == 2 && probe == 0 && gParticleHitCharacter != nullptr && Counts(gParticleHitCharacter))
    {
        mVelocity *= 0.9f;
    }
    const bool outline = gParticleHit.mHit && gParticleHit.mPointA != nullptr && Counts(gParticleHit.mOwner);
    if (!outline)
    {
        if (probe == 0)
        {
            mPosition = start + n * length;
        }
        return kSweepNothingHit;
    }

    // Head-on hits lose most of the step, grazing ones slide on.
    Vector4 normal = gParticleHit.mNormal;
    auto slide = [&n](Vector4 against) {
        // 0.1 for a head-on hit, 0.99 for a path along the surface.
        return Clamp((1.0f - Vector3DotScalar(against, -n)) * 0.89f + 0.1f, 0.1f, 1.0f);
    };
    float q = slide(normal);
    if (q < 0.5f && gLevel != nullptr)
    {
        SearchCorner(n, &normal);
        q = slide(normal);
    }
    // Reflection and direction nearly cancel across the surface and add up along it. For n = (0.6,
    // -0.8) on a floor the sum is (1.17, 0.04), a slide with a slight lift.
    Vector4 t = Unit(Vector3Reflect(n, -normal) + n * 0.95f);
    float factor = 1.0f;
    if (Vector3DotScalar(n, normal) <= 0.0f)
    {
        const float lost = 1.0f - q;
        // The fourth power spares all but steep hits: q = 0.5 keeps 94 percent of the speed, q =
        // 0.1 about 34 percent.
        factor = 1.0f - lost * lost * lost * lost;
    }
    else
    {
        // Already moving away from the surface, so the direction and speed stay as they were.
        t = n;
    }
    mVelocity.x = t.x * speed * factor;
    mVelocity.y = t.y * speed * factor;
    // A moving surface carries the cloud along.
    mVelocity.x += 0.35f * gParticleHit.mPointA->mVel.x;
    mVelocity.y += 0.35f * gParticleHit.mPointA->mVel.y;

    float e = 1.0f;
    if (mTransitMode == kCarrierMode && speed == 0.0f && mOwner != nullptr)
    {
        // A carrier at rest without input is not pushed off the surface. In the other cases the
        // 0.1 gap below lets the next sweep start outside the outline.
        e = Length2D(mOwner->mMoveInput) >= 0.1f ? 1.0f : 0.0f;
    }
    mPosition.x = gParticleHit.mPoint.x + normal.x * 0.1f * e;
    mPosition.y = gParticleHit.mPoint.y + normal.y * 0.1f * e;
    if (probe != 0)
    {
        return 0.0f;
    }
    const float used = Vector3LengthScalar(mPosition - start);
    // Part of what is left of the step is lost in the contact. With length 1, used 0.4 and q = 0.8
    // this returns 0.52, so the caller goes on with about 0.48.
    return used + (length - used) * (1.0f - q);
}
