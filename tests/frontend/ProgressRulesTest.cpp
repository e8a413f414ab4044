// The recount of scores, shares and statuses, and the unlock rules after a
// finished level.

#include "ProgressFixture.h"

#include "backgrounds/World.h"
#include "frontend/UI.h"

#include "support/LogCapture.h"
#include "support/ScopedGlobal.h"

#include <functional>
#include <vector>

namespace
{
// Gives a reference into the global record, so a write through it is what the recount and unlock
// rules then read. The indices are not checked here; callers keep p, m and w inside the record.
WorldInfo& WorldOf(int32_t p, int32_t m, int32_t w)
{
    return gUserProgress.mPlayers[p].mModes[m].mWorlds[w];
}

void SetItems(WorldInfo& world, std::vector<int32_t> statuses)
{
    // Writes just the leading items: a list of three sets items 0 to 2 and leaves item 3 as it
    // was. The list must not be longer than the world's item array, as nothing checks it.
    for (size_t l = 0; l < statuses.size(); ++l)
    {
        world.mLevelStatus[l] = statuses[l];
    }
}

// Worlds 0 to w - 1 of group p's mode m completed, and world w one level
// short: its last item (of three) still open.
void CompleteWorldsBefore(int32_t p, int32_t m, int32_t w)
{
    // With w = 0 the loop does nothing and just the item list below is set. For (0, 4, 3), worlds
    // 0, 1 and 2 get status 2 and world 3 gets {2, 2, 1}, so finishing slot 2 is what completes
    // world 3.
    for (int32_t i = 0; i < w; ++i)
    {
        // Just the world's own status is set; its items keep their initial values.
        WorldOf(p, m, i).mWorldStatus = 2;
    }
    SetItems(WorldOf(p, m, w), {2, 2, 1});
}

std::string Line(const std::string& text, const std::string& element)
{
    // The space after the name keeps a longer index out: a search for worldinfo0_0_1 must not stop
    // at worldinfo0_0_10. An element that is not found gives an empty string, which fails the
    // comparison with a readable difference.
    const size_t at = text.find("<" + element + " ");
    return at == std::string::npos ? "" : text.substr(at, text.find("/>", at) - at);
}
} // namespace

TEST_F(ProgressTest, TheRecountFollowsTheChildCountsInSinglePrecision)
{
    // One mode, two worlds and three items are counted, so a fourth item's status and score must
    // not reach any sum.
    SetChildCounts(1, 2, 3);
    WorldInfo& two = WorldOf(0, 0, 0);
    SetItems(two, {2, 3, 1, 4}); // item 3 lies beyond the count
    two.mLevelScore[0] = 10.0f;
    two.mLevelScore[1] = 20.5f;
    two.mLevelScore[2] = 1.0f;
    two.mLevelScore[3] = 1000.0f;
    WorldInfo& gold = WorldOf(0, 0, 1);
    SetItems(gold, {4, 4, 4});
    gold.mLevelScore[0] = 5.0f;
    WorldInfo& done = WorldOf(1, 0, 0);
    SetItems(done, {2, 4, 3});
    // A world list with no items counted: no share, never "nan".
    gUserProgress.mPlayers[1].mModes[0].mWorlds[1].mChildCount = 0;
    // Stale figures are planted so the test sees the recount write 0 over the old 50, not merely
    // leave an untouched zero. The open status 1 must survive: having no items does not count as
    // having finished them all.
    gUserProgress.mPlayers[1].mModes[0].mWorlds[1].mWorldCompletion = 50.0f;
    gUserProgress.mPlayers[1].mModes[0].mWorlds[1].mWorldStatus = 1;

    gLevelEndPage.RecountProgress();

    const std::string text = gLevelEndPage.ProgressText();
    // Items 0 and 1 are done and item 2 is open. In float, 2 / 3 times 100 rounds to 66.666672,
    // where double would print 66.666667. The score is 10 + 20.5 + 1 = 31.5; the 1000 and the gold
    // of item 3 are left out.
    EXPECT_EQ(Line(text, "worldinfo0_0_0"), "<worldinfo0_0_0 mWorldCompletion=\"66.666672\" "
                                            "mWorldCompletionStar=\"0.000000\" mWorldScore=\"31.500000\" "
                                            "mWorldStatus=\"1\"");
    EXPECT_EQ(gold.mWorldStatus, kStatusGold);
    EXPECT_EQ(gold.mWorldCompletionStar, 100.0f);
    // One gold among {2, 4, 3} is not enough: the world is completed, and gold needs a 4 on every
    // counted item.
    EXPECT_EQ(done.mWorldStatus, kStatusCompleted);
    EXPECT_EQ(Line(text, "worldinfo1_0_1"), "<worldinfo1_0_1 mWorldCompletion=\"0.000000\" "
                                            "mWorldCompletionStar=\"0.000000\" mWorldScore=\"0.000000\" "
                                            "mWorldStatus=\"1\"");
    EXPECT_EQ(text.find("nan"), std::string::npos);
    // Mode 0 of group 0: one of its two worlds done and gold.
    EXPECT_EQ(Line(text, "modeinfo0_0"), "<modeinfo0_0 mModeCompletion=\"50.000000\" "
                                         "mModeCompletionStar=\"50.000000\" mModeScore=\"36.500000\" "
                                         "mModeStatus=\"1\"");
    // Scores add up from unfinished worlds too, 31.5 + 5 = 36.5, but completion counts whole
    // children: the group's single counted mode is half done, so the group stands at 0.
    EXPECT_EQ(gUserProgress.mPlayers[0].mPlayersScore, 36.5f);
    EXPECT_EQ(gUserProgress.mPlayers[0].mPlayersCompletion, 0.0f);
    EXPECT_EQ(gUserProgress.gTotalScore, 36.5f);
}

TEST_F(ProgressTest, AGroupWhoseModesAreAllGoldTurnsGold)
{
    // With one world of two items per mode, four gold items are enough to carry gold from world to
    // mode to group. Group 0 has the same counts but no finished items, so it shows that one
    // group's gold does not spill into the other.
    SetChildCounts(2, 1, 2);
    for (int32_t m = 0; m < 2; ++m)
    {
        SetItems(WorldOf(1, m, 0), {4, 4});
    }
    gLevelEndPage.RecountProgress();
    EXPECT_EQ(gUserProgress.mPlayers[1].mModes[1].mModeStatus, kStatusGold);
    EXPECT_EQ(gUserProgress.mPlayers[1].mPlayersStatus, kStatusGold);
    EXPECT_EQ(gUserProgress.mPlayers[1].mPlayersCompletionStar, 100.0f);
    EXPECT_EQ(gUserProgress.mPlayers[0].mPlayersStatus, kStatusOpen);
}

TEST_F(ProgressTest, ARecountWithAChildCountBeyondTheRecordChangesNothing)
{
    const struct
    {
        const char* name;
        // Breaks one child count after valid ones are in place. The bad count may sit late in the
        // record, as in group 1, so all counts have to be checked before the first figure is
        // written.
        std::function<void()> spoil;
    } cases[] = {
        {"items", [] { WorldOf(1, 2, 3).mChildCount = 21; }},
        {"worlds", [] { gUserProgress.mPlayers[0].mModes[4].mChildCount = 31; }},
        {"modes", [] { gUserProgress.mPlayers[1].mChildCount = 21; }},
        {"negative", [] { WorldOf(0, 0, 0).mChildCount = -1; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        gUserProgress = UserProgress{};
        gUserProgress.SetInitialValues();
        SetChildCounts(5, 15, 3);
        // Gives the recount something to change: without the refusal this world would turn gold.
        // On a record with nothing to update, the comparison below would pass even if the check
        // were gone.
        SetItems(WorldOf(0, 0, 0), {4, 4, 4});
        c.spoil();
        const UserProgress* before = new UserProgress(gUserProgress);
        LogCapture log;
        gLevelEndPage.RecountProgress();
        EXPECT_TRUE(RecordUnchanged(*before));
        EXPECT_EQ(log.LinesWith("child count").size(), 1u);
        delete before;
    }
}

// One finished level per case: the page it was played from, the front
// end's selections, the award, and what the record must show afterwards.
class UnlockRules : public ProgressTest
{
protected:
    struct UnlockCase
    {
        const char* name;
        // Slots count from 0, so a = 2 with n = 3 is the last item of its world.
        int32_t p, m, w, a, n; // the page's position, its selected slot and entry count
        // The mode comes before the group here, the reverse of p and m above; in each case the
        // selections match the page's own position. The award uses the item status scale, so an
        // award of 2 leaves an open item at status 2.
        int32_t modeSelection, playersSelection, award;
        // Runs after the reset and the child counts, so a case can override either, as the one
        // giving a world four items does.
        std::function<void()> prepare;
        std::function<void()> check;
    };

    void ExpectEachUnlock(const std::vector<UnlockCase>& cases)
    {
        UI ui;
        World world;
        // The guards are declared after the objects they point the globals at, and so are
        // destroyed before them. Keep that order.
        ScopedGlobal<UIState*> theUI(gUIState, &ui);
        ScopedGlobal<World*> theWorld(gCurrentWorld, &world);
        UIPage page;
        ui.mCurrentPage = &page;
        for (const UnlockCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            gUserProgress = UserProgress{};
            gUserProgress.SetInitialValues();
            // Five modes, six worlds and three items make mode 4, world 5 and item 2 the last of
            // their kind. The cases' positions rely on these numbers.
            SetChildCounts(5, 6, 3);
            page.mPlayers = c.p;
            page.mMode = c.m;
            page.mWorld = c.w;
            page.mSelectedSlot = c.a;
            page.mEntryCount = c.n;
            ui.mMode = c.modeSelection;
            ui.mPlayers = c.playersSelection;
            world.mLevelAward = c.award;
            c.prepare();
            gLevelEndPage.UnlockAfterLevel();
            c.check();
        }
    }
};

// Within a world: the item after the finished one opens, an earned status
// is never lowered, and an item still open stops the rules there.
TEST_F(UnlockRules, ALevelOpensTheNextItemAndNeverLowersAStatus)
{
    ExpectEachUnlock({
        {"award 3 on a gold item keeps 4, the next item opens", 0, 0, 0, 1, 3, 0, 0, 3,
         [] { SetItems(WorldOf(0, 0, 0), {2, 4, 0}); },
         [] {
             EXPECT_EQ(WorldOf(0, 0, 0).mLevelStatus[1], 4);
             EXPECT_EQ(WorldOf(0, 0, 0).mLevelStatus[2], 1);
             // The item just opened is itself unfinished, so the world cannot complete in the same
             // step.
             EXPECT_EQ(WorldOf(0, 0, 0).mWorldStatus, 1);
         }},
        {"bronze on item 0 opens item 1", 0, 0, 0, 0, 3, 0, 0, 2, [] { SetItems(WorldOf(0, 0, 0), {1, 0, 0}); },
         [] {
             EXPECT_EQ(WorldOf(0, 0, 0).mLevelStatus[0], 2);
             EXPECT_EQ(WorldOf(0, 0, 0).mLevelStatus[1], 1);
             EXPECT_EQ(WorldOf(0, 0, 0).mLevelStatus[2], 0);
         }},
        {"an item still open stops the rules before the world", 0, 1, 0, 0, 3, 1, 0, 4,
         [] { SetItems(WorldOf(0, 1, 0), {1, 2, 1}); },
         [] {
             // Award 4 turns {1, 2, 1} into {4, 2, 1}. The next item is already done and needs no
             // opening, but item 2 is still open, so neither this world nor the next changes.
             EXPECT_EQ(WorldOf(0, 1, 0).mWorldStatus, 0);
             EXPECT_EQ(WorldOf(0, 1, 1).mWorldStatus, 0);
         }},
    });
}

// The world's last item opens the next world, with as many items as its
// group and mode give; in mode 4 only once every earlier world is done.
TEST_F(UnlockRules, TheLastItemOpensTheNextWorldAsItsGroupAndModeSay)
{
    ExpectEachUnlock({
        {"last item, group 0 mode 0: the next world opens with two items", 0, 0, 2, 2, 3, 0, 0, 2,
         [] { SetItems(WorldOf(0, 0, 2), {2, 3, 1}); },
         [] {
             // Award 2 makes the items {2, 3, 2}, all done, so the world gets 2. Worlds 0 and 1
             // were never completed here: in mode 0 the next world does not wait for them.
             EXPECT_EQ(WorldOf(0, 0, 2).mWorldStatus, 2);
             EXPECT_EQ(WorldOf(0, 0, 3).mWorldStatus, 1);
             EXPECT_EQ(WorldOf(0, 0, 3).mLevelStatus[0], 1);
             EXPECT_EQ(WorldOf(0, 0, 3).mLevelStatus[1], 1);
             EXPECT_EQ(WorldOf(0, 0, 3).mLevelStatus[2], 0);
         }},
        {"last item, group 1 mode 0: the next world opens with one item", 1, 0, 0, 2, 3, 0, 1, 4,
         [] { SetItems(WorldOf(1, 0, 0), {2, 2, 1}); },
         [] {
             EXPECT_EQ(WorldOf(1, 0, 1).mWorldStatus, 1);
             EXPECT_EQ(WorldOf(1, 0, 1).mLevelStatus[0], 1);
             EXPECT_EQ(WorldOf(1, 0, 1).mLevelStatus[1], 0);
         }},
        {"last item in mode 3: the next world opens whole, an earned status stays", 0, 3, 0, 2, 3, 3, 0, 2,
         [] {
             SetItems(WorldOf(0, 3, 0), {2, 2, 1});
             // Item 1 already holds a 3 before its world opens. Opening raises the zeros around it
             // to 1 and must leave the 3 alone.
             SetItems(WorldOf(0, 3, 1), {0, 3, 0});
         },
         [] {
             EXPECT_EQ(WorldOf(0, 3, 1).mWorldStatus, 1);
             EXPECT_EQ(WorldOf(0, 3, 1).mLevelStatus[0], 1);
             EXPECT_EQ(WorldOf(0, 3, 1).mLevelStatus[1], 3);
             EXPECT_EQ(WorldOf(0, 3, 1).mLevelStatus[2], 1);
             // Opening whole means up to the child count of 3, so item 3 stays shut.
             EXPECT_EQ(WorldOf(0, 3, 1).mLevelStatus[3], 0);
         }},
        {"worlds 0 to 3 of mode 4 open world 4", 0, 4, 3, 2, 3, 4, 0, 2,
         [] {
             CompleteWorldsBefore(0, 4, 3);
         },
         [] {
             EXPECT_EQ(WorldOf(0, 4, 4).mWorldStatus, 1);
             EXPECT_EQ(WorldOf(0, 4, 4).mLevelStatus[2], 1);
             EXPECT_EQ(WorldOf(0, 4, 4).mLevelStatus[3], 0);
         }},
        {"mode 4 with world 1 undone keeps world 4 shut", 0, 4, 3, 2, 3, 4, 0, 2,
         [] {
             // World 1 is left out on purpose. World 3 still completes, but the gap keeps world 4
             // at 0.
             WorldOf(0, 4, 0).mWorldStatus = 2;
             WorldOf(0, 4, 2).mWorldStatus = 2;
             SetItems(WorldOf(0, 4, 3), {2, 2, 1});
         },
         [] {
             EXPECT_EQ(WorldOf(0, 4, 3).mWorldStatus, 2);
             EXPECT_EQ(WorldOf(0, 4, 4).mWorldStatus, 0);
         }},
    });
}

// The last world of a mode opens the modes that follow it, and the group
// completes only with every mode.
TEST_F(UnlockRules, ACompletedModeOpensTheFollowingModesAndCompletesItsGroup)
{
    ExpectEachUnlock({
        {"completing mode 2 opens mode 3 and mode 4 world 2 by its child count", 0, 2, 5, 2, 3, 2, 0, 2,
         [] {
             CompleteWorldsBefore(0, 2, 5);
             // Differs from the usual three, so the checks can tell that the number of opened
             // items comes from this world's own count: items 0 to 3 open, item 4 does not.
             WorldOf(0, 4, 2).mChildCount = 4;
         },
         [] {
             EXPECT_EQ(gUserProgress.mPlayers[0].mModes[2].mModeStatus, 2);
             EXPECT_EQ(gUserProgress.mPlayers[0].mModes[3].mModeStatus, 1);
             EXPECT_EQ(WorldOf(0, 3, 0).mWorldStatus, 1);
             EXPECT_EQ(WorldOf(0, 3, 0).mLevelStatus[2], 1);
             // The world opened in mode 4 has the number of the completed mode: mode 2 opens world
             // 2, and mode 1 opens world 1 in the next case. World 1 therefore stays shut here.
             EXPECT_EQ(WorldOf(0, 4, 2).mWorldStatus, 1);
             EXPECT_EQ(WorldOf(0, 4, 2).mLevelStatus[3], 1);
             EXPECT_EQ(WorldOf(0, 4, 2).mLevelStatus[4], 0);
             EXPECT_EQ(WorldOf(0, 4, 1).mWorldStatus, 0);
             EXPECT_EQ(gUserProgress.mPlayers[0].mPlayersStatus, 1);
         }},
        {"completing mode 1 of group 1 opens mode 2 world 0 and mode 4 world 1", 1, 1, 5, 2, 3, 1, 1, 2,
         [] {
             CompleteWorldsBefore(1, 1, 5);
         },
         [] {
             EXPECT_EQ(gUserProgress.mPlayers[1].mModes[2].mModeStatus, 1);
             EXPECT_EQ(WorldOf(1, 2, 0).mWorldStatus, 1);
             EXPECT_EQ(WorldOf(1, 4, 1).mWorldStatus, 1);
             EXPECT_EQ(WorldOf(0, 4, 1).mWorldStatus, 0);
         }},
        {"the group completes only when every mode is done", 0, 4, 5, 2, 3, 4, 0, 3,
         [] {
             // Modes 0 to 3 are marked done directly, leaving mode 4 as the one missing. Finishing
             // its world 5 then completes the mode and, in the same call, the group.
             for (int32_t m = 0; m < 4; ++m)
             {
                 gUserProgress.mPlayers[0].mModes[m].mModeStatus = 2;
             }
             gUserProgress.mPlayers[0].mModes[4].mModeStatus = 1;
             CompleteWorldsBefore(0, 4, 5);
         },
         [] {
             EXPECT_EQ(gUserProgress.mPlayers[0].mModes[4].mModeStatus, 2);
             EXPECT_EQ(gUserProgress.mPlayers[0].mPlayersStatus, 2);
         }},
        {"one mode left undone keeps the group open", 0, 3, 5, 2, 3, 3, 0, 3,
         [] {
             // Modes 0 to 2 are not marked done, so completing mode 3 opens mode 4 but leaves the
             // group at 1.
             CompleteWorldsBefore(0, 3, 5);
         },
         [] {
             EXPECT_EQ(gUserProgress.mPlayers[0].mModes[3].mModeStatus, 2);
             EXPECT_EQ(gUserProgress.mPlayers[0].mModes[4].mModeStatus, 1);
             EXPECT_EQ(gUserProgress.mPlayers[0].mPlayersStatus, 1);
         }},
    });
}

TEST_F(ProgressTest, AnUnlockOutsideTheRecordChangesNothing)
{
    UI ui;
    World world;
    ScopedGlobal<UIState*> theUI(gUIState, &ui);
    ScopedGlobal<World*> theWorld(gCurrentWorld, &world);
    UIPage page;
    ui.mCurrentPage = &page;
    // Higher than the 2s set on the items below, so an award that was written despite the refusal
    // would show in the comparison.
    world.mLevelAward = 4;

    const struct
    {
        const char* name;
        // Indices are tried at the limit itself (item 20, world 30, group 6), while the entry
        // count is tried one above it, at 21.
        int32_t p, m, w, a, n;
        // In the last case the page's position is valid and the record's own count is at fault, so
        // checking the page alone is not enough.
        int32_t worldItems; // child count of every world
    } cases[] = {
        {"entry count beyond 20", 0, 0, 0, 0, 21, 3},
        {"world beyond 30", 0, 0, 30, 0, 3, 3},
        {"group beyond 6", 6, 0, 0, 0, 3, 3},
        {"negative mode", 0, -1, 0, 0, 3, 3},
        {"item beyond 20", 0, 0, 0, 20, 3, 3},
        {"a world's child count beyond 20", 0, 0, 0, 0, 3, 21},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        gUserProgress = UserProgress{};
        gUserProgress.SetInitialValues();
        SetChildCounts(5, 6, c.worldItems);
        SetItems(WorldOf(0, 0, 0), {2, 2, 2});
        page.mPlayers = c.p;
        page.mMode = c.m;
        page.mWorld = c.w;
        page.mSelectedSlot = c.a;
        page.mEntryCount = c.n;
        const UserProgress* before = new UserProgress(gUserProgress);
        LogCapture log;
        gLevelEndPage.UnlockAfterLevel();
        EXPECT_TRUE(RecordUnchanged(*before));
        // Asks for at least one line, not an exact number, unlike the recount's test.
        EXPECT_FALSE(log.LinesWith("outside").empty());
        delete before;
    }
}
