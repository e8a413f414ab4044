/*
 * Measures, cleans and reshapes closed outlines, held as lists of pooled points that are also
 * linked into a ring. List order is the master: normals, distances and simplifying rebuild the
 * links from it, while ClipSharpCorners takes the links as it finds them. Simplifying drops marked
 * points, thins crowds, cuts spikes, splits long edges and links again, in that order. A removed
 * point leaves its triangle in a shared global list and returns to the pool. New points come from
 * that same pool, so a step that adds points can end short, and they need linking before their
 * neighbours are read.
 */
#include "meshes/Outline.h"

#include "core/geometry/Geometry2D.h"
#include "core/tables/Globals.h"
#include "core/files/Log.h"
#include "core/math/MathUtil.h"
#include "world/EditorState.h"
#include "meshes/ShapeWorkbench.h"
#include "meshes/LinePoint.h"

#include <algorithm>
#include <cmath>

namespace
{
// The length takes in x, y and z but not w, so points at different heights are not neighbours
// merely because they overlap in plan.
float Distance3(const Vector4& a, const Vector4& b)
{
    return Vector3LengthScalar(a - b);
}

// Keeps the triangle a removed point leaves behind, so that the area cut off
// can still be drawn. The list is fixed in size: a full list drops the
// triangle rather than write past its end.
void AppendSpareTriangle(const LinePoint* previous, const LinePoint* point, const LinePoint* next)
{
    // Reported once per filling: the list empties every frame.
    static bool reported = false;
    // Three free entries are needed up front, so a triangle is stored whole or not at all.
    if (gTriangleVertexCount < 0 || gTriangleVertexCount > kTriangleVertexCount - 3)
    {
        if (!reported)
        {
            Log(1, "Spare triangle list full; triangles dropped");
            reported = true;
        }
        return;
    }
    // A triangle that fits arms the message again, so each later overflow is logged once rather
    // than once per dropped triangle.
    reported = false;
    const LinePoint* corners[3] = {previous, point, next};
    for (const LinePoint* corner : corners)
    {
        gTriangleVertices[gTriangleVertexCount] = corner->mPos;
        gTriangleVertexFlags[gTriangleVertexCount] = 0;
        ++gTriangleVertexCount;
    }
}

// Takes the point at index out of its ring and the list and returns it to
// the pool, keeping its triangle.
void RemovePoint(LinePointList& points, size_t index)
{
    LinePoint* point = points[index];
    // The triangle is read through the point's links, so it has to be stored before the point is
    // unlinked and freed.
    AppendSpareTriangle(point->mPrev, point, point->mNext);
    UnlinkLinePoint(point);
    FreeLinePoint(point);
    // The next point moves into this index, so a loop that removes must look at the same index
    // again instead of stepping on.
    points.erase(points.begin() + static_cast<std::ptrdiff_t>(index));
}

float Dot3(const Vector4& a, const Vector4& b)
{
    return Vector3DotScalar(a, b);
}

// Cosine of the turn at the point: 1 straight on, -1 straight back.
float TurnCosine(const LinePoint* point)
{
    // Both directions run along the ring, into the point and out of it, so the links must be
    // current. A right-angle corner gives 0.
    return Dot3(Vector3Normalize(point->mPos - point->mPrev->mPos), Vector3Normalize(point->mNext->mPos - point->mPos));
}

// The spacing and limit that the values 0.3 and -0.4 stand for.
float DefaultSpacing(float spacing)
{
    // Exactly 0.3f is a marker, not a distance: a caller passing it gets 0.4 or 0.01 below, and
    // any other value is used as given.
    if (spacing != 0.3f)
    {
        return spacing;
    }
    if (gEditorState != nullptr && gEditorState->mActive)
    {
        const ShapeWorkbench* page = gEditorState->mStaticPage;
        if (page != nullptr && page->mCategory == kCategoryDraw &&
            (page->mDrawTool == kDrawRoundBrush || page->mDrawTool == kDrawSquareBrush))
        {
            return 0.4f;
        }
        return 0.01f;
    }
    return 0.4f;
}

float DefaultReversalLimit(float limit)
{
    // As with the spacing, exactly -0.4f asks for the default; other limits pass through
    // unchanged.
    if (limit != -0.4f)
    {
        return limit;
    }
    return gEditorState != nullptr && gEditorState->mActive ? 0.998f : 0.995f;
}

// Shared body of the two signed distances: positions, point normals and
// edge normals are read through the member pointers.
float SignedDistance(const LinePointList& points, Vector4 query, Vector4 LinePoint::*position,
                     Vector4 LinePoint::*pointNormal, Vector4 LinePoint::*edgeNormal)
{
    // This relinks the ring in list order and renews mNormal and mEdgeNormal only. When the member
    // pointers name the world fields, those must already be up to date.
    ComputeOutlineNormals(points);
    float best = 9999.9f;
    const LinePoint* bestSegment = nullptr;
    const LinePoint* nearestEnd = nullptr;
    bool tie = false;
    for (const LinePoint* a : points)
    {
        const LinePoint* b = a->mNext;
        const float d = SegmentPointDistance2D(a->*position, b->*position, query);
        const float distA = Distance3(a->*position, query);
        const float distB = Distance3(b->*position, query);
        const LinePoint* nearer = distA < distB ? a : b;
        // The strict test keeps the first of several equally near segments; later equals go to the
        // tie branch.
        if (d < best)
        {
            best = d;
            bestSegment = a;
            nearestEnd = nearer;
            // A tie only matters at the nearest distance: one left over from a
            // farther pair of segments would judge the side by the wrong corner.
            tie = false;
        }
        else if (d == best)
        {
            // Two segments can be equally near when the query is closest to the corner they share.
            // Either edge normal alone could give the wrong side at a sharp corner, so the
            // corner's own normal decides.
            nearestEnd = nearer;
            tie = true;
        }
    }
    if (bestSegment == nullptr)
    {
        // Reached for an empty list, or when no segment is nearer than 9999.9. The positive value
        // reads as being on the side the normals point to.
        return 1.0f;
    }
    Vector4 toPoint;
    Vector4 normal;
    if (!tie)
    {
        toPoint = Vector3Normalize(bestSegment->*position - query);
        normal = bestSegment->*edgeNormal;
    }
    else
    {
        toPoint = Vector3Normalize(nearestEnd->*position - query);
        normal = nearestEnd->*pointNormal;
    }
    // A query behind the normal gets a negative distance. With the query at (0, 0), an edge
    // starting at (2, -1) and its normal (1, 0), the unit vector to the start is about (0.89,
    // -0.45), the dot product is 0.89 and the result is -2. The edge's start serves as well as its
    // nearest point, since only the sign matters.
    return Dot3(normal, toPoint) > 0.0f ? -best : best;
}
} // namespace

// Overwrites both links of each point from its place in the list, whatever they held before. The
// last point leads to the first, and a single point links to itself.
int32_t LinkLinePointRing(const LinePointList& points)
{
    const size_t count = points.size();
    for (size_t i = 0; i < count; ++i)
    {
        points[i]->mNext = points[i + 1 < count ? i + 1 : 0];
        points[i]->mPrev = points[i > 0 ? i - 1 : count - 1];
    }
    return static_cast<int32_t>(count);
}

// Sums the signed turns around the ring to learn its direction, then turns each edge direction by
// 90 degrees to the side that the sum selects. Returns the sum in radians; its sign tells the two
// directions of travel apart.
float ComputeOutlineNormals(const LinePointList& points)
{
    LinkLinePointRing(points);

    float winding = 0.0f;
    for (const LinePoint* a : points)
    {
        // Walking backwards from a, each corner b is measured once, between the edges a-b and b-c.
        const LinePoint* b = a->mPrev;
        const LinePoint* c = b->mPrev;
        const float turn = Vector2AngleBetweenNormals(Vector3Normalize(b->mPos - a->mPos),
                                                      Vector3Normalize(c->mPos - b->mPos))
                               .x;
        // The side of c against the upright plane through a and b.
        Vector4 raised = (a->mPos + b->mPos) * 0.5f;
        // Lifting the midpoint gives a third point off the line a-b, which makes the plane stand
        // upright.
        raised.z += 0.5f;
        const Vector4 plane = PlaneFromPoints(a->mPos, b->mPos, raised);
        winding += PlaneDotCoord(plane, c->mPos).x > 0.0f ? turn : -turn;
    }

    for (LinePoint* p : points)
    {
        const Vector4 e = Vector3Normalize(p->mNext->mPos - p->mPos);
        // The sum of the unit directions in and out is the tangent at the corner, so both edges
        // count equally whatever their lengths.
        const Vector4 b = Vector3Normalize(e + Vector3Normalize(p->mPos - p->mPrev->mPos));
        if (winding > 0.0f)
        {
            // An edge running along (1, 0) gets the normal (0, -1) here and (0, 1) in the other
            // branch. The old w is passed back in, so whatever is kept there survives.
            p->mNormal = VectorSet(b.y, -b.x, 0.0f, p->mNormal.w);
            p->mEdgeNormal = VectorSet(e.y, -e.x, 0.0f, p->mEdgeNormal.w);
        }
        else
        {
            p->mNormal = VectorSet(-b.y, b.x, 0.0f, p->mNormal.w);
            p->mEdgeNormal = VectorSet(-e.y, e.x, 0.0f, p->mEdgeNormal.w);
        }
    }
    return winding;
}

// All normals are computed before the first point moves; otherwise each move would bend the next
// point's normal. Points move by the full distance along their corner normal, so edges move less
// at corners: with distance 1, a square's corners move 1 diagonally and its sides about 0.71.
void OffsetOutline(LinePointList& points, float distance)
{
    ComputeOutlineNormals(points);
    for (LinePoint* p : points)
    {
        p->mPos += p->mNormal * distance;
    }
}

// Moves just the points whose mDirection.w is exactly -1, but the normals still come from the
// whole outline, fixed points included.
void OffsetOutlineFreePoints(LinePointList& points, float distance)
{
    ComputeOutlineNormals(points);
    for (LinePoint* p : points)
    {
        if (p->mDirection.w == -1.0f)
        {
            p->mPos += p->mNormal * distance;
        }
    }
}

// Replaces the points by new ones spaced step apart along the old path, starting at the first
// point. Only positions are carried over; other fields are as AllocLinePoint leaves them. The
// closing edge is not walked, and the new points are not linked here. Lists of ten points or fewer
// stay as they are.
void ResampleOutline(LinePointList& points, float step)
{
    if (points.size() <= 10)
    {
        return;
    }
    // A step that is not positive would never advance along the ring.
    if (!(step > 0.0f))
    {
        Log(1, "ResampleOutline: step must be above 0");
        return;
    }

    LinePointList copy;
    copy.reserve(points.size());
    // A short count means the pool ran out. The partial copy is given back and the outline is left
    // untouched, which is why the originals are freed only after this test.
    if (CopyLinePoints(points, copy) != static_cast<int32_t>(points.size()))
    {
        FreeLinePoints(copy);
        return;
    }
    FreeLinePoints(points);
    // The copied records still hold links to the points just freed.
    LinkLinePointRing(copy);

    auto append = [&points](const Vector4& position) -> LinePoint* {
        LinePoint* point = AllocLinePoint(nullptr);
        if (point != nullptr)
        {
            point->mPos = position;
            points.push_back(point);
        }
        return point;
    };

    if (append(copy[0]->mPos) != nullptr)
    {
        // Path length walked since the last placed point, kept across edges. With step 1 and two
        // edges of 0.7, the first edge places nothing; on the second, carried is 1.4, drops to
        // 0.4, and the point goes 0.7 - 0.4 = 0.3 along it.
        float carried = 0.0f;
        bool poolEmpty = false;
        for (size_t i = 0; i + 1 < copy.size() && !poolEmpty; ++i)
        {
            const Vector4 u = copy[i]->mPos;
            const Vector4 v = copy[i + 1]->mPos;
            float length = Distance3(v, u);
            const Vector4 direction = Vector3Normalize(v - u);
            carried += length;
            Vector4 base = u;
            while (step < carried)
            {
                carried -= step;
                const float t = length - carried;
                const LinePoint* added = append(base + direction * t);
                if (added == nullptr)
                {
                    poolEmpty = true;
                    break;
                }
                // From here on, length is what remains of the edge beyond the new point, so that
                // length - carried is again measured from base.
                length = Distance3(added->mPos, v);
                base = added->mPos;
            }
        }
    }
    FreeLinePoints(copy);
}

int32_t SubdivideLongEdges(LinePointList& points)
{
    // Edges are walked in list order, the closing edge included, so that a
    // list read from a file (whose links are not made yet) splits as a
    // linked ring does.
    int32_t added = 0;
    for (size_t i = 0; i < points.size() && points.size() >= 2; ++i)
    {
        LinePoint* p = points[i];
        const LinePoint* q = points[(i + 1) % points.size()];
        if (p == nullptr || q == nullptr)
        {
            continue;
        }
        float remaining = Distance3(q->mPos, p->mPos);
        // An infinite length would never shrink in the loop below and would drain the pool, so
        // such edges are skipped.
        if (!(remaining > 0.75f) || !std::isfinite(remaining))
        {
            continue;
        }
        const Vector4 direction = Vector3Normalize(q->mPos - p->mPos);
        Vector4 pointDirection = (p->mDirection + q->mDirection) * 0.5f;
        if (p->mDirection.w == -1.0f || q->mDirection.w == -1.0f)
        {
            // The -1 mark is tested for equality elsewhere, and an average such as (-1 + 0) / 2 =
            // -0.5 would lose it. One marked end is enough to mark the new points.
            pointDirection.w = -1.0f;
        }
        const float topU = (p->mTopU + q->mTopU) * 0.5f;
        size_t insertAt = i + 1;
        // Points go in every 0.5 from p until at most 0.75 is left. An edge of 1.6 gets points at
        // 0.5 and 1.0 and keeps a last piece of 0.6; that last piece is always longer than 0.25,
        // so no crowded pair arises.
        for (float k = 0.5f; remaining > 0.75f; k += 0.5f, remaining -= 0.5f)
        {
            LinePoint* point = AllocLinePoint(nullptr);
            if (point == nullptr)
            {
                break;
            }
            point->mPos = p->mPos + direction * k;
            point->mDirection = pointDirection;
            point->mTopU = topU;
            point->mHeat = p->mHeat;
            point->mFire = p->mFire;
            point->mDent = p->mDent;
            // Along a seam or weld the new points are one too; between a
            // seam corner and an open one they are open.
            point->mEdge = p->mEdge == q->mEdge ? p->mEdge : 0.0f;
            points.insert(points.begin() + static_cast<std::ptrdiff_t>(insertAt), point);
            ++insertAt;
            ++added;
        }
        // Continues at the last inserted point, so the loop's step lands on the old end of the
        // edge and the new pieces are not split again.
        i = insertAt - 1;
    }
    return added;
}

// Mode 10 only drops points of kind 5. In other modes, points nearly on top of a neighbour go too;
// modes below 2 also thin crowded points, and modes 0 and 2 cut spikes. Points of negative kind
// are spared the last two. No least count is kept, so callers must expect a very short or even
// empty list.
void SimplifyOutline(LinePointList& points, int32_t mode, float spacing, float reversalLimit)
{
    spacing = DefaultSpacing(spacing);
    reversalLimit = DefaultReversalLimit(reversalLimit);

    LinkLinePointRing(points);
    for (size_t i = 0; i < points.size();)
    {
        if (points[i]->mPointKind == 5)
        {
            RemovePoint(points, i);
        }
        else
        {
            ++i;
        }
    }
    if (mode == 10)
    {
        return;
    }

    // Crowded points.
    for (size_t i = 0; i < points.size();)
    {
        const LinePoint* p = points[i];
        const float dp = Distance3(p->mPos, p->mPrev->mPos);
        const float dn = Distance3(p->mPos, p->mNext->mPos);
        bool remove = false;
        // One short gap is enough. At spacing 0.4, a straight row of points 0.1 apart is emptied
        // up to its corners, and the splitting at the end fills the gap again at 0.5.
        if (dp < spacing || dn < spacing)
        {
            if (dp < 0.01f || dn < 0.01f)
            {
                remove = true;
            }
            else if (mode < 2 && p->mPointKind >= 0)
            {
                // A turn with cosine below 0.7, a little over 45 degrees, is kept as shape, unless
                // a neighbour is within 0.02, where the direction between them means little.
                const bool corner = TurnCosine(p) < 0.7f && dp > 0.02f && dn > 0.02f;
                remove = !corner;
            }
        }
        if (remove)
        {
            RemovePoint(points, i);
        }
        else
        {
            ++i;
        }
    }

    // Spikes: points where the outline turns straight back.
    if (mode == 0 || mode == 2)
    {
        for (size_t i = 0; i < points.size();)
        {
            const LinePoint* p = points[i];
            if (p->mPointKind >= 0)
            {
                const float c = TurnCosine(p);
                // The second test holds whatever the limit is. A smaller limit takes more: 0.9
                // also removes a point with cosine -0.95.
                if (c < -reversalLimit || c < -0.995f)
                {
                    RemovePoint(points, i);
                    continue;
                }
            }
            ++i;
        }
    }

    SubdivideLongEdges(points);
    // The points just inserted are in the list but not in the ring.
    LinkLinePointRing(points);
}

// Removes corners that turn by more than 2.5 radians, about 143 degrees, until none is left or
// fewer than three points remain. The ring must be linked beforehand. The result is 1 in every
// case.
int32_t ClipSharpCorners(LinePointList& points)
{
    bool removed = true;
    while (removed && points.size() >= 3)
    {
        removed = false;
        for (size_t i = 0; i < points.size(); ++i)
        {
            const LinePoint* p = points[i];
            const float turn = Vector2AngleBetweenNormals(Vector3Normalize(p->mPos - p->mNext->mPos),
                                                          Vector3Normalize(p->mPrev->mPos - p->mPos))
                                   .x;
            if (turn > 2.5f)
            {
                RemovePoint(points, i);
                removed = true;
                // A removal changes the turn at both neighbours, one of which may already have
                // been passed, so the search starts again from the first point.
                break;
            }
        }
    }
    return 1;
}

// Appends to the destination without clearing it and returns how many points were copied. Fewer
// than the source holds means the pool ran out. The copies' links still name the source's points
// until the new list is linked.
int32_t CopyLinePoints(const LinePointList& source, LinePointList& destination)
{
    int32_t copied = 0;
    for (const LinePoint* from : source)
    {
        LinePoint* to = AllocLinePoint(nullptr);
        if (to == nullptr)
        {
            break;
        }
        *to = *from;
        // The record copy brings the source's pool fields; the copy keeps its own.
        to->mFree = 0;
        // The pool is one array, so the pointer difference is the record's own index.
        to->mPoolIndex = static_cast<int32_t>(to - gLinePointPool);
        destination.push_back(to);
        ++copied;
    }
    return copied;
}

namespace
{
struct PointBounds
{
    float mMinX;
    float mMaxX;
    float mMinY;
    float mMaxY;
};

// The points' bounding box in x and y, grown from the inside-out box whose
// minimum is start and maximum -start; an empty list leaves it so.
PointBounds BoundsOf(const LinePointList& points, float start)
{
    PointBounds bounds{start, -start, start, -start};
    for (const LinePoint* p : points)
    {
        // std::fmin and std::fmax return the other operand when one is NaN, so a NaN coordinate
        // does not spoil the box.
        bounds.mMinX = std::fmin(bounds.mMinX, p->mPos.x);
        bounds.mMaxX = std::fmax(bounds.mMaxX, p->mPos.x);
        bounds.mMinY = std::fmin(bounds.mMinY, p->mPos.y);
        bounds.mMaxY = std::fmax(bounds.mMaxY, p->mPos.y);
    }
    return bounds;
}

// The middle of the points' bounding box in x and y (z and w zero).
Vector4 BoundsMiddle(const LinePointList& points)
{
    const PointBounds b = BoundsOf(points, 999999.0f);
    return VectorSet((b.mMinX + b.mMaxX) * 0.5f, (b.mMinY + b.mMaxY) * 0.5f, 0.0f, 0.0f);
}
} // namespace

// Turns the first count points about the z axis through centre, with the angle in radians. Only
// mPos changes; normals have to be computed again afterwards.
int32_t RotatePointList(int32_t count, const LinePointList& points, Vector4 centre, float angle)
{
    // A centre of exactly (0, 0) means the middle of the bounding box, taken over the whole list
    // even when count is smaller.
    if (centre.x == 0.0f && centre.y == 0.0f)
    {
        const Vector4 middle = BoundsMiddle(points);
        centre.x = middle.x;
        centre.y = middle.y;
    }
    const Matrix4x4 rotation = MatrixRotationRollPitchYaw(0.0f, 0.0f, angle);
    // A negative count turns nothing, and one beyond the list is cut to its size.
    const size_t limit = count < 0 ? 0 : std::min(static_cast<size_t>(count), points.size());
    for (size_t i = 0; i < limit; ++i)
    {
        LinePoint* p = points[i];
        p->mPos = Vector3Transform(p->mPos - centre, rotation) + centre;
    }
    return 1;
}

void BoundingBoxCentre(const LinePointList& points, Vector4* out, const Vector4* reference)
{
    if (points.empty())
    {
        *out = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    }
    else
    {
        *out = BoundsMiddle(points);
    }
    if (reference != nullptr)
    {
        SnapToGrid(&out->x, &out->y, reference);
    }
}

// Gives the smallest x and largest y, which may come from two different points. With a reference
// this also edits the outline: those points are snapped in place, although the list itself is
// const.
void GetGridTopLeft(Vector4* out, const LinePointList& points, const Vector4* reference)
{
    if (points.empty())
    {
        *out = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    LinePoint* leftmost = nullptr;
    LinePoint* topmost = nullptr;
    float minX = 9999.9f;
    float maxY = -9999.9f;
    for (LinePoint* p : points)
    {
        if (p->mPos.x < minX)
        {
            minX = p->mPos.x;
            leftmost = p;
        }
        if (p->mPos.y > maxY)
        {
            maxY = p->mPos.y;
            topmost = p;
        }
    }
    if (reference != nullptr)
    {
        if (leftmost != nullptr)
        {
            // Only this one point moves, and only in x; others sharing its old x stay where they
            // were. Among equals, the first in the list is chosen.
            SnapToGrid(&leftmost->mPos.x, nullptr, reference);
        }
        if (topmost != nullptr)
        {
            SnapToGrid(nullptr, &topmost->mPos.y, reference);
        }
    }
    // Points beyond +-9999.9 never become the extreme; the start values stand.
    *out = VectorSet(leftmost != nullptr ? leftmost->mPos.x : minX, topmost != nullptr ? topmost->mPos.y : maxY,
                     0.0f, 0.0f);
}

// The mean of the points, not the centre of the enclosed area, so crowded parts pull it: x values
// 0, 0, 0 and 4 give 1.
Vector4 AveragePoints(const LinePointList& points)
{
    if (points.empty())
    {
        return VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    }
    Vector4 sum = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    for (const LinePoint* p : points)
    {
        sum += p->mPos;
    }
    return sum / static_cast<float>(points.size());
}

Vector4 AveragePoints2D(const LinePointList& points)
{
    const Vector4 average = AveragePoints(points);
    return VectorSet(average.x, average.y, 0.0f, 0.0f);
}

// Measured from the points' mean, not the box middle: points at x 0, 0 and 6 on one line have
// centre 2 and radius 4. Squares are compared and the root taken once. An empty list gives 0.
float MaxRadiusFromCentre(const LinePointList& points, Vector4* centreOut)
{
    const Vector4 centre = AveragePoints2D(points);
    if (centreOut != nullptr)
    {
        *centreOut = centre;
    }
    float largest = 0.0f;
    for (const LinePoint* p : points)
    {
        const float dx = p->mPos.x - centre.x;
        const float dy = p->mPos.y - centre.y;
        largest = std::fmax(largest, dx * dx + dy * dy);
    }
    return std::sqrt(largest);
}

// The longer side of the bounding box. An empty list leaves the box inside out and gives -9999.9 -
// 9999.9 = -19999.8.
float PointsMaxExtent(const LinePointList& points)
{
    const PointBounds b = BoundsOf(points, 9999.9f);
    return std::fmax(b.mMaxX - b.mMinX, b.mMaxY - b.mMinY);
}

float SignedDistanceToPath(const LinePointList& points, Vector4 point)
{
    return SignedDistance(points, point, &LinePoint::mPos, &LinePoint::mNormal, &LinePoint::mEdgeNormal);
}

// Uses the world positions and world normals as they stand, so they must match the current outline
// before the call.
float SignedDistanceToOutline(const LinePointList& points, Vector4 point)
{
    return SignedDistance(points, point, &LinePoint::mWorldPos, &LinePoint::mWorldNormal,
                          &LinePoint::mWorldEdgeNormal);
}
