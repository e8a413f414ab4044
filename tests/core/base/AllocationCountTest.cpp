// The tests' heap counter: operator new alone in one count, every heap call
// outside the GL driver in another, all of them in a third, and the
// sources of a recording.

#include "support/AllocationCount.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
// Kept where the compiler cannot see them go, so no allocation is elided.
void* volatile gKept[4];

__attribute__((noinline)) void AllocateByEveryCall()
{
    gKept[0] = std::malloc(24);
    gKept[1] = std::calloc(3, 8);
    gKept[2] = std::realloc(gKept[0], 4096);
    gKept[3] = new int(7);
}

void FreeKept()
{
    std::free(gKept[1]);
    std::free(gKept[2]);
    delete static_cast<int*>(gKept[3]);
}
} // namespace

TEST(AllocationCount, EveryHeapCallOfTheProgramIsCountedNewAloneTooAndItsSourceKept)
{
    StartRecordingAllocationSources();
    const int64_t counted = AllocationCount();
    const int64_t news = NewCallCount();
    const int64_t heapCalls = HeapCallCount();
    const int64_t driverCalls = DriverHeapCallCount();
    AllocateByEveryCall();
    const int64_t countedCalls = AllocationCount() - counted;
    const int64_t newCalls = NewCallCount() - news;
    const int64_t allCalls = HeapCallCount() - heapCalls;
    const auto sources = StopRecordingAllocationSources();
    FreeKept();

    EXPECT_EQ(newCalls, 1);
    EXPECT_EQ(DriverHeapCallCount(), driverCalls) << "none of them is the GL driver's";
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(allCalls, 1) << "the sanitizer owns malloc";
    EXPECT_EQ(countedCalls, 1);
#else
    EXPECT_EQ(countedCalls, 4) << "malloc, calloc and realloc count as much as new";
    std::string listed;
    for (const auto& [source, count] : sources)
    {
        listed += source + " x" + std::to_string(count) + "; ";
    }
    EXPECT_EQ(allCalls, 4) << listed;
    // All four come from this program, on the stack of the test.
    int64_t fromProgram = 0;
    for (const auto& [source, count] : sources)
    {
        if (source.rfind("test_core", 0) == 0)
        {
            fromProgram += count;
        }
    }
    EXPECT_EQ(fromProgram, 4);
#endif
}
