/*
 * Turns the pixels of a shape's front texture back into a new drawn shape, and separately erases a
 * triangular part of that texture. For the remesh, PrepareRemeshImage wears down the mask in
 * gPixelRows, TraceMaskOutline walks its contour into LinePoint objects, and
 * RemeshFromFrontTexture hands these to the editor page and copies the placement over. The steps
 * share the global rows: gPixelRowsScratch holds a copy of the mask during erosion and visited
 * marks during tracing, so nothing else may use either buffer in between. The walk also relies on
 * the empty frame that the preparation leaves.
 */
#include "meshes/GO_Mesh.h"

#include "core/draw/PixelRows.h"
#include "core/files/Log.h"
#include "core/math/MathUtil.h"
#include "core/tables/MaterialTypes.h"
#include "world/EditorState.h"
#include "meshes/ShapeWorkbench.h"
#include "meshes/FrontTextureImage.h"
#include "meshes/LinePoint.h"
#include "render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

// Re-meshing's way back from a front texture to an outline: the mask is
// worn to what the material keeps, then its contour is traced into points.
namespace
{
using front_texture::ForEachSweep;
using front_texture::RowsReady;

// The compare is strict, so 0x1000000 itself still counts as empty.
constexpr uint32_t kSetAbove = 0x1000000u;
// A higher threshold for the loose test. A pixel in between, such as 0x08000000, is set for the
// trace, yet counts as empty beside a loose pixel.
constexpr uint32_t kLooseBelow = 0x11111111u;
constexpr int32_t kLooseNeighbours = 5;
constexpr int32_t kEdgeMaskSize = kMaterialMaskRows;
constexpr int32_t kMoreThinPasses = 4;
constexpr int32_t kErosionPasses = 4;
constexpr int32_t kRemeshMargin = 3;
// Tracing: a point every 13 texels along straight runs, or after more than
// 3 texels once the contour has turned this far; the walk remembers this
// many pixels to back up through, and closes within this distance of its
// start.
constexpr int32_t kMostSteps = 12;
constexpr int32_t kLeastTurnSteps = 3;
// Radians, about 67 degrees. Touching pixels give headings in multiples of 45 degrees, so one such
// bend (0.785) stays below the limit and a right angle (1.571) passes it.
constexpr float kTurn = 1.1775f;
constexpr int32_t kRemembered = 100;
constexpr int32_t kCloseDistance = 10;
constexpr float kTexel = 0.05f;
constexpr uint32_t kVisited = 1;

// The eight directions as the walk numbers them (y upward).
constexpr int32_t kDirX[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
// Read with kDirX, the numbers run clockwise from up-left: 1 is up, 3 right, 5 down, 7 left. The
// start values in Next depend on this order.
constexpr int32_t kDirY[8] = {1, 1, 1, 0, -1, -1, -1, 0};

// A view of the shared rows that owns no pixels: the visited marks outlive it and must be zeroed
// before a new walk.
struct TraceImage
{
    int32_t w;
    int32_t h;

    bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    bool Set(int32_t x, int32_t y) const { return Inside(x, y) && gPixelRows[y][x] > kSetAbove; }
    bool Visited(int32_t x, int32_t y) const { return Inside(x, y) && gPixelRowsScratch[y][x] == kVisited; }
    bool InMargin(int32_t x, int32_t y) const { return x >= 1 && y >= 1 && x <= w - 2 && y <= h - 2; }
    bool Edge(int32_t x, int32_t y) const
    {
        // Only the four straight neighbours count, so a pixel whose sole gap is diagonal is not
        // contour. Beyond the image Set is false, which makes set pixels on the rim edges.
        return Set(x, y) && (!Set(x - 1, y) || !Set(x + 1, y) || !Set(x, y - 1) || !Set(x, y + 1));
    }
    bool Open(int32_t x, int32_t y) const { return InMargin(x, y) && !Visited(x, y) && Edge(x, y); }

    // The next contour pixel after (x, y), or false.
    bool Next(int32_t x, int32_t y, int32_t* nx, int32_t* ny, bool window) const
    {
        // The scan starts after the side the outside lies on.
        int32_t first = 0;
        // With the left side empty, first is 7 and the scan tries 0, 1, 2: up-left, up, up-right.
        // That keeps the outside on the left hand and the walk clockwise.
        if (!Set(x - 1, y))
        {
            first = 7;
        }
        else if (!Set(x + 1, y))
        {
            first = 3;
        }
        else if (!Set(x, y - 1))
        {
            first = 5;
        }
        else if (!Set(x, y + 1))
        {
            first = 1;
        }
        for (int32_t i = 1; i <= 8; ++i)
        {
            const int32_t d = (first + i) % 8;
            const int32_t cx = x + kDirX[d];
            const int32_t cy = y + kDirY[d];
            if (!InMargin(cx, cy))
            {
                continue;
            }
            // Ending here, not skipping, stops the scan from reaching past the walk's own trail.
            // The opposite scan below tries what is left.
            if (Visited(cx, cy))
            {
                break;
            }
            if (Edge(cx, cy))
            {
                *nx = cx;
                *ny = cy;
                return true;
            }
        }
        for (int32_t i = 1; i <= 8; ++i)
        {
            // Adding 16 keeps the operand positive: first - i can fall to -8, and % would then
            // give a negative index.
            const int32_t d = (first + 16 - i) % 8;
            if (Open(x + kDirX[d], y + kDirY[d]))
            {
                *nx = x + kDirX[d];
                *ny = y + kDirY[d];
                return true;
            }
        }
        // The last resort is any open pixel in the 5 by 5 block, lowest row first, which lets the
        // walk jump a gap of one pixel.
        for (int32_t dy = -2; window && dy <= 2; ++dy)
        {
            for (int32_t dx = -2; dx <= 2; ++dx)
            {
                if (Open(x + dx, y + dy))
                {
                    *nx = x + dx;
                    *ny = y + dy;
                    return true;
                }
            }
        }
        return false;
    }
};

float TurnBetween(float a, float b)
{
    // Folds the difference into 0 to pi, because atan2 jumps where the heading points left.
    // Headings 3.0 and -3.0 are 6.0 apart as numbers, but the result is 6.283 - 6.0 = 0.283.
    float d = std::fabs(a - b);
    constexpr float kTwoPi = 6.2831853f;
    d = std::fmod(d, kTwoPi);
    return d > kTwoPi * 0.5f ? kTwoPi - d : d;
}

int32_t MaskByte(int32_t material, int32_t x, int32_t y)
{
    // The remainders tile the mask over the image, so x and y must not be negative. A missing row
    // reads as 0, which leaves the pixel open to wear.
    const uint8_t* row = gMaterialEdgeMasks[material][y % kEdgeMaskSize];
    return row != nullptr ? row[x % kEdgeMaskSize] : 0;
}

int32_t LooseNeighbours(int32_t x, int32_t y)
{
    // There is no bounds check here or in SetInBlock: the caller must pass a pixel that has all
    // eight neighbours inside the rows.
    int32_t empty = 0;
    for (int32_t dy = -1; dy <= 1; ++dy)
    {
        for (int32_t dx = -1; dx <= 1; ++dx)
        {
            empty += (dx != 0 || dy != 0) && gPixelRows[y + dy][x + dx] < kLooseBelow ? 1 : 0;
        }
    }
    return empty;
}

int32_t SetInBlock(int32_t x, int32_t y)
{
    int32_t set = 0;
    for (int32_t dy = -1; dy <= 1; ++dy)
    {
        for (int32_t dx = -1; dx <= 1; ++dx)
        {
            set += gPixelRows[y + dy][x + dx] > kSetAbove ? 1 : 0;
        }
    }
    return set;
}
} // namespace

bool GO_Mesh::RemoveThinPixels(int32_t w, int32_t h)
{
    const front_texture::MaskImage image{w, h};
    bool changed = false;
    if (!RowsReady())
    {
        return false;
    }
    // Works in place: a pixel cleared early lowers the counts of those met later, so one sweep can
    // eat along a strand and its order affects the result.
    ForEachSweep(image.w, image.h, [&](int32_t x, int32_t y) {
        uint32_t& p = gPixelRows[y][x];
        if (p <= kSetAbove)
        {
            return;
        }
        const int32_t set = SetInBlock(x, y);
        // The count includes the pixel itself. The middle of a line one pixel wide scores 3 and
        // goes; the corner of a solid block scores 4 and is rounded off; its straight sides score
        // 6 and stay.
        bool thin = set <= 4;
        // A score of exactly 5 is the doubtful case: the pixel goes only if a set neighbour is
        // weak too, with fewer than 6 in its own block.
        for (int32_t d = 0; d < 8 && set == 5 && !thin; ++d)
        {
            const int32_t nx = x + kDirX[d];
            const int32_t ny = y + kDirY[d];
            thin = image.Inside(nx - 1, ny - 1) && image.Inside(nx + 1, ny + 1) && gPixelRows[ny][nx] > kSetAbove &&
                   SetInBlock(nx, ny) < 6;
        }
        if (thin)
        {
            p = 0;
            changed = true;
        }
    });
    return changed;
}

void GO_Mesh::ClearLoosePixels(int32_t w, int32_t h)
{
    const front_texture::MaskImage image{w, h};
    if (!RowsReady())
    {
        return;
    }
    ForEachSweep(image.w, image.h, [](int32_t x, int32_t y) {
        uint32_t& p = gPixelRows[y][x];
        // A straight solid edge has three empty neighbours and stands; a square corner has five
        // and is cleared.
        if (p >= kLooseBelow && LooseNeighbours(x, y) >= kLooseNeighbours)
        {
            p = 0;
        }
    });
}

void GO_Mesh::ErodeByMaterial(int32_t w, int32_t h)
{
    const front_texture::MaskImage image{w, h};
    const int32_t material = CheckedMaterialId(mMaterialType);
    if (!RowsReady() || gMaterialEdgeMasks[material][0] == nullptr)
    {
        return;
    }
    // The material's hard parts (bit 7 of its mask) stand; the rest of a
    // loose edge wears away.
    ForEachSweep(image.w, image.h, [material](int32_t x, int32_t y) {
        uint32_t& p = gPixelRows[y][x];
        if (p >= kLooseBelow && LooseNeighbours(x, y) >= kLooseNeighbours && (MaskByte(material, x, y) & 0x80) == 0)
        {
            p = 0;
        }
    });
    // These passes ignore the material mask, so a hard pixel that the first sweep left standing
    // alone can still go.
    for (int32_t i = 0; i < 3; ++i)
    {
        ClearLoosePixels(image.w, image.h);
    }
}

void GO_Mesh::ErodeMask(int32_t w, int32_t h, int32_t keepCount)
{
    const front_texture::MaskImage image{w, h};
    if (!RowsReady())
    {
        return;
    }
    for (int32_t y = 0; y < image.h; ++y)
    {
        // Counting from a copy means that a pixel cleared in this pass does not weaken its
        // neighbours, so the depth worn does not depend on the scan order.
        std::memcpy(gPixelRowsScratch[y], gPixelRows[y], sizeof(uint32_t) * image.w);
    }
    for (int32_t y = 0; y < image.h; ++y)
    {
        for (int32_t x = 0; x < image.w; ++x)
        {
            if (gPixelRowsScratch[y][x] <= kSetAbove)
            {
                continue;
            }
            int32_t set = 0;
            for (int32_t dy = -1; dy <= 1; ++dy)
            {
                for (int32_t dx = -1; dx <= 1; ++dx)
                {
                    set += image.Inside(x + dx, y + dy) && gPixelRowsScratch[y + dy][x + dx] > kSetAbove ? 1 : 0;
                }
            }
            // With keepCount 9 only a pixel with a full block survives, which takes one pixel off
            // each side: a bar 10 wide becomes 8.
            if (set < keepCount)
            {
                gPixelRows[y][x] = 0;
            }
        }
    }
}

bool GO_Mesh::PrepareRemeshImage()
{
    Texture* texture = FrontTexture();
    const int32_t w = mFrontTextureWidth + 2;
    const int32_t h = mFrontTextureHeight + 2;
    if (texture == nullptr || !texture->IsValid() || !RowsReady() || mFrontTextureWidth < 1 ||
        mFrontTextureHeight < 1 || w > kPixelRowWidth || h > kPixelRowCount ||
        gMaterialEdgeMasks[CheckedMaterialId(mMaterialType)][0] == nullptr)
    {
        return false;
    }
    ClearTextureMask(w, h);
    SyncPixelRowsWithTextureMode(mFrontTextureWidth, mFrontTextureHeight, texture, 0, 1, 1);
    RemoveThinPixels(w, h);
    FlipPixelRows(w, h);
    // Runs after the flip because MaskByte picks the mask row by the pixel's current y; the other
    // way round, pixels would meet different rows of the material mask.
    ErodeByMaterial(w, h);
    // The work is done in the condition: the passes end early once one changes nothing.
    for (int32_t i = 0; i < kMoreThinPasses && RemoveThinPixels(w, h); ++i)
    {
    }
    for (int32_t i = 0; i < kErosionPasses; ++i)
    {
        ErodeMask(w, h, 9);
    }
    for (int32_t y = 0; y < h; ++y)
    {
        for (int32_t x = 0; x < w; ++x)
        {
            // The walk cannot enter the outermost ring, so contour there would be lost. After
            // this, set pixels lie between 3 and w - 4, and an image 6 or less across is empty.
            if (x < kRemeshMargin || y < kRemeshMargin || x >= w - kRemeshMargin || y >= h - kRemeshMargin)
            {
                gPixelRows[y][x] = 0;
            }
        }
    }
    return true;
}

int32_t GO_Mesh::TraceMaskOutline(float originX, float originY, int32_t w, int32_t h, std::vector<LinePoint*>& out,
                                  bool shift, int32_t startX, int32_t startY)
{
    const front_texture::MaskImage bounds{w, h};
    const TraceImage image{bounds.w, bounds.h};
    if (!RowsReady() || image.w < 3 || image.h < 3)
    {
        return 0;
    }
    for (int32_t y = 0; y < image.h; ++y)
    {
        std::memset(gPixelRowsScratch[y], 0, sizeof(uint32_t) * image.w);
    }
    int32_t x = startX;
    int32_t y = startY;
    // A negative start asks for a search. Later hits overwrite earlier ones, so it ends on the
    // highest set pixel of the rightmost filled column. With an empty mask a coordinate stays
    // negative and the margin test returns 0.
    if (x < 0 || y < 0)
    {
        for (int32_t cx = 0; cx < image.w; ++cx)
        {
            for (int32_t cy = 0; cy < image.h; ++cy)
            {
                if (image.Set(cx, cy))
                {
                    x = cx;
                    y = cy;
                }
            }
        }
    }
    if (!image.InMargin(x, y))
    {
        return 0;
    }
    const size_t first = out.size();
    int32_t minX = x;
    int32_t maxX = x;
    int32_t minY = y;
    int32_t maxY = y;
    const auto emit = [&](int32_t px, int32_t py) {
        // Points already pushed stay in out when a later allocation fails, so the caller has to
        // free the list after a failure as well.
        LinePoint* point = AllocLinePoint(nullptr);
        if (point == nullptr)
        {
            return false;
        }
        point->mPos = VectorSet(originX + static_cast<float>(px) * kTexel, originY + static_cast<float>(py) * kTexel,
                                0.0f, 0.0f);
        out.push_back(point);
        minX = std::min(minX, px);
        maxX = std::max(maxX, px);
        minY = std::min(minY, py);
        maxY = std::max(maxY, py);
        return true;
    };
    // The last pixels walked, newest at head - 1.
    int32_t memory[kRemembered][2] = {};
    int32_t head = 0;
    int32_t remembered = 0;
    const int32_t sx = x;
    const int32_t sy = y;
    gPixelRowsScratch[y][x] = kVisited;
    bool full = !emit(x, y);
    // Every pixel is visited once at most, so the walk ends.
    for (int32_t budget = image.w * image.h; !full && budget > 0; --budget)
    {
        int32_t steps = 0;
        float firstTurn = 0.0f;
        bool ended = false;
        while (!ended)
        {
            int32_t nx = 0;
            int32_t ny = 0;
            if (!image.Next(x, y, &nx, &ny, true))
            {
                // Closeness is tested only when no open pixel is left, so merely passing near the
                // start does not end the trace. The distance is the x and y differences added.
                if (std::abs(x - sx) + std::abs(y - sy) <= kCloseDistance || remembered == 0)
                {
                    ended = true;
                    budget = 0;
                    break;
                }
                // Back up to a remembered pixel with somewhere left to go.
                bool found = false;
                while (remembered > 0 && !found)
                {
                    --remembered;
                    // Steps back one slot in the ring without going negative: from 0 to 99. The
                    // first pixel popped is the current one, which has just failed.
                    head = (head + kRemembered - 1) % kRemembered;
                    const int32_t* back = memory[head];
                    found = image.Next(back[0], back[1], &nx, &ny, true);
                    x = back[0];
                    y = back[1];
                }
                if (!found)
                {
                    ended = true;
                    budget = 0;
                    break;
                }
            }
            const float heading = std::atan2(static_cast<float>(ny - y), static_cast<float>(nx - x));
            // Despite its name this holds the heading of the run's first step. Later steps are
            // compared with it, so several slight bends add up.
            firstTurn = steps == 0 ? heading : firstTurn;
            x = nx;
            y = ny;
            gPixelRowsScratch[y][x] = kVisited;
            memory[head][0] = x;
            memory[head][1] = y;
            head = (head + 1) % kRemembered;
            remembered = std::min(remembered + 1, kRemembered);
            ++steps;
            // Both step limits are strict and act at steps 4 and 13. A run cut off by the end of
            // the walk gets no point.
            if ((steps > kLeastTurnSteps && TurnBetween(heading, firstTurn) > kTurn) || steps > kMostSteps)
            {
                full = !emit(x, y);
                ended = true;
            }
        }
    }
    if (full)
    {
        LogString(1, "GO_Mesh " + std::to_string(mUID) + ": the point pool ran out while tracing a front texture");
        return -1;
    }
    const int32_t count = static_cast<int32_t>(out.size() - first);
    Vector4 offset = VectorSet(0.15f, 0.25f, 0.0f, 0.0f);
    if (!shift)
    {
        // Moves the middle of the emitted points' box to the middle of the image. With w = 100,
        // minX = 10 and maxX = 60 that is (50 - 35) * 0.05 = 0.75.
        offset = VectorSet((static_cast<float>(image.w) * 0.5f - static_cast<float>(maxX + minX) * 0.5f) * kTexel,
                           (static_cast<float>(image.h) * 0.5f - static_cast<float>(maxY + minY) * 0.5f) * kTexel,
                           0.0f, 0.0f);
        mTextureOffset.x = static_cast<float>(minX - 2) * kTexel;
        mTextureOffset.y = static_cast<float>(minY) * kTexel;
    }
    for (size_t i = first; i < out.size(); ++i)
    {
        out[i]->mPos.x += offset.x;
        out[i]->mPos.y += offset.y;
    }
    return count;
}

GO_Mesh* GO_Mesh::RemeshFromFrontTexture()
{
    if (!PrepareRemeshImage())
    {
        return nullptr;
    }
    const Vector4 position = GetPosition();
    const float originX = position.x - static_cast<float>(mFrontTextureWidth) * kTexel * 0.5f;
    const float originY = position.y - static_cast<float>(mFrontTextureHeight) * kTexel * 0.5f;
    std::vector<LinePoint*> points;
    const int32_t count = TraceMaskOutline(originX, originY, mFrontTextureWidth + 2, mFrontTextureHeight + 2, points,
                                           true, -1, -1);
    GO_Mesh* made = nullptr;
    ShapeWorkbench* page = gEditorState != nullptr ? gEditorState->mStaticPage : nullptr;
    if (count < 0)
    {
        LogString(1, "GO_Mesh " + std::to_string(mUID) + ": re-meshing failed, no points left for the outline");
    }
    else if (page != nullptr)
    {
        // The editor refuses short outlines and full levels: null then.
        made = page->CreateLineObject(points, nullptr, mMeshType, 4.0f, mMaterialType, -1);
    }
    if (made != nullptr)
    {
        // The new shape takes this one's place: its texture grid, its
        // turn and its face. The page has built its edge strips already;
        // a second build would push the outer ring out twice.
        made->mCreationOffset = mCreationOffset;
        made->mCreationOffset2 = mCreationOffset2;
        made->UpdateOffsets(position, mTextureOffset, 0);
        made->SetRotationEuler(mAngles.x, mAngles.y, mAngles.z, mAngles.w);
        made->UpdatePictureQuad(0, 0.039f);
        // Comes after the copying above, which still reads this shape's fields, and only when a
        // replacement exists.
        ReleaseReferences(1);
    }
    ::FreeLinePoints(points);
    return made;
}

void GO_Mesh::PaintFrontTextureTriangle(Vector4 a, Vector4 b, Vector4 c, bool full)
{
    Texture* texture = FrontTexture();
    if (texture == nullptr || !texture->IsValid())
    {
        return;
    }
    // The corners are pixels of the shape's picture: into the texture.
    const float left = mPicRect[0] * static_cast<float>(texture->mWidth);
    const float top = mPicRect[1] * static_cast<float>(texture->mHeight);
    for (Vector4* corner : {&a, &b, &c})
    {
        corner->x += left;
        corner->y += top;
        corner->z = 0.0f;
        corner->w = 0.0f;
    }
    constexpr float kReach = 4.0f;
    const int32_t x0 = std::max(0, static_cast<int32_t>(std::floor(std::min({a.x, b.x, c.x}) - kReach)));
    const int32_t y0 = std::max(0, static_cast<int32_t>(std::floor(std::min({a.y, b.y, c.y}) - kReach)));
    const int32_t x1 = std::min(texture->mWidth, static_cast<int32_t>(std::ceil(std::max({a.x, b.x, c.x}) + kReach)) + 1);
    const int32_t y1 = std::min(texture->mHeight, static_cast<int32_t>(std::ceil(std::max({a.y, b.y, c.y}) + kReach)) + 1);
    if (x0 >= x1 || y0 >= y1)
    {
        return;
    }
    const GXRect rect{x0, y0, x1, y1};
    if (texture->Lock(0, &texture->mLocked, &rect, 0) == 0)
    {
        return;
    }
    // Upright planes through each edge (its midpoint raised for the third point).
    const auto edgePlane = [](const Vector4& p, const Vector4& q) {
        Vector4 raised = (p + q) * 0.5f;
        raised.z += 0.5f;
        return PlaneFromPoints(p, q, raised);
    };
    const Vector4 planes[3] = {edgePlane(a, b), edgePlane(b, c), edgePlane(c, a)};
    constexpr float kNearEdge = 1.5f;
    for (int32_t y = y0; y < y1; ++y)
    {
        // The locked bits begin at the rectangle's corner, so rows and columns count from y0 and
        // x0. The pitch is in bytes, hence the byte pointer.
        auto* texels = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(texture->mLocked.bits) +
                                                   static_cast<int64_t>(y - y0) * texture->mLocked.pitch);
        for (int32_t x = x0; x < x1; ++x)
        {
            uint32_t& texel = texels[x - x0];
            if (texel == 0)
            {
                continue;
            }
            const Vector4 point = VectorSet(static_cast<float>(x), static_cast<float>(y), 0.0f, 0.0f);
            const float d0 = PlaneDotCoord(planes[0], point).x;
            const float d1 = PlaneDotCoord(planes[1], point).x;
            const float d2 = PlaneDotCoord(planes[2], point).x;
            bool cut = false;
            if (full)
            {
                // Edge c to a is not tested here, so the cut can run past it as far as the
                // rectangle reaches.
                cut = mWinding < 0.0f ? (d0 > 0.0f && d1 > 0.0f) : (d0 < 0.0f && d1 < 0.0f);
            }
            else
            {
                // Tests edge c to a alone, on the opposite sign to the full case, and widened by
                // 1.5: with negative winding a pixel at d2 = 1 is still cleared.
                cut = mWinding <= 0.0f ? d2 < kNearEdge : d2 > -kNearEdge;
            }
            if (cut)
            {
                texel = 0;
            }
        }
    }
    texture->Unlock(nullptr);
}
