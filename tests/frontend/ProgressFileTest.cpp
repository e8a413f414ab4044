// The progress file: what a first start writes, how it reads back, and how
// the reader copes with damaged or unusual files.

#include "ProgressFixture.h"

#include "support/LogCapture.h"

#include <tinyxml2.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace
{
// Names the direct children of the root in file order, without descending further. The document
// must have been parsed and have a root, as the root is used unchecked.
std::vector<std::string> ChildNames(const tinyxml2::XMLDocument& document)
{
    std::vector<std::string> names;
    for (const tinyxml2::XMLElement* e = document.RootElement()->FirstChildElement(); e != nullptr;
         e = e->NextSiblingElement())
    {
        names.emplace_back(e->Name());
    }
    return names;
}

// The value of an attribute of the named child; "" when there is none.
std::string Value(const tinyxml2::XMLDocument& document, const char* child, const char* attribute)
{
    const tinyxml2::XMLElement* e = document.RootElement()->FirstChildElement(child);
    // A missing element and a missing attribute end up the same here, so a caller expecting a
    // figure fails in both cases.
    const char* v = e != nullptr ? e->Attribute(attribute) : nullptr;
    // A std::string must not be built from a null pointer, hence the "" in its place.
    return v != nullptr ? v : "";
}

// Keeps the order in which the attributes stand in the file, so a comparison with a list checks
// the order too. An absent child gives an empty list.
std::vector<std::string> AttributeNames(const tinyxml2::XMLDocument& document, const char* child)
{
    std::vector<std::string> names;
    const tinyxml2::XMLElement* e = document.RootElement()->FirstChildElement(child);
    for (const tinyxml2::XMLAttribute* a = e != nullptr ? e->FirstAttribute() : nullptr; a != nullptr;
         a = a->Next())
    {
        names.emplace_back(a->Name());
    }
    return names;
}

// The text with the line of the named element and everything after it cut
// off, the root closed again.
std::string CutAfter(const std::string& text, const std::string& element)
{
    // The space after the name keeps a longer name from matching: "levelinfo0_0_0_1 " does not
    // find levelinfo0_0_0_10. The element has to be in the text.
    const size_t line = text.find("<" + element + " ");
    // The cut falls behind the element's own line, CR and LF included, so that element's figures
    // are still in the result and the next record is the first one missing.
    const size_t end = text.find("\r\n", line) + 2;
    return text.substr(0, end) + "</UserScore>\r\n";
}

// Changes the first occurrence only, in a copy of the text. A pattern that is not found fails the
// test but hands the text back unchanged, because std::string::replace would throw at npos.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}
} // namespace

// Checks the file twice: as raw bytes for line endings, indentation and number format, then parsed
// for the order of records, their attributes and chosen values.
TEST_F(ProgressTest, AFirstStartWritesTheInitialValuesInTheFilesLayout)
{
    ASSERT_FALSE(Exists(ProgressPath()));
    gLevelEndPage.ReadProgress();
    ASSERT_TRUE(Exists(ProgressPath()));

    const std::string text = ReadText(ProgressPath());
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // the text begins with these two lines.
    EXPECT_EQ(text.rfind("<UserScore>\r\n    <mTotalScore thetotalscore=\"0.000000\"/>\r\n", 0), 0u);
    // The closing tag has 12 characters, and CR and LF make it 14.
    EXPECT_EQ(text.substr(text.size() - 14), "</UserScore>\r\n");
    for (size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1))
    {
        ASSERT_EQ(text[i - 1], '\r') << "a line ending without CR at byte " << i;
    }
    EXPECT_EQ(text.find("<?xml"), std::string::npos);
    EXPECT_NE(text.find("\r\n    <levelinfo0_0_0_1 mLevelScore=\"0.000000\" mLevelStatus=\"1\"/>\r\n"),
              std::string::npos);

    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse(text.data(), text.size()), tinyxml2::XML_SUCCESS);
    EXPECT_STREQ(document.RootElement()->Name(), "UserScore");
    const std::vector<std::string> names = ChildNames(document);
    // A world is 1 record and 20 levels, 21 in all; a mode is 1 + 15 * 21 = 316; a group is 1 + 5
    // * 316 = 1581; two groups and the total score make 3163.
    ASSERT_EQ(names.size(), 3163u);
    EXPECT_EQ(names[0], "mTotalScore");
    EXPECT_EQ(names[1], "playerinfo0");
    EXPECT_EQ(names[2], "modeinfo0_0");
    EXPECT_EQ(names[3], "worldinfo0_0_0");
    EXPECT_EQ(names[4], "levelinfo0_0_0_0");
    // The records are siblings, yet each stands before those belonging to it: world 0 is at index
    // 3, its 20 levels fill 4 to 23, and world 1 follows at 24.
    EXPECT_EQ(names[24], "worldinfo0_0_1");
    // Skips the total score, playerinfo0 and the 5 * 316 records of its modes, which gives index
    // 1582.
    EXPECT_EQ(names[1 + 1 + 5 * (1 + 15 * 21)], "playerinfo1");
    EXPECT_EQ(names.back(), "levelinfo1_4_14_19");

    EXPECT_EQ(AttributeNames(document, "playerinfo1"),
              (std::vector<std::string>{"mPlayersCompletion", "mPlayersCompletionStar", "mPlayersScore",
                                        "mPlayersStatus"}));
    EXPECT_EQ(AttributeNames(document, "modeinfo1_4"),
              (std::vector<std::string>{"mModeCompletion", "mModeCompletionStar", "mModeScore", "mModeStatus"}));
    EXPECT_EQ(AttributeNames(document, "worldinfo0_3_14"),
              (std::vector<std::string>{"mWorldCompletion", "mWorldCompletionStar", "mWorldScore",
                                        "mWorldStatus"}));

    // Compared as text, so the format counts as well: statuses are whole numbers, the other
    // figures have six decimals. Several rows sit on either side of a change in status, such as
    // worlds 6 and 7, or 12 and 13, of modeinfo0_0.
    const struct
    {
        const char* child;
        const char* attribute;
        const char* value;
    } values[] = {
        {"playerinfo0", "mPlayersStatus", "1"},       {"playerinfo0", "mPlayersScore", "0.000000"},
        {"modeinfo0_0", "mModeStatus", "1"},          {"modeinfo0_1", "mModeStatus", "-1"},
        {"modeinfo0_2", "mModeStatus", "0"},          {"worldinfo0_0_0", "mWorldStatus", "1"},
        {"worldinfo0_0_6", "mWorldStatus", "0"},      {"worldinfo0_0_7", "mWorldStatus", "-1"},
        {"worldinfo0_0_12", "mWorldStatus", "-1"},    {"worldinfo0_0_13", "mWorldStatus", "0"},
        {"levelinfo0_0_0_0", "mLevelStatus", "1"},    {"levelinfo0_0_0_2", "mLevelStatus", "0"},
        {"modeinfo1_0", "mModeStatus", "1"},          {"modeinfo1_1", "mModeStatus", "-1"},
        {"worldinfo1_1_5", "mWorldStatus", "1"},      {"worldinfo1_1_6", "mWorldStatus", "0"},
        {"levelinfo1_1_0_0", "mLevelStatus", "1"},    {"levelinfo1_0_0_1", "mLevelStatus", "0"},
        {"worldinfo1_0_0", "mWorldCompletion", "0.000000"},
    };
    for (const auto& v : values)
    {
        EXPECT_EQ(Value(document, v.child, v.attribute), v.value) << v.child << " " << v.attribute;
    }
}

// Comparing the bytes of two saves with a read in between covers each stored figure at once; the
// single checks in the middle show that the values really passed through the record.
TEST_F(ProgressTest, WritingReadingAndWritingAgainGivesTheSameBytes)
{
    MarkStoredFigures(gUserProgress);
    // 100 is the upper bound the reader accepts for a completion, so it has to come back
    // unchanged.
    gUserProgress.mPlayers[0].mPlayersCompletion = 100.0f;
    gLevelEndPage.WriteProgress();
    const std::string first = ReadText(ProgressPath());
    EXPECT_NE(first.find("mPlayersCompletion=\"100.000000\""), std::string::npos);
    // Floats of this size lie about 0.0000076 apart, so six decimals are enough to find the same
    // float again on reading.
    EXPECT_NE(first.find("mModeCompletion=\"66.666672\""), std::string::npos);

    // Without this reset the second save could match just because the record still held the marked
    // figures.
    gUserProgress = UserProgress{};
    gUserProgress.SetInitialValues();
    gLevelEndPage.ReadProgress();
    // The last level of the file: 0.25 * 20 + 14 is 19, which a float holds exactly, so plain
    // equality will do.
    EXPECT_EQ(gUserProgress.mPlayers[1].mModes[4].mWorlds[14].mLevelScore[19], 0.25f * 20 + 14);
    // This status starts at -1, so a 3 can only have come from the file.
    EXPECT_EQ(gUserProgress.mPlayers[0].mModes[1].mModeStatus, 3);
    gLevelEndPage.WriteProgress();
    EXPECT_EQ(ReadText(ProgressPath()), first);
}

// Each case is checked against two reference records: a figure equal to the marked one was read
// from the file, one equal to the initial one was left alone.
TEST_F(ProgressTest, TheReaderTakesWhatItCanAndKeepsTheRest)
{
    MarkStoredFigures(gUserProgress);
    const std::string marked = gLevelEndPage.ProgressText();
    const UserProgress* markedRecord = new UserProgress(gUserProgress);
    // The marked text and record are taken before this reset, the initial ones after it; the order
    // decides which is which.
    gUserProgress = UserProgress{};
    gUserProgress.SetInitialValues();
    const UserProgress* initialRecord = new UserProgress(gUserProgress);
    const std::string initialText = gLevelEndPage.ProgressText();

    struct Case
    {
        const char* name;
        std::string file;
        std::function<void()> check;
        bool damaged; // logged, kept as ".bad" and written afresh
    };
    const UserProgress& M = *markedRecord;
    const UserProgress& I = *initialRecord;
    // The checks refer to both reference records without copying them, so the records may be
    // deleted only after the last check has run.
    const std::vector<Case> cases = {
        {"playerinfo0 under another name: group 0's own figures stay, all later records are read",
         Replace(marked, "<playerinfo0 ", "<playerinfoX "),
         [&] {
             EXPECT_EQ(gUserProgress.mPlayers[0].mPlayersScore, I.mPlayers[0].mPlayersScore);
             EXPECT_EQ(gUserProgress.mPlayers[0].mPlayersStatus, I.mPlayers[0].mPlayersStatus);
             EXPECT_EQ(gUserProgress.gTotalScore, M.gTotalScore);
             // Records are found independently of their parent: the modes of group 0 are read
             // although playerinfo0 is missing.
             EXPECT_EQ(gUserProgress.mPlayers[0].mModes[0].mModeScore, M.mPlayers[0].mModes[0].mModeScore);
             EXPECT_EQ(gUserProgress.mPlayers[1].mPlayersScore, M.mPlayers[1].mPlayersScore);
             EXPECT_EQ(gUserProgress.mPlayers[1].mModes[4].mWorlds[14].mLevelStatus[19],
                       M.mPlayers[1].mModes[4].mWorlds[14].mLevelStatus[19]);
         },
         false},
        {"a file ending after modeinfo0_0: the rest keeps its initial values", CutAfter(marked, "modeinfo0_0"),
         [&] {
             EXPECT_EQ(gUserProgress.mPlayers[0].mPlayersScore, M.mPlayers[0].mPlayersScore);
             EXPECT_EQ(gUserProgress.mPlayers[0].mModes[0].mModeScore, M.mPlayers[0].mModes[0].mModeScore);
             // worldinfo0_0_0 would be the next line after the cut, so the initial values begin
             // here.
             EXPECT_EQ(gUserProgress.mPlayers[0].mModes[0].mWorlds[0].mWorldScore,
                       I.mPlayers[0].mModes[0].mWorlds[0].mWorldScore);
             EXPECT_EQ(gUserProgress.mPlayers[0].mModes[0].mWorlds[0].mLevelStatus[0],
                       I.mPlayers[0].mModes[0].mWorlds[0].mLevelStatus[0]);
             EXPECT_EQ(gUserProgress.mPlayers[1].mPlayersStatus, I.mPlayers[1].mPlayersStatus);
         },
         false},
        {"\"nan\", \"inf\", a missing attribute and words read 0",
         Replace(Replace(Replace(Replace(marked, "mPlayersScore=\"5000.250000\"", "mPlayersScore=\"nan\""),
                                 "mModeScore=\"300.000000\"", "mModeScore=\"-inf\""),
                         "mPlayersStatus=\"2\"", ""),
                 "mPlayersStatus=\"3\"", "mPlayersStatus=\"three\""),
         [&] {
             EXPECT_EQ(gUserProgress.mPlayers[0].mPlayersScore, 0.0f);
             EXPECT_EQ(gUserProgress.mPlayers[0].mModes[0].mModeScore, 0.0f);
             // The status starts at 1, so 0 shows that a missing attribute is read as 0, whereas a
             // missing element leaves its figures as they were.
             EXPECT_EQ(gUserProgress.mPlayers[0].mPlayersStatus, 0);
             EXPECT_EQ(gUserProgress.mPlayers[1].mPlayersStatus, 0);
             // The neighbouring attribute of the same element is still taken.
             EXPECT_EQ(gUserProgress.mPlayers[0].mPlayersCompletion, M.mPlayers[0].mPlayersCompletion);
         },
         false},
        {"a root without children reads nothing and leaves the file alone", "<UserScore/>\r\n",
         [&] { EXPECT_EQ(std::memcmp(&gUserProgress, &I, sizeof(UserProgress)), 0); }, false},
        {"a file that is not XML", "<UserScore><playerinfo0 mPlayersScore=\"1",
         [&] { EXPECT_EQ(std::memcmp(&gUserProgress, &I, sizeof(UserProgress)), 0); }, true},
        {"an empty file", "", [&] { EXPECT_EQ(std::memcmp(&gUserProgress, &I, sizeof(UserProgress)), 0); },
         true},
    };
    const std::string bad = ProgressPath() + ".bad";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Reading fills in a record that already has values, so each case must start from the
        // initial ones or it would see figures of the case before.
        gUserProgress = I;
        // Clears the newest copy and the four numbered ones; removing a file that is not there is
        // no error.
        for (const char* number : {"", ".1", ".2", ".3", ".4"})
        {
            std::filesystem::remove(bad + number);
        }
        // A copy planted beforehand shows both outcomes: a damaged file pushes it to ".bad.1", a
        // readable one must leave it where it is.
        WriteText(bad, "an older damaged file");
        WriteText(ProgressPath(), c.file);
        // Made anew in each round, so the lines counted below belong to this case alone.
        LogCapture log;

        gLevelEndPage.ReadProgress();

        c.check();
        const std::vector<std::string> logged = log.LinesWith("cannot be parsed");
        if (c.damaged)
        {
            // Has to stop the test on failure, since the next line uses the first entry.
            ASSERT_EQ(logged.size(), 1u);
            EXPECT_EQ(logged[0].rfind("1 ", 0), 0u) << logged[0];
            EXPECT_EQ(ReadText(bad), c.file);
            EXPECT_EQ(ReadText(bad + ".1"), "an older damaged file") << "the older damaged copy moves up";
            // Nothing was read from the damaged file, so the fresh one is written from the initial
            // values.
            EXPECT_EQ(ReadText(ProgressPath()), initialText);
        }
        else
        {
            EXPECT_TRUE(logged.empty());
            EXPECT_EQ(ReadText(bad), "an older damaged file");
            // A file that parses is not rewritten, even when some of its figures were read as 0 or
            // not found.
            EXPECT_EQ(ReadText(ProgressPath()), c.file);
        }
    }
    delete markedRecord;
    delete initialRecord;
}

// Each case spoils one figure in an otherwise complete marked file. The record needs no reset in
// between, because the next file supplies the other figures again.
TEST_F(ProgressTest, AFigureOutsideItsRangeTakesTheNearestBoundAndIsNamed)
{
    MarkStoredFigures(gUserProgress);
    const std::string marked = gLevelEndPage.ProgressText();
    // Refers into the global record, so the checks below see what the latest read put there.
    const WorldInfo& world = gUserProgress.mPlayers[0].mModes[0].mWorlds[0];
    const struct
    {
        const char* from;
        const char* to;
        std::function<float()> read;
        // The bound expected in the record: a status of 99 becomes 4 and one of -7 becomes -1, a
        // completion stays within 0 and 100, a level score of 1e30 becomes 1e9, and a negative
        // total becomes 0.
        float taken;
    } cases[] = {
        {"mPlayersStatus=\"2\"", "mPlayersStatus=\"99\"",
         [] { return static_cast<float>(gUserProgress.mPlayers[0].mPlayersStatus); }, 4.0f},
        {"mModeStatus=\"3\"", "mModeStatus=\"-7\"",
         [] { return static_cast<float>(gUserProgress.mPlayers[0].mModes[0].mModeStatus); }, -1.0f},
        {"mPlayersCompletion=\"10.000000\"", "mPlayersCompletion=\"150\"",
         [] { return gUserProgress.mPlayers[0].mPlayersCompletion; }, 100.0f},
        {"mWorldCompletion=\"20.000000\"", "mWorldCompletion=\"-20\"", [&] { return world.mWorldCompletion; },
         0.0f},
        {"mLevelScore=\"0.250000\"", "mLevelScore=\"1e30\"", [&] { return world.mLevelScore[0]; }, 1.0e9f},
        {"thetotalscore=\"98765.500000\"", "thetotalscore=\"-5\"", [] { return gUserProgress.gTotalScore; },
         0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.to);
        WriteText(ProgressPath(), Replace(marked, c.from, c.to));
        LogCapture log;
        gLevelEndPage.ReadProgress();
        EXPECT_EQ(c.read(), c.taken);
        // The path prefix picks out the lines about this file's figures.
        const std::vector<std::string> lines = log.LinesWith(ProgressPath() + ": ");
        ASSERT_EQ(lines.size(), 1u) << "one line names the file, the figure and its value";
        EXPECT_EQ(lines[0].rfind("1 ", 0), 0u) << lines[0];
        // Cuts the replacement at its equals sign, so mPlayersStatus="99" looks for mPlayersStatus
        // in the line.
        EXPECT_NE(lines[0].find(std::string(c.to).substr(0, std::string(c.to).find('='))), std::string::npos)
            << lines[0];
    }
}

TEST_F(ProgressTest, DamagedFilesInARowKeepTheLastFiveCopies)
{
    const std::string bad = ProgressPath() + ".bad";
    // Six rounds are one more than the copies kept. Each read leaves a fresh file behind, which
    // the next round overwrites with text that is not XML.
    for (int32_t n = 1; n <= 6; ++n)
    {
        WriteText(ProgressPath(), "damaged " + std::to_string(n));
        gLevelEndPage.ReadProgress();
    }
    EXPECT_EQ(ReadText(bad), "damaged 6");
    EXPECT_EQ(ReadText(bad + ".1"), "damaged 5");
    // Every new copy moves the older ones up by one: after round six ".bad" holds 6, ".1" to ".4"
    // hold 5 to 2, and 1 has dropped out.
    EXPECT_EQ(ReadText(bad + ".4"), "damaged 2");
    EXPECT_FALSE(Exists(bad + ".5")) << "the oldest goes";
    EXPECT_EQ(ReadText(ProgressPath()), gLevelEndPage.ProgressText()) << "a fresh file each time";
}

TEST_F(ProgressTest, AFailedSaveIsLoggedAndLeavesTheRecord)
{
    MarkStoredFigures(gUserProgress);
    // Taken before the save, to compare the whole record with afterwards.
    const UserProgress* marked = new UserProgress(gUserProgress);
    // A user root that is not there: the save cannot even begin.
    const std::string missing = mFolder / "gone/";
    // Only the user root is redirected; the assets path is passed back as it was.
    FileSystem::Instance()->SetPaths(FileSystem::Instance()->GetAssetsPath(), missing);
    LogCapture log;
    gLevelEndPage.WriteProgress();
    EXPECT_EQ(log.LinesWith("could not save").size(), 1u);
    // The failed save must not create the folder either.
    EXPECT_FALSE(Exists(missing));
    EXPECT_TRUE(RecordUnchanged(*marked));
    delete marked;
}
