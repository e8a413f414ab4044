/*
 * Stores the outlines of level shapes as copies in pool points, each under a small integer id. Two
 * parallel lists hold the state: the same index in both gives an outline and its id, so adding and
 * removing must change them together. Adding picks the lowest free id, turns and recentres the
 * caller's points, then copies them into the pool. Removing one object or clearing everything
 * hands the points back to the pool before the vectors that list them are deleted.
 */
#include "world/LineObjects.h"

#include "core/tables/Globals.h"
#include "core/files/Log.h"
#include "core/geometry/Geometry2D.h"
#include "meshes/Outline.h"
#include "meshes/LinePoint.h"
#include "world/GameObject.h"

#include <algorithm>

std::vector<std::vector<LinePoint*>*> gLineObjects;
std::vector<int32_t*> gLineObjectOwnerIds;

// Marks the held ids in the shared gOwnerIdMarks table, then scans for the first gap: with 0, 1
// and 3 held, it returns 2. The table must be all zero on entry.
int32_t LowestFreeOwnerId()
{
    static_assert(kMaxLineObjectOwnerId <= kOwnerIdMarkCount, "every owner id has a mark");
    // Ids read from a level file may lie anywhere; only those that have a
    // mark can block one.
    for (const int32_t* id : gLineObjectOwnerIds)
    {
        if (id != nullptr && *id >= 0 && *id < kMaxLineObjectOwnerId)
        {
            gOwnerIdMarks[*id] = 1;
        }
    }
    int32_t lowest = kMaxLineObjectOwnerId;
    for (int32_t id = 0; id < kMaxLineObjectOwnerId; ++id)
    {
        if (gOwnerIdMarks[id] == 0)
        {
            lowest = id;
            break;
        }
    }
    // Clears just the marks set above, under the same range test, so the next call starts from a
    // zero table without wiping all of it.
    for (const int32_t* id : gLineObjectOwnerIds)
    {
        if (id != nullptr && *id >= 0 && *id < kMaxLineObjectOwnerId)
        {
            gOwnerIdMarks[*id] = 0;
        }
    }
    return lowest;
}

int32_t AddLineObject(int32_t count, std::vector<LinePoint*>& points, Vector4* originOut, float angle,
                      Vector4 position, GameObject* owner, int32_t placementFlag)
{
    Vector4 unusedOrigin;
    if (originOut == nullptr)
    {
        originOut = &unusedOrigin;
    }
    const int32_t ownerId = LowestFreeOwnerId();
    // Tested before anything is changed, so a failed call leaves both lists, the points and the
    // owner as they were.
    if (ownerId >= kMaxLineObjectOwnerId)
    {
        Log(1, "AddLineObject: all 5000 owner ids are in use");
        return -1;
    }
    gLineObjectOwnerIds.push_back(new int32_t(ownerId));
    auto* stored = new std::vector<LinePoint*>();
    gLineObjects.push_back(stored);

    ComputeOutlineNormals(points);
    RotatePointList(count, points, position, angle);

    Vector4 corner;
    if (placementFlag == 0)
    {
        BoundingBoxCentre(points, originOut, nullptr);
        GetGridTopLeft(&corner, points, nullptr);
    }
    else if (position.x == 0.0f && position.y == 0.0f)
    {
        BoundingBoxCentre(points, originOut, nullptr);
        GetGridTopLeft(&corner, points, originOut);
    }
    else
    {
        // Keep the texture grid where the owner had it: a corner that moved
        // against the position is put back onto the position's grid.
        GetGridTopLeft(&corner, points, nullptr);
        // An exact match with the owner's stored offset means the corner moved along with the
        // position, so it needs no snapping; x and y are decided separately.
        if (owner == nullptr || corner.x - position.x != owner->mCreationOffset.x)
        {
            SnapToGrid(&corner.x, nullptr, &position);
        }
        if (owner == nullptr || corner.y - position.y != owner->mCreationOffset2.y)
        {
            SnapToGrid(nullptr, &corner.y, &position);
        }
        BoundingBoxCentre(points, originOut, &corner);
    }
    if (owner != nullptr)
    {
        owner->mGridTopLeft = corner;
    }

    const Vector4 origin = *originOut;
    // This alters the caller's own points, including those past count that are not copied.
    for (LinePoint* p : points)
    {
        p->mPos -= origin;
        p->mOwner = owner;
    }

    // The sign is tested before the cast, since a negative count would become a huge size_t. For
    // four points, -3 copies none and 10 copies four.
    const size_t copies = count < 0 ? 0 : std::min(static_cast<size_t>(count), points.size());
    for (size_t i = 0; i < copies; ++i)
    {
        LinePoint* copy = AllocLinePoint(nullptr);
        if (copy == nullptr)
        {
            // When no pool point is left, the object stays registered with the points copied so
            // far, and its id is still returned.
            break;
        }
        // The whole-record assignment below overwrites the index, so it is saved first.
        const int32_t slot = copy->mPoolIndex;
        *copy = *points[i];
        // The copy is a pool point of its own, whatever the source record says.
        copy->mFree = 0;
        copy->mPoolIndex = slot;
        stored->push_back(copy);
    }
    return ownerId;
}

int32_t RemoveLineObject(int32_t ownerId)
{
    for (size_t i = 0; i < gLineObjectOwnerIds.size(); ++i)
    {
        if (gLineObjectOwnerIds[i] != nullptr && *gLineObjectOwnerIds[i] == ownerId)
        {
            delete gLineObjectOwnerIds[i];
            gLineObjectOwnerIds.erase(gLineObjectOwnerIds.begin() + static_cast<std::ptrdiff_t>(i));
            if (i < gLineObjects.size())
            {
                FreeLinePoints(*gLineObjects[i]);
                delete gLineObjects[i];
                gLineObjects.erase(gLineObjects.begin() + static_cast<std::ptrdiff_t>(i));
            }
            // The erase shifted the later entries down, so the loop stops here; a duplicate id
            // further on stays.
            break;
        }
    }
    return 1;
}

void ClearLineObjects()
{
    for (std::vector<LinePoint*>* line : gLineObjects)
    {
        if (line != nullptr)
        {
            FreeLinePoints(*line);
            delete line;
        }
    }
    gLineObjects.clear();
    for (int32_t* id : gLineObjectOwnerIds)
    {
        delete id;
    }
    gLineObjectOwnerIds.clear();
}
