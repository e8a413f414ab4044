// The tour's short form, as a player meets the game: the keys walk from the
// first screen down to the Intro's level list, each page pictured at rest
// and in the middle of its transition, every entry of the first screen seen
// with the selection on it, the level-end page after a won level and the
// pause menu. Each test holds the rows to the bounds that hold today. The
// short form's levels (the first of each world theme, four seconds under
// the tour's script) are played and held to their bounds by the test of
// every story level, which plays those levels so.
// Besides: the rows of a walk shared out among processes come back whole,
// and a process that ends early leaves rows saying so.

#include "Tour.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace
{
std::string Faults(const std::vector<std::string>& faults)
{
    std::string text;
    for (const std::string& fault : faults)
    {
        text += "\n  " + fault;
    }
    return text;
}

// Rorizu: defined in the menu tree, but no entry of any page opens it.
constexpr int32_t kUnreachedPage = 30;

const tour::PageRow* Row(const tour::Report& report, const std::string& id)
{
    const auto row = std::find_if(report.pages.begin(), report.pages.end(),
                                  [&](const tour::PageRow& r) { return r.id == id; });
    return row != report.pages.end() ? &*row : nullptr;
}
} // namespace

TEST(TourShort, TheKeysReachEveryPageDownToTheIntroEachDrawnAtRestAndInItsTransition)
{
    tour::Options options = tour::ShortForm();
    options.levels = false;
    options.endPages = false;
    options.pages.push_back(kUnreachedPage);
    const tour::Report report = tour::RunTour(options);
    SCOPED_TRACE(tour::OutOfBoundsTable(report));

    ASSERT_EQ(report.pages.size(), 5u) << "root, 1 UP, Adventure, Intro and Rorizu";
    for (const char* id : {"1", "2", "3", "4"})
    {
        SCOPED_TRACE(id);
        const tour::PageRow* row = Row(report, id);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->reached) << row->note;
        EXPECT_TRUE(row->hasTransition);
        EXPECT_FALSE(tour::HasFault(row->faults, tour::bound::kFlat)) << Faults(row->faults);
        // The backdrop lies under every page: no clear shows, at rest or
        // in the transition.
        EXPECT_FALSE(tour::HasFault(row->faults, tour::bound::kMagenta)) << Faults(row->faults);
        EXPECT_GT(row->rest.colours, 100);
        EXPECT_TRUE(row->rest.differsFromPrevious) << "the page looks like the one before it";
    }
    // The first screen shows each of its entries whole and large once the
    // selection rests on it.
    const tour::PageRow* root = Row(report, "1");
    EXPECT_EQ(root->entries, 6);
    EXPECT_EQ(root->entriesShown, 6) << Faults(root->faults);

    // A page no entry opens is a row that says so, held to no bound.
    const tour::PageRow* unreached = Row(report, std::to_string(kUnreachedPage));
    ASSERT_NE(unreached, nullptr);
    EXPECT_FALSE(unreached->reached);
    EXPECT_NE(unreached->note.find("no entry"), std::string::npos) << unreached->note;
    EXPECT_TRUE(unreached->faults.empty()) << Faults(unreached->faults);
}

// Beyond the short walk, a page of each other kind the tree holds, reached
// through its ancestors by the keys: the Intro's comic, the shared levels'
// list, the achievements, a settings page and an information page. The
// backdrop lies under each of them and their transitions: no clear shows.
TEST(TourShort, APageOfEachOtherKindShowsNoClearAtRestOrInItsTransition)
{
    tour::Options options = tour::ShortForm();
    options.levels = false;
    options.endPages = false;
    const struct
    {
        int32_t page;
        const char* what;
    } pages[] = {{5, "the Intro's comic"},   {64, "Community Levels"}, {68, "Achievements"},
                 {75, "the Sound setting"}, {79, "Back story"}};
    for (const auto& page : pages)
    {
        options.pages.push_back(page.page);
    }
    const tour::Report report = tour::RunTour(options);
    SCOPED_TRACE(tour::OutOfBoundsTable(report));
    for (const auto& page : pages)
    {
        SCOPED_TRACE(page.what);
        const tour::PageRow* row = Row(report, std::to_string(page.page));
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->reached) << row->note;
        EXPECT_TRUE(row->hasTransition);
        EXPECT_FALSE(tour::HasFault(row->faults, tour::bound::kMagenta)) << Faults(row->faults);
        EXPECT_GT(row->rest.colours, 100);
    }
}

// The short form's level-end page and pause menu, in a game of their own so
// that they run beside the menu walk.
TEST(TourShort, TheLevelEndPageAfterAWonLevelAndThePauseMenuAreReachedAndDrawnWhole)
{
    tour::Options options = tour::ShortForm();
    options.menus = false;
    options.levels = false;
    options.endPages = true;
    const tour::Report report = tour::RunTour(options);
    SCOPED_TRACE(tour::OutOfBoundsTable(report));

    ASSERT_EQ(report.pages.size(), 2u) << "level end and pause";
    // The level-end page after the exit level is won, and the pause menu:
    // reached, drawn whole and within every bound.
    for (const char* id : {"level end", "pause"})
    {
        SCOPED_TRACE(id);
        const tour::PageRow* row = Row(report, id);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->reached) << row->note;
        EXPECT_TRUE(row->faults.empty()) << Faults(row->faults);
    }
}

TEST(TourJobs, RowsComeBackWholeAndALevelWhoseProcessEndedEarlyGetsARowSayingSo)
{
    TempFolder folder;
    const std::string rows = folder / "rows_0.txt";
    tour::LevelRow written;
    written.key = {0, 0, 2, 3};
    written.name = "Over the\ttop"; // a tab is folded into the line
    written.loaded = true;
    written.errorLines = {"Failed to load something", "and another"};
    written.framesToStand = 17;
    written.jumpMeasured = true;
    written.jumpHeight = 2.75f;
    written.jumpedFromStanding = true;
    written.liquidEarly[2] = 123.5;
    written.liquidLate[2] = 120.25;
    written.liquidMeasured = true;
    written.leftLevel = 2;
    written.leftWhat = {"an enemy of type 7, seen at (3.0, -2.1) at 4.50 s",
                        "shape 12 (mesh type 0, material 3) from (40.0, 14.0), seen at (130.5, 6.0) at 7.25 s"};
    written.particlesPeak = 4321;
    written.clearRedShare = 0.0125;
    written.particleCapacity = 20000;
    written.frameWorst = 41.5;
    written.framesPlayed = 97;
    written.wholeScript = true;
    written.pictures = {{"0.5 s", "pictures/a.png", "pictures/a_thumb.png"}};
    written.faults = {"liquid: lava 123.5 at 2 s, 120.2 later (-2.6 %)"};
    tour::AppendRow(rows, written);
    {
        // The next level's block, cut short where its process died.
        std::ofstream cut(rows, std::ios::app);
        cut << "row\nkey\t0 0 2 4\nname\tcut short\n";
    }
    const pid_t child = fork();
    if (child == 0)
    {
        _exit(3);
    }
    ASSERT_GT(child, 0);
    std::vector<tour::LevelJob> jobs(1);
    jobs[0].pid = child;
    jobs[0].rows = rows;
    jobs[0].levels = {{0, 0, 2, 3}, {0, 0, 2, 4}};

    const std::vector<tour::LevelRow> back = tour::FinishLevelJobs(jobs);
    ASSERT_EQ(back.size(), 2u);
    const tour::LevelRow& read = back[0];
    EXPECT_EQ(read.key, written.key);
    EXPECT_EQ(read.name, "Over the top");
    EXPECT_TRUE(read.loaded);
    EXPECT_EQ(read.errorLines, written.errorLines);
    EXPECT_EQ(read.framesToStand, 17);
    EXPECT_TRUE(read.jumpMeasured);
    EXPECT_FLOAT_EQ(read.jumpHeight, 2.75f);
    EXPECT_TRUE(read.jumpedFromStanding);
    EXPECT_DOUBLE_EQ(read.liquidEarly[2], 123.5);
    EXPECT_DOUBLE_EQ(read.liquidLate[2], 120.25);
    EXPECT_TRUE(read.liquidMeasured);
    EXPECT_EQ(read.leftLevel, 2);
    EXPECT_EQ(read.leftWhat, written.leftWhat);
    EXPECT_EQ(read.particlesPeak, 4321);
    EXPECT_DOUBLE_EQ(read.clearRedShare, 0.0125);
    EXPECT_DOUBLE_EQ(read.frameWorst, 41.5);
    EXPECT_EQ(read.framesPlayed, 97);
    EXPECT_TRUE(read.wholeScript);
    ASSERT_EQ(read.pictures.size(), 1u);
    EXPECT_EQ(read.pictures[0].thumb, "pictures/a_thumb.png");
    EXPECT_EQ(read.faults, written.faults);

    const tour::LevelRow& lost = back[1];
    EXPECT_EQ(lost.key, (tour::LevelKey{0, 0, 2, 4}));
    EXPECT_FALSE(lost.loaded);
    EXPECT_NE(lost.note.find("exit status 3"), std::string::npos) << lost.note;
    EXPECT_TRUE(tour::HasFault(lost.faults, tour::bound::kLoad));
}
