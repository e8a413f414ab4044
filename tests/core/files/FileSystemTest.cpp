/*
 * Checks file access against real files in temporary folders: byte-swapped reading through
 * Platform handles, the open modes of File, clean-up after interrupted saves, path lookup and the
 * FileSystem roots. The tests compare what is left on disk as well as what a call returns. In
 * replace mode the way a File is finished matters: Close puts the new content in place, Discard
 * abandons it. File and ReadFileToString report failure by throwing a C string, whereas a failed
 * handle open returns an invalid handle. FileSystem is one shared instance, so its test points the
 * user root back at the scoped folder before creating files.
 */
#include "core/files/FileSystem.h"

#include "support/CutShort.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// Appends value by value so that zero bytes stay in the string; building it from a C literal would
// stop at the first zero. The cast lets values above 127, such as 0xAA, be stored as char.
std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (int v : values)
    {
        bytes.push_back(static_cast<char>(v));
    }
    return bytes;
}

// Reads 4096 bytes at a time until a read fails or delivers nothing. Both endings look the same to
// the caller, which gets whatever was collected so far. The handle stays open and is the caller's
// to close.
std::string ReadHandle(Platform::FileHandle handle)
{
    std::string content;
    char chunk[4096];
    uint32_t got = 0;
    while (Platform::ReadFile(handle, chunk, sizeof(chunk), &got) && got > 0)
    {
        content.append(chunk, got);
    }
    return content;
}

Platform::FileHandle OpenForReading(const std::string& path)
{
    return OpenLittleEndianFile(path.c_str(), Platform::kAccessRead, Platform::kShareRead,
                                Platform::kOpenExisting, Platform::kAttributeReadOnly);
}
} // namespace

TEST(LittleEndianFiles, WordsAreSwappedAndAPartialWordDropped)
{
    struct Case
    {
        std::string source;
        std::string converted;
    };
    // Each group of four bytes is reversed. Ten bytes hold two whole words, so eight come out and
    // the trailing 8 and 9 are dropped; three bytes hold no word and give an empty result.
    const std::vector<Case> cases = {
        {Bytes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), Bytes({3, 2, 1, 0, 7, 6, 5, 4})},
        {Bytes({0, 1, 2}), ""},
        {"", ""},
        {Bytes({0xAA, 0xBB, 0xCC, 0xDD}), Bytes({0xDD, 0xCC, 0xBB, 0xAA})},
    };
    for (const Case& c : cases)
    {
        // A fresh folder for each case matters because the path is the same every time: a .le file
        // left by the previous case would be used instead of converting the new source.
        TempFolder folder;
        const std::string path = folder / "level_lines.txt";
        WriteText(path, c.source);
        const Platform::FileHandle handle = OpenForReading(path);
        ASSERT_NE(handle, Platform::kInvalidFileHandle);
        EXPECT_EQ(ReadHandle(handle), c.converted);
        Platform::CloseHandle(handle);
        EXPECT_EQ(ReadText(path + ".le"), c.converted);
        EXPECT_EQ(ReadText(path), c.source) << "the source is left untouched";
    }
}

TEST(LittleEndianFiles, AnExistingLeFileWinsAndLargeSourcesConvertWhole)
{
    TempFolder folder;
    const std::string path = folder / "a.txt";
    WriteText(path, "abcd");
    // Converting "abcd" would give "dcba", so reading "kept" proves that the existing file was
    // used and not rebuilt.
    WriteText(path + ".le", "kept");
    Platform::FileHandle handle = OpenForReading(path);
    EXPECT_EQ(ReadHandle(handle), "kept");
    Platform::CloseHandle(handle);

    // Larger than any fixed conversion buffer would hold.
    std::string big(3 * 1000 * 1000 + 6, '\0');
    // The factor 7 is odd, so the byte pattern repeats only after 256 positions and the four bytes
    // of a word all differ. A missing or misplaced swap therefore shows up.
    for (size_t i = 0; i < big.size(); ++i)
    {
        big[i] = static_cast<char>(i * 7);
    }
    const std::string bigPath = folder / "big.txt";
    WriteText(bigPath, big);
    handle = OpenForReading(bigPath);
    const std::string converted = ReadHandle(handle);
    Platform::CloseHandle(handle);
    // The size is 3,000,006, which is 750,001 words and 2 spare bytes, and the spare bytes are
    // dropped.
    ASSERT_EQ(converted.size(), big.size() - 2);
    // The stride of 399,964 is a multiple of four, so i always lands on the start of a word. Eight
    // words spread over the file are sampled, and i + 3 stays in range because the converted size
    // is whole words.
    for (size_t i = 0; i < converted.size(); i += 4 * 99991)
    {
        EXPECT_EQ(converted[i], big[i + 3]);
        EXPECT_EQ(converted[i + 3], big[i]);
    }

    EXPECT_EQ(OpenForReading(folder / "missing.txt"), Platform::kInvalidFileHandle);
    // A failed open must not leave an empty .le file behind, since an existing one wins over the
    // source on later opens.
    EXPECT_FALSE(Exists(folder / "missing.txt.le"));
}

TEST(Files, OpenModes)
{
    TempFolder folder;
    File file;

    // Open returns the size of the content it starts from: 0 for a file just created, 100 for the
    // existing file opened further down.
    EXPECT_EQ(file.Open(folder / "new.bin", kFileOpenCreate), 0);
    EXPECT_TRUE(file.IsOpen());
    file.Close();
    EXPECT_TRUE(Exists(folder / "new.bin"));

    try
    {
        file.Open(folder / "absent.bin", kFileOpenExisting);
        // FAIL records the failure and leaves the test function, so a missing throw cannot slip on
        // to the later checks.
        FAIL() << "opening a missing file without creation must throw";
    }
    catch (const char* text)
    {
        EXPECT_STREQ(text, "Failed to open file");
    }
    // The same object is used again below, so a failed Open has to leave it closed and ready for
    // another Open.
    EXPECT_FALSE(file.IsOpen());

    char byte = 0;
    try
    {
        file.Read(&byte, 1);
        FAIL() << "reading a closed file must throw";
    }
    catch (const char* text)
    {
        EXPECT_STREQ(text, "No file open");
    }
    EXPECT_THROW(file.Write(&byte, 1), const char*);

    // Writing in place changes only the bytes written.
    WriteText(folder / "hundred.bin", std::string(100, 'a'));
    EXPECT_EQ(file.Open(folder / "hundred.bin", kFileOpenExisting), 100);
    EXPECT_EQ(file.Write("0123456789", 10), 10);
    file.Close();
    EXPECT_EQ(ReadText(folder / "hundred.bin"), "0123456789" + std::string(90, 'a'));
}

TEST(Files, ReplacingSavesLeaveNoStaleBytesAndAFailedSaveKeepsTheOldFile)
{
    TempFolder folder;
    const std::string path = folder / "save.bin";
    WriteText(path, std::string(100, 'a'));

    File file;
    // The result is 0 although 100 bytes are on disk, because a replacing save starts from
    // nothing. That is also why "short" ends up with no old bytes after it.
    EXPECT_EQ(file.Open(path, kFileOpenReplace), 0);
    file.Write("short", 5);
    EXPECT_EQ(ReadText(path), std::string(100, 'a')) << "the old file stays until the save is done";
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadText(path), "short");

    file.Open(path, kFileOpenReplace);
    file.Write("half-written", 12);
    // Discard ends the save without touching the target, so the content of the last completed save
    // remains.
    file.Discard();
    EXPECT_EQ(ReadText(path), "short");

    // A new file in the replace mode.
    file.Open(folder / "fresh.bin", kFileOpenReplace);
    file.Write("x", 1);
    file.Close();
    EXPECT_EQ(ReadText(folder / "fresh.bin"), "x");
}

// What a start takes for the temporary file of a save cut short: a file
// named by the replacing writer, of a process that has ended (or had this
// one's id before it), older than this process.
TEST(Files, OnlyTemporaryFilesOfEndedProcessesOlderThanThisOneAreLeftovers)
{
    TempFolder folder;
    const std::string ended = std::to_string(EndedProcessId());
    // Only the first two rows go. A file carrying this process's own id is a leftover when it is
    // older than the process, since the id must have been used before. The parent is still
    // running, so its file stays. The other rows fail on age, on the shape of the name or on being
    // a folder.
    const struct
    {
        std::string mName;
        bool mOld;
        bool mFolder;
        bool mRemoved;
    } cases[] = {
        {"save.bin.tmp" + ended, true, false, true},
        {"user_progress.txt.tmp" + std::to_string(getpid()), true, false, true},
        {"newer.bin.tmp" + ended, false, false, false},
        {"running.bin.tmp" + std::to_string(getppid()), true, false, false},
        {"save.bin.tmp", true, false, false},
        {".tmp" + ended, true, false, false},
        {"save.bin.tmp" + ended + "x", true, false, false},
        {"save.bin.tmp12345678", true, false, false},
        {"save.bin", true, false, false},
        {"folder.tmp" + ended, true, true, false},
    };
    // The start time is in nanoseconds, as the split into seconds and remainder below shows. Ten
    // seconds are taken off so that the files are clearly older; the ll suffix keeps the product
    // from overflowing a 32-bit int.
    const int64_t before = Platform::ProcessStartTime() - 10ll * 1000000000;
    // utimensat takes two times, access first and modification second; both get the same value.
    const timespec old[2] = {{before / 1000000000, before % 1000000000}, {before / 1000000000, before % 1000000000}};
    int32_t removed = 0;
    for (const auto& c : cases)
    {
        const std::string path = folder / c.mName;
        if (c.mFolder)
        {
            std::filesystem::create_directory(path);
        }
        else
        {
            WriteText(path, "bytes");
        }
        if (c.mOld)
        {
            // The time is set after the file is written, because writing would move the
            // modification time back to now.
            ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, AT_SYMLINK_NOFOLLOW), 0);
        }
        removed += c.mRemoved ? 1 : 0;
    }
    EXPECT_EQ(RemoveSaveLeftovers(folder.Path() + "/"), removed);
    for (const auto& c : cases)
    {
        EXPECT_EQ(std::filesystem::exists(folder / c.mName), !c.mRemoved) << c.mName;
    }
    // A folder that does not exist counts as having no leftovers and is not an error.
    EXPECT_EQ(RemoveSaveLeftovers(folder.Path() + "/missing/"), 0);
}

TEST(Files, ReadWholeFilesAndMixedCaseNames)
{
    TempFolder folder;
    try
    {
        ReadFileToString(folder / "missing.txt");
        FAIL() << "a missing file must throw";
    }
    catch (const char* text)
    {
        EXPECT_STREQ(text, "bad stuff here");
    }
    WriteText(folder / "empty.txt", "");
    // An empty file is a valid result and must stay distinct from a missing one, which throws.
    EXPECT_EQ(ReadFileToString(folder / "empty.txt"), "");

    WriteText(folder / "MixedCase.XML", "<Level/>");
    EXPECT_EQ(ReadFileToString(folder / "mixedcase.xml"), "<Level/>");
    EXPECT_EQ(ReadFileToString(folder.Path() + "\\MixedCase.XML"), "<Level/>")
        << "a name written with backslashes resolves with slashes";
}

// Asset names spell folders in more than one case, and two folders may
// differ only in case: every part of a path is matched exactly first, then
// ignoring case, and a folder that holds nothing of the rest is passed over.
TEST(Files, EveryPartOfAPathFoldsCaseAfterTheExactSpelling)
{
    TempFolder folder;
    // These pairs need a file system that tells case apart; on one that folds case, both spellings
    // would name a single folder.
    std::filesystem::create_directories(folder / "UI/characters");
    std::filesystem::create_directories(folder / "UI/Characters");
    std::filesystem::create_directories(folder / "Hills");
    std::filesystem::create_directories(folder / "hills");
    WriteText(folder / "UI/characters/ui_character_steak_big.png", "steak");
    WriteText(folder / "UI/Characters/cartoon.png", "cartoon");
    WriteText(folder / "Hills/plate.png", "upper");
    WriteText(folder / "hills/plate.png", "lower");
    WriteText(folder / "hills/layer.png", "layer");
    struct Case
    {
        const char* asked;
        const char* content;
    };
    // Cartoon.png is asked for in the exactly spelled folder "characters", which lacks it, so the
    // search has to go on to "Characters". Likewise HILLS matches both hill folders, but only
    // "hills" holds layer.png.
    const Case cases[] = {
        {"UI\\characters\\ui_character_steak_big.png", "steak"},
        {"ui/CHARACTERS/UI_Character_Steak_Big.PNG", "steak"},
        {"UI/characters/Cartoon.png", "cartoon"},
        {"ui/characters/cartoon.png", "cartoon"},
        {"Hills/plate.png", "upper"},
        {"hills/plate.png", "lower"},
        {"HILLS/layer.png", "layer"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ReadFileToString(folder / c.asked), c.content) << c.asked;
    }
    // A file to be made keeps its folder's spelling on disk and its own name.
    EXPECT_EQ(ResolveFilePath(folder / "ui/characters/new.png"), folder / "UI/characters/new.png");
    // When no folder on the way matches, the path comes back as it was asked for.
    EXPECT_EQ(ResolveFilePath(folder / "nowhere/At.all"), folder / "nowhere/At.all");
}

TEST(FileSystemRoots, AssetsBesideTheExecutableAndUserRootUnderTheDataFolder)
{
    ScopedUserRoot user;
    FileSystem* fileSystem = FileSystem::Instance();
    EXPECT_EQ(fileSystem, FileSystem::Instance());
    fileSystem->InitAssetsPath();
    fileSystem->InitUserPath();

    const std::string exe = Platform::GetExecutablePath();
    // Cutting after the last slash keeps the slash: /opt/game/run gives /opt/game/Assets/.
    EXPECT_EQ(fileSystem->GetAssetsPath(), exe.substr(0, exe.find_last_of('/') + 1) + "Assets/");
    EXPECT_EQ(fileSystem->GetUserPath(), user.UserRoot());

    // Without a data folder the user root falls back to ~/.local/share.
    unsetenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (home != nullptr)
    {
        fileSystem->InitUserPath();
        EXPECT_EQ(fileSystem->GetUserPath(), std::string(home) + "/.local/share/Quilltop Games/");
    }

    // Files open relative to the roots.
    fileSystem->SetPaths(fileSystem->GetAssetsPath(), user.UserRoot());
    Platform::CreateFolder(user.UserRoot());
    // Starts at -1 so that reading 0 afterwards proves that OpenUserFile wrote the size.
    int32_t size = -1;
    File* file = fileSystem->OpenUserFile("progress.bin", &size, kFileOpenCreate);
    EXPECT_EQ(size, 0);
    // The caller owns the returned File.
    delete file;
    EXPECT_TRUE(Exists(user.UserRoot() + "progress.bin"));
    EXPECT_FALSE(fileSystem->ReadWholeFile("Textures/default.png", true).empty());
}
