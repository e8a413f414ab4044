#include "core/files/Log.h"
#include "core/geometry/Geometry2D.h"
#include "core/math/MathUtil.h"
#include "meshes/Outline.h"
#include "meshes/ShapeWorkbench.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"
#include "world/Physics.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPi = 3.1415927f;

// The side step of a drawn shape's outline: right(d) = (d.y, -d.x) and
// left(d) = (-d.y, d.x), in the play plane only.
Vector4 Right2D(const Vector4& d)
{
    return VectorSet(d.y, -d.x, 0.0f, 0.0f);
}

Vector4 Left2D(const Vector4& d)
{
    return VectorSet(-d.y, d.x, 0.0f, 0.0f);
}

Vector4 Normalize2D(const Vector4& v)
{
    return Vector3Normalize(VectorSet(v.x, v.y, v.z, 0.0f));
}

// Appends pool points to a path until the pool runs dry; from then on the
// path stays as it is, so that a generator leaves a shorter but whole path.
class PathAppender
{
public:
    explicit PathAppender(std::vector<LinePoint*>& path) : mPath(path) {}

    LinePoint* Append(const Vector4& position)
    {
        if (mDry)
        {
            return nullptr;
        }
        LinePoint* point = AllocLinePoint(nullptr);
        if (point == nullptr)
        {
            mDry = true;
            return nullptr;
        }
        point->mPos = position;
        mPath.push_back(point);
        return point;
    }

private:
    std::vector<LinePoint*>& mPath;
    bool mDry = false;
};

// The offset of a path point sideways by the width; z and w stay the point's.
Vector4 Offset(const LinePoint* point, const Vector4& side, float width)
{
    return VectorSet(point->mPos.x + side.x * width, point->mPos.y + side.y * width, point->mPos.z, point->mPos.w);
}

// The corner that squares off a stroke's end between the points before and
// after it: each of x and y goes to the far one along the stroke direction.
Vector4 SquareEndCorner(const Vector4& before, const Vector4& after, const Vector4& direction)
{
    Vector4 corner = before;
    corner.x = direction.x > 0.0f ? std::max(corner.x, after.x) : std::min(corner.x, after.x);
    corner.y = direction.y > 0.0f ? std::max(corner.y, after.y) : std::min(corner.y, after.y);
    return corner;
}

// The round end about the centre from the path's last point: k points, each
// a turn of pi / k clockwise further on, the last one opposite the start.
void AppendRoundEnd(PathAppender& appender, const std::vector<LinePoint*>& path, const Vector4& centre, float width)
{
    if (path.empty())
    {
        return;
    }
    const int32_t k = std::max(4, static_cast<int32_t>(width / 0.3f));
    const Vector4 fromCentre = path.back()->mPos - centre;
    Vector4 v = Vector3Normalize(fromCentre);
    const float radius = Vector3LengthScalar(fromCentre);
    const Vector4 turn = VectorSet(0.0f, 0.0f, -kPi / static_cast<float>(k), 0.0f);
    for (int32_t i = 0; i < k; ++i)
    {
        v = RotateVectorByAngles(v, turn);
        appender.Append(centre + v * radius);
    }
}

// The ring of a stroke of length above 0: out along the left side, round or
// square at b, back along the right side, round or square at a.
void AppendStrokeRing(std::vector<LinePoint*>& path, Vector4 a, Vector4 b, Vector4 d, float width, bool round)
{
    PathAppender appender(path);
    const int32_t n = static_cast<int32_t>(2.0f * Vector3LengthScalar(b - a));
    const Vector4 l = Left2D(d) * (width / 2.0f);
    const Vector4 r = Right2D(d) * (width / 2.0f);
    for (int32_t i = 0; i <= n; ++i)
    {
        appender.Append(a + d * (0.5f * static_cast<float>(i)) + l);
    }
    appender.Append(b + l);
    if (round)
    {
        AppendRoundEnd(appender, path, b, width);
    }
    for (int32_t i = 0; i <= n; ++i)
    {
        LinePoint* point = appender.Append(b - d * (0.5f * static_cast<float>(i)) + r);
        if (i == 0 && !round && point != nullptr && path.size() >= 2)
        {
            // The square corner takes this point's place, then the side goes on.
            point->mPos = SquareEndCorner(path[path.size() - 2]->mPos, point->mPos, d);
            appender.Append(b + r);
        }
    }
    appender.Append(a + r);
    if (round)
    {
        AppendRoundEnd(appender, path, a, width);
    }
    else if (!path.empty())
    {
        appender.Append(SquareEndCorner(path.front()->mPos, path.back()->mPos, -d));
    }
}

// Takes the loops out of a line's outline.
void RemoveOutlineLoops(std::vector<LinePoint*>& outline)
{
    // Pass after pass, both segments of every crossing lose their points,
    // until a pass finds none. The closing segment is not looked at.
    for (bool found = true; found;)
    {
        found = false;
        const size_t m = outline.size();
        for (size_t i = 1; i < m; ++i)
        {
            for (size_t j = 1; j < m; ++j)
            {
                if (i == j || i + 1 == j || j + 1 == i)
                {
                    continue; // the same segment or one sharing a point
                }
                LinePoint* crossing[4] = {outline[i - 1], outline[i], outline[j - 1], outline[j]};
                const Vector4 hit = SegmentIntersect2DNear(crossing[3]->mPos, crossing[2]->mPos, crossing[1]->mPos,
                                                           crossing[0]->mPos, 0.0f);
                if (hit.w > 0.0f)
                {
                    for (LinePoint* point : crossing)
                    {
                        point->mLoopMark = 1;
                    }
                    found = true;
                }
            }
        }
        if (found)
        {
            auto marked = std::stable_partition(outline.begin(), outline.end(),
                                                [](const LinePoint* point) { return point->mLoopMark == 0; });
            for (auto it = marked; it != outline.end(); ++it)
            {
                FreeLinePoint(*it);
            }
            outline.erase(marked, outline.end());
        }
    }
}
} // namespace

void ShapeWorkbench::MakeRectanglePath(Vector4 p1, Vector4 p2, std::vector<LinePoint*>& out, int32_t)
{
    constexpr float kSpacing = 0.65f;
    const float sx = p2.x - p1.x > 0.0f ? 1.0f : -1.0f;
    const float sy = p2.y - p1.y > 0.0f ? 1.0f : -1.0f;
    const int32_t nx = 1 + static_cast<int32_t>(std::fabs(p1.x - p2.x) / kSpacing);
    const int32_t ny = 1 + static_cast<int32_t>(std::fabs(p1.y - p2.y) / kSpacing);
    FreeLinePoints(out);
    PathAppender appender(out);
    auto alongX = [&](int32_t i) { return p1.x + kSpacing * static_cast<float>(i) * sx; };
    auto alongY = [&](int32_t i) { return p1.y + kSpacing * static_cast<float>(i) * sy; };
    for (int32_t i = 0; i < nx; ++i)
    {
        appender.Append(VectorSet(alongX(i), p1.y, 0.0f, 0.0f));
    }
    for (int32_t i = 0; i < ny; ++i)
    {
        appender.Append(VectorSet(p2.x, alongY(i), 0.0f, 0.0f));
    }
    appender.Append(VectorSet(p2.x, p2.y, 0.0f, 0.0f));
    for (int32_t i = nx - 1; i >= 0; --i)
    {
        appender.Append(VectorSet(alongX(i), p2.y, 0.0f, 0.0f));
    }
    for (int32_t i = ny - 1; i >= 1; --i)
    {
        appender.Append(VectorSet(p1.x, alongY(i), 0.0f, 0.0f));
    }
}

void ShapeWorkbench::MakeOvalPath(Vector4 centre, Vector4 corner)
{
    FreeLinePoints(mPath);
    const float dx = std::fabs(centre.x - corner.x);
    const float dy = std::fabs(centre.y - corner.y);
    const float big = std::max(dx, dy);
    const float small = std::min(dx, dy);
    // The square of the smaller half-axis, not the half-axis: flat ovals
    // get fewer points than round ones of the same reach.
    int32_t count = static_cast<int32_t>((6.2831855f * big + small * small) / 0.9f);
    if (count < 10)
    {
        count = 10;
    }
    const float step = (360.0f / static_cast<float>(count)) * 0.017453292f;
    PathAppender appender(mPath);
    for (int32_t i = 0; i < count; ++i)
    {
        // (0, dy) turned counter-clockwise and stretched to dx sideways,
        // written without the division by dy, so that a flat oval (dy 0)
        // is the formula's limit, a line of finite points.
        const float angle = static_cast<float>(i) * step;
        const Vector4 position =
            VectorSet(centre.x - dx * std::sin(angle), centre.y + dy * std::cos(angle), 0.0f, 0.0f);
        if (appender.Append(position) == nullptr)
        {
            break;
        }
        mLastPathPoint = position;
    }
    ResampleOutline(mPath, 0.65f);
}

void ShapeWorkbench::MakeStrokePath(Vector4 a, Vector4 b, float width, int32_t roundEnds)
{
    FreeLinePoints(mPath);
    const Vector4 d = Vector3Normalize(b - a);
    if (roundEnds == 0)
    {
        // Square ends reach further along an axis-parallel stroke (0.5 of
        // the width) than along a diagonal one (0.1).
        float t = std::max(1.4f - (std::fabs(d.x) + std::fabs(d.y)), 0.0f);
        t = (t + 0.1f) * width;
        a = a - d * t;
        b = b + d * t;
    }
    if (Vector3LengthScalar(b - a) > 0.0f)
    {
        AppendStrokeRing(mPath, a, b, d, width, roundEnds != 0);
    }
    else if (roundEnds != 0)
    {
        MakeOvalPath(b, b + VectorSet(width / 2.0f, width / 2.0f, 0.0f, 0.0f));
    }
    else
    {
        MakeRectanglePath(VectorSet(a.x - width / 2.0f, a.y - width / 2.0f, a.z, a.w),
                          VectorSet(b.x + width / 2.0f, b.y + width / 2.0f, b.z, b.w), mPath, 0);
    }
    SimplifyOutline(mPath, 0, 0.3f, -0.4f);
    RepairSeam(mPath);
}

void ShapeWorkbench::RepairSeam(std::vector<LinePoint*>& path)
{
    // A ring that still crowds or crosses itself at its seam loses the
    // marked points; after 21 repairs it is left as it is.
    for (int32_t tries = 0; !CheckOutlineSeam(path, 0);)
    {
        ++tries;
        SimplifyOutline(path, 10, 0.3f, -0.4f);
        for (LinePoint* point : path)
        {
            point->mPointKind = kPlainPointKind;
        }
        if (tries > 20)
        {
            break;
        }
    }
}

void ShapeWorkbench::ClosePath()
{
    if (mPath.empty())
    {
        return;
    }
    constexpr float kSpacing = 0.7f;
    const Vector4 last = mPath.back()->mPos;
    const Vector4 direction = Vector3Normalize(mPath.front()->mPos - last);
    const float length = Vector3LengthScalar(last - mPath.front()->mPos);
    PathAppender appender(mPath);
    for (int32_t k = 1; static_cast<float>(k) * kSpacing < length; ++k)
    {
        if (appender.Append(last + direction * (kSpacing * static_cast<float>(k))) == nullptr)
        {
            break;
        }
    }
}

void ShapeWorkbench::MakeLineOutline(int32_t removeLoops, float scale)
{
    FreeLinePoints(mOutlinePath);
    const size_t n = mPath.size();
    if (n == 0)
    {
        return;
    }
    PathAppender appender(mOutlinePath);
    if (n <= 4)
    {
        const Vector4 p = mPath[0]->mPos;
        appender.Append(VectorSet(p.x + mLineWidth, p.y, p.z, p.w));
        appender.Append(VectorSet(p.x - mLineWidth, p.y, p.z, p.w));
        return;
    }
    auto width = [&](size_t i) { return mPath[i]->mLineWidth * scale; };
    auto bend = [&](size_t i) {
        return Normalize2D(Normalize2D(mPath[i]->mPos - mPath[i - 1]->mPos) +
                           Normalize2D(mPath[i + 1]->mPos - mPath[i]->mPos));
    };
    const Vector4 d0 = Normalize2D(mPath[1]->mPos - mPath[0]->mPos);
    const Vector4 e = Normalize2D(mPath[n - 2]->mPos - mPath[n - 3]->mPos);

    // Out along one side, back along the other; the last path point (the
    // one under the cursor) takes no part, and the two points at the end
    // take the width from two places further back.
    appender.Append(Offset(mPath[0], Right2D(d0), width(0)));
    for (size_t i = 1; i + 3 <= n; ++i)
    {
        appender.Append(Offset(mPath[i], Right2D(bend(i)), width(i)));
    }
    appender.Append(Offset(mPath[n - 2], Right2D(e), width(n - 4)));
    appender.Append(Offset(mPath[n - 2], Left2D(e), width(n - 4)));
    for (size_t i = n - 3; i >= 1; --i)
    {
        appender.Append(Offset(mPath[i], Left2D(bend(i)), width(i)));
    }
    appender.Append(Offset(mPath[0], Left2D(d0), width(0)));
    if (removeLoops != 0)
    {
        RemoveOutlineLoops(mOutlinePath);
    }
}

int32_t ShapeWorkbench::ApplyAlter(GameObject*, int32_t, int32_t, int32_t materialFilter, int32_t, float,
                                      GameObject**, GameObject**, GameObject**)
{
    // The shape alteration comes with the drawing editor; until then the
    // request is only recorded and nothing is cut.
    ++mAlterCount;
    mAlterPathSize = static_cast<int32_t>(mPath.size());
    mAlterFilter = materialFilter;
    mAlterOption = gAlterCheckCentre;
    mAlterPathHeat = mPath.empty() ? 0.0f : mPath[0]->mHeat;
    mAlterPathDamage = mPath.empty() ? 0.0f : mPath[0]->mPointDamage;
    return 0;
}

int32_t ShapeWorkbench::WeldToTouchingMesh(GameObject*, int32_t)
{
    // Welding comes with the drawing editor; nothing is welded yet.
    return 0;
}

namespace
{
constexpr float kPendingStud = 3.0f;
constexpr float kStudHead = 2.0f;
constexpr float kStudTail = 1.5f;
constexpr float kSeam = 1.0f;
constexpr float kSeamOffset = -1.21f;
// Frames the outline vertices are rewritten after their edge data changed.
constexpr int32_t kEdgeRefreshFrames = 5;

// The mesh's outline vertices are rewritten for a while: its edge data changed.
void FlagOutlineRebuild(GO_Mesh* mesh)
{
    mesh->mRefreshFrames = std::max(mesh->mRefreshFrames, 1);
}
} // namespace

void ShapeWorkbench::ResolveEdgeFlags()
{
    if (gLevel == nullptr)
    {
        return;
    }
    for (GameObject* object : gLevel->mObjects)
    {
        GO_Mesh* mesh = AsMesh(object);
        if (mesh == nullptr || mesh->mMeshType != kMeshStatic || mesh->mlinepoints.empty())
        {
            continue;
        }
        // Ring neighbours by index: the outline's own links may be stale.
        std::vector<LinePoint*>& ring = mesh->mlinepoints;
        const size_t n = ring.size();
        for (size_t i = 0; i < n; ++i)
        {
            LinePoint* p = ring[i];
            if (p->mEdge != kPendingStud)
            {
                continue;
            }
            LinePoint* before = ring[(i + n - 1) % n];
            LinePoint* next = ring[(i + 1) % n];
            LinePoint* afterNext = ring[(i + 2) % n];
            if (before->mEdge > 0.0f && afterNext->mEdge > 0.0f)
            {
                // The stud's head leads in the drawing direction of the edge strip.
                const bool clockwise = mesh->mWinding < 0.0f;
                p->mEdge = clockwise ? kStudHead : kStudTail;
                next->mEdge = clockwise ? kStudTail : kStudHead;
            }
            else
            {
                p->mEdge = kSeam;
            }
        }
    }
}

void ShapeWorkbench::SetOutlineEdgeMode(GO_Mesh* mesh, int32_t seamFlag, int32_t resolveFlag)
{
    if (mesh == nullptr)
    {
        return;
    }
    const float flag = seamFlag == 0 && resolveFlag == 0 ? 0.0f : kSeam;
    for (LinePoint* point : mesh->mlinepoints)
    {
        point->mEdge = flag;
        point->mDirection.z = kSeamOffset;
        point->mDirection.w = kSeamOffset;
    }
    FlagOutlineRebuild(mesh);
    if (flag == 0.0f)
    {
        return;
    }
    if (resolveFlag != 0)
    {
        ResolveEdgeFlags();
    }
    // The outlines show the new marks over the next frames.
    mesh->mRefreshFrames = std::max(mesh->mRefreshFrames, kEdgeRefreshFrames);
    if (seamFlag != 0)
    {
        for (LinePoint* point : mesh->mlinepoints)
        {
            if (point->mEdge > kSeam)
            {
                point->mEdge = -point->mEdge;
            }
            else if (point->mEdge == kSeam)
            {
                point->mEdge = 0.0f;
            }
        }
    }
}
