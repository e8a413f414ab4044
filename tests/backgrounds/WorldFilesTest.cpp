// The two per-world files through the world's own readers and writers, on a
// copy of the generated assets: what a good, a damaged and a missing file
// leave in the world, what a save writes and what it leaves out.

#include "WorldFileBytes.h"
#include "WorldFilesCopy.h"

#include "backgrounds/World.h"
#include "core/files/FileSystem.h"

#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Gives each test its own copy of the files, a log capture and a fresh world. The copy is declared
// first, so the file layer already points to it when the world is built and still does when the
// world is destroyed.
class WorldFilesTest : public ::testing::Test
{
protected:
    void Put(const std::string& name, const std::string& bytes) { WriteBytesTo(mFiles.Path(name), bytes); }

    // The record was logged, ending with its own line break.
    bool LoggedWithLineBreak(const std::string& line) const
    {
        const std::vector<std::string> records = mLog.Records();
        return std::find(records.begin(), records.end(), line + "\n") != records.end();
    }

    // Matches a whole line, its leading "1 " included; a longer line that merely contains the text
    // does not count.
    bool Logged(const std::string& line) const
    {
        const std::vector<std::string> lines = mLog.Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    WorldFilesCopy mFiles;
    LogCapture mLog;
    std::unique_ptr<World> mWorld = std::make_unique<World>();
};

// Flattens the table row by row, so flag [r][c] lands at r * 4 + c, the order in which the file
// holds the flags.
std::vector<int32_t> Flags(const World& world)
{
    std::vector<int32_t> flags;
    for (const auto& row : world.availableCharacters)
    {
        flags.insert(flags.end(), std::begin(row), std::end(row));
    }
    return flags;
}

// The draw list holds used records only, each deeper than the one before,
// up to its first empty entry; a new object can be had.
void ExpectUsable(World& world)
{
    // Starts below the depths used here. The comparison is strict, so two listed records at the
    // same depth would fail; test records therefore need depths of their own.
    float previous = -1.0e9f;
    bool ended = false;
    for (const BackgroundObject* entry : world.mDrawList)
    {
        if (entry == nullptr)
        {
            ended = true;
            // Goes on past the first empty entry instead of stopping, so that a record listed
            // after a gap is caught.
            continue;
        }
        EXPECT_FALSE(ended) << "an entry after the list's end";
        EXPECT_GE(entry->mTextureIndex, 0);
        EXPECT_GT(entry->mPosition.z, previous);
        previous = entry->mPosition.z;
    }
    EXPECT_GE(world.mObjectCount, 0);
    EXPECT_LE(world.mObjectCount, kWorldObjectCount);
    // A world with all its records in use hands out none, so this check is only for worlds that
    // should have a free one.
    const BackgroundObject* fresh = world.AllocBackgroundObject();
    ASSERT_NE(fresh, nullptr);
    EXPECT_LT(fresh->mTextureIndex, 0) << "a record in use was handed out";
}

// A record is in use when its texture index is 0 or more; a free one carries a negative index.
int32_t UsedCount(const World& world)
{
    return static_cast<int32_t>(std::count_if(std::begin(world.mObjects), std::end(world.mObjects),
                                               [](const BackgroundObject* o) { return o->mTextureIndex >= 0; }));
}
} // namespace

// ---------------------------------------------------------------------------
// The available-characters file of world 7.

struct CharactersCase
{
    // Also becomes the end of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    // When false the file is removed before the read and the bytes are not used.
    bool present;
    std::string bytes;
    std::vector<int32_t> flags; // all 80 afterwards
    Vector4 fog;                // afterwards, byte for byte
    std::string failure;        // the logged line (its line break follows), or empty
};

std::vector<int32_t> Repeat(int32_t value, size_t count = 80)
{
    return std::vector<int32_t>(count, value);
}

// Fills up to 80 flags with the given rest. The rest is what the case expects after its head: 0
// where the file's zeros were read, 1 where the file ended too soon.
std::vector<int32_t> WithHead(std::vector<int32_t> head, int32_t rest)
{
    head.resize(80, rest);
    return head;
}

// Before each read the world holds flags of 2 and the fog (5, 5, 5, 5).
const Vector4 kFogBefore = VectorSet(5.0f, 5.0f, 5.0f, 5.0f);
// Differs from kFogBefore in each component, so a colour only partly taken over would match
// neither.
const Vector4 kFogInFile = VectorSet(0.25f, 0.5f, 0.75f, 1.0f);
// The head mixes valid flags with 7, -2, 4 and -1, which lie outside 0 to 3. Globals in one source
// file are initialised in the order they are written, so this must stay below kFogInFile.
const std::string kWhole = CharactersBytes(WithHead({7, -2, 0, 1, 2, 3, 4, -1}, 0), kFogInFile);

class CharactersReadTest : public WorldFilesTest, public ::testing::WithParamInterface<CharactersCase>
{
};

// Puts known values into the world, prepares or removes the file, loads it and compares flags, fog
// and log.
TEST_P(CharactersReadTest, LeavesTheFlagsAndFogTheFileAllows)
{
    const CharactersCase& c = GetParam();
    for (auto& row : mWorld->availableCharacters)
    {
        // A 2 can be told from the 1 that a read gives to bad or absent flags and from the zeros
        // in the file's tail, so the result shows where most flags came from.
        std::fill(std::begin(row), std::end(row), 2);
    }
    mWorld->mFogColor = kFogBefore;
    if (c.present)
    {
        Put(CharactersName(7), c.bytes);
    }
    else
    {
        mFiles.Remove(CharactersName(7));
    }

    mWorld->LoadAvailableCharacters(7);

    EXPECT_EQ(Flags(*mWorld), c.flags);
    EXPECT_TRUE(SameBytes(mWorld->mFogColor, c.fog))
        << mWorld->mFogColor.x << " " << mWorld->mFogColor.y << " " << mWorld->mFogColor.z << " " << mWorld->mFogColor.w;
    if (c.failure.empty())
    {
        // A good file must not log a failure; other lines are let through.
        EXPECT_TRUE(mLog.LinesWith("Failed").empty());
    }
    else
    {
        // Some of the expected lines are logged with a line break of their own and others without,
        // so either form passes.
        EXPECT_TRUE(LoggedWithLineBreak(c.failure) || Logged(c.failure)) << c.failure;
    }
}

// The cuts are counted in bytes. Keeping 10 leaves two whole flags, 7 and -2, and half of a third:
// the two read as 1, and the rest become 1 too, not the 2 held before. Keeping 326 leaves all 320
// bytes of flags and 6 of the colour's 16, so the flags are taken and the colour is not. A colour
// with one component that is not finite is refused as a whole, while the flags read before it
// stay.
INSTANTIATE_TEST_SUITE_P(
    Files, CharactersReadTest,
    ::testing::Values(
        CharactersCase{"values_outside_0_to_3_read_as_1", true, kWhole, WithHead({1, 1, 0, 1, 2, 3, 1, 1}, 0),
                       kFogInFile, ""},
        CharactersCase{"a_missing_file_keeps_flags_and_fog", false, "", Repeat(2), kFogBefore,
                       "1 Failed to open " + CharactersName(7)},
        CharactersCase{"cut_inside_the_flags_keeps_the_whole_values_read", true, kWhole.substr(0, 10),
                       WithHead({1, 1}, 1), kFogBefore,
                       "1 Failed to read availableCharacters from " + CharactersName(7)},
        // A colour cut short would be half the file's and half the last
        // one's: the world keeps the colour it had.
        CharactersCase{"cut_inside_the_fog_keeps_the_colour", true, kWhole.substr(0, 326),
                       WithHead({1, 1, 0, 1, 2, 3, 1, 1}, 0), kFogBefore,
                       "1 Failed to read availableCharacters mFogColor from " + CharactersName(7)},
        CharactersCase{"a_fog_that_is_not_a_number_keeps_the_colour", true,
                       CharactersBytes(WithHead({3}, 0), VectorSet(0.25f, std::nanf(""), 0.75f, 1.0f)),
                       WithHead({3}, 0), kFogBefore,
                       "1 " + CharactersName(7) + ": fog colour g is nan; the fog colour stays as it was"},
        CharactersCase{"an_infinite_fog_keeps_the_colour", true,
                       CharactersBytes(WithHead({3}, 0), VectorSet(0.25f, 0.5f, 0.75f, INFINITY)), WithHead({3}, 0),
                       kFogBefore, "1 " + CharactersName(7) + ": fog colour a is inf; the fog colour stays as it was"}),
    [](const ::testing::TestParamInfo<CharactersCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The background-data file of theme 3.

struct BackgroundCase
{
    const char* name;
    bool present;
    std::string bytes;
    // Can differ from the number in use: a missing file leaves the old count of 77 with no record
    // in use, and a refused texture leaves a count of 2 with one in use.
    int32_t objectCount; // afterwards
    int32_t used;        // records in use afterwards
    Vector4 fog;         // afterwards
    std::string failure; // a logged line, or empty
};

// Before each read: every record in use at its own depth, count 77, fog (5, 5, 5, 5).
const BackgroundRecord kNear = UsedRecord(4, 2, 30.0f);
// Deeper than kNear but written before it, so file order and depth order differ: the slots must
// follow the first and the draw list the second.
const BackgroundRecord kFar = UsedRecord(9, 5, 60.0f);
std::string CutAfter(const std::string& bytes, size_t keep)
{
    return bytes.substr(0, keep);
}
// Holds 4 + 2 * 812 + 16 = 1644 bytes: the count, two records and the colour. The cut cases take
// their offsets from this layout.
const std::string kTwoRecords = BackgroundBytes(2, {kFar, kNear}, kFogInFile);

class BackgroundReadTest : public WorldFilesTest, public ::testing::WithParamInterface<BackgroundCase>
{
};

// Fills the world, loads one good or damaged file over it, and checks what was kept, what was
// freed and that the world still works.
TEST_P(BackgroundReadTest, KeepsWhatWasReadAndAUsableWorld)
{
    const BackgroundCase& c = GetParam();
    // Each of the 200 records is put in use first, so one that the load fails to free shows up in
    // the used count. The depths run from 100 to 299 without repeats.
    for (int32_t i = 0; i < kWorldObjectCount; ++i)
    {
        mWorld->mObjects[i]->Record() = UsedRecord(i, 1, 100.0f + static_cast<float>(i));
    }
    // No case's file holds a count of 77, so finding it afterwards means the old count was left
    // alone.
    mWorld->mObjectCount = 77;
    mWorld->mFogColor = kFogBefore;
    if (c.present)
    {
        Put(BackgroundName(3), c.bytes);
    }
    else
    {
        mFiles.Remove(BackgroundName(3));
    }

    mWorld->LoadBackgroundData(3);

    EXPECT_EQ(mWorld->mObjectCount, c.objectCount);
    EXPECT_EQ(UsedCount(*mWorld), c.used);
    EXPECT_TRUE(SameBytes(mWorld->mFogColor, c.fog))
        << mWorld->mFogColor.x << " " << mWorld->mFogColor.y << " " << mWorld->mFogColor.z << " " << mWorld->mFogColor.w;
    // A case without a failure line makes no claim about the log.
    if (!c.failure.empty())
    {
        EXPECT_TRUE(Logged(c.failure)) << c.failure;
    }
    // The records read sit in the first slots, in file order.
    if (c.used >= 1)
    {
        // The file's first record is kFar, with id 9. It must be in slot 0 even though kNear comes
        // before it in the draw list.
        EXPECT_EQ(mWorld->mObjects[0]->mId, kFar.mId);
        EXPECT_EQ(mWorld->mObjects[0]->mSlot, 0);
    }
    ExpectUsable(*mWorld);
}

// A cut after 2 bytes splits the count, which ends as 0. A cut at 4 + 812 + 100 = 916 falls inside
// the second record, so one is kept. A cut at 4 + 1624 + 8 = 1636 falls inside the colour. With a
// count of 5000 the reader takes two records, then finds only the colour's 16 bytes where a third
// should be, so it stops at 2 and the colour is not read. A count of -3 leaves the old colour,
// while an honest 0 takes the file's.
INSTANTIATE_TEST_SUITE_P(
    Files, BackgroundReadTest,
    ::testing::Values(
        BackgroundCase{"both_records_and_the_fog", true, kTwoRecords, 2, 2, kFogInFile, ""},
        BackgroundCase{"count_0_frees_every_record_and_takes_the_fog_at_4", true, BackgroundBytes(0, {}, kFogInFile),
                       0, 0, kFogInFile, ""},
        BackgroundCase{"a_missing_file_frees_the_records_and_keeps_count_and_fog", false, "", 77, 0, kFogBefore,
                       "1 Could NOT open file: UI/Background/world_3_background_data.txt"},
        BackgroundCase{"cut_inside_the_count", true, CutAfter(kTwoRecords, 2), 0, 0, kFogBefore,
                       "1 Failed to read WorldBackgound object count from " + BackgroundName(3)},
        BackgroundCase{"cut_inside_a_record_keeps_those_before", true, CutAfter(kTwoRecords, 4 + 812 + 100), 1, 1,
                       kFogBefore, "1 Failed to read WorldBackgound object 1 from " + BackgroundName(3)},
        BackgroundCase{"cut_inside_the_fog_keeps_the_records_and_the_colour", true,
                       CutAfter(kTwoRecords, 4 + 2 * 812 + 8), 2, 2, kFogBefore,
                       "1 Failed to read WorldBackgound object fog"},
        BackgroundCase{"a_fog_that_is_not_a_number_keeps_the_colour", true,
                       BackgroundBytes(2, {kFar, kNear}, VectorSet(-INFINITY, 0.5f, 0.75f, 1.0f)), 2, 2, kFogBefore,
                       "1 " + BackgroundName(3) + ": fog colour r is -inf; the fog colour stays as it was"},
        BackgroundCase{"a_count_of_5000_reads_at_most_200", true, BackgroundBytes(5000, {kFar, kNear}, kFogInFile), 2,
                       2, kFogBefore, "1 World::LoadBackgroundData: " + BackgroundName(3) +
                                          " counts 5000 records; at most 200 are read"},
        BackgroundCase{"a_negative_count_reads_none", true, BackgroundBytes(-3, {kFar}, kFogInFile), 0, 0, kFogBefore,
                       "1 World::LoadBackgroundData: " + BackgroundName(3) +
                           " counts -3 records; at most 200 are read"},
        BackgroundCase{"a_texture_beyond_the_table_leaves_its_record_free", true,
                       BackgroundBytes(2, {kFar, UsedRecord(6, 100, 45.0f)}, kFogInFile), 2, 1, kFogInFile,
                       "1 World::LoadBackgroundData: record 1 of " + BackgroundName(3) +
                           " names texture 100; it is left free"}),
    [](const ::testing::TestParamInfo<BackgroundCase>& info) { return std::string(info.param.name); });

// A record field that is not a finite number takes 0, named with its record;
// its neighbours and the other records keep theirs, and the scenery's
// update moves every quad to a place that is a number.
TEST_F(WorldFilesTest, ARecordFieldThatIsNotANumberTakesZeroAndIsNamed)
{
    // Bad and good values are mixed in one record, so the test shows that the repair works field
    // by field: mSize loses its y but keeps its x of 0.5.
    BackgroundRecord hurt = UsedRecord(6, 2, 45.0f);
    hurt.mSize = VectorSet(0.5f, std::nanf(""), 0.0f, 0.0f);
    hurt.mBendMax = INFINITY;
    hurt.mRotSpeed = 0.25f;
    Put(BackgroundName(3), BackgroundBytes(2, {kFar, hurt}, kFogInFile));

    mWorld->LoadBackgroundData(3);

    ASSERT_EQ(mWorld->mObjectCount, 2);
    const BackgroundObject& loaded = *mWorld->mObjects[1];
    EXPECT_EQ(loaded.mSize.x, 0.5f);
    EXPECT_EQ(loaded.mSize.y, 0.0f);
    EXPECT_EQ(loaded.mBendMax, 0.0f);
    EXPECT_EQ(loaded.mRotSpeed, 0.25f);
    EXPECT_EQ(loaded.mBasePosition.z, 45.0f);
    const std::string prefix = "1 " + BackgroundName(3) + ": record 1 ";
    EXPECT_TRUE(Logged(prefix + "mSize[1] is nan; it takes 0"));
    EXPECT_TRUE(Logged(prefix + "mBendMax is inf; it takes 0"));
    // The undamaged first record must not be named in the log at all.
    EXPECT_EQ(mLog.LinesWith(": record 0 ").size(), 0u);

    // The positions are worked out anew by the update, so a bad value that had stayed in a field
    // could spread into them here.
    mWorld->Update(1.0f / 60.0f);
    for (int32_t i = 0; i < 2; ++i)
    {
        const Vector4& at = mWorld->mObjects[i]->mPosition;
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z)) << "record " << i;
    }
    ExpectUsable(*mWorld);
}

// ---------------------------------------------------------------------------
// Saving.

TEST_F(WorldFilesTest, ADriftingCopyIsNeitherSavedNorCountedAndNoStaleTailRemains)
{
    const std::string path = mFiles.Path(BackgroundName(3));
    // The file on disk must start out longer than the one saved over it, or a leftover tail could
    // not show. One record takes 832 bytes, against more than 1644 here.
    ASSERT_GT(ReadBytesFrom(path).size(), 4u + 2u * 812u + 16u) << "the generated file holds more records";
    mWorld->mObjects[0]->Record() = UsedRecord(0, 1, 30.0f);
    mWorld->mObjects[1]->Record() = UsedRecord(1, 2, 40.0f);
    // One drift start that is not 0 is enough to mark the record as a drifting copy; otherwise it
    // is in use like the one in slot 0.
    mWorld->mObjects[1]->mDriftStart[1] = 0.25f;
    mWorld->mFogColor = kFogInFile;

    mWorld->SaveBackgroundData(3);

    // Saving also renews the world's own count, so memory and file agree: two records are in use,
    // but one is counted.
    EXPECT_EQ(mWorld->mObjectCount, 1);
    const std::string bytes = ReadBytesFrom(path);
    // The count, one record and the colour, 832 bytes, with nothing left of the longer file.
    ASSERT_EQ(bytes.size(), 4u + 812u + 16u);
    EXPECT_EQ(bytes, BackgroundBytes(1, {mWorld->mObjects[0]->Record()}, kFogInFile));
}

// Saves three records from scattered slots and loads them into a second world. They are written in
// slot order, so slots 3, 10 and 150 come back as 0, 1 and 2 with their ids unchanged.
TEST_F(WorldFilesTest, RecordsComeBackInTheFirstSlotsRenumberedWithTheirLinksRebuilt)
{
    // Slot 3 (id 7) is the parent of slot 150 (id 40); slot 10 (id 2) stands alone.
    BackgroundObject& parent = *mWorld->mObjects[3];
    BackgroundObject& loner = *mWorld->mObjects[10];
    BackgroundObject& child = *mWorld->mObjects[150];
    parent.Record() = UsedRecord(7, 1, 30.0f);
    loner.Record() = UsedRecord(2, 2, 20.0f);
    child.Record() = UsedRecord(40, 3, 50.0f);
    // The link is given by id on both sides: the child names 7 and the parent names 40. Ids
    // outlast the move to new slots, so the loader can find the objects again from them.
    child.mParentId = 7;
    parent.mChildIds[0] = 40;
    // One child place is taken, so the next free one is 1.
    parent.mNextChildSlot = 1;
    // Whatever the link places hold in memory, the file gets zeros.
    parent.mParentPlace = 0xDEADBEEFu;
    parent.mChildPlaces[0] = 0xDEADBEEFu;
    mWorld->SaveBackgroundData(3);

    const std::string bytes = ReadBytesFrom(mFiles.Path(BackgroundName(3)));
    ASSERT_EQ(bytes.size(), 4u + 3u * 812u + 16u);
    for (size_t r = 0; r < 3; ++r)
    {
        const std::string record = bytes.substr(4 + r * 812, 812);
        // Inside a record the parent's place is the 4 bytes at offset 8, and the children's places
        // are the 80 bytes from offset 128.
        EXPECT_EQ(record.substr(8, 4), std::string(4, '\0')) << "record " << r;
        EXPECT_EQ(record.substr(128, 80), std::string(80, '\0')) << "record " << r;
    }

    // A fresh world takes part in the load, so links or slots left in the saving world's memory
    // can't make the checks pass.
    World loaded;
    loaded.LoadBackgroundData(3);
    const int32_t ids[3] = {7, 2, 40};
    for (int32_t slot = 0; slot < 3; ++slot)
    {
        EXPECT_EQ(loaded.mObjects[slot]->mId, ids[slot]);
        EXPECT_EQ(loaded.mObjects[slot]->mSlot, slot);
        // The test never sets mTexInd itself; it has to agree with the texture index once the
        // records are loaded.
        EXPECT_EQ(loaded.mObjects[slot]->mTexInd, static_cast<float>(loaded.mObjects[slot]->mTextureIndex));
    }
    // Slot 3 held the parent before the save. Here it lies past the three loaded records and must
    // be free.
    EXPECT_LT(loaded.mObjects[3]->mTextureIndex, 0);
    // The child in slot 2 and the parent in slot 0 point to each other again, now within the
    // loaded world.
    EXPECT_EQ(loaded.mObjects[2]->mParent, loaded.mObjects[0]);
    EXPECT_EQ(loaded.mObjects[0]->mChildren[0], loaded.mObjects[2]);
    EXPECT_EQ(loaded.mObjects[1]->mParent, nullptr);
    // The draw list runs by depth: the loner, the parent, the child.
    EXPECT_EQ(loaded.mDrawList[0], loaded.mObjects[1]);
    EXPECT_EQ(loaded.mDrawList[1], loaded.mObjects[0]);
    EXPECT_EQ(loaded.mDrawList[2], loaded.mObjects[2]);
    // The list ends right after the three records in use.
    EXPECT_EQ(loaded.mDrawList[3], nullptr);
}

// One way of saving, the file it needs and the log line expected when that file is gone. Holding
// the save as a function lets one test body serve both writers.
struct MissingSaveCase
{
    const char* name;
    std::string file;
    std::function<void(World&)> save;
    std::string failure; // the log line, before the assets root and the name it gives
    std::string named;
};

class MissingSaveTest : public WorldFilesTest, public ::testing::WithParamInterface<MissingSaveCase>
{
};

// Removes the target file first: a save then has to fail, log it and leave both the folder and the
// world's count as they were.
TEST_P(MissingSaveTest, LogsAndCreatesNothing)
{
    const MissingSaveCase& c = GetParam();
    mFiles.Remove(c.file);
    const std::string folder = std::filesystem::path(mFiles.Path(c.file)).parent_path().string();
    // Counted after the removal, so a new file under whatever name would raise the number.
    const auto before = std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
    // No record is in use, so a save that went through would set the count to 0; a 5 afterwards
    // shows that the failed one left it alone.
    mWorld->mObjectCount = 5;

    c.save(*mWorld);

    EXPECT_FALSE(Exists(mFiles.Path(c.file)));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), before)
        << "no file, temporary or other, is left in the folder";
    // The line is put together from the failure text, the assets root in force and the name. The
    // root belongs to this test's copy, so it can't be written into the table.
    EXPECT_TRUE(LoggedWithLineBreak("1 " + c.failure + FileSystem::Instance()->GetAssetsPath() + c.named));
    EXPECT_EQ(mWorld->mObjectCount, 5);
}

// The two messages name their files differently: the background line leaves off the ".le" ending,
// the characters line keeps it.
INSTANTIATE_TEST_SUITE_P(
    Files, MissingSaveTest,
    ::testing::Values(MissingSaveCase{"background_data", BackgroundName(4),
                                      [](World& world) { world.SaveBackgroundData(4); },
                                      "Failed to open World::SaveBackgroundData ",
                                      "UI/Background/world_4_background_data.txt"},
                      MissingSaveCase{"available_characters", CharactersName(21),
                                      [](World& world) { world.SaveAvailableCharacters(21); },
                                      "Failed to save Available Characters to WORLD::SaveAvailableCharacters ",
                                      CharactersName(21)}),
    [](const ::testing::TestParamInfo<MissingSaveCase>& info) { return std::string(info.param.name); });

// The writer does not correct flags; the range is enforced by the reader. The 9 is therefore 9 in
// the file and 1 once loaded, while 0 is valid and stays 0.
TEST_F(WorldFilesTest, SavedFlagsAreWrittenAsHeldAndReadBackClamped)
{
    mWorld->availableCharacters[4][1] = 9;
    mWorld->availableCharacters[4][2] = 0;
    mWorld->mFogColor = kFogInFile;
    mWorld->SaveAvailableCharacters(21);

    const std::string bytes = ReadBytesFrom(mFiles.Path(CharactersName(21)));
    // A new world holds 1 in each flag, so only the two changed ones differ. Row 4 has its second
    // and third flags at 4 * 4 + 1 = 17 and 18.
    std::vector<int32_t> expected = Repeat(1);
    expected[4 * 4 + 1] = 9;
    expected[4 * 4 + 2] = 0;
    EXPECT_EQ(bytes, CharactersBytes(expected, kFogInFile));

    World loaded;
    loaded.LoadAvailableCharacters(21);
    EXPECT_EQ(loaded.availableCharacters[4][1], 1);
    EXPECT_EQ(loaded.availableCharacters[4][2], 0);
    EXPECT_TRUE(SameBytes(loaded.mFogColor, kFogInFile));
}

// ---------------------------------------------------------------------------
// Handing out records.

struct AllocCase
{
    const char* name;
    std::vector<int32_t> ids;  // ids carried by slots 0.., used unless listed in freeSlots
    std::vector<int32_t> freeSlots;
    int32_t expectedSlot; // -1: none handed out
    // Not looked at when no record is expected.
    int32_t expectedId;
};

class AllocTest : public ::testing::TestWithParam<AllocCase>
{
};

// Sets up ids and free marks directly in memory, asks for one record and checks its slot and id.
TEST_P(AllocTest, GivesTheFirstFreeSlotTheSmallestUnusedId)
{
    const AllocCase& c = GetParam();
    auto world = std::make_unique<World>();
    for (size_t i = 0; i < c.ids.size(); ++i)
    {
        BackgroundObject& object = *world->mObjects[i];
        object.mId = c.ids[i];
        // A freed record keeps its id and only its texture index turns negative, which is the
        // state that the second case needs.
        const bool free = std::find(c.freeSlots.begin(), c.freeSlots.end(), static_cast<int32_t>(i)) != c.freeSlots.end();
        object.mTextureIndex = free ? -1 : 0;
    }
    BackgroundObject* object = world->AllocBackgroundObject();
    if (c.expectedSlot < 0)
    {
        // A full world answers with null, so callers have to check before they use the record.
        EXPECT_EQ(object, nullptr);
        return;
    }
    ASSERT_EQ(object, world->mObjects[c.expectedSlot]);
    EXPECT_EQ(object->mId, c.expectedId);
    EXPECT_EQ(object->mSlot, c.expectedSlot);
}

std::vector<int32_t> Ids(int32_t count)
{
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < count; ++i)
    {
        ids.push_back(i);
    }
    return ids;
}

// With ids 0, 1 and 3 in use the first free slot is 3 and the smallest gap is 2. If slot 1 is free
// it is the one handed out, but its old id 1 still counts as taken, so it gets 2 as well. In an
// untouched world the first record gets slot 0 and id 0.
INSTANTIATE_TEST_SUITE_P(
    Records, AllocTest,
    ::testing::Values(AllocCase{"ids_0_1_3_give_2", {0, 1, 3}, {}, 3, 2},
                      AllocCase{"a_free_records_id_still_counts", {0, 1, 3}, {1}, 1, 2},
                      AllocCase{"never_used_records_carry_no_id", {}, {}, 0, 0},
                      AllocCase{"all_200_in_use_give_none", Ids(200), {}, -1, -1}),
    [](const ::testing::TestParamInfo<AllocCase>& info) { return std::string(info.param.name); });
