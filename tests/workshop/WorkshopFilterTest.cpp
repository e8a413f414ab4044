// The browse filter's options: each steps within its range and shows its
// text, the world passes by the themes no shared level is made in, and the
// two shared-levels entries set the game type and world they start from.

#include "workshop/WorkshopFilter.h"

#include <gtest/gtest.h>

namespace
{
// Action codes as HandleOption takes them. Confirming steps an option forward just as kForward
// does; the negative codes used further down stand for the choice of a menu entry.
constexpr int32_t kForward = 2;
constexpr int32_t kBack = 3;
constexpr int32_t kConfirm = 1;
// Differs from the 0 a new filter has and from the -1 and 1 that steps set, so a slide left
// untouched can be told apart.
constexpr float kEarlierSlide = 0.5f; // stands for whatever the last step left
} // namespace

TEST(WorkshopFilter, StartsOnEveryLevelWithNeutralTexts)
{
    const WorkshopFilter filter;
    // Unlike world and mode, which start at -1, the creator starts at 0.
    EXPECT_EQ(filter.mCreator, 0);
    EXPECT_EQ(filter.mCreatorText, "Anyone");
    EXPECT_EQ(filter.mWorld, -1);
    EXPECT_EQ(filter.mMode, -1);
    EXPECT_EQ(filter.mSlide, 0.0f);
}

TEST(WorkshopFilter, OptionsStepWithinTheirRangesAndShowTheirTexts)
{
    using Field = int32_t WorkshopFilter::*;
    using Text = std::string WorkshopFilter::*;
    // Each row makes one step from a given value. Sort runs from 0 to 3, players end at 4, the
    // type at 3 and the creator at 49. The world skips 4, so 3 leads to 5, and goes from 7 round
    // to 0, but never wraps backwards. Ids 613 and 617 reach down to -1 for everything, while 643
    // and 641 work on the same fields and stop at 0.
    const struct
    {
        const char* what;
        int32_t id;
        // Pointers to members let one loop set and check whichever option the row names.
        Field field;
        Text text;
        int32_t from;
        int32_t action;
        int32_t to;
        const char* shown; // null: the text is left as it was
        // A step forward gives -1, also when the world wraps from 7 to 0, and a step back gives 1.
        // At the end of a range the value stays and so does the slide, though the text is still
        // written.
        float slide;
    } cases[] = {
        {"sort forward", 609, &WorkshopFilter::mSort, &WorkshopFilter::mSortText, 0, kForward, 1, "Date", -1.0f},
        {"sort past Difficulty", 609, &WorkshopFilter::mSort, &WorkshopFilter::mSortText, 3, kForward, 3, "Difficulty", kEarlierSlide},
        {"sort confirmed", 609, &WorkshopFilter::mSort, &WorkshopFilter::mSortText, 1, kConfirm, 2, "Rating", -1.0f},
        {"sort back", 609, &WorkshopFilter::mSort, &WorkshopFilter::mSortText, 1, kBack, 0, "Relevance", 1.0f},
        {"players forward", 611, &WorkshopFilter::mPlayers, &WorkshopFilter::mPlayersText, 0, kForward, 1, "1", -1.0f},
        {"players past 4", 611, &WorkshopFilter::mPlayers, &WorkshopFilter::mPlayersText, 4, kForward, 4, "4", kEarlierSlide},
        {"type from all", 613, &WorkshopFilter::mMode, &WorkshopFilter::mModeText, -1, kForward, 0, "Rorizu", -1.0f},
        {"type back to all", 613, &WorkshopFilter::mMode, &WorkshopFilter::mModeText, 0, kBack, -1, "All Types", 1.0f},
        {"type past Versus", 613, &WorkshopFilter::mMode, &WorkshopFilter::mModeText, 3, kForward, 3, "Versus", kEarlierSlide},
        {"own type stops at Rorizu", 643, &WorkshopFilter::mMode, &WorkshopFilter::mModeText, 0, kBack, 0, "Rorizu", kEarlierSlide},
        {"own type forward", 643, &WorkshopFilter::mMode, &WorkshopFilter::mModeText, 1, kForward, 2, "Coop", -1.0f},
        {"creator forward", 615, &WorkshopFilter::mCreator, &WorkshopFilter::mCreatorText, 0, kForward, 1, "Studio", -1.0f},
        {"creator back", 615, &WorkshopFilter::mCreator, &WorkshopFilter::mCreatorText, 0, kBack, -1, "Anyone", 1.0f},
        {"creator below anyone", 615, &WorkshopFilter::mCreator, &WorkshopFilter::mCreatorText, -1, kBack, -1, "Anyone", kEarlierSlide},
        {"creator past the named", 615, &WorkshopFilter::mCreator, &WorkshopFilter::mCreatorText, 3, kForward, 4, "Etc.", -1.0f},
        {"creator back to zero", 615, &WorkshopFilter::mCreator, &WorkshopFilter::mCreatorText, 1, kBack, 0, "Etc.", 1.0f},
        {"creator at the last", 615, &WorkshopFilter::mCreator, &WorkshopFilter::mCreatorText, 49, kForward, 49, "Etc.", kEarlierSlide},
        {"world from all", 617, &WorkshopFilter::mWorld, &WorkshopFilter::mWorldText, -1, kForward, 0, "Sunny Hills", -1.0f},
        {"world past space", 617, &WorkshopFilter::mWorld, &WorkshopFilter::mWorldText, 3, kForward, 5, "Beach", -1.0f},
        {"world wraps after Lab", 617, &WorkshopFilter::mWorld, &WorkshopFilter::mWorldText, 7, kForward, 0, "Sunny Hills", -1.0f},
        {"world back past space", 617, &WorkshopFilter::mWorld, &WorkshopFilter::mWorldText, 5, kBack, 3, "Industrial", 1.0f},
        {"world back to all", 617, &WorkshopFilter::mWorld, &WorkshopFilter::mWorldText, 0, kBack, -1, "All Worlds", 1.0f},
        {"world below all", 617, &WorkshopFilter::mWorld, &WorkshopFilter::mWorldText, -1, kBack, -1, "All Worlds", kEarlierSlide},
        {"own world stays on the first", 641, &WorkshopFilter::mWorld, &WorkshopFilter::mWorldText, 0, kBack, 0, "Sunny Hills", kEarlierSlide},
        {"own world wraps after Lab", 641, &WorkshopFilter::mWorld, &WorkshopFilter::mWorldText, 7, kForward, 0, "Sunny Hills", -1.0f},
        {"own world from the mountains", 641, &WorkshopFilter::mWorld, &WorkshopFilter::mWorldText, 6, kForward, 7, "Lab", -1.0f},
        // Choosing an entry never steps the option the selection reached.
        {"entry choice on the sort", 609, &WorkshopFilter::mSort, &WorkshopFilter::mSortText, 0, -2, 0, nullptr, kEarlierSlide},
        {"entry choice on the world", 641, &WorkshopFilter::mWorld, &WorkshopFilter::mWorldText, 0, -1, 0, nullptr, kEarlierSlide},
        {"an id of no option", 588, &WorkshopFilter::mSort, &WorkshopFilter::mSortText, 0, kForward, 0, nullptr, kEarlierSlide},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new filter for each row, so no row depends on the steps of another.
        WorkshopFilter filter;
        filter.*c.field = c.from;
        // Matches no option's text, so it shows whether HandleOption wrote the text, even where
        // the value did not change.
        filter.*c.text = "before";
        filter.mSlide = kEarlierSlide;
        // Copied after the row's values are set, so that it holds the exact state before the step.
        const WorkshopFilter before = filter;
        filter.HandleOption(c.id, c.action);
        EXPECT_EQ(filter.*c.field, c.to);
        EXPECT_EQ(filter.mSlide, c.slide);
        EXPECT_EQ(filter.*c.text, c.shown != nullptr ? c.shown : "before");
        // Nothing else moves.
        for (Field other : {&WorkshopFilter::mSort, &WorkshopFilter::mPlayers, &WorkshopFilter::mMode,
                            &WorkshopFilter::mWorld, &WorkshopFilter::mCreator})
        {
            // The row's own field is left out, as it has been checked against its target above.
            // The comparison covers the numbers of the other four options.
            if (other != c.field)
            {
                EXPECT_EQ(filter.*other, before.*other);
            }
        }
    }
}

// Resetting depends on the id and the action together: 63 with -1 opens type and world to
// everything, 65 with -1 sets both to their first value, and 63 with a step forward changes
// neither.
TEST(WorkshopFilter, TheSharedLevelsEntriesSetTheTypeAndWorldTheyStartFrom)
{
    // Mode 2 with world 5 is the state prepared below, so rows that expect these values expect no
    // change.
    const struct
    {
        int32_t id;
        int32_t action;
        int32_t mode;
        int32_t world;
        const char* modeText;
        const char* worldText;
    } cases[] = {{63, -1, -1, -1, "All Types", "All Worlds"},
                 {65, -1, 0, 0, "Rorizu", "Sunny Hills"},
                 // Only the choice of the entry resets; the other options keep their values.
                 {63, kForward, 2, 5, "Coop", "Beach"},
                 {64, -2, 2, 5, "Coop", "Beach"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.id << " with " << c.action);
        WorkshopFilter filter;
        // The type starts at -1, so three steps lead through 0 and 1 to 2.
        filter.HandleOption(613, kForward);
        filter.HandleOption(613, kForward);
        filter.HandleOption(613, kForward); // Coop
        // Five steps from -1 pass 0, 1, 2 and 3 and end on 5, because 4 is skipped.
        for (int32_t i = 0; i < 5; ++i)
        {
            filter.HandleOption(617, kForward); // to Beach
        }
        // Sort and creator are moved off their starting values too; otherwise a reset of them
        // would go unnoticed.
        filter.HandleOption(609, kForward);
        filter.HandleOption(615, kBack);
        // Makes sure the preparation arrived at Beach, since a wrong start would make the rows
        // without a reset meaningless.
        ASSERT_EQ(filter.mWorld, 5);
        filter.HandleOption(c.id, c.action);
        EXPECT_EQ(filter.mMode, c.mode);
        EXPECT_EQ(filter.mWorld, c.world);
        EXPECT_EQ(filter.mModeText, c.modeText);
        EXPECT_EQ(filter.mWorldText, c.worldText);
        // The same for every row: sort went from 0 to 1 and the creator from 0 to -1, and no entry
        // may touch either.
        EXPECT_EQ(filter.mSortText, "Date");
        EXPECT_EQ(filter.mCreator, -1);
    }
}
