#include "meshes/LinePoint.h"

#include "core/files/Log.h"

#include <cstring>
#include <type_traits>

static_assert(std::is_trivially_copyable_v<LinePoint>, "points are copied and cleared as whole records");
static_assert(sizeof(LinePoint) == 512, "the point record is 512 bytes");

LinePoint gLinePointPool[kLinePointPoolSize];
int32_t gLinePointNextSlot = 0;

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
    // freed since then are found by scanning on from it, once round at most.
    int32_t slot = gLinePointNextSlot;
    for (int32_t tried = 0; gLinePointPool[slot].mFree == 0; ++tried)
    {
        if (tried == kLinePointPoolSize)
        {
            Log(1, "AllocLinePoint: all 20000 line points are in use");
            return nullptr;
        }
        slot = slot + 1 < kLinePointPoolSize ? slot + 1 : 0;
    }
    gLinePointNextSlot = slot;

    LinePoint* point = &gLinePointPool[slot];
    point->Reset(owner);

    // Move on to the next free slot; when none is left the index stays put
    // and the next call reports the full pool.
    for (int32_t step = 1; step < kLinePointPoolSize; ++step)
    {
        const int32_t next = (slot + step) % kLinePointPoolSize;
        if (gLinePointPool[next].mFree != 0)
        {
            gLinePointNextSlot = next;
            break;
        }
    }
    return point;
}

LinePoint* FreeLinePoint(LinePoint* point)
{
    if (point != nullptr)
    {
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
