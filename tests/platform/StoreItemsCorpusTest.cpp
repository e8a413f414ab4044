// Replays the store items' fuzz corpus (seeds and every crash found)
// through the store's readers.

#include "fuzz/StoreItemsHarness.h"

#include "support/FuzzCorpus.h"

#include <gtest/gtest.h>

TEST(StoreItemsCorpus, EveryCaseIsReadOrSkippedWithoutHarm)
{
    const int cases = ReplayFuzzCorpus(std::string(kFuzzCorpusFolder) + "/store_items", [](const uint8_t* data,
                                                                                              size_t size) {
        const StoreItemsOutcome outcome = RunStoreItemsInput(data, size);
        // Whatever one item's files hold, the other item is listed each time
        // and no text handed out passes 255 bytes or holds a control character.
        EXPECT_EQ(outcome.mUntouchedListed, 5);
        EXPECT_LE(outcome.mLongestText, 255u);
        EXPECT_EQ(outcome.mControlShown, 0);
    });
    EXPECT_GE(cases, 6);
    Platform::IntegrationStop();
    Platform::SetStoreFolder("");
    Platform::ResetIdentity();
}
