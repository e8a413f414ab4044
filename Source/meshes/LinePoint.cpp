#include "meshes/LinePoint.h"

#include "core/files/Log.h"

#include <cstring>
#include <type_traits>

static_assert(std::is_trivially_copyable_v<LinePoint>, "points are copied and cleared as whole records");
// The anchor flag and the loop mark took the room of two fields nothing
// read: a loose-piece state and a travel sum of the water process.
static_assert(sizeof(LinePoint) == 512, "the point record is 512 bytes");

LinePoint gLinePointPool[kLinePointPoolSize];
int32_t gLinePointNextSlot = 0;

namespace
{
// Free records in the pool, kept by the pool's own calls, so that a full pool
// is known without a scan. Every record starts free.
int32_t sFreeCount = kLinePointPoolSize;
// A pool that ran dry says so once; a freed point re-arms the line.
bool sFullReported = false;

int32_t NextSlot(int32_t slot)
{
    return slot + 1 < kLinePointPoolSize ? slot + 1 : 0;
}

// The first free slot at or after `from`, once round at most; -1 when the
// records say none is free (the count is then put right).
int32_t FindFreeSlot(int32_t from)
{
    int32_t slot = from;
    for (int32_t tried = 0; tried < kLinePointPoolSize; ++tried)
    {
        if (gLinePointPool[slot].mFree != 0)
        {
            return slot;
        }
        slot = NextSlot(slot);
    }
    sFreeCount = 0;
    return -1;
}
} // namespace

LinePoint::LinePoint(GameObject* owner)
{
    Clear(owner);
}

LinePoint::LinePoint() : LinePoint(nullptr)
{
}

void LinePoint::Clear(GameObject* owner)
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    mPointKind = 2;
    mAnchor = 2;
    mTopNow = 0.2f;
    mTopRest = 0.2f;
    mFade = 1.0f;
    mOwner = owner;
    mFree = 1;
    mPoolIndex = -1;
}

void LinePoint::Reset(GameObject* owner)
{
    Clear(owner);
    mFree = 0;
    const std::ptrdiff_t slot = this - gLinePointPool;
    mPoolIndex = slot >= 0 && slot < kLinePointPoolSize ? static_cast<int32_t>(slot) : -1;
}

LinePoint* AllocLinePoint(GameObject* owner)
{
    // The index names a free slot unless the pool filled up earlier; points
    // freed since then are found by scanning on from it. A full pool is
    // refused without touching the records.
    const int32_t slot = sFreeCount > 0 ? FindFreeSlot(gLinePointNextSlot) : -1;
    if (slot < 0)
    {
        if (!sFullReported)
        {
            Log(1, "AllocLinePoint: all 20000 line points are in use");
            sFullReported = true;
        }
        return nullptr;
    }
    gLinePointNextSlot = slot;

    LinePoint* point = &gLinePointPool[slot];
    point->Reset(owner);
    --sFreeCount;

    // Move on to the next free slot; when none is left the index stays put
    // and the next call reports the full pool.
    if (sFreeCount > 0)
    {
        const int32_t next = FindFreeSlot(NextSlot(slot));
        if (next >= 0)
        {
            gLinePointNextSlot = next;
        }
    }
    return point;
}

LinePoint* FreeLinePoint(LinePoint* point)
{
    if (point != nullptr)
    {
        // Freeing a point twice frees one record, not two.
        if (point->mFree == 0)
        {
            ++sFreeCount;
            sFullReported = false;
        }
        point->mFree = 1;
    }
    return point;
}

void FreeLinePoints(std::vector<LinePoint*>& points)
{
    for (LinePoint* point : points)
    {
        FreeLinePoint(point);
    }
    points.clear();
}

void FreeAllLinePoints()
{
    for (LinePoint& point : gLinePointPool)
    {
        point.mFree = 1;
    }
    sFreeCount = kLinePointPoolSize;
    sFullReported = false;
}

int32_t LinePointFreeCount()
{
    return sFreeCount;
}

void UnlinkLinePoint(LinePoint* point)
{
    if (point == nullptr)
    {
        return;
    }
    // An open end (a path, not a ring) has only one neighbour to rejoin.
    if (point->mPrev != nullptr)
    {
        point->mPrev->mNext = point->mNext;
    }
    if (point->mNext != nullptr)
    {
        point->mNext->mPrev = point->mPrev;
    }
}
