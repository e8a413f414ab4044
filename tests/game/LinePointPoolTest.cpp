#include "meshes/LinePoint.h"

#include "support/FreshProcess.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Every test starts from an empty pool with the index at slot 0.
class LinePointPool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FreeAllLinePoints();
        gLinePointNextSlot = 0;
    }
    void TearDown() override
    {
        FreeAllLinePoints();
        gLinePointNextSlot = 0;
    }

    static int32_t SlotOf(const LinePoint* point) { return static_cast<int32_t>(point - gLinePointPool); }
};

GameObject* FakeOwner(uintptr_t value)
{
    return reinterpret_cast<GameObject*>(value);
}
} // namespace

// Not under the fixture, which frees the pool: the records are checked as
// the program starts, before anything has used them.
TEST(LinePointPoolAtStart, StartUpStateOfEveryRecord)
{
    RunInFreshProcess([] {
        // Built before the program runs: free, no owner, never handed out.
        for (int32_t i : {0, 1, 12345, kLinePointPoolSize - 1})
        {
            const LinePoint& p = gLinePointPool[i];
            EXPECT_EQ(p.mFree, 1);
            EXPECT_EQ(p.mPoolIndex, -1);
            EXPECT_EQ(p.mOwner, nullptr);
            EXPECT_EQ(p.mNext, nullptr);
            EXPECT_EQ(p.mPrev, nullptr);
            EXPECT_EQ(p.mPointKind, 2);
            EXPECT_EQ(p.mTopRest, 0.2f);
            EXPECT_EQ(p.mFade, 1.0f);
        }
    });
}

TEST_F(LinePointPool, HandsOutSlotsInOrderAndSkipsThoseInUse)
{
    LinePoint* a = AllocLinePoint(0);
    LinePoint* b = AllocLinePoint(0);
    LinePoint* c = AllocLinePoint(0);
    EXPECT_EQ(SlotOf(a), 0);
    EXPECT_EQ(SlotOf(b), 1);
    EXPECT_EQ(SlotOf(c), 2);
    EXPECT_EQ(b->mPoolIndex, 1);
    EXPECT_EQ(b->mFree, 0);

    // A freed slot is not reused until the index comes round again.
    EXPECT_EQ(FreeLinePoint(b), b);
    EXPECT_EQ(b->mFree, 1);
    EXPECT_EQ(SlotOf(AllocLinePoint(0)), 3);
    for (int32_t i = 4; i < kLinePointPoolSize; ++i)
    {
        ASSERT_EQ(SlotOf(AllocLinePoint(0)), i);
    }
    // Past 19,999 it wraps, skips slot 0 (in use) and finds slot 1.
    EXPECT_EQ(gLinePointNextSlot, 1);
    EXPECT_EQ(SlotOf(AllocLinePoint(0)), 1);
}

TEST_F(LinePointPool, WrapsFromLastSlotToFirst)
{
    gLinePointNextSlot = kLinePointPoolSize - 1;
    LinePoint* last = AllocLinePoint(0);
    EXPECT_EQ(SlotOf(last), kLinePointPoolSize - 1);
    EXPECT_EQ(last->mPoolIndex, kLinePointPoolSize - 1);
    EXPECT_EQ(gLinePointNextSlot, 0);
    EXPECT_EQ(SlotOf(AllocLinePoint(0)), 0);
}

TEST_F(LinePointPool, FullPoolRefusesInsteadOfSpinning)
{
    for (int32_t i = 0; i < kLinePointPoolSize; ++i)
    {
        ASSERT_NE(AllocLinePoint(0), nullptr) << "slot " << i;
    }
    EXPECT_EQ(AllocLinePoint(0), nullptr);
    EXPECT_EQ(AllocLinePoint(0), nullptr);

    // A point freed anywhere is found again, and the pool is full once more.
    FreeLinePoint(&gLinePointPool[777]);
    LinePoint* again = AllocLinePoint(FakeOwner(5));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(SlotOf(again), 777);
    EXPECT_EQ(again->mPoolIndex, 777);
    EXPECT_EQ(AllocLinePoint(0), nullptr);
}

TEST_F(LinePointPool, FullPoolKeepsItsCountAndReportsOncePerShortage)
{
    EXPECT_EQ(LinePointFreeCount(), kLinePointPoolSize);
    for (int32_t i = 0; i < kLinePointPoolSize; ++i)
    {
        ASSERT_NE(AllocLinePoint(0), nullptr) << "slot " << i;
    }
    EXPECT_EQ(LinePointFreeCount(), 0);
    // With nothing free left the index stays on the slot just taken.
    EXPECT_EQ(gLinePointNextSlot, kLinePointPoolSize - 1);

    LogCapture log;
    const auto shortageLines = [&log] { return log.LinesWith("all 20000 line points are in use"); };
    EXPECT_EQ(AllocLinePoint(0), nullptr);
    EXPECT_EQ(AllocLinePoint(FakeOwner(3)), nullptr);
    EXPECT_EQ(gLinePointNextSlot, kLinePointPoolSize - 1);
    ASSERT_EQ(shortageLines().size(), 1u) << "one line for the shortage, not one per refused call";
    EXPECT_EQ(shortageLines()[0].rfind("1 ", 0), 0u) << shortageLines()[0];

    // A point freed twice is one free record.
    FreeLinePoint(&gLinePointPool[777]);
    FreeLinePoint(&gLinePointPool[777]);
    EXPECT_EQ(LinePointFreeCount(), 1);
    EXPECT_EQ(AllocLinePoint(0), &gLinePointPool[777]);
    EXPECT_EQ(LinePointFreeCount(), 0);
    // The next shortage is reported again.
    EXPECT_EQ(AllocLinePoint(0), nullptr);
    EXPECT_EQ(shortageLines().size(), 2u);

    // Points freed on both sides of the index come back in round-robin order.
    FreeLinePoint(&gLinePointPool[5]);
    FreeLinePoint(&gLinePointPool[19000]);
    EXPECT_EQ(LinePointFreeCount(), 2);
    EXPECT_EQ(AllocLinePoint(0), &gLinePointPool[19000]);
    EXPECT_EQ(gLinePointNextSlot, 5);
    EXPECT_EQ(AllocLinePoint(0), &gLinePointPool[5]);
    EXPECT_EQ(AllocLinePoint(0), nullptr);
    EXPECT_EQ(LinePointFreeCount(), 0);

    // Freeing everything restores the whole count.
    FreeAllLinePoints();
    EXPECT_EQ(LinePointFreeCount(), kLinePointPoolSize);
    EXPECT_NE(AllocLinePoint(0), nullptr);
    EXPECT_EQ(shortageLines().size(), 3u);
}

TEST_F(LinePointPool, ResetClearsTheWholeRecordForItsNewOwner)
{
    LinePoint* p = AllocLinePoint(0);
    LinePoint* other = AllocLinePoint(0);
    p->mPos = VectorSet(1, 2, 3, 4);
    p->mHeat = 9.0f;
    p->mPointDamage = 8.0f;
    p->mEdge = 2.0f;
    p->mScorch = 0.5f;
    p->mNext = other;
    p->mPrev = other;
    p->mContacts[15] = other;
    p->mPieceLinks[7] = other;
    p->mPointKind = 0;
    p->mLoopMark = 1;
    p->mUsed = 1;
    FreeLinePoint(p);
    FreeLinePoint(other);

    gLinePointNextSlot = 0;
    LinePoint* taken = AllocLinePoint(FakeOwner(0x1234));
    ASSERT_EQ(taken, p);
    EXPECT_EQ(taken->mOwner, FakeOwner(0x1234));
    EXPECT_EQ(taken->mFree, 0);
    EXPECT_EQ(taken->mPoolIndex, 0);
    EXPECT_EQ(taken->mPointKind, 2);
    EXPECT_EQ(taken->mTopNow, 0.2f);
    EXPECT_EQ(taken->mFade, 1.0f);
    // Everything else is zero again.
    LinePoint expected(FakeOwner(0x1234));
    expected.mFree = 0;
    expected.mPoolIndex = 0;
    EXPECT_EQ(std::memcmp(static_cast<const void*>(taken), static_cast<const void*>(&expected), sizeof(LinePoint)),
              0);
}

TEST_F(LinePointPool, CopyTakesTheWholeRecord)
{
    LinePoint* source = AllocLinePoint(FakeOwner(1));
    LinePoint* target = AllocLinePoint(FakeOwner(2));
    source->mPos = VectorSet(5, 6, 0, 0);
    source->mNext = source;
    source->mTopU = 0.75f;
    *target = *source;
    EXPECT_EQ(target->mOwner, FakeOwner(1));
    EXPECT_EQ(target->mPoolIndex, source->mPoolIndex);
    EXPECT_EQ(target->mNext, source);
    EXPECT_EQ(target->mPos.y, 6.0f);
    EXPECT_EQ(target->mTopU, 0.75f);
}

TEST_F(LinePointPool, FreeingListsAndNulls)
{
    EXPECT_EQ(FreeLinePoint(nullptr), nullptr);

    std::vector<LinePoint*> list = {AllocLinePoint(0), nullptr, AllocLinePoint(0), nullptr};
    LinePoint* first = list[0];
    LinePoint* second = list[2];
    FreeLinePoints(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(first->mFree, 1);
    EXPECT_EQ(second->mFree, 1);
    // Freeing never moves the index.
    EXPECT_EQ(gLinePointNextSlot, 2);
}

TEST_F(LinePointPool, UnlinkJoinsTheNeighbours)
{
    LinePoint* a = AllocLinePoint(0);
    LinePoint* b = AllocLinePoint(0);
    LinePoint* c = AllocLinePoint(0);
    a->mNext = b;
    b->mNext = c;
    c->mNext = a;
    a->mPrev = c;
    b->mPrev = a;
    c->mPrev = b;
    UnlinkLinePoint(b);
    EXPECT_EQ(a->mNext, c);
    EXPECT_EQ(c->mPrev, a);
    // The removed point keeps its own links.
    EXPECT_EQ(b->mNext, c);
    EXPECT_EQ(b->mPrev, a);

    // The open end of a path has one neighbour only.
    a->mNext = c;
    c->mPrev = a;
    c->mNext = nullptr;
    a->mPrev = nullptr;
    UnlinkLinePoint(c);
    EXPECT_EQ(a->mNext, nullptr);
    UnlinkLinePoint(nullptr);
}
