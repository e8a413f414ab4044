// What an arc segment runs into: outlines, the first hero, the exit portal
// and the paired portals; the crawl of a hit along the struck outline with
// its sparks and flash.

#include "effects/ParticleArc.h"

#include "characters/GO_Character.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/geometry/Geometry2D.h"
#include "meshes/Outline.h"
#include "effects/LinePointGrid.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "meshes/LinePoint.h"
#include "meshes/Portal.h"
#include "players/Player.h"
#include "render/LightManager.h"
#include "world/Level.h"

#include <cmath>

namespace
{
constexpr float kPortalCatchRadius = 3.0f;
// CrawlArc calls itself once or more per step, so this caps the depth of its recursion.
constexpr int32_t kCrawlDepthLimit = static_cast<int32_t>(kArcChainLimit);

// A random unit direction and a small drift for the sparks a portal throws.
void PortalSparkMotion(Vector4* dir, Vector4* vel)
{
    // Each draw goes into its own local because C++ does not fix the order in which function
    // arguments are evaluated; inside the call, x and y could swap their draws.
    const float dx = RandomRange(-1.0f, 1.0f);
    const float dy = RandomRange(-1.0f, 1.0f);
    *dir = Vector3Normalize(VectorSet(dx, dy, 0.0f, 0.0f));
    if (dir->x == 0.0f && dir->y == 0.0f)
    {
        *dir = VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
    }
    const float vx = RandomRange(-1.0f, 1.0f);
    const float vy = RandomRange(-1.0f, 1.0f);
    *vel = VectorSet(vx, vy, 0.0f, 0.0f) * 0.1f;
}

// count white pool particles of the behaviour around the origin (up to
// offset away, none when 0) flying at up to speed either way.
void ScatterSparkParticles(int32_t id, int32_t count, Vector4 origin, float offset, float speed, float size)
{
    // gParticleManager must not be null here; SpawnArcSparks checks it before calling.
    for (int32_t i = 0; i < count; ++i)
    {
        Vector4 at = origin;
        if (offset > 0.0f)
        {
            at.x += RandomRange(-offset, offset);
            at.y += RandomRange(-offset, offset);
        }
        const float vx = RandomRange(-speed, speed);
        const float vy = RandomRange(-speed, speed);
        gParticleManager->AddParticle(id, at, VectorSet(vx, vy, 0.0f, 0.0f), 1.0f, size, 0.0f, kWhite, 0.0f, 0);
    }
}

bool Within(Vector4 a, Vector4 b, float radius)
{
    return Vector3LengthScalar(a - b) < radius;
}

GO_Character* FirstHero()
{
    const Player* first = gPlayers[0];
    GO_Character* hero = first != nullptr ? first->mCharacter : nullptr;
    return hero != nullptr && hero->mHealth > 0.0f ? hero : nullptr;
}

// Heats count points from the point on along the ring and walks steps
// points on; the point reached.
LinePoint* HeatAlongRing(LinePoint* point, int32_t forward, int32_t count, int32_t steps, float heat)
{
    // A count of 2 with 3 steps heats the point and its neighbour and returns the point three
    // links on. An outline with an open end stops the walk early and returns its last point. The
    // starting point must not be null.
    LinePoint* at = point;
    for (int32_t i = 0; i < steps; ++i)
    {
        if (i < count)
        {
            at->mHeat += heat;
        }
        LinePoint* next = forward != 0 ? at->mNext : at->mPrev;
        if (next == nullptr)
        {
            break;
        }
        at = next;
    }
    return at;
}
} // namespace

// Tests in a fixed order and returns the first hit: character or outline, then exit portal, then
// the other portals. Wire arcs skip the path test, so only portals can stop them.
ParticleEmitter::ArcHit ParticleEmitter::CollideArcSegment()
{
    GO_Character* hero = FirstHero();
    if (mArcWire == 0 && hero != nullptr)
    {
        const int32_t r = CollideParticleSegment(this, mArcStart, mArcDir, mArcLength, 0, nullptr, 0, nullptr);
        // The path test leaves its result in globals, so they are read before another test can
        // overwrite them.
        GO_Character* struck = gParticleHitCharacter;
        // A character stops the arc only above 5 energy, and the arc's own owner does not count as
        // a hit.
        if (r == 2 && struck != nullptr && struck != mOwner && mArcEnergy > 5.0f)
        {
            const float n = RandomRange(3.0f, 30.0f);
            // A dead character throws no sparks but still stops the arc.
            if (struck->mHealth > 0.0f)
            {
                SpawnArcSparks(struck->mCentre, -mArcDir, -mArcDir * 0.2f, n, 0.8f);
            }
            return {ArcHitKind::kCharacter, nullptr};
        }
        // The path test drops hits on the segment's own source object.
        if (r == 1 && gParticleHit.mOwner != nullptr && gParticleHit.mOwner != mSource)
        {
            LinePoint* point = gParticleHit.mPointA;
            if (point == nullptr)
            {
                // A start inside a large shape hits its surface: the nearest
                // of its points takes the strike.
                point = FindNearestGridPoint(gParticleHit.mPoint, nullptr, gParticleHit.mOwner, 1, 0);
            }
            if (point != nullptr)
            {
                return {ArcHitKind::kOutline, point};
            }
        }
    }
    if (AbsorbedByExitPortal())
    {
        return {ArcHitKind::kPortalAbsorbed, nullptr};
    }
    return CollideArcWithPortals();
}

bool ParticleEmitter::AbsorbedByExitPortal()
{
    const Portal* exit = gLevel != nullptr ? gLevel->mExitPortal : nullptr;
    // The catch radius is measured from the segment's start, not its tip, so the segment that
    // reaches the portal is drawn in full and the next one is absorbed.
    if (exit == nullptr || !Within(exit->mPosition, mArcStart, kPortalCatchRadius))
    {
        return false;
    }
    Vector4 dir;
    Vector4 vel;
    PortalSparkMotion(&dir, &vel);
    // Sparks come on about 30 percent of the frames; the arc is absorbed either way.
    if (Random01() > 0.7f)
    {
        SpawnArcSparks(exit->mPosition, dir, vel, 1.5f, 1.5f);
    }
    return true;
}

ParticleEmitter::ArcHit ParticleEmitter::CollideArcWithPortals()
{
    if (gLevel == nullptr)
    {
        return {};
    }
    for (GameObject* object : gLevel->mObjects)
    {
        if (object == nullptr || object->mObjectKind != kObjectKindExitPortal)
        {
            continue;
        }
        Portal* portal = dynamic_cast<Portal*>(object);
        if (portal == nullptr)
        {
            continue;
        }
        // For a wire arc, being near any such portal is enough: it is absorbed without a crossing
        // test and is not carried through.
        if (mArcWire != 0)
        {
            if (!Within(portal->mPosition, mArcStart, kPortalCatchRadius))
            {
                continue;
            }
            Vector4 dir;
            Vector4 vel;
            PortalSparkMotion(&dir, &vel);
            if (Random01() > 0.7f)
            {
                SpawnArcSparks(portal->mPosition, dir, vel, 1.5f, 1.5f);
            }
            return {ArcHitKind::kPortalAbsorbed, nullptr};
        }
        const Portal::Frame frame = portal->WorldFrame();
        const Vector4 crossing = SegmentIntersect2DNear(mArcStart, mArcEnd, frame.mOpeningA, frame.mOpeningB, 0.0f);
        // A w of zero means no crossing. The dot product must be negative, so the arc has to run
        // against the portal's front: front (1, 0) and direction (-1, 0) give -1 and enter, while
        // an arc from behind passes.
        if (crossing.w == 0.0f || !(frame.mFront.x * mArcDir.x + frame.mFront.y * mArcDir.y < 0.0f))
        {
            continue;
        }
        // Only a paired portal with its brother carries the chain on; an
        // exit portal or a portal left without a brother lets it pass.
        Portal* brother = portal->Brother();
        // Rerouting works by moving the next segment, so a tip without one passes through and can
        // be carried on in a later frame, once it has grown.
        if (portal->mPortalType != 1 || brother == nullptr || mArcNext == nullptr)
        {
            continue;
        }
        ParticleEmitter* next = mArcNext;
        // WalkArcChildren reads this start and direction back as the new aim line, so both must be
        // written before the children are walked.
        next->mArcStart = brother->mPosition + brother->WorldFrame().mFront * 0.2f;
        next->mArcDir = portal->ExitDirection(mArcDir);
        next->mArcEnd = next->mArcStart + next->mArcDir * next->mArcLength;
        Vector4 dir;
        Vector4 vel;
        PortalSparkMotion(&dir, &vel);
        if (Random01() > 0.5f)
        {
            SpawnArcSparks(portal->mPosition, dir, vel * 0.5f, 1.5f, 1.5f);
        }
        if (Random01() > 0.5f)
        {
            SpawnArcSparks(brother->mPosition, dir, vel * 0.5f, 1.5f, 1.5f);
        }
        return {ArcHitKind::kPortalRerouted, nullptr};
    }
    return {};
}

void ParticleEmitter::RunArcAlongOutline(int32_t forward, LinePoint* point, Vector4 from, float energy, bool first)
{
    CrawlArc(forward, point, from, energy, first, 0);
}

// Each call pays the material's resistance, heats one to three points, draws one loose segment and
// recurses from the point it reached. It ends when the energy is spent, the depth limit is met or
// no segment can be spawned.
void ParticleEmitter::CrawlArc(int32_t forward, LinePoint* point, Vector4 from, float energy, bool first,
                               int32_t depth)
{
    // The chain limit bounds the crawl too: each step is one more segment.
    if (point == nullptr || depth >= kCrawlDepthLimit)
    {
        return;
    }
    GameObject* owner = point->mOwner;
    // A point without an owner passes -1, which ArcResistance treats as earth.
    const float resistance = ArcResistance(owner != nullptr ? owner->mMaterialType : -1);
    energy -= resistance;
    if (energy < 0.0f)
    {
        return;
    }
    // The fourth power makes heat fall off steeply along the crawl: energy 100 gives 1, energy 50
    // gives 0.0625. The struck point's step gets three times that.
    const float heat = std::pow(energy / 100.0f, 4.0f) * (first ? 3.0f : 1.0f);
    LinePoint* reached = nullptr;
    // Up to 50 energy the crawl moves one or two points per step; above that it moves three or
    // four.
    if (energy / 50.0f <= 1.0f)
    {
        reached = Random01() > 0.5f ? HeatAlongRing(point, forward, 1, 1, heat) : HeatAlongRing(point, forward, 2, 2, heat);
    }
    else
    {
        reached = Random01() > 0.5f ? HeatAlongRing(point, forward, 2, 3, heat) : HeatAlongRing(point, forward, 3, 4, heat);
    }
    const Vector4 to = reached->mWorldPos;
    // Spawned as a main segment, so its jitter is 3 * 0.07 = 0.21 radians, and turned into a
    // branch below, so each update charges it 0.3 instead of 2.
    ParticleEmitter* segment = SpawnArcSegment(from, to, from, to, energy, -1.0f, kArcMain, mArcWire);
    if (segment != nullptr)
    {
        segment->mColor.w = 1.2f;
        segment->mArcKind = kArcBranch;
        segment->mArcLoose = 1;
        // The segment drifts with the struck point, so it stays on a moving outline while it
        // fades.
        segment->mVelocity = point->mVel;
        LinePoint* jump = FindArcJumpPoint(from, to, reached, static_cast<float>(forward + 1));
        if (jump != nullptr && owner != nullptr && owner->mMeshType == kMeshStatic)
        {
            // The current leaps to a neighbouring outline and runs both ways there.
            const float e3 = energy * 0.333f;
            CrawlArc(0, jump, jump->mWorldPos, e3, false, depth + 1);
            if (jump->mNext != nullptr)
            {
                CrawlArc(1, jump->mNext, jump->mNext->mWorldPos, e3, false, depth + 1);
            }
            // Each leap takes a third. At 60 energy and a resistance of 2, both get 19.98 and the
            // crawl here goes on with (19.98 - 2) * 2 = 35.96.
            energy = (e3 - resistance) * 2.0f;
        }
        if (energy > 0.0f)
        {
            // Starts from the drawn end, not from the reached point, so the jittered pieces join
            // up.
            CrawlArc(forward, reached, segment->mArcEnd, energy, false, depth + 1);
        }
    }
    // Later steps throw small sparks about one time in twenty. The strike itself throws them each
    // time, after the whole crawl has run, and adds a light about half the time.
    if (!first)
    {
        if (Random01() > 0.95f)
        {
            SpawnArcSparks(from, reached->mWorldNormal, reached->mVel, energy, energy / 100.0f + 0.2f);
        }
        return;
    }
    SpawnArcSparks(from, point->mWorldNormal, point->mVel, energy, 1.5f);
    if (Random01() > 0.5f && gLevel != nullptr && gLevel->mLightManager != nullptr)
    {
        const Vector4 at = VectorSet(from.x, from.y, from.z + 10.0f, from.w);
        gLevel->mLightManager->AddLight(at, VectorSet(0.3f, 0.4f, 1.0f, 0.5f), 8.0f, 12.0f, 2, 90.0f, 0.0f, 0.0f);
    }
}

LinePoint* FindArcJumpPoint(Vector4 from, Vector4 to, LinePoint* point, float)
{
    int64_t ax = 0;
    int64_t ay = 0;
    int64_t bx = 0;
    int64_t by = 0;
    if (point == nullptr || !LinePointGridCell(from.x, &ax) || !LinePointGridCell(from.y, &ay) ||
        !LinePointGridCell(to.x, &bx) || !LinePointGridCell(to.y, &by))
    {
        return nullptr;
    }
    // Two cells are added on each side: ends in columns 10 and 12 search 8 to 14. A range that
    // leaves the grid finds nothing and is not trimmed to fit.
    const int64_t left = std::min(ax, bx) - 2;
    const int64_t right = std::max(ax, bx) + 2;
    const int64_t bottom = std::min(ay, by) - 2;
    const int64_t top = std::max(ay, by) + 2;
    if (left < 0 || right >= kLinePointGridColumns || bottom < 0 || top >= kLinePointGridRows)
    {
        return nullptr;
    }
    for (int64_t x = left; x <= right; ++x)
    {
        for (int64_t y = bottom; y <= top; ++y)
        {
            // The stored count may exceed what a cell can hold, so it is capped before indexing.
            const int32_t count = std::min(gLinePointGridCount[y][x], kLinePointGridCellPoints);
            for (int32_t i = 0; i < count; ++i)
            {
                LinePoint* candidate = gLinePointGrid[y][x][i];
                // The first point that passes is taken, not the nearest, scanning columns from the
                // left and each from the bottom. It must belong to another object and lie within
                // 0.5 of the segment.
                if (candidate != nullptr && candidate->mPointKind == 2 && candidate->mRemoval == 0 &&
                    candidate->mOwner != point->mOwner &&
                    SegmentPointDistance2D(from, to, candidate->mWorldPos) < 0.5f)
                {
                    return candidate;
                }
            }
        }
    }
    return nullptr;
}

void ParticleEmitter::SpawnArcSparks(Vector4 origin, Vector4 dir, Vector4 velocity, float count, float size)
{
    for (int32_t i = 0; i < 5; ++i)
    {
        Vector4 d = dir;
        d.x += RandomRange(-1.5f, 1.5f);
        d.y += RandomRange(-1.5f, 1.5f);
        const Vector4 tip = origin + d * 0.15f * size;
        const float energy = Random01() * count * size + 1.0f;
        ParticleEmitter* spark = SpawnArcSegment(origin, tip, origin, tip, energy, -2.0f, kArcSpark, mArcWire);
        if (spark != nullptr)
        {
            spark->mArcLoose = 2;
            spark->mArcKind = kArcSpark;
            spark->mVelocity = velocity;
            // count replaces the energy drawn above unless it is 0, and the spark is moved on to
            // start at its old end. With a count of 20 the run is three sparks long, left with 16,
            // 8 and 0; with 1.5 it does not grow.
            spark->UpdateArcSegment(spark->mArcStart, spark->mArcEnd, spark->mArcEnd, count, -2);
        }
    }
    if (gParticleManager == nullptr)
    {
        return;
    }
    ScatterSparkParticles(7, 2, origin, 0.1f, 0.03f * size, size);
    ScatterSparkParticles(8, 5, origin, 0.0f, 0.01f, size);
    // At size 1.5 this tries 1 to 13 particles, and those flying away from dir are dropped, so
    // fewer appear.
    const int32_t candidates = static_cast<int32_t>(Random01() * 8.0f * size + 1.0f);
    for (int32_t i = 0; i < candidates; ++i)
    {
        const float ox = RandomRange(-0.1f, 0.1f);
        const float oy = RandomRange(-0.1f, 0.1f);
        const float vx = RandomRange(-0.2f, 0.2f);
        const float vy = RandomRange(-0.2f, 0.2f);
        const Vector4 v = VectorSet(vx, vy, 0.0f, 0.0f);
        const Vector4 n = Vector3Normalize(v);
        // Only the sparks flying along the direction show.
        if (n.x * dir.x + n.y * dir.y >= 0.3f)
        {
            gParticleManager->AddParticle(9, origin + VectorSet(ox, oy, 0.0f, 0.0f), v, 1.0f, size, 0.0f, kWhite, 0.0f,
                                          0);
        }
    }
    ScatterSparkParticles(10, static_cast<int32_t>(Random01() * 10.0f), origin, 0.1f, 0.1f * size, size);
}
