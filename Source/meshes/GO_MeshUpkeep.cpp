// The per-frame vertex upkeep of a drawn shape: the outline band, the two
// edge strips and the top decoration strip are rewritten in place in the
// buffers' CPU copies. Nothing here allocates.

#include "meshes/GO_Mesh.h"

#include "core/geometry/Geometry2D.h"
#include "core/base/FrameTime.h"
#include "meshes/Outline.h"
#include "core/tables/MaterialTypes.h"
#include "world/EditorState.h"
#include "meshes/LinePoint.h"
#include "meshes/MeshVertexLayout.h"
#include "render/GX.h"
#include "render/RenderMesh.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>
#include <utility>

using MeshVertex::kA;
using MeshVertex::kN;
using MeshVertex::kP;
using MeshVertex::kT0;
using MeshVertex::kT1;
using MeshVertex::Put2;
using MeshVertex::Put3;

namespace
{
constexpr int32_t kSpikeEdgeIndex = 9;
constexpr int32_t kHotTopTexIndex = 3;
// A weld's partner counts as there within this distance.
constexpr float kWeldReach = 0.5f;
// The shortest a grass blade burns down to.
constexpr float kBurntBlade = 0.7f;
// Where an edge strip vertex keeps its glow and, next to it, its edge class.
constexpr int32_t kStripGlow = kA + 2;

// One buffer of the mesh, locked for writing, unlocked when it goes; a
// writer that changed it says so (Changed), and the buffer is then marked to
// be sent at its next draw.
class LockedVertices
{
public:
    LockedVertices(RenderMesh* mesh, int32_t buffer, int32_t count) : mMesh(mesh), mBuffer(buffer)
    {
        mShadow = MeshVertex::Buffer(mesh, buffer, count);
        if (mShadow != nullptr && gGX.LockBuffer(mShadow, 0, 0, &mData, 0) == 0)
        {
            mData = nullptr;
        }
    }
    ~LockedVertices()
    {
        if (mData != nullptr)
        {
            gGX.UnlockBuffer(mShadow);
            if (mChanged)
            {
                mMesh->MarkWritten(mBuffer);
            }
        }
    }
    LockedVertices(const LockedVertices&) = delete;
    LockedVertices& operator=(const LockedVertices&) = delete;

    float* Vertex(int32_t index) const { return MeshVertex::At(mData, index); }
    bool Valid() const { return mData != nullptr; }
    void Changed() { mChanged = true; }

private:
    RenderMesh* mMesh = nullptr;
    int32_t mBuffer = 0;
    void* mShadow = nullptr;
    void* mData = nullptr;
    bool mChanged = false;
};

// Writes value at v[at] and tells whether it differed.
bool PutChanged(float* v, int32_t at, float value)
{
    if (v[at] == value)
    {
        return false;
    }
    v[at] = value;
    return true;
}

// 1 / the heat a material's points reach at most; a table entry without a
// cap (or an id outside the table) gives no glow instead of a division by 0.
float InverseHeatCap(int32_t material)
{
    if (material < 0 || material >= kMaterialTypeCount || !(gMaterialTypes[material].maxHeat > 0.0f))
    {
        return 0.0f;
    }
    return 1.0f / gMaterialTypes[material].maxHeat;
}

float LevelClock()
{
    return gLevel != nullptr ? gLevel->mClock : 0.0f;
}

bool EdgeToolActive()
{
    return gEditorState != nullptr && gEditorState->mEdgeTool == 1;
}

// The edge classes the strip shows at both ends of a segment: a and b for
// its two ends, x = 2 when the near end's weld is broken (3 or more).
struct EdgeClass
{
    float a = 0.0f;
    float b = 0.0f;
    float x = 0.0f;
};

EdgeClass ClassifyEdge(float near, float far, float winding)
{
    EdgeClass e{near, far, 0.0f};
    // A counter-clockwise ring reads its welds from the other end.
    if (near > 1.0f && winding >= 0.0f)
    {
        std::swap(e.a, e.b);
    }
    if (e.a >= 3.0f)
    {
        e.a -= 2.0f;
        e.x = 2.0f;
    }
    if (e.b >= 3.0f)
    {
        e.b -= 2.0f;
    }
    // Half-welds take the class of their neighbour: a full weld when it
    // has one, else a plain seam.
    if (e.a == 2.0f && e.b == 1.5f)
    {
        e.b = 2.0f;
    }
    else
    {
        e.a = e.a == 1.5f ? 1.0f : e.a;
        e.b = e.b == 1.5f ? 1.0f : e.b;
    }
    if (e.a == -2.0f && e.b == -1.5f)
    {
        e.b = -2.0f;
    }
    else
    {
        e.a = e.a == -1.5f ? -1.0f : e.a;
        e.b = e.b == -1.5f ? -1.0f : e.b;
    }
    if ((e.a == 2.0f && e.b == 1.0f) || (e.a == 1.0f && e.b == 2.0f))
    {
        e.a = e.b = 1.0f;
    }
    if ((e.a == -2.0f && e.b == -1.0f) || (e.a == -1.0f && e.b == -2.0f))
    {
        e.a = e.b = -1.0f;
    }
    return e;
}

// While the edge tool is on, a weld mark follows its partner: a seam
// without one goes, a weld without one shows broken (raised by 2), a
// broken weld whose partner is back mends unless the strip is rebuilt in full.
void FollowWeldPartner(GO_Mesh& mesh, LinePoint* p, int32_t full)
{
    const LinePoint* partner = FindNearestGridPointAround(p, &mesh, nullptr, 1);
    const float distance = partner != nullptr ? Distance2D(partner->mWorldPos, p->mWorldPos) : 1.0e9f;
    const bool present = distance <= kWeldReach;
    float& edge = p->mEdge;
    if (edge > 0.0f && edge <= 1.0f && !present)
    {
        edge = 0.0f;
    }
    else if (edge > 1.0f && edge <= 2.0f && !present)
    {
        edge += 2.0f;
    }
    else if (edge >= 3.0f && edge <= 4.0f && distance < kWeldReach && full == 0)
    {
        edge -= 2.0f;
    }
}

// What the strip rewrite reads once per call.
struct StripSetup
{
    float glowScale = 0.0f; // 2 x k x c of the glow
    float scroll = 0.0f;    // conveyor texture step, 0 for other materials
    int32_t side = 0;
    int32_t full = 0;
};

StripSetup SetUpStrip(const GO_Mesh& mesh, int32_t side, int32_t full)
{
    const GameObject* owner = mesh.mlinepoints[0]->mOwner != nullptr ? mesh.mlinepoints[0]->mOwner : &mesh;
    float k = 1.0f;
    if (owner->mMaterialType == kMaterialMolten)
    {
        k = 0.7f;
    }
    if (owner->mTopTexIndex == kHotTopTexIndex)
    {
        k = 0.45f;
    }
    StripSetup setup;
    setup.glowScale = 2.0f * k * InverseHeatCap(owner->mMaterialType);
    setup.side = side;
    setup.full = full;
    if (mesh.mMaterialType == kMaterialSharp)
    {
        // A conveyor runs against its engine's turning.
        const GameObject* engine = mesh.LinkedObject(0);
        setup.scroll = engine != nullptr && engine->mEngineSpeed > 0.0f ? -0.075f : 0.075f;
    }
    return setup;
}

// Steps 3 to 6 of a point with an owner: edge classes, glow and the rim's
// depth at welds; the weld partner is followed on the front rim.
void WriteEdgeAndGlow(GO_Mesh& mesh, const StripSetup& setup, LinePoint* p, const LinePoint* q, float* s[4])
{
    const EdgeClass e = ClassifyEdge(p->mEdge, q->mEdge, mesh.mWinding);
    const bool dented = p->mDent < 0.0f || q->mDent < 0.0f;
    float gp = p->mHeat * setup.glowScale - 0.5f * p->mScorch;
    float gq = q->mHeat * setup.glowScale - 0.5f * q->mScorch;
    float z = 0.0f;
    if (dented)
    {
        gp = 3.1f - p->mDent - 0.5f * p->mScorch;
        gq = 3.1f - q->mDent - 0.5f * q->mScorch;
        z = 3.0f;
    }
    // Glow and edge class go beside the front-texture coordinate that the
    // build keeps in the first two A values, so the rim still finds the face.
    const float side = static_cast<float>(setup.side);
    Put2(s[0], kStripGlow, side * gp + (1.0f - side) * z, e.x + e.a);
    Put2(s[1], kStripGlow, gp, e.x + e.a);
    Put2(s[2], kStripGlow, side * gq + (1.0f - side) * z, e.x + e.b);
    Put2(s[3], kStripGlow, gq, e.x + e.b);
    if (setup.side != 0)
    {
        return;
    }
    // Both strips are rewritten each frame; the dent recovers with the front
    // rim only, so it comes back at 0.3 per second, not twice that.
    if (p->mDent < 0.0f)
    {
        p->mDent = std::clamp(p->mDent + Globals::gElapsedTime * 0.3f, -3.0f, 0.0f);
    }
    if (e.a != 0.0f)
    {
        if (EdgeToolActive())
        {
            FollowWeldPartner(mesh, p, setup.full);
        }
        s[0][kP + 2] = -0.5f;
    }
    Put3(s[1], kP, p->mPos.x + 0.3f * p->mNormal.x, p->mPos.y + 0.3f * p->mNormal.y, 0.0f);
    if (e.b != 0.0f)
    {
        s[2][kP + 2] = -0.5f;
    }
    Put3(s[3], kP, q->mPos.x + 0.3f * q->mNormal.x, q->mPos.y + 0.3f * q->mNormal.y, 0.0f);
}

// The rubber rim stands on its blades: positions from the blade lengths,
// tiling from the positions.
void WriteRubberStrip(const GO_Mesh& mesh, int32_t side, const LinePoint* p, const LinePoint* q, float* s[4])
{
    const LinePoint* ends[2] = {p, q};
    for (int32_t end = 0; end < 2; ++end)
    {
        const LinePoint* point = ends[end];
        const Vector4& n = point->mNormal;
        const float blade = point->mDirection.z;
        float* lower = s[2 * end];
        float* upper = s[2 * end + 1];
        float tileX = point->mPos.x + blade * n.x;
        float tileY = point->mPos.y + blade * n.y;
        if (side == 0)
        {
            Put3(lower, kP, point->mPos.x - 0.75f * n.x, point->mPos.y - 0.75f * n.y, -0.01f);
            Put3(upper, kP, tileX, tileY, 0.0f);
        }
        else
        {
            Put3(lower, kP, tileX, tileY, -0.2f);
            Put3(upper, kP, tileX, tileY, 3.3f);
            // The wall's top takes its tiling a little further out.
            tileX += 0.6f * n.x;
            tileY += 0.6f * n.y;
        }
        const GO_Mesh::MeshCoord low = mesh.TileCoord(lower[kP], lower[kP + 1]);
        const GO_Mesh::MeshCoord high = mesh.TileCoord(tileX, tileY);
        Put2(lower, kT1, low.u + mesh.mTextureOffset.x, low.v + mesh.mTextureOffset.y);
        Put2(upper, kT1, high.u + mesh.mTextureOffset.x, high.v + mesh.mTextureOffset.y);
    }
}

// How the top strip moves: 1 sways (grass, bush), 2 waves (bramble), 0 stands.
int32_t TopStripMode(int32_t edgeIndex)
{
    switch (edgeIndex)
    {
    case 1:
    case 2:
    case 3:
    case 8:
        return 1;
    case 7:
        return 2;
    default:
        return 0;
    }
}

// Step 2 of the top strip: the shading of waving and scorched decorations.
void ShadeTopPoint(const GO_Mesh& mesh, int32_t mode, float heatScale, LinePoint* p, float* lower, float* upper)
{
    if (mode == 2)
    {
        p->mScorch = (std::sin(LevelClock() * 7.0f + p->mPos.x * 0.06f) * 0.5f + 0.5f) * 0.8f;
        lower[kA] = -0.25f * p->mScorch;
        upper[kA] = 0.8f * p->mScorch;
        if (mesh.mMaterialType == kMaterialRubber && p->mHeat > 0.0f)
        {
            upper[kA] = p->mHeat * heatScale;
        }
    }
    else if (p->mScorch > 0.0f)
    {
        lower[kA] = -0.5f * p->mScorch;
        upper[kA] = -0.55f * p->mScorch;
    }
}

// Step 4 of the top strip: an upward blade burns down in heat and sways.
void PlaceBlade(const GO_Mesh& mesh, int32_t mode, float ny, float nx, LinePoint* p, float* lower, float* upper)
{
    Vector4& blade = p->mDirection;
    if (p->mHeat > 2.0f && mesh.mTopTexEdgeIndex != kSpikeEdgeIndex)
    {
        // Burning only shortens: a blade already shorter than the stub stays.
        const float burnt = std::max(blade.w - 0.005f * p->mHeat, std::min(blade.w, kBurntBlade));
        blade.z = burnt;
        blade.w = burnt;
    }
    if (mesh.mFreshFrames > 0)
    {
        blade.z = blade.w;
    }
    const float x = p->mPos.x;
    const float y = p->mPos.y;
    const float s = std::clamp(blade.w, 0.0f, 1.0f);
    Put2(lower, kP, x - 0.5f * nx * s * 1.3f, y - 0.8f * ny * s * 1.3f);
    float dx = 0.0f;
    float dy = 0.0f;
    const float clock = LevelClock();
    if (mode == 1 && blade.z > 0.9f)
    {
        const float t = clock * 3.0f;
        dx = std::sin(0.17f * x + t) * 0.3f + 0.2f;
        dy = std::sin(0.2f * x + t) * 0.02f;
    }
    else if (mode == 2)
    {
        dx = std::sin(0.9f * x + clock) * 0.1f;
        dy = std::sin(0.2f * x + 3.0f * clock) * 0.03f;
    }
    Put2(upper, kP, x + (blade.w - blade.z) * blade.y * 0.75f + blade.x * blade.z + dx,
         y + blade.y * blade.z + dy);
}
} // namespace

void GO_Mesh::UpdateOutlineVertices(int32_t buffer)
{
    const int32_t n = static_cast<int32_t>(mlinepoints.size());
    // A pinned mesh does not move: its band stays as written unless it is
    // new or being altered.
    if (mPinned != 0 && mRefreshFrames == 0 && mFreshFrames == 0 && mAlterMark == 0)
    {
        return;
    }
    LockedVertices vertices(mMesh, buffer, 2 * n);
    if (!vertices.Valid())
    {
        return;
    }
    for (int32_t i = 0; i < n; ++i)
    {
        const LinePoint* point = mlinepoints[i];
        if (point->mOwner == nullptr)
        {
            continue;
        }
        const float shift = point->mEdgeShift > 0.0f && point->mEdge > 2.0f ? -1.4f : point->mEdgeShift;
        for (float* v : {vertices.Vertex(2 * i), vertices.Vertex(2 * i + 1)})
        {
            // Written every frame, changed only while the shape moves.
            bool changed = PutChanged(v, kT1, point->mEdge + shift);
            changed = PutChanged(v, kA, point->mVel.x) || changed;
            changed = PutChanged(v, kA + 1, point->mVel.y) || changed;
            if (changed)
            {
                vertices.Changed();
            }
        }
    }
}

void GO_Mesh::UpdateEdgeStripVertices(int32_t buffer, int32_t full, int32_t side)
{
    const int32_t n = static_cast<int32_t>(mlinepoints.size());
    // Strips change only while something on the mesh does.
    const bool changing = (gEditorState != nullptr && gEditorState->mActive) || mMaterialType == kMaterialSharp ||
                          mMaterialType == kMaterialRubber || mHeatState != 0 || mRefreshFrames != 0 ||
                          mFreshFrames != 0 || mAlterMark != 0;
    if (!changing || n < 1 || (buffer != kMeshEdgeVertices0 && buffer != kMeshEdgeVertices1))
    {
        return;
    }
    LockedVertices vertices(mMesh, buffer, 4 * n);
    if (!vertices.Valid())
    {
        return;
    }
    vertices.Changed();
    const StripSetup setup = SetUpStrip(*this, side, full);
    for (int32_t i = 0; i < n; ++i)
    {
        LinePoint* p = mlinepoints[i];
        const LinePoint* q = p->mNext != nullptr ? p->mNext : mlinepoints[(i + 1) % n];
        float* s[4] = {vertices.Vertex(4 * i), vertices.Vertex(4 * i + 1), vertices.Vertex(4 * i + 2),
                       vertices.Vertex(4 * i + 3)};
        if (setup.scroll != 0.0f)
        {
            for (float* v : s)
            {
                v[kT0] += setup.scroll;
            }
        }
        if (p->mHeat > 0.0f && p->mScorch < 1.0f)
        {
            p->mScorch += p->mHeat * 0.0003f;
        }
        if (p->mOwner != nullptr)
        {
            WriteEdgeAndGlow(*this, setup, p, q, s);
        }
        if (mMaterialType == kMaterialRubber)
        {
            WriteRubberStrip(*this, side, p, q, s);
        }
    }
}

void GO_Mesh::UpdateTopStripVertices(int32_t buffer)
{
    const int32_t n = static_cast<int32_t>(mlinepoints.size());
    LockedVertices vertices(mMesh, buffer, 2 * n);
    if (!vertices.Valid() || n < 1)
    {
        return;
    }
    if (mHeatState > 0 || mRefreshFrames > 0)
    {
        mTopDirty = 1;
    }
    // Swaying and waving decorations move every frame.
    const int32_t mode = TopStripMode(mTopTexEdgeIndex);
    if (mode != 0)
    {
        mTopDirty = 1;
    }
    if (mTopDirty == 0)
    {
        return;
    }
    mTopDirty = 0;
    vertices.Changed();
    const float heatScale = InverseHeatCap(mlinepoints[0]->mOwner != nullptr ? mlinepoints[0]->mOwner->mMaterialType
                                                                              : mMaterialType);
    for (int32_t i = 0; i < n; ++i)
    {
        LinePoint* p = mlinepoints[i];
        float* lower = vertices.Vertex(2 * i);
        float* upper = vertices.Vertex(2 * i + 1);
        const float nx = upper[kN];
        const float ny = upper[kN + 1];
        Vector4& blade = p->mDirection;
        // No blade grows on a seam.
        if (p->mEdge > 0.0f)
        {
            blade.z = -0.9f;
            blade.w = -0.9f;
        }
        ShadeTopPoint(*this, mode, heatScale, p, lower, upper);
        if (mMaterialType == kMaterialRubber)
        {
            Put2(lower, kP, p->mPos.x + blade.x * blade.z, p->mPos.y + blade.y * blade.z);
            // The rubber rim springs back by this much.
            lower[kA + 2] = 0.3f * (blade.w - blade.z);
        }
        else if (blade.w >= 0.0f)
        {
            // Only upward blades are drawn; the rest keep where the build put them.
            if (ny > 0.0f)
            {
                PlaceBlade(*this, mode, ny, nx, p, lower, upper);
            }
        }
        if (blade.w < 0.0f)
        {
            Put2(lower, kP, p->mPos.x, p->mPos.y);
            Put2(upper, kP, p->mPos.x, p->mPos.y);
        }
    }
}
