/*
 * Keeps shared levels and the accounts' cloud files as plain files below one root folder, which
 * several processes may use at once. Open must succeed first, since the paths are built from the
 * folder it sets. A new item is filled in a staging folder and takes its id by a rename, so
 * readers don't meet it half written. Reads go to the disk each time and check sizes and formats
 * before anything is handed out. Temporary names carry the process id, by which RemoveLeftovers
 * finds what interrupted saves left.
 */
#include "platform/LevelStore.h"

#include "core/files/FileSystem.h"
#include "core/files/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform
{
namespace
{
// These limits are tested before the file is read, so an oversized file costs no memory.
constexpr size_t kMaxTextFileBytes = 64 * 1024;
constexpr size_t kMaxItemFileBytes = 4096;
// One byte of the capacity is kept for the ending zero.
constexpr size_t kMaxTextBytes = kTextCapacity - 1;

// Missing and unusable are kept apart so that the log can say whether a file is missing or
// damaged.
enum class FileRead
{
    kOk,
    kMissing,
    kUnusable, // too large, not a plain file, or unreadable
};

// Reads a whole plain file of at most maxBytes. The size and kind are asked of the open
// descriptor, not of the path, so they belong to the very file that is then read.
FileRead ReadBounded(const std::string& path, int64_t maxBytes, std::string& bytes)
{
    bytes.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        return errno == ENOENT ? FileRead::kMissing : FileRead::kUnusable;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxBytes)
    {
        close(fd);
        return FileRead::kUnusable;
    }
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t got = 0;
    // One read may return fewer bytes than asked for, so it goes on from where the last one ended.
    while (got < bytes.size())
    {
        const ssize_t part = read(fd, bytes.data() + got, bytes.size() - got);
        // A signal interrupted the call before it moved any bytes; it is simply repeated.
        if (part < 0 && errno == EINTR)
        {
            continue;
        }
        if (part <= 0)
        {
            break;
        }
        got += static_cast<size_t>(part);
    }
    close(fd);
    // A file that changed size while read is taken as it was seen.
    bytes.resize(got);
    return FileRead::kOk;
}

bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Makes every missing folder along the path.
bool MakeFolders(const std::string& path)
{
    // Starts at 1 to step over a leading slash. For "/a/b" the parts are "/a" and then "/a/b": at
    // the end find gives npos, and substr takes the whole path.
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1))
    {
        const std::string part = path.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
        {
            return false;
        }
        if (slash == std::string::npos)
        {
            break;
        }
    }
    // EEXIST is also what mkdir reports when a plain file has the name, so the result is checked
    // once more.
    return IsFolder(path);
}

// A folder that cannot be opened counts as not empty, so the cleanup does not take it for an
// abandoned one.
bool IsEmptyFolder(const std::string& path)
{
    DIR* folder = opendir(path.c_str());
    if (folder == nullptr)
    {
        return false;
    }
    bool empty = true;
    while (const dirent* entry = readdir(folder))
    {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
        {
            empty = false;
            break;
        }
    }
    closedir(folder);
    return empty;
}

uint32_t Now()
{
    return static_cast<uint32_t>(std::time(nullptr));
}

// Accepts a text only when the whole of it is a number within the range; value is left alone
// otherwise. Twenty characters are enough for the longest 64-bit number with its sign.
bool ParseNumber(const std::string& text, int64_t low, int64_t high, int64_t& value)
{
    if (text.empty() || text.size() > 20)
    {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    // errno tells of a number too large for the type, and the end pointer of anything left behind
    // it: "12x" stops at the x and is refused.
    if (errno != 0 || end != text.c_str() + text.size() || parsed < low || parsed > high)
    {
        return false;
    }
    value = parsed;
    return true;
}

std::string EncodeItemFile(const StoreItem& item)
{
    // With 32-bit numbers the six lines take at most 111 bytes, so the text is not cut.
    char text[256];
    std::snprintf(text, sizeof(text), "visibility %d\nowner %u\napp %u\nscore %d\ncreated %u\nupdated %u\n",
                  item.mVisibility, item.mOwner, item.mAppId, item.mVoteScore, item.mTimeCreated,
                  item.mTimeUpdated);
    return text;
}

// The six "key value" lines of item.txt, each once.
bool DecodeItemFile(const std::string& bytes, StoreItem& item)
{
    // The keys, both limits, the values and the seen marks share one index, and the assignments at
    // the end rely on this order.
    static const char* const kKeys[] = {"visibility", "owner", "app", "score", "created", "updated"};
    static const int64_t kLow[] = {0, 0, 0, INT32_MIN, 0, 0};
    static const int64_t kHigh[] = {2, UINT32_MAX, UINT32_MAX, INT32_MAX, UINT32_MAX, UINT32_MAX};
    int64_t values[6] = {};
    bool seen[6] = {};
    size_t start = 0;
    while (start < bytes.size())
    {
        const size_t end = bytes.find('\n', start);
        // Each line must end with a line break, so a file cut off within its last line is refused.
        if (end == std::string::npos)
        {
            return false;
        }
        const std::string line = bytes.substr(start, end - start);
        start = end + 1;
        const size_t space = line.find(' ');
        if (space == std::string::npos)
        {
            return false;
        }
        const std::string key = line.substr(0, space);
        int index = -1;
        for (int k = 0; k < 6; ++k)
        {
            if (key == kKeys[k])
            {
                index = k;
            }
        }
        // Refuses an unknown key, a key that came before and a number outside its range. The lines
        // may come in any order.
        if (index < 0 || seen[index] || !ParseNumber(line.substr(space + 1), kLow[index], kHigh[index], values[index]))
        {
            return false;
        }
        seen[index] = true;
    }
    if (std::find(std::begin(seen), std::end(seen), false) != std::end(seen))
    {
        return false;
    }
    // Reached only when all six values are good, so a damaged file changes nothing in the item.
    item.mVisibility = static_cast<int32_t>(values[0]);
    item.mOwner = static_cast<AccountId>(values[1]);
    item.mAppId = static_cast<AppId>(values[2]);
    item.mVoteScore = static_cast<int32_t>(values[3]);
    item.mTimeCreated = static_cast<uint32_t>(values[4]);
    item.mTimeUpdated = static_cast<uint32_t>(values[5]);
    return true;
}

void LogSkipped(PublishedFileId id, const char* what, bool missing)
{
    LogString(1, "Shared-level store: item " + std::to_string(id) + " skipped: its " + what + " file is " +
                     (missing ? "missing" : "damaged"));
}

bool WriteText(const std::string& path, const std::string& text)
{
    return WriteFileReplacing(path, text.data(), text.size());
}

// Gets the size without reading the bytes, and applies the same limit that ReadItemContent applies
// when it does read them.
bool ContentSize(const std::string& path, int64_t& size)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxContentBytes)
    {
        return false;
    }
    size = info.st_size;
    return true;
}

// Removes a folder and everything below it; true when it is gone.
bool RemoveTree(const std::string& path)
{
    std::error_code error;
    // With the error code it reports a failure instead of throwing. A path that does not exist is
    // no error, so it counts as gone.
    std::filesystem::remove_all(path, error);
    return !error;
}

// The names in a folder but "." and "..".
std::vector<std::string> FolderEntries(const std::string& path)
{
    // The names are gathered before the caller acts on them, so the cleanup does not delete from a
    // folder while it is being listed. A folder that cannot be opened gives no names.
    std::vector<std::string> names;
    DIR* folder = opendir(path.c_str());
    if (folder == nullptr)
    {
        return names;
    }
    while (const dirent* entry = readdir(folder))
    {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
        {
            names.push_back(name);
        }
    }
    closedir(folder);
    return names;
}

// The process id that ends a leftover's name after the last mark
// (".staging-<n>-<pid>", "incoming.<pid>", "staging.<pid>"); -1 when the
// name is not of that kind.
long OwnerAfter(const std::string& name, const std::string& prefix, char mark)
{
    if (name.compare(0, prefix.size(), prefix) != 0)
    {
        return -1;
    }
    // The prefix ends with the mark, so there is always one to find: ".staging-3-4120" with '-'
    // leaves "4120".
    const std::string digits = name.substr(name.find_last_of(mark) + 1);
    // At most seven digits keep the conversion below well within a long.
    if (digits.empty() || digits.size() > 7 || digits.find_first_not_of("0123456789") != std::string::npos)
    {
        return -1;
    }
    return std::strtol(digits.c_str(), nullptr, 10);
}

std::string WithoutSlash(const std::string& folder)
{
    // The last character is cut whatever it is, so the folder must be given with its slash.
    return folder.substr(0, folder.size() - 1);
}

long OwnPid()
{
    return static_cast<long>(getpid());
}
} // namespace

// Writes the number of texts, then each one with its length in bytes on the line before it: a
// single "ab" becomes "1\n2\nab\n". As the length goes first, a text may itself hold line breaks.
std::string EncodeTexts(const std::vector<std::string>& texts)
{
    std::string bytes = std::to_string(texts.size()) + "\n";
    for (const std::string& text : texts)
    {
        bytes += std::to_string(text.size()) + "\n";
        bytes += text;
        bytes += "\n";
    }
    return bytes;
}

// Reads what EncodeTexts writes and refuses anything else. When it fails, texts may already hold
// the ones read before the fault.
bool DecodeTexts(const std::string& bytes, int32_t maxCount, std::vector<std::string>& texts)
{
    texts.clear();
    size_t at = 0;
    // Reads the number on the line at the current position and moves past its line break; on
    // failure the position stays.
    const auto readCount = [&](int64_t high, int64_t& value) {
        const size_t end = bytes.find('\n', at);
        if (end == std::string::npos || !ParseNumber(bytes.substr(at, end - at), 0, high, value))
        {
            return false;
        }
        at = end + 1;
        return true;
    };
    int64_t count = 0;
    if (!readCount(maxCount, count))
    {
        return false;
    }
    for (int64_t i = 0; i < count; ++i)
    {
        int64_t length = 0;
        // The text and its line break must still be there before that byte is looked at. In
        // "1\n2\nab\n" the text starts at 4 of 7 bytes: the 3 left are just enough, and byte 6 is
        // the line break.
        if (!readCount(static_cast<int64_t>(bytes.size()), length) || bytes.size() - at < static_cast<size_t>(length) + 1 ||
            bytes[at + static_cast<size_t>(length)] != '\n')
        {
            return false;
        }
        texts.push_back(bytes.substr(at, static_cast<size_t>(length)));
        at += static_cast<size_t>(length) + 1;
    }
    // Bytes left over after the last text mean that the count does not fit the file.
    return at == bytes.size();
}

// A text from the store as the game may show it: control characters (a
// line break, an escape) would break the line it is shown in, and more
// than 255 bytes do not fit the buffers it is handed out in; the cut backs
// off to the start of a UTF-8 character. Each change is a line naming
// whose text it is.
void TidyText(const std::string& whose, const char* what, std::string& text)
{
    const size_t before = text.size();
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }),
               text.end());
    if (text.size() != before)
    {
        LogString(1, "Shared-level store: " + whose + " " + what + ": " + std::to_string(before - text.size()) +
                         " control characters dropped");
    }
    if (text.size() > kMaxTextBytes)
    {
        size_t cut = kMaxTextBytes;
        // text[cut] is the first byte to go. If it continues a character, the cut would split it:
        // with a two-byte character at 254 and 255, the cut moves from 255 to 254 and the
        // character goes as a whole.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80)
        {
            --cut;
        }
        LogString(1, "Shared-level store: " + whose + " " + what + ": " + std::to_string(text.size()) +
                         " bytes cut to " + std::to_string(cut));
        text.resize(cut);
    }
}

// Decides whether a name may become a path below an account's cloud folder, and gives its form
// with forward slashes. That form is filled in even for a refused name, so callers must look at
// the result first.
bool IsAcceptableCloudName(const std::string& name, std::string& normalised)
{
    normalised = name;
    // Done before the tests, so that they need to know only one kind of separator.
    std::replace(normalised.begin(), normalised.end(), '\\', '/');
    // Two dots are refused anywhere, even inside a part as in "a..b", so no name can climb out of
    // its folder.
    if (normalised.empty() || normalised.size() > kMaxTextBytes || normalised[0] == '/' ||
        normalised.find("..") != std::string::npos)
    {
        return false;
    }
    size_t start = 0;
    // Runs up to and including the size, so that a slash at the end leaves an empty last part:
    // "a/" is refused at start 2.
    while (start <= normalised.size())
    {
        size_t end = normalised.find('/', start);
        if (end == std::string::npos)
        {
            end = normalised.size();
        }
        const std::string part = normalised.substr(start, end - start);
        if (part.empty() || part == ".")
        {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// Makes the root folder with its two parts where they are missing and checks that they can be
// used. The old folder is given up first, so a failed call leaves the store closed.
bool LevelStore::Open(const std::string& folder)
{
    Close();
    if (folder.empty())
    {
        return false;
    }
    std::string root = folder;
    if (root.back() != '/')
    {
        root += '/';
    }
    if (!MakeFolders(root.substr(0, root.size() - 1)))
    {
        return false;
    }
    // Opened only to see that it is a folder this process can read; the descriptor is not needed
    // after that.
    const int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
    {
        return false;
    }
    close(fd);
    for (const char* part : {"items", "accounts"})
    {
        const std::string path = root + part;
        if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
        {
            return false;
        }
        // mkdir may have found a plain file of that name, or a folder that this process cannot
        // list, write to or enter.
        if (!IsFolder(path) || access(path.c_str(), R_OK | W_OK | X_OK) != 0)
        {
            return false;
        }
    }
    // Set only after the last check. It ends with a slash, which the path building counts on.
    mFolder = root;
    return true;
}

void LevelStore::Close()
{
    mFolder.clear();
}

std::string LevelStore::ItemFolder(PublishedFileId id) const
{
    return mFolder + "items/" + std::to_string(id) + "/";
}

std::string LevelStore::AccountFolder(AccountId account) const
{
    return mFolder + "accounts/" + std::to_string(account) + "/";
}

// Lists the ids in rising order. A folder counts by its name alone, so the list may hold items
// that ReadItem refuses.
std::vector<PublishedFileId> LevelStore::ListItemIds() const
{
    std::vector<PublishedFileId> ids;
    DIR* folder = opendir((mFolder + "items").c_str());
    if (folder == nullptr)
    {
        return ids;
    }
    while (const dirent* entry = readdir(folder))
    {
        const std::string name = entry->d_name;
        // Only the plain decimal names of ids; staging folders start with ".".
        if (name.empty() || name.size() > 18 || name[0] == '0' ||
            name.find_first_not_of("0123456789") != std::string::npos)
        {
            // A leading zero is passed over because "007" would be read as 7, whose folder has
            // another name. Eighteen digits fit in 64 bits.
            continue;
        }
        ids.push_back(std::strtoull(name.c_str(), nullptr, 10));
    }
    closedir(folder);
    // readdir gives the names in no set order, and ClaimId takes the last one as the highest.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Gives an item only when its folder is whole: item.txt, the three text files, the level and the
// thumbnail must each pass. On failure the item may be partly filled and must not be used.
bool LevelStore::ReadItem(PublishedFileId id, StoreItem& item) const
{
    const std::string folder = ItemFolder(id);
    // An empty folder has only taken its id: the item is still being filled.
    if (!IsFolder(folder) || IsEmptyFolder(folder))
    {
        return false;
    }
    // Clears what the caller's item held, so nothing of it mixes with what is read.
    item = StoreItem();
    item.mId = id;
    std::string bytes;
    FileRead read = ReadBounded(folder + kItemName, kMaxItemFileBytes, bytes);
    if (read != FileRead::kOk || !DecodeItemFile(bytes, item))
    {
        LogSkipped(id, "item", read == FileRead::kMissing);
        return false;
    }
    struct TextField
    {
        const char* mName;
        const char* mWhat;
        int32_t mMaxCount;
    };
    // The order matches texts below: 0 is the title, 1 the description, 2 the tags. The number is
    // the most texts each file may hold.
    static const TextField kFields[] = {
        {kTitleName, "title", 1}, {kDescriptionName, "description", 1}, {kTagsName, "tags", kMaxTags}};
    std::vector<std::string> texts[3];
    for (int f = 0; f < 3; ++f)
    {
        read = ReadBounded(folder + kFields[f].mName, kMaxTextFileBytes, bytes);
        const bool decoded = read == FileRead::kOk && DecodeTexts(bytes, kFields[f].mMaxCount, texts[f]);
        // The title and the description must hold exactly one text, even if an empty one, as their
        // first element is used below. Tags may be none.
        if (!decoded || (f < 2 && texts[f].size() != 1))
        {
            LogSkipped(id, kFields[f].mWhat, read == FileRead::kMissing);
            return false;
        }
    }
    const std::string whose = "item " + std::to_string(id);
    // Tidied on reading, because another program may have written the files; the stored text stays
    // as it is.
    TidyText(whose, "title", texts[0][0]);
    TidyText(whose, "description", texts[1][0]);
    for (std::string& tag : texts[2])
    {
        TidyText(whose, "tag", tag);
    }
    item.mTitle = texts[0][0];
    item.mDescription = texts[1][0];
    item.mTags = std::move(texts[2]);
    // The level and the thumbnail are only measured here, so looking through many items does not
    // load them.
    if (!ContentSize(folder + kFileName, item.mFileSize))
    {
        LogSkipped(id, "level", true);
        return false;
    }
    if (!ContentSize(folder + kPreviewName, item.mPreviewSize))
    {
        LogSkipped(id, "thumbnail", true);
        return false;
    }
    return true;
}

// Reads the level or the thumbnail alone, without checking the rest of the item. On failure bytes
// comes back empty.
bool LevelStore::ReadItemContent(PublishedFileId id, bool preview, std::vector<uint8_t>& bytes) const
{
    std::string content;
    if (ReadBounded(ItemFolder(id) + (preview ? kPreviewName : kFileName), kMaxContentBytes, content) != FileRead::kOk)
    {
        bytes.clear();
        return false;
    }
    bytes.assign(content.begin(), content.end());
    return true;
}

bool LevelStore::WriteItemFields(const std::string& folder, const StoreItem& item) const
{
    // item.txt last: an item is whole once it is there.
    return WriteText(folder + kTitleName, EncodeTexts({item.mTitle})) &&
           WriteText(folder + kDescriptionName, EncodeTexts({item.mDescription})) &&
           WriteText(folder + kTagsName, EncodeTexts(item.mTags)) &&
           WriteText(folder + kItemName, EncodeItemFile(item));
}

// Writes the whole item into a folder of its own and returns its path with the slash, or an empty
// string. The caller must then move or remove that folder. Its name starts with a dot, so
// ListItemIds passes over it.
std::string LevelStore::StageItem(const StoreItem& item, const std::vector<uint8_t>& file,
                                  const std::vector<uint8_t>& preview) const
{
    // A folder of this process's id left by an earlier process of the same
    // id is stepped over, never filled again.
    static int32_t serial = 0;
    std::string staging;
    for (int attempt = 0; attempt < 100 && staging.empty(); ++attempt)
    {
        const std::string path =
            mFolder + "items/.staging-" + std::to_string(++serial) + "-" + std::to_string(OwnPid()) + "/";
        // Making the folder is also the test: mkdir fails on an existing one, and the next attempt
        // uses the next serial.
        if (mkdir(path.c_str(), 0755) == 0)
        {
            staging = path;
        }
        else if (errno != EEXIST)
        {
            break;
        }
    }
    if (staging.empty())
    {
        return staging;
    }
    MarkSaveStep();
    const bool filled = WriteFileReplacing(staging + kFileName, file.data(), file.size()) &&
                        WriteFileReplacing(staging + kPreviewName, preview.data(), preview.size()) &&
                        WriteItemFields(staging, item);
    // What was written so far is of no use without the rest, so the folder goes at once.
    if (!filled)
    {
        RemoveTree(staging);
        return std::string();
    }
    return staging;
}

// Moves the staged folder to the first free id after the highest one in use: with 1, 2 and 5
// stored it tries 6. Gaps are not filled, so a removed item's id is not given out again while a
// higher one exists.
PublishedFileId LevelStore::ClaimId(const std::string& staging) const
{
    const std::vector<PublishedFileId> ids = ListItemIds();
    PublishedFileId id = ids.empty() ? 1 : ids.back() + 1;
    // The rename takes the id: it fails on a folder another game filled
    // first, which then moves this one on to the next id.
    for (int attempt = 0; attempt < 1000; ++attempt, ++id)
    {
        if (Platform::ReplaceFile(WithoutSlash(staging), WithoutSlash(ItemFolder(id))))
        {
            return id;
        }
        // Any other error is not about this id, so trying further ids would not help.
        if (errno != ENOTEMPTY && errno != EEXIST)
        {
            break;
        }
    }
    return 0;
}

// Reads the files back from the disk and compares them byte for byte; a null pointer leaves that
// file out.
bool LevelStore::HoldsContent(PublishedFileId id, const std::vector<uint8_t>* file,
                              const std::vector<uint8_t>* preview) const
{
    std::vector<uint8_t> stored;
    return (file == nullptr || (ReadItemContent(id, false, stored) && stored == *file)) &&
           (preview == nullptr || (ReadItemContent(id, true, stored) && stored == *preview));
}

// Stores a new item and returns its id, or 0 on failure. The times, the sizes and at last the id
// are set in the caller's item.
PublishedFileId LevelStore::AddItem(StoreItem& item, const std::vector<uint8_t>& file,
                                    const std::vector<uint8_t>& preview)
{
    if (!IsOpen())
    {
        return 0;
    }
    item.mTimeCreated = Now();
    item.mTimeUpdated = item.mTimeCreated;
    item.mFileSize = static_cast<int64_t>(file.size());
    item.mPreviewSize = static_cast<int64_t>(preview.size());
    const std::string staging = StageItem(item, file, preview);
    if (staging.empty())
    {
        Log(1, "Shared-level store: a new item could not be stored");
        return 0;
    }
    const PublishedFileId id = ClaimId(staging);
    if (id == 0)
    {
        // No rename succeeded, so the staging folder is still there under its own name.
        RemoveTree(staging);
        Log(1, "Shared-level store: no new item id could be taken");
        return 0;
    }
    MarkSaveStep();
    item.mId = id;
    // Checked as the other players will read it: nothing may have put
    // other bytes in its place.
    if (!HoldsContent(id, &file, &preview))
    {
        LogString(1, "Shared-level store: item " + std::to_string(id) +
                         " does not hold the level it was given once stored; the publish failed");
        return 0;
    }
    return id;
}

// Replaces the level, the thumbnail or both; null leaves that file as it is. The item must be
// readable first, because its other fields are written back with the new time.
bool LevelStore::UpdateItemFiles(PublishedFileId id, const std::vector<uint8_t>* file,
                                 const std::vector<uint8_t>* preview)
{
    StoreItem item;
    if (!ReadItem(id, item))
    {
        return false;
    }
    const std::string folder = ItemFolder(id);
    // These go before item.txt, so the newer time does not appear until the new files are in
    // place.
    if ((file != nullptr && !WriteFileReplacing(folder + kFileName, file->data(), file->size())) ||
        (preview != nullptr && !WriteFileReplacing(folder + kPreviewName, preview->data(), preview->size())))
    {
        return false;
    }
    // An update is always newer than what it replaced, also within one second.
    item.mTimeUpdated = std::max(Now(), item.mTimeUpdated + 1);
    // The times are kept in item.txt alone, so the title, description and tags files need no
    // rewriting.
    if (!WriteText(folder + kItemName, EncodeItemFile(item)))
    {
        return false;
    }
    if (!HoldsContent(id, file, preview))
    {
        LogString(1, "Shared-level store: item " + std::to_string(id) +
                         " does not hold the level it was given once updated; the update failed");
        return false;
    }
    return true;
}

bool LevelStore::SetVoteScore(PublishedFileId id, int32_t score)
{
    StoreItem item;
    if (!ReadItem(id, item))
    {
        return false;
    }
    // The update time stays as it was, so a vote does not make the level look changed.
    item.mVoteScore = score;
    return WriteText(ItemFolder(id) + kItemName, EncodeItemFile(item));
}

// The name goes into the path as it stands, so it must have passed IsAcceptableCloudName first.
bool LevelStore::WriteCloudFile(AccountId account, const std::string& name, const void* data, size_t count)
{
    if (!IsOpen())
    {
        return false;
    }
    const std::string path = AccountFolder(account) + "cloud/" + name;
    // A name may use all 255 bytes, leaving no room for a temporary suffix:
    // the bytes land under a short name first, then take theirs.
    const std::string incoming = AccountFolder(account) + "incoming." + std::to_string(static_cast<long>(getpid()));
    // The folders come first: making the way to the final place also makes the account's folder,
    // which the incoming file needs.
    if (!MakeFolders(path.substr(0, path.find_last_of('/'))) || !WriteFileReplacing(incoming, data, count))
    {
        return false;
    }
    // Both names lie below the same account folder, and the rename replaces an older file in one
    // step, so a reader gets either the old bytes or the new ones.
    if (std::rename(incoming.c_str(), path.c_str()) != 0)
    {
        unlink(incoming.c_str());
        return false;
    }
    return true;
}

// Deletes the file and then the folders that this left empty; the cloud folder itself stays.
bool LevelStore::RemoveCloudFile(AccountId account, const std::string& name)
{
    const std::string cloud = AccountFolder(account) + "cloud";
    if (!IsOpen() || unlink((cloud + "/" + name).c_str()) != 0)
    {
        return false;
    }
    // Goes from the deepest folder upwards: for "a/b/c.txt" it tries "a/b" and then "a". The test
    // for 0 keeps slash - 1 from wrapping round.
    for (size_t slash = name.find_last_of('/'); slash != std::string::npos && slash > 0;
         slash = name.find_last_of('/', slash - 1))
    {
        // rmdir refuses a folder that still holds something, and the folders above it then cannot
        // be empty either.
        if (rmdir((cloud + "/" + name.substr(0, slash)).c_str()) != 0)
        {
            break;
        }
    }
    return true;
}

// Process 4120 staging "x.bin" gets "staging.4120/x.bin". RemoveAccountLeftovers looks for this
// prefix and number, so the two must change together.
std::string LevelStore::StagedCloudName(const std::string& name, long pid)
{
    return "staging." + std::to_string(pid) + "/" + name;
}

int32_t LevelStore::RemoveLeftovers() const
{
    return IsOpen() ? RemoveItemLeftovers() + RemoveAccountLeftovers() : 0;
}

// Goes through the items folder and returns how many leftovers it removed.
int32_t LevelStore::RemoveItemLeftovers() const
{
    int32_t removed = 0;
    const std::string items = mFolder + "items/";
    for (const std::string& name : FolderEntries(items))
    {
        const std::string path = items + name;
        const long stager = OwnerAfter(name, ".staging-", '-');
        // A staging folder is dealt with here even if it has to stay, so the branches below do not
        // take it for an item's folder.
        if (stager > 0)
        {
            removed += IsLeftoverOfSave(path, stager) && RemoveTree(path) ? 1 : 0;
        }
        else if (IsFolder(path) && IsEmptyFolder(path))
        {
            // No publish makes a bare id folder any more: an empty one is
            // what a publish of an earlier build left when it was cut short.
            removed += IsOlderThanThisProcess(path) && rmdir(path.c_str()) == 0 ? 1 : 0;
        }
        else if (IsFolder(path))
        {
            removed += RemoveSaveLeftovers(path + "/");
        }
    }
    return removed;
}

// Does the same for each account: files of interrupted saves, incoming files that were not
// renamed, and staging folders among the cloud files.
int32_t LevelStore::RemoveAccountLeftovers() const
{
    int32_t removed = 0;
    const std::string accounts = mFolder + "accounts/";
    for (const std::string& account : FolderEntries(accounts))
    {
        const std::string folder = accounts + account + "/";
        removed += RemoveSaveLeftovers(folder);
        for (const std::string& name : FolderEntries(folder))
        {
            const long writer = OwnerAfter(name, "incoming.", '.');
            if (writer > 0 && IsLeftoverOfSave(folder + name, writer))
            {
                removed += unlink((folder + name).c_str()) == 0 ? 1 : 0;
            }
        }
        for (const std::string& name : FolderEntries(folder + "cloud/"))
        {
            const long stager = OwnerAfter(name, "staging.", '.');
            const std::string path = folder + "cloud/" + name;
            // A player's own cloud file may be called "staging.5" too; only a folder is taken for
            // staging.
            if (stager > 0 && IsFolder(path) && IsLeftoverOfSave(path, stager))
            {
                removed += RemoveTree(path) ? 1 : 0;
            }
        }
    }
    return removed;
}

// Like WriteCloudFile it uses the name as it stands, so the caller normalises it first. A closed
// store, a missing file and one over the limit all give false and no bytes.
bool LevelStore::ReadCloudFile(AccountId account, const std::string& name, std::vector<uint8_t>& bytes) const
{
    std::string content;
    if (!IsOpen() || ReadBounded(AccountFolder(account) + "cloud/" + name, kMaxContentBytes, content) != FileRead::kOk)
    {
        bytes.clear();
        return false;
    }
    bytes.assign(content.begin(), content.end());
    return true;
}

void LevelStore::WritePersona(AccountId account, const std::string& persona)
{
    // An unchanged name is not written again. ReadPersona gives out at most kMaxTextBytes, so the
    // new name is cut the same way before comparing; a plain name over the limit would otherwise
    // differ each time.
    if (!IsOpen() || ReadPersona(account) == persona.substr(0, kMaxTextBytes))
    {
        return;
    }
    const std::string folder = AccountFolder(account);
    if (!MakeFolders(folder.substr(0, folder.size() - 1)) || !WriteText(folder + "persona.txt", EncodeTexts({persona})))
    {
        LogString(1, "Shared-level store: the name of account " + std::to_string(account) + " could not be written");
    }
}

// Gives an empty string when the store is closed or the name cannot be had, so callers cannot tell
// these from an empty name.
std::string LevelStore::ReadPersona(AccountId account) const
{
    std::string bytes;
    std::vector<std::string> texts;
    if (!IsOpen() || ReadBounded(AccountFolder(account) + "persona.txt", kMaxTextFileBytes, bytes) != FileRead::kOk)
    {
        return std::string();
    }
    // The file must hold exactly one text, as the first is used without a further check.
    if (!DecodeTexts(bytes, 1, texts) || texts.size() != 1)
    {
        LogString(1, "Shared-level store: the name file of account " + std::to_string(account) + " is damaged");
        return std::string();
    }
    TidyText("account " + std::to_string(account), "name", texts[0]);
    return texts[0];
}
} // namespace Platform
