// The grid job: one pass over the object grid's cells of the level. Loose
// pieces link to their neighbours and share their heat, emitter points
// record the outline points they touch, decorated top edges bend under
// what rests on them, and touching static shapes exchange heat and form
// seams.

#include "effects/WaterProcess.h"

#include "characters/GO_Character.h"
#include "core/base/Helpers.h"
#include "core/geometry/Geometry2D.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "world/EditorState.h"
#include "effects/LinePointGrid.h"
#include "effects/ParticleEmitter.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include <ode/ode.h>

#include <algorithm>
#include <cmath>

namespace
{
// Walks the cells row by row and changes points in place, so a later point sees what earlier ones
// did in the same pass. Kinds below 2 go through UpdatePiece, which ages them, shares heat along
// their links and then looks for new neighbours. The others take the top edge, heat and, for kind
// 2, seam steps. The grid must be rebuilt first, because neighbour searches use the stored cells
// and counts. Links are held by both points, while a contact is held only by the piece.
constexpr float kLinkDistanceSq = 0.46f;
// These limits are squared so that DistanceSq needs no root: 0.64 stands for 0.8 units, 0.9 for
// about 0.95 and 0.7 for about 0.84.
constexpr float kContactDistanceSq = 0.64f;
constexpr float kHeatDistanceSq = 0.9f;
constexpr float kSeamDistanceSq = 0.7f;
constexpr float kMoltenHeat = 0.01f;
constexpr int32_t kPieceLinkSlots = 8;
constexpr int32_t kContactSlots = 16;

// Depth is left out, so points with the same x and y are at distance zero whatever their z.
float DistanceSq(const LinePoint& a, const LinePoint& b)
{
    const float dx = a.mWorldPos.x - b.mWorldPos.x;
    const float dy = a.mWorldPos.y - b.mWorldPos.y;
    return dx * dx + dy * dy;
}

// With no editor state at all this is false, and the steps that ask for a closed editor rest.
bool EditorClosed()
{
    return gEditorState != nullptr && !gEditorState->mActive;
}

// The cells the job visits: the level's, inside the grid.
int32_t JobColumns()
{
    return LevelGridCells(gLevel != nullptr, gLevel != nullptr ? gLevel->mLevX : 0.0f, kLinePointGridColumns);
}

int32_t JobRows()
{
    return LevelGridCells(gLevel != nullptr, gLevel != nullptr ? gLevel->mLevY : 0.0f, kLinePointGridRows);
}

// Calls f for every point in the 3 x 3 cells around p's cell among the first
// columns x rows cells, p itself left out. Stops early when f returns false.
template <typename F>
void ForNeighbours(const LinePoint& p, int32_t columns, int32_t rows, F&& f)
{
    int32_t x0 = 0;
    int32_t x1 = 0;
    int32_t y0 = 0;
    int32_t y1 = 0;
    // The block is built around the cell stored when p was entered, not around its present
    // position. A stored cell more than one step outside the range gives no block and no calls.
    if (!GridBlock(p.mGridX, columns, &x0, &x1) || !GridBlock(p.mGridY, rows, &y0, &y1))
    {
        return;
    }
    for (int32_t y = y0; y <= y1; ++y)
    {
        for (int32_t x = x0; x <= x1; ++x)
        {
            const int32_t used = std::clamp(gLinePointGridCount[y][x], 0, kLinePointGridCellPoints);
            for (int32_t slot = 0; slot < used; ++slot)
            {
                LinePoint* q = gLinePointGrid[y][x][slot];
                // RemoveObject leaves empty slots below the count, so each slot needs the null
                // test.
                if (q != nullptr && q != &p && !f(*q))
                {
                    return;
                }
            }
        }
    }
}

bool Linked(const LinePoint& p, const LinePoint* q)
{
    // Looking at one side is enough, since links are made and cut on both sides together.
    return std::find(std::begin(p.mPieceLinks), std::end(p.mPieceLinks), q) != std::end(p.mPieceLinks);
}

// The highest free slot of a list, or -1.
template <typename T, size_t N>
int32_t HighestFree(T* const (&slots)[N])
{
    for (int32_t i = static_cast<int32_t>(N) - 1; i >= 0; --i)
    {
        if (slots[i] == nullptr)
        {
            return i;
        }
    }
    return -1;
}

// Cuts the link between a and b on both sides.
void Unlink(LinePoint& a, LinePoint& b)
{
    std::replace(std::begin(a.mPieceLinks), std::end(a.mPieceLinks), &b, static_cast<LinePoint*>(nullptr));
    std::replace(std::begin(b.mPieceLinks), std::end(b.mPieceLinks), &a, static_cast<LinePoint*>(nullptr));
}

// A full piece p makes room for the newcomer q by dropping the partner that
// lies farther from p than q by the largest margin; false when none does.
// Both sides of a new link follow this rule, so that a full piece never
// trades a near partner for a farther one and links do not churn from one
// pass to the next.
bool DropForNewcomer(LinePoint& p, const LinePoint& q)
{
    const float toNew = std::sqrt(DistanceSq(p, q));
    LinePoint* worst = nullptr;
    float margin = 0.0f;
    for (LinePoint* partner : p.mPieceLinks)
    {
        // With q at 0.4 and partners at 0.5 and 0.65, the margins are 0.1 and 0.25 and the second
        // partner goes. A partner exactly as far away as q has margin 0 and stays.
        const float m = partner != nullptr ? std::sqrt(DistanceSq(p, *partner)) - toNew : 0.0f;
        if (m > margin)
        {
            margin = m;
            worst = partner;
        }
    }
    if (worst == nullptr)
    {
        return false;
    }
    Unlink(p, *worst);
    return true;
}

void LinkPieces(LinePoint& p, LinePoint& q)
{
    if (HighestFree(p.mPieceLinks) < 0 && !DropForNewcomer(p, q))
    {
        return;
    }
    if (HighestFree(q.mPieceLinks) < 0 && !DropForNewcomer(q, p))
    {
        return;
    }
    // The slots are looked up again because a drop may just have freed them. Both sides are
    // written or neither, which keeps links mutual.
    const int32_t a = HighestFree(p.mPieceLinks);
    const int32_t b = HighestFree(q.mPieceLinks);
    if (a >= 0 && b >= 0)
    {
        p.mPieceLinks[a] = &q;
        q.mPieceLinks[b] = &p;
    }
}

// The emitters whose touch exchanges heat with the outline.
bool HeatsOutline(int32_t id)
{
    return id == 106 || id == 110 || id == 115 || id == 116 || id == 117 || id == 121;
}

// Distance from p to the line through a and b (to a when they coincide).
float LineDistance(const Vector4& a, const Vector4& b, const Vector4& p)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0.0f))
    {
        return Distance2D(a, p);
    }
    // The line has no ends: with a (0,0), b (2,0) and p (5,3) the result is 3 although p lies well
    // past b. PressTopEdge therefore also tests the distance to both end points.
    return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / length;
}

// The heat-exchange and seam partners are class-2 points of another static
// shape.
bool StaticOwner(const GameObject* owner)
{
    return owner != nullptr && owner->mMeshType == kMeshStatic;
}

void MarkHeatActive(GameObject* owner)
{
    GO_Mesh* mesh = AsMesh(owner);
    // Only state 0 is raised to 1; a state already set is left alone.
    if (mesh != nullptr && mesh->mHeatState == 0)
    {
        mesh->mHeatState = 1;
    }
}

// Seams form only away from drawn edge marks: the point and two neighbours
// on each side along the ring carry no edge value in (0.1, 2.0).
bool SeamFree(const LinePoint& p)
{
    // A missing neighbour counts as clear, so the end of an open outline does not block a seam.
    auto clear = [](const LinePoint* point) { return point == nullptr || !(point->mEdge > 0.1f && point->mEdge < 2.0f); };
    const LinePoint* next = p.mNext;
    const LinePoint* prev = p.mPrev;
    return clear(&p) && clear(next) && clear(next != nullptr ? next->mNext : nullptr) && clear(prev) &&
           clear(prev != nullptr ? prev->mPrev : nullptr);
}

bool BeingEdited(const GameObject* owner)
{
    // The owner must not be null; both callers have passed it through StaticOwner first. The cast
    // only serves AsMesh's parameter, and nothing is written through it.
    const GO_Mesh* mesh = AsMesh(const_cast<GameObject*>(owner));
    return owner->mSelectionMark != 0 || (mesh != nullptr && mesh->mAlterMark != 0);
}
} // namespace

void WaterProcess::RunGridJob()
{
    // Must come before the first point: BendUnderCharacter sets these marks during the pass, and
    // mEdgeBounced is what limits a character to one bounce in it.
    ClearCharacterEdgeFlags();
    const int32_t columns = JobColumns();
    const int32_t rows = JobRows();
    for (int32_t y = 0; y < rows; ++y)
    {
        for (int32_t x = 0; x < columns; ++x)
        {
            const int32_t used = std::clamp(gLinePointGridCount[y][x], 0, kLinePointGridCellPoints);
            for (int32_t slot = 0; slot < used; ++slot)
            {
                LinePoint* p = gLinePointGrid[y][x][slot];
                if (p == nullptr)
                {
                    continue;
                }
                if (p->mPointKind < 2)
                {
                    // mPointKind 1 is taken like 0: a piece or an emitter point.
                    if (!UpdatePiece(*p))
                    {
                        // A skipped point also misses the seam countdown below.
                        continue;
                    }
                }
                else
                {
                    UpdateTopEdge(*p, columns, rows);
                    StartHeat(*p);
                    ExchangeHeat(*p, columns, rows);
                }
                // The countdown comes before MarkSeams, so a point that still qualifies ends the
                // pass at its full value. Without renewal, 1.8 falls below zero after two passes
                // and 2.95 after three.
                p->mSeam -= 1.0f;
                if (p->mPointKind == 2)
                {
                    MarkSeams(*p, columns, rows);
                }
            }
        }
    }
}

void WaterProcess::ClearCharacterEdgeFlags()
{
    for (GO_Character* character : gCharacters)
    {
        if (character != nullptr && character->mHealth > 0.0f)
        {
            character->mEdgeContact7 = 0;
            character->mEdgeBounced = 0.0f;
        }
    }
}

bool WaterProcess::UpdatePiece(LinePoint& p)
{
    ParticleEmitter* emitter = p.mEmitter;
    if (p.mTag > 4.0f && emitter != nullptr && emitter->mCollisionState == 0)
    {
        return false;
    }
    const float s = p.mVel.x * p.mVel.x + p.mVel.y * p.mVel.y;
    // This is a decaying sum of squared speed, not an average: at a steady squared speed of 0.01
    // it settles near 0.49, which is 49 times the input.
    p.mSmoothSpeed = p.mSmoothSpeed * 0.98f + s * 0.98f;
    p.mFade = std::min(p.mFade + 0.01f, 1.0f);
    // The countdown stops at 10, the mark of a dead piece. A value of 13 gets there in three
    // passes.
    if (p.mRemoval > 10)
    {
        --p.mRemoval;
    }
    // Ageing above goes on with the editor open, while the timer, joins, links and contacts below
    // stand still.
    if (!EditorClosed())
    {
        return true;
    }
    if (p.mTimer > 0.0f)
    {
        p.mTimer -= 0.016f;
    }
    if (p.mContactCount < 5 && p.mVel.y > 0.02f && p.mTimer <= 0.0f)
    {
        p.mVel.x *= 0.98f;
        p.mVel.y *= 0.98f;
    }
    if (emitter != nullptr && emitter->mJoinCount > 0)
    {
        for (int32_t j = 0; j < 16; ++j)
        {
            ParticleEmitter* joined = emitter->mJoins[j];
            if (joined == nullptr || !(emitter->mJoinWeights[j] > 0.0f))
            {
                continue;
            }
            const Vector4 d = Vector3Normalize(emitter->mPosition - joined->mPosition);
            const float speeds = joined->mPoint != nullptr ? joined->mPoint->mSmoothSpeed + p.mSmoothSpeed : p.mSmoothSpeed;
            // A join wears out faster the more its two ends move. At rest and level it loses 0.02
            // a pass, so a weight of 1 lasts about 50 passes; summed speeds of 1 raise the loss to
            // 0.05, or about 20 passes. The loss is slightly smaller when this emitter is the
            // upper one.
            const float drop = std::max(speeds * 0.03f + 0.02f - 0.003f * d.y, 0.01f);
            emitter->mJoinWeights[j] -= drop;
            if (emitter->mJoinWeights[j] < 0.0f)
            {
                emitter->mJoinWeights[j] = 0.0f;
                emitter->mJoins[j] = nullptr;
                emitter->mJoinCount = std::max(emitter->mJoinCount - 1, 0);
            }
        }
    }
    UpdatePieceLinks(p);
    // Tag 2 makes up for heat shared out through its links, gaining 0.02 a pass while it is below
    // 15.
    if (p.mTag == 2.0f && p.mHeat < 15.0f)
    {
        p.mHeat += 0.02f;
    }
    // Contacts out of reach are let go before the search, because TouchOutline takes nothing new
    // once all slots are full.
    for (LinePoint*& contact : p.mContacts)
    {
        if (contact != nullptr && DistanceSq(p, *contact) > kContactDistanceSq)
        {
            contact = nullptr;
        }
    }
    TouchNeighbours(p);
    return true;
}

void WaterProcess::UpdatePieceLinks(LinePoint& p)
{
    ParticleEmitter* emitter = p.mEmitter;
    // The count starts at 1 for p itself, so a piece without partners leaves below before any
    // sharing.
    int32_t count = 1;
    float heat = p.mHeat;
    float aux = p.mAux;
    for (int32_t i = 0; i < kPieceLinkSlots; ++i)
    {
        LinePoint* partner = p.mPieceLinks[i];
        if (partner != nullptr && DistanceSq(p, *partner) > kLinkDistanceSq)
        {
            // Unlink also empties slot i of p. The local pointer has to follow, or the cut partner
            // would still be counted and averaged.
            Unlink(p, *partner);
            partner = nullptr;
        }
        if (partner == nullptr)
        {
            if (emitter != nullptr)
            {
                emitter->mPieceLinkValues[i] = 0.0f;
            }
            continue;
        }
        if (emitter != nullptr)
        {
            // The value belongs to the slot and grows over about 25 passes from 0 to 1; an empty
            // slot sets it back to 0.
            emitter->mPieceLinkValues[i] = std::min(emitter->mPieceLinkValues[i] + 0.04f, 1.0f);
        }
        ++count;
        heat += partner->mHeat;
        aux += partner->mAux;
    }
    if (count < 2)
    {
        return;
    }
    const float rate = p.mTag == 3.0f ? 0.3f : 0.01f;
    const float share = gReciprocals[std::min(count, kReciprocalCount - 1)];
    const float heatAverage = heat * share;
    const float auxAverage = aux * share;
    // Both averages are fixed before the first write, so the whole group moves toward the same
    // value. With heats 2, 4 and 6, a share of one third and rate 0.01, they become 2.02, 4 and
    // 5.98 and the sum is kept. Partners are moved again when their own turn comes.
    p.mHeat += (heatAverage - p.mHeat) * rate;
    p.mAux += (auxAverage - p.mAux) * rate;
    for (LinePoint* partner : p.mPieceLinks)
    {
        if (partner != nullptr)
        {
            partner->mHeat += (heatAverage - partner->mHeat) * rate;
            partner->mAux += (auxAverage - partner->mAux) * rate;
        }
    }
}

void WaterProcess::TouchNeighbours(LinePoint& p)
{
    // The bounds are the whole grid's, unlike in the outline searches, so points that AddObject
    // entered beyond the level's cells can be touched too.
    ForNeighbours(p, kLinePointGridColumns, kLinePointGridRows, [&](LinePoint& q) {
        const float d2 = DistanceSq(p, q);
        // Two points link only when both are below kind 2, have tags below 5 and carry no removal
        // mark. Other pairs are tried as contacts, where a q without a suitable owner is ignored.
        const bool contact = q.mPointKind == 2 || p.mTag >= 5.0f || q.mTag >= 5.0f || p.mRemoval != 0 ||
                             q.mRemoval != 0;
        if (contact)
        {
            TouchOutline(p, q, d2);
        }
        else if (d2 <= kLinkDistanceSq && !Linked(p, &q))
        {
            LinkPieces(p, q);
        }
        // An emitter ended by its touch looks no further.
        return p.mEmitter == nullptr || p.mEmitter->mLife > 0.0f;
    });
}

void WaterProcess::TouchOutline(LinePoint& p, LinePoint& q, float d2)
{
    GameObject* owner = q.mOwner;
    if (owner == nullptr || !(owner->mDepth > 1.0f || owner->mIsRope) || owner->mMeshType == kMeshPart ||
        owner->mGlueHelper != 0)
    {
        return;
    }
    ParticleEmitter* emitter = p.mEmitter;
    const bool rope = emitter != nullptr && owner->mIsRope;
    // The smaller factor widens the reach for ropes: 0.3 * d2 stays within 0.64 up to about 1.46
    // units instead of 0.8, as far as the neighbouring cells extend.
    const float m = rope ? 0.3f : 1.0f;
    if (m * d2 > kContactDistanceSq)
    {
        return;
    }
    // A contact already held ends here, so the ray test and the heat exchange below run when a
    // contact is taken, not on each pass while it lasts.
    if (std::find(std::begin(p.mContacts), std::end(p.mContacts), &q) != std::end(p.mContacts))
    {
        return;
    }
    const int32_t slot = HighestFree(p.mContacts);
    if (slot < 0)
    {
        return;
    }
    p.mContacts[slot] = &q;
    owner->mLastTouchId = static_cast<int32_t>(p.mTag);
    if (emitter == nullptr || !HeatsOutline(emitter->mId))
    {
        return;
    }
    // A rope point is set to a fixed heat and skips the ray test and the gradual exchange.
    if (rope)
    {
        q.mHeat = 3.0f;
        return;
    }
    const float length = std::sqrt(d2);
    // Coinciding points have no direction; the zero vector avoids a division by zero and makes the
    // facing test below fail.
    const Vector4 n = length > 0.0f ? (q.mWorldPos - p.mWorldPos) * (1.0f / length) : Vector4{};
    if (emitter->mId == 117)
    {
        RayHit hit;
        // The ray stops 0.01 short of q so that the surface at q does not count as an obstacle.
        // The touch also ends the emitter when q's normal points along the ray instead of back
        // toward it. Zero life then makes TouchNeighbours stop its search.
        const bool blocked =
            gLevel != nullptr && length > 0.01f &&
            gLevel->RayCast(p.mWorldPos, VectorSet(n.x, n.y, 0.0f, 0.0f), length - 0.01f, &hit, 0, nullptr, nullptr,
                            0, 0, 1, 1);
        if (blocked || q.mWorldNormal.x * n.x + q.mWorldNormal.y * n.y > 0.0f)
        {
            emitter->mLife = 0.0f;
            return;
        }
    }
    // Moves q toward the emitter's glow, more strongly when close. With heat 0, glow 2 and d2 0.3
    // the step is 0.5 * 2 * 0.1, giving 0.1. The factor stays between 0.016 and 0.08 here, so q
    // cannot overshoot the glow.
    q.mHeat -= (0.8f - m * d2) * (q.mHeat - emitter->mGlow) * 0.1f;
}

void WaterProcess::StartHeat(LinePoint& p)
{
    GameObject* owner = p.mOwner;
    if (owner == nullptr)
    {
        return;
    }
    // Under top texture 3 only points with local z above 0 count as molten; a molten material
    // counts at any depth.
    const bool molten = owner->mMaterialType == kMaterialMolten || (owner->mTopTexIndex == 3 && p.mPos.z > 0.0f);
    if (molten && p.mHeat <= 0.0f)
    {
        // A level's first second starts its molten shapes hot.
        const bool firstSecond = gLevel != nullptr && gLevel->mClock < 1.0f;
        // Later on the tiny value is enough to make the heat positive, which ExchangeHeat
        // requires; StartHeat therefore has to run before it.
        p.mHeat = firstSecond ? gMoltenStartHeat : kMoltenHeat;
    }
    if (p.mHeat > 0.0f || p.mAux < 0.0f)
    {
        MarkHeatActive(owner);
    }
}

void WaterProcess::ExchangeHeat(LinePoint& p, int32_t columns, int32_t rows)
{
    GameObject* owner = p.mOwner;
    if (!(p.mHeat > 0.0f) || !StaticOwner(owner))
    {
        return;
    }
    const float f = owner->mIsRope ? 0.1f : 1.0f;
    ForNeighbours(p, columns, rows, [&](LinePoint& q) {
        GameObject* other = q.mOwner;
        if (q.mPointKind != 2 || other == owner || !StaticOwner(other))
        {
            return true;
        }
        const float d2 = DistanceSq(p, q);
        if (!(d2 < kHeatDistanceSq))
        {
            return true;
        }
        const float d = p.mHeat - q.mHeat;
        // Heat flows from the hotter point to the colder one and fades with distance. With heats 5
        // and 1 and d2 0.4 the flow is 0.5 * 4 * 0.01 = 0.02, giving 4.98 and 1.02. A rope as p's
        // owner cuts it to a tenth.
        const float flow = (kHeatDistanceSq - d2) * d * 0.01f * f;
        // A hotter shape that warms a rope loses nothing itself. This test covers p as the hotter
        // side, the next one q.
        if (!(other->mIsRope && !owner->mIsRope && d > 0.0f))
        {
            p.mHeat -= flow;
        }
        if (!(owner->mIsRope && !other->mIsRope && d < 0.0f))
        {
            q.mHeat += flow;
        }
        return true;
    });
    if (owner->mMaterialType == kMaterialIce)
    {
        // Melting uses the heat left after the exchange: a remaining heat of 2 adds 0.0167 a pass.
        p.mMelt += p.mHeat * 0.0167f * 0.5f;
        MarkHeatActive(owner);
    }
}

void WaterProcess::MarkSeams(LinePoint& p, int32_t columns, int32_t rows)
{
    GameObject* owner = p.mOwner;
    // A device's point takes no seam whatever its neighbours are, so its
    // neighbours are not searched at all (every top-edge point runs this each
    // frame).
    if (gLevel == nullptr || gLevel->mHasLiquid == 0 || !StaticOwner(owner) || owner->mDeviceType >= 0)
    {
        return;
    }
    const bool editorOpen = EditorOpen();
    const bool ownerEdited = BeingEdited(owner);
    // A pinned shape starts no search in play unless it is being edited. Its points can still get
    // a seam from an unpinned neighbour, whose search writes q.mSeam as well.
    if (!editorOpen && owner->mPinned != 0 && !ownerEdited)
    {
        return;
    }
    if (!SeamFree(p))
    {
        return;
    }
    // Seams are made often and a neighbour's points lie together: whether
    // the last partner's owner is being edited is kept for the next.
    const GameObject* lastOther = nullptr;
    bool lastOtherEdited = false;
    ForNeighbours(p, columns, rows, [&](LinePoint& q) {
        GameObject* other = q.mOwner;
        if (q.mPointKind != 2 || other == owner || !StaticOwner(other) || other->mDeviceType >= 0 ||
            !(DistanceSq(p, q) < kSeamDistanceSq) || !SeamFree(q))
        {
            return true;
        }
        if (other != lastOther)
        {
            lastOther = other;
            lastOtherEdited = BeingEdited(other);
        }
        // Each side's value follows the editing of its own owner, and an open editor gives both
        // the longer one.
        p.mSeam = editorOpen || ownerEdited ? 2.95f : 1.8f;
        q.mSeam = editorOpen || lastOtherEdited ? 2.95f : 1.8f;
        return true;
    });
}

void WaterProcess::UpdateTopEdge(LinePoint& p, int32_t columns, int32_t rows)
{
    if (!(p.mTopRest > 0.0f))
    {
        return;
    }
    GO_Mesh* owner = AsMesh(p.mOwner);
    if (owner == nullptr || owner->mInLiquidArea == 0 || !EditorClosed() ||
        !(owner->mMaterialType == kMaterialRubber || owner->mTopTexEdgeIndex > 0))
    {
        return;
    }
    const bool rubber = owner->mMaterialType == kMaterialRubber;
    LinePoint* next = p.mNext;
    LinePoint* prev = p.mPrev;
    float base = 0.05f;
    if (rubber)
    {
        // Once either time or amplitude has run out, all wobble values are settled together and
        // the edge returns exactly to rest.
        if (p.mWobbleTime <= 0.0f || p.mWobbleAmp <= 0.0f)
        {
            p.mTopNow = p.mTopRest;
            p.mWobbleTime = 0.0f;
            p.mWobbleAmp = 0.0f;
        }
        else
        {
            owner->mTopDirty = 1;
            const float around = (p.mWobbleAmp + (next != nullptr ? next->mWobbleAmp : 0.0f) +
                                  (prev != nullptr ? prev->mWobbleAmp : 0.0f)) *
                                 0.333f;
            // Averaging spreads a wave along the edge: amplitude 0.2 between two of 0.5 rises to
            // about 0.4. It may also lower a point slightly, but not below 85 percent in one pass.
            if (around > p.mWobbleAmp * 0.85f)
            {
                p.mWobbleAmp = around;
            }
            // A full wobble lasts about 60 passes, over which the amplitude loses about 0.3 in
            // small steps.
            p.mWobbleTime -= 0.01666f;
            p.mWobbleAmp -= 0.004998f;
            for (LinePoint* side : {next, prev})
            {
                if (side != nullptr && side->mWobbleTime < p.mWobbleTime)
                {
                    side->mWobbleTime = p.mWobbleTime;
                }
            }
            // At time 1 the sine is -1, so w is minus the amplitude and the swing starts from the
            // pressed height set in PressTopEdge. Swings above rest are cut to 60 percent.
            float w = std::sin((p.mWobbleTime - 1.0f) * 25.0f - 1.5708f) * p.mWobbleAmp * p.mWobbleTime;
            if (w > 0.0f)
            {
                w *= 0.6f;
            }
            p.mTopNow = p.mTopRest + w;
        }
        base = 0.0f;
    }
    else if (p.mTopNow < p.mTopRest)
    {
        // The random step may carry the edge a little past rest; the branch below then brings it
        // down without going under.
        p.mTopNow += Random01() * 0.05f * FrameScale();
        owner->mTopDirty = 1;
    }
    else if (p.mTopNow > p.mTopRest)
    {
        p.mTopNow = std::max(p.mTopNow - 0.03f, p.mTopRest);
        owner->mTopDirty = 1;
    }
    // Pressing comes last, so it acts on the height already recovered in this pass.
    PressTopEdge(p, *owner, base, columns, rows);
}

void WaterProcess::PressTopEdge(LinePoint& p, GO_Mesh& owner, float base, int32_t columns, int32_t rows)
{
    const bool rubber = owner.mMaterialType == kMaterialRubber;
    const int32_t e = owner.mTopTexEdgeIndex;
    LinePoint* next = p.mNext;
    LinePoint* prev = p.mPrev;
    auto lower = [&](float h) {
        // The edge is only ever lowered here, so among several neighbours the smallest height
        // wins.
        if (h < p.mTopNow)
        {
            p.mTopNow = h;
            owner.mTopDirty = 1;
            return true;
        }
        return false;
    };
    // The last neighbour owner's character, kept for the next point of the
    // same owner.
    const GameObject* lastOwner = nullptr;
    GO_Character* lastCharacter = nullptr;
    ForNeighbours(p, columns, rows, [&](LinePoint& q) {
        GameObject* o2 = q.mOwner;
        const bool piece = q.mPointKind < 2;
        if (o2 == nullptr || o2 == &owner || o2->mIsRope || o2->mPathObject != 0 || !(o2->mDepth >= 1.0f) ||
            !(piece || o2->mMeshType == kMeshStatic || o2->mMeshType == kMeshNoPhysics))
        {
            return true;
        }
        if (o2 != lastOwner)
        {
            lastOwner = o2;
            GO_Mesh* disc = AsMesh(o2);
            lastCharacter = disc != nullptr ? disc->mOwnerCharacter : nullptr;
        }
        GO_Character* character = lastCharacter;
        float wq = 1.0f;
        float c = 0.0f;
        if (character != nullptr)
        {
            // Greater height gives a smaller factor and so a deeper press: height 2 gives 0.7 and
            // height 4 gives 0.5.
            wq = (4.0f - character->mHeight) * 0.1f + 0.5f;
            c = rubber ? 0.05f : 0.3f;
        }
        else if (piece)
        {
            // Loose pieces keep the full clearance: no piece records a size.
            c = 1.3f;
        }
        // At the end of an open outline the segment shrinks to the point q, which both distance
        // functions accept.
        const Vector4 qNext = q.mNext != nullptr ? q.mNext->mWorldPos : q.mWorldPos;
        if (piece)
        {
            lower(wq * Distance2D(p.mWorldPos, q.mWorldPos) + base + c);
            return true;
        }
        if (rubber)
        {
            const float h = wq * SegmentPointDistance2D(q.mWorldPos, qNext, p.mWorldPos) + base + c;
            if (lower(h))
            {
                p.mWobbleTime = 1.0f;
                // The amplitude is the pressed depth: rest 1.0 pushed down to 0.7 starts at 0.3.
                // With still neighbours, each is then raised to about 0.1, so the wave can travel.
                p.mWobbleAmp = p.mTopRest - h;
                const float around = (p.mWobbleAmp + (next != nullptr ? next->mWobbleAmp : 0.0f) +
                                      (prev != nullptr ? prev->mWobbleAmp : 0.0f)) *
                                     0.333f;
                for (LinePoint* side : {next, prev})
                {
                    if (side != nullptr && side->mWobbleAmp < around)
                    {
                        side->mWobbleAmp = around;
                    }
                }
            }
            return true;
        }
        const bool body = o2->mMeshType == kMeshNoPhysics && character != nullptr;
        float edgeBase = body ? 0.4f : 0.15f;
        if (!body)
        {
            wq = o2->mMaterialType == kMaterialRubber ? 0.4f : 0.5f;
            edgeBase = o2->mMaterialType == kMaterialRubber ? 0.3f : 0.15f;
        }
        const float h = wq * LineDistance(q.mWorldPos, qNext, p.mWorldPos) + edgeBase + c;
        // Both ends must be close, because the line distance is small anywhere along the extended
        // line. With a factor of 0.5 the limit is 1.8 units.
        const bool near = wq * Distance2D(q.mWorldPos, p.mWorldPos) < 0.9f && wq * Distance2D(qNext, p.mWorldPos) < 0.9f;
        if (!(h < p.mTopNow) || !near)
        {
            return true;
        }
        if (body)
        {
            BendUnderCharacter(p, owner, *character, h);
        }
        else if (e != 9)
        {
            // The edge gives way only in part: with rest 1.0 and h 0.5 it goes to 0.7 for e up to
            // 3 and to 0.8 above. Measuring from rest keeps repeated passes from sinking it
            // further.
            p.mTopNow = p.mTopRest - (p.mTopRest - h) * (e <= 3 ? 0.6f : 0.4f);
            owner.mTopDirty = 1;
        }
        return true;
    });
}

void WaterProcess::BendUnderCharacter(LinePoint& p, GO_Mesh& owner, GO_Character& character, float h)
{
    const int32_t e = owner.mTopTexEdgeIndex;
    if (e == 9)
    {
        p.mTopNow = p.mTopRest;
        // Several points lie under one character, and each would scale its velocity again: ten of
        // them would leave about 35 percent. The mark lets only the first one in the pass do so.
        if (character.mEdgeBounced == 0.0f)
        {
            character.mEdgeBounced = 1.0f;
            if (character.mBody != nullptr)
            {
                const dReal* v = dBodyGetLinearVel(character.mBody);
                character.SetVelocity(static_cast<float>(v[0]) * 0.9f, static_cast<float>(v[1]) * 0.9f, 0.0f, 0.0f);
            }
        }
    }
    else if (e < 4)
    {
        p.mTopNow = h;
    }
    else
    {
        // A stiffer edge yields a quarter of the depth: rest 1.0 and h 0.6 give 0.9.
        p.mTopNow = p.mTopRest - (p.mTopRest - h) * 0.25f;
        if (e == 5)
        {
            character.mEdgeContact5 = 1;
        }
        else if (e == 7)
        {
            character.mEdgeContact7 = 1;
        }
    }
    owner.mTopDirty = 1;
    for (LinePoint* side : {p.mNext, p.mPrev})
    {
        if (side != nullptr)
        {
            // Neighbours are drawn down to halfway between their own rest and this point, which
            // rounds the dent: rest 1.0 beside 0.6 gives 0.8. One that is already lower keeps its
            // height.
            const float dropped = (side->mTopRest + p.mTopNow) * 0.5f;
            if (side->mTopNow > dropped)
            {
                side->mTopNow = dropped;
            }
        }
    }
}
