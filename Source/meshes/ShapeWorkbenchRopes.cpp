#include "core/files/Log.h"
#include "core/math/MathUtil.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "meshes/ShapeWorkbench.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "world/Chains.h"
#include "world/EditorState.h"
#include "world/Level.h"
#include "world/UIState.h"

#include <cmath>
#include <vector>

namespace
{
// The cast of a rope segment: both faces, pictures and flagged shapes
// count, ropes and characters do not.
constexpr RayFilter kRopeCast = {0, 0, 0, 1, 1};
// A cast that starts on the surface it just left steps past it first.
constexpr float kPastSurface = 0.01f;

Vector4 Planar(Vector4 v)
{
    return VectorSet(v.x, v.y, 0.0f, 0.0f);
}

// Where an end point hangs from its object: its world place (the surface
// point) minus its drawn place, pushed out along the surface normal.
Vector4 EndAnchor(const LinePoint* p)
{
    return p->mWorldPos - p->mPos + p->mNormal * 0.3f;
}

float Dot2(Vector4 a, Vector4 b)
{
    return a.x * b.x + a.y * b.y;
}

float PlanarLength(Vector4 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// The first surface a segment of the path meets, if any.
bool CastSegment(Vector4 from, Vector4 to, RayHit& hit)
{
    const Vector4 d = Planar(to - from);
    const float length = PlanarLength(d);
    if (gLevel == nullptr || length <= 0.0f)
    {
        return false;
    }
    hit = RayHit{};
    return gLevel->RayCast(VectorSet(from.x, from.y, 0.0f, 0.0f), d * (1.0f / length), length, &hit, kRopeCast,
                           nullptr) &&
           hit.mHit && hit.mOwner != nullptr;
}

void TakeHit(LinePoint* point, const RayHit& hit)
{
    point->mWorldPos = VectorSet(hit.mPoint.x, hit.mPoint.y, point->mPos.z, point->mPos.w);
    point->mNormal = Planar(hit.mNormal);
}

// A dropped end hands what holds the rope to its neighbour.
void PassEnd(const LinePoint* from, LinePoint* to)
{
    to->mAttached = from->mAttached;
    to->mWorldPos = from->mWorldPos;
    to->mNormal = from->mNormal;
}
} // namespace

void ShapeWorkbench::TrimRopePath(std::vector<LinePoint*>& path)
{
    for (LinePoint* p : path)
    {
        p->mWorldPos = p->mPos;
        p->mAttached = nullptr;
    }
    GameObject* startObject = nullptr;
    GameObject* endObject = nullptr;
    size_t first = 0;
    size_t last = path.empty() ? 0 : path.size() - 1;
    FindRopeEnds(path, first, last, startObject, endObject);

    // Only the stretch between the surfaces is rope.
    for (size_t i = last + 1; i < path.size(); ++i)
    {
        FreeLinePoint(path[i]);
    }
    if (last + 1 < path.size())
    {
        path.resize(last + 1);
    }
    for (size_t i = 0; i < first && i < path.size(); ++i)
    {
        FreeLinePoint(path[i]);
    }
    path.erase(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(std::min(first, path.size())));
    if (path.empty())
    {
        return;
    }
    path.front()->mAttached = startObject;
    path.back()->mAttached = endObject;
    if (path.size() < 3)
    {
        return;
    }
    ShiftRopeOntoItsEnds(path);
}

void ShapeWorkbench::FindRopeEnds(const std::vector<LinePoint*>& path, size_t& first, size_t& last,
                                  GameObject*& startObject, GameObject*& endObject)
{
    bool started = false;
    for (size_t i = 1; i < path.size(); ++i)
    {
        Vector4 from = path[i - 1]->mPos;
        const Vector4 to = path[i]->mPos;
        const Vector4 along = Planar(to - from);
        RayHit hit;
        // A cast stepped past a surface at the segment's very end has nothing left to cast.
        while (Dot2(Planar(to - from), along) > 0.0f && CastSegment(from, to, hit))
        {
            const Vector4 d = along;
            const bool leaving = d.x * hit.mNormal.x + d.y * hit.mNormal.y > 0.0f;
            if (!started && leaving)
            {
                // The path begins inside a shape: the rope hangs from where
                // it comes out, and the next surface it meets ends it.
                started = true;
                first = i - 1;
                startObject = hit.mOwner;
                TakeHit(path[i - 1], hit);
                from = hit.mPoint + Vector3Normalize(d) * kPastSurface;
                continue;
            }
            if (leaving && hit.mOwner == startObject)
            {
                // The start shape's face met again from a point that lies on it.
                from = hit.mPoint + Vector3Normalize(d) * kPastSurface;
                continue;
            }
            last = i;
            endObject = hit.mOwner;
            TakeHit(path[i], hit);
            return;
        }
        // A path that starts in the open and meets nothing yet may still
        // start on its first surface.
    }
}

void ShapeWorkbench::ShiftRopeOntoItsEnds(std::vector<LinePoint*>& path)
{
    LinePoint* head = path.front();
    LinePoint* tail = path.back();
    Vector4 shift = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    if (head->mAttached != nullptr && tail->mAttached != nullptr)
    {
        const float headLength = PlanarLength(EndAnchor(head));
        const float tailLength = PlanarLength(EndAnchor(tail));
        const float sum = headLength + tailLength;
        // Ends drawn far from their surfaces are dropped, so that the rope
        // does not reach into the shapes it hangs between.
        const bool dropHead = sum >= 1.6f || (sum >= 0.8f && headLength >= tailLength);
        const bool dropTail = sum >= 1.6f || (sum >= 0.8f && tailLength > headLength);
        if (dropHead && path.size() > 2)
        {
            PassEnd(head, path[1]);
            FreeLinePoint(head);
            path.erase(path.begin());
        }
        if (dropTail && path.size() > 2)
        {
            PassEnd(tail, path[path.size() - 2]);
            FreeLinePoint(tail);
            path.pop_back();
        }
        shift = PathEndsMidpoint(path);
    }
    else if (head->mAttached != nullptr)
    {
        shift = EndAnchor(head);
    }
    else if (tail->mAttached != nullptr)
    {
        shift = EndAnchor(tail);
    }
    shift = Planar(shift);
    for (LinePoint* p : path)
    {
        p->mPos = p->mPos + shift;
    }
}

GameObject* ShapeWorkbench::CreateRope()
{
    const size_t n = mPath.size();
    if (n < 2)
    {
        return nullptr;
    }
    const int32_t savedMaterial = mMaterial;
    mMaterial = GetRopeMaterial(mRopeTool);
    RopeBuild rope;
    BuildRopePieces(rope);
    // Whatever was built is finished: the last piece can be grabbed and
    // the rope number reaches it and the last link.
    if (rope.last != nullptr)
    {
        rope.last->mEditorAttachable = 1;
        rope.last->mRopeNumber = rope.number;
    }
    if (rope.lastLink != nullptr)
    {
        rope.lastLink->mRopeNumber = rope.number;
    }
    mMaterial = savedMaterial;
    return rope.first;
}

namespace
{
Vector4 Middle(const LinePoint* a, const LinePoint* b)
{
    return Planar((a->mPos + b->mPos) * 0.5f);
}
} // namespace

void ShapeWorkbench::BuildRopePieces(RopeBuild& rope)
{
    const size_t n = mPath.size();
    GameObject* previous = mPath[0]->mAttached;
    const bool startsOnObject = previous != nullptr;
    size_t next = 1;
    if (!startsOnObject)
    {
        const Vector4 direction = Planar(mPath[1]->mPos - mPath[0]->mPos);
        previous = AddObject(1, Middle(mPath[0], mPath[1]), &direction, nullptr, nullptr, mRopeTool);
        if (previous == nullptr)
        {
            return;
        }
        previous->mEditorAttachable = 1;
        rope.first = previous;
        rope.last = previous;
        next = 2;
    }
    rope.number = previous->mUID;
    if (rope.first != nullptr)
    {
        rope.first->mRopeNumber = rope.number;
    }
    for (size_t i = next; i < n; ++i)
    {
        const Vector4 direction = Planar(mPath[i]->mPos - mPath[i - 1]->mPos);
        GameObject* piece = AddObject(1, Middle(mPath[i - 1], mPath[i]), &direction, nullptr, nullptr, mRopeTool);
        if (piece == nullptr)
        {
            return;
        }
        piece->mEditorAttachable = 1;
        piece->mRopeNumber = rope.number;
        if (rope.first == nullptr)
        {
            rope.first = piece;
        }
        rope.last = piece;
        const Vector4 at = Planar(mPath[i - 1]->mPos);
        const bool weld = startsOnObject && i == 1;
        GameObject* link = weld ? AddLink(0, at, &direction, previous, piece, mRopeTool, 0, 0)
                                : AddLink(1, at, &direction, previous, piece, mRopeTool,
                                          static_cast<int32_t>(i % 2), 0);
        if (link == nullptr)
        {
            return;
        }
        if (weld)
        {
            link->mJointStrength = 1.0f;
        }
        link->mRopeNumber = rope.number;
        rope.lastLink = link;
        previous = piece;
    }
    GameObject* endObject = mPath[n - 1]->mAttached;
    if (endObject != nullptr && rope.last != nullptr)
    {
        const Vector4 direction = Planar(mPath[n - 1]->mPos - mPath[n - 2]->mPos);
        GameObject* link = AddLink(0, Planar(mPath[n - 1]->mPos), &direction, rope.last, endObject, mRopeTool, 0, 0);
        if (link != nullptr)
        {
            link->mJointStrength = 1.0f;
            rope.lastLink = link;
        }
    }
}

namespace
{
// Behaviour ids of the trail kinds 0..11; any other kind names its behaviour itself.
constexpr int32_t kTrailBehaviours[12] = {132, 133, 134, 135, 136, 138, 137, 181, 182, 183, 184, 185};
// The trail kind that takes the front end's current colour.
constexpr int32_t kColouredTrail = 6;
// Path length between two emitters of a trail.
constexpr float kTrailSpacing = 2.0f;
// The pulse period of a trail's emitters; their phases run along the path.
constexpr float kTrailPeriod = 1.1f;

ParticleEmitter* StartTrailEmitter(int32_t behaviour, Vector4 at, Vector4 colour, float phase)
{
    ParticleEmitter* emitter = gParticleManager->AddEmitter(behaviour, Planar(at), VectorSet(0.0f, 0.0f, 0.0f, 0.0f),
                                                            1.0f, 1.0f, 0.0f, colour);
    if (emitter != nullptr)
    {
        emitter->mPickup = 1;
        emitter->mPulseTime = phase;
        emitter->mPulsePeriod = kTrailPeriod;
    }
    return emitter;
}
} // namespace

int32_t ShapeWorkbench::CreateParticleTrail(int32_t kind, std::vector<LinePoint*> points)
{
    const size_t n = points.size();
    int32_t started = 0;
    if (n >= 2 && gParticleManager != nullptr)
    {
        const int32_t behaviour = kind >= 0 && kind < 12 ? kTrailBehaviours[kind] : kind;
        const Vector4 white = VectorSet(1.0f, 1.0f, 1.0f, 1.0f);
        started += StartTrailEmitter(behaviour, points[0]->mPos, white, 0.0f) != nullptr ? 1 : 0;
        float since = 0.0f;
        for (size_t i = 1; i + 1 < n; ++i)
        {
            since += PlanarLength(Planar(points[i]->mPos - points[i - 1]->mPos));
            if (since <= kTrailSpacing)
            {
                continue;
            }
            const Vector4 colour =
                kind == kColouredTrail && gUIState != nullptr ? gUIState->CurrentPlayerColor() : white;
            const float phase = static_cast<float>(i) / static_cast<float>(n) * kTrailPeriod;
            started += StartTrailEmitter(behaviour, points[i]->mPos, colour, phase) != nullptr ? 1 : 0;
            since = 0.0f;
        }
    }
    FreeLinePoints(points);
    return started;
}

void ShapeWorkbench::ShortenRope()
{
    if (gEditorState == nullptr || gLevel == nullptr || gEditorState->mSelected == nullptr)
    {
        return;
    }
    // The two ends are taken in turn.
    GameObject* end = nullptr;
    gChainEndSelector = (gChainEndSelector + 1) % 2;
    if (FindChainEnd(gChainEndSelector, gEditorState->mSelected, &end, nullptr) == 0)
    {
        gChainEndSelector = (gChainEndSelector + 1) % 2;
        if (FindChainEnd(gChainEndSelector, gEditorState->mSelected, &end, nullptr) == 0)
        {
            return;
        }
    }
    if (end == nullptr)
    {
        return;
    }
    gLevel->RemoveGameObject(end, true, true);
    gEditorState->SelectNearestObject(nullptr, 1);
}
