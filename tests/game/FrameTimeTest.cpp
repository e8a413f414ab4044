#include "game/Game.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(FrameTime, CappedAndNeverNegative)
{
    struct Case
    {
        uint64_t last;
        uint64_t now;
        float expected;
    };
    const Case cases[] = {
        {1000, 1070, 0.05f},  // a long frame is handed on as exactly 0.05
        {1000, 1016, 0.016f}, // a normal frame
        {1000, 1000, 0.0f},   // two marks in the same millisecond
        {1000, 1050, 0.05f},  // exactly at the cap
        {2000, 1990, 0.0f},   // a clock that went back gives no negative time
        // Far into a long session the difference keeps millisecond precision.
        {uint64_t(40) * 24 * 3600 * 1000, uint64_t(40) * 24 * 3600 * 1000 + 17, 0.017f},
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(ComputeFrameTime(c.now, c.last), c.expected)
            << "last " << c.last << " now " << c.now;
    }
}
