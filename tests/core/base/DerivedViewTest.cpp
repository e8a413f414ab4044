#include "core/base/DerivedView.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A lower floor's state and the higher floor's whole object, as the game
// keeps the front end and the editor.
struct State
{
    virtual ~State() = default;
    int mShared = 1;
};

struct Whole : State
{
    int mOwn = 2;
};

State* gState = nullptr;
DerivedView<Whole, State, &gState> gWhole;
} // namespace

// Both names are one pointer: whichever is set, the other sees the same
// object, as its part or whole, and clearing one clears both.
TEST(DerivedView, BothNamesAreOnePointerSetClearedAndDeletedThroughEither)
{
    auto first = std::make_unique<Whole>();
    gWhole = first.get();
    EXPECT_EQ(gState, first.get());
    gState->mShared = 7;
    EXPECT_EQ(gWhole->mShared, 7);
    EXPECT_EQ(gWhole->mOwn, 2);
    EXPECT_EQ((*gWhole).mOwn, 2);

    Whole second;
    gState = &second;
    Whole* seen = gWhole;
    EXPECT_EQ(seen, &second);
    EXPECT_TRUE(static_cast<bool>(gWhole));

    gWhole = nullptr;
    EXPECT_EQ(gState, nullptr);
    EXPECT_FALSE(gWhole);
    EXPECT_TRUE(gWhole == nullptr);

    // The program deletes the object it made through the view.
    gWhole = new Whole();
    ASSERT_NE(gState, nullptr);
    delete gWhole;
    gWhole = nullptr;
    EXPECT_EQ(gState, nullptr);
}
