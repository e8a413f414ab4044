/*
 * Finds files whatever the case of their names, and saves them so that a target is replaced only
 * once its new content is complete. Paths pass through ResolveFilePath, which matches each part
 * against the folder on disk. A File opened with kFileOpenReplace writes to a temporary file
 * beside the target, and Close moves it into place while Discard drops it; WriteFileReplacing does
 * the same for a block in memory. The temporary name carries the process id, from which
 * RemoveSaveLeftovers later tells abandoned files from saves still running. FileSystem puts the
 * asset or user folder in front of names, so those paths must be set before its open calls.
 */
#include "core/files/FileSystem.h"

#include "core/files/Log.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

FileSystem* gFileSystem = nullptr;
// Runs after each step of a replacing save, failed steps included; null means no hook.
void (*gSaveStepHook)() = nullptr;

void MarkSaveStep()
{
    if (gSaveStepHook != nullptr)
    {
        gSaveStepHook();
    }
}

namespace
{
// Any failure of stat counts as absent, so a dangling link or a folder that may not be searched
// gives false.
bool PathExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

bool SameIgnoringCase(const char* a, const std::string& b)
{
    size_t i = 0;
    for (; a[i] != '\0' && i < b.size(); ++i)
    {
        // The casts matter: tolower is undefined for negative values, which a plain char holding a
        // byte above 127 can have.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
        {
            return false;
        }
    }
    return a[i] == '\0' && i == b.size();
}

// With process id 4321, "save.dat" gives "save.dat.tmp4321", the form TempFileOwner takes apart
// again. A process has one such name per target, so two saves of the same target must not overlap.
std::string TempPathFor(const std::string& target)
{
    return target + ".tmp" + std::to_string(static_cast<long>(getpid()));
}
} // namespace

namespace
{
// The entries of folder whose names equal part but for case, the exact
// spelling first when it exists.
std::vector<std::string> CaseMatches(const std::string& folder, const std::string& part)
{
    std::vector<std::string> matches;
    if (PathExists(folder + part))
    {
        matches.push_back(part);
    }
    // An empty folder is the start of a relative path, hence the current directory.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
    {
        return matches;
    }
    while (const dirent* entry = readdir(dir))
    {
        // The exact spelling was already added above, so it is skipped here to keep it from being
        // tried twice.
        if (part != entry->d_name && SameIgnoringCase(entry->d_name, part))
        {
            matches.emplace_back(entry->d_name);
        }
    }
    closedir(dir);
    return matches;
}

// Resolves parts[index..] below the existing folder, trying each spelling of
// a part in turn (two folders may differ only in case); false when no
// spelling leads to an existing path.
bool ResolveParts(const std::vector<std::string>& parts, size_t index, const std::string& folder, std::string& out)
{
    if (index == parts.size())
    {
        // A last part that is empty, "." or ".." got a slash too many: "Data/" found as "data"
        // arrives as "data//" and leaves as "data/". A lone "/" stays whole.
        out = folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
        return true;
    }
    const std::string& part = parts[index];
    if (part.empty() || part == "." || part == "..")
    {
        return ResolveParts(parts, index + 1, folder + part + "/", out);
    }
    for (const std::string& spelling : CaseMatches(folder, part))
    {
        // A spelling that leads nowhere, such as a plain file where a folder is needed, finds no
        // matches one level down and returns false, and the next spelling gets its turn.
        if (ResolveParts(parts, index + 1, folder + spelling + (index + 1 < parts.size() ? "/" : ""), out))
        {
            return true;
        }
    }
    return false;
}
} // namespace

// Asset names spell one folder in more than one case ("characters" and
// "Characters"), so every part of the path is matched: exactly when it
// exists so, else ignoring case.
std::string ResolveFilePath(const std::string& path)
{
    std::string result = path;
    std::replace(result.begin(), result.end(), '\\', '/');
    // A path that exists as written needs no folder scan.
    if (result.empty() || PathExists(result))
    {
        return result;
    }
    const bool absolute = result[0] == '/';
    std::vector<std::string> parts;
    // Skipping the leading slash avoids an empty first part: "/a/B" splits into "a" and "B". A
    // trailing slash does yield an empty last part, which puts the slash back when the path is
    // joined.
    size_t start = absolute ? 1 : 0;
    while (true)
    {
        const size_t slash = result.find('/', start);
        parts.push_back(result.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
        {
            break;
        }
        start = slash + 1;
    }
    std::string resolved;
    if (ResolveParts(parts, 0, absolute ? "/" : "", resolved))
    {
        return resolved;
    }
    // A path to be created: its existing folders take their spelling on disk,
    // the rest stays as written.
    resolved = absolute ? "/" : "";
    // Turns false at the first part without a match, since nothing can exist below it. With
    // "Saves" on disk, "saves/New/x.dat" becomes "Saves/New/x.dat".
    bool found = true;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        std::string part = parts[i];
        if (found && !part.empty() && part != "." && part != "..")
        {
            const std::vector<std::string> matches = CaseMatches(resolved, part);
            found = !matches.empty();
            part = found ? matches.front() : part;
        }
        resolved += part;
        if (i + 1 < parts.size())
        {
            resolved += '/';
        }
    }
    return resolved;
}

// ---------------------------------------------------------------------------
// File

File::~File()
{
    // Closing also completes a pending replacement, so whoever abandons a save must call Discard
    // before the File is destroyed.
    Close();
}

// Returns the size of an existing file and 0 for a new or replacing one; failure throws a string
// literal. A file still open is closed first, which completes its replacement if it had one.
int32_t File::Open(const std::string& rawPath, int32_t mode)
{
    Close();
    mSize = 0;
    mWriteFailed = false;

    if (mode == kFileOpenReplace)
    {
        std::string target = rawPath;
        std::replace(target.begin(), target.end(), '\\', '/');
        if (!PathExists(target))
        {
            target = ResolveFilePath(target);
        }
        const std::string temp = TempPathFor(target);
        mFile = std::fopen(temp.c_str(), "w+b");
        if (mFile == nullptr)
        {
            throw "Failed to open file";
        }
        // Set only once the temporary file is open, because Close and Discard take a non-empty
        // target as the sign of a pending replacement.
        mReplaceTarget = target;
        mTempPath = temp;
        MarkSaveStep();
        return 0;
    }

    const std::string path = ResolveFilePath(rawPath);
    struct stat info;
    const bool exists = stat(path.c_str(), &info) == 0;
    // Only regular files are opened; a folder ends in the throw below.
    if (exists && S_ISREG(info.st_mode))
    {
        mFile = std::fopen(path.c_str(), "r+b");
        if (mFile == nullptr)
        {
            // A file we may only read (an installed asset) still opens for reading.
            mFile = std::fopen(path.c_str(), "rb");
        }
        if (mFile != nullptr)
        {
            // Sizes beyond the return type are capped, so a 3 GiB file reports 2147483647.
            mSize = info.st_size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(info.st_size);
            return mSize;
        }
    }
    // The test for absence matters because "w+b" empties a file; one that exists but could not be
    // opened throws instead.
    if (mode == kFileOpenCreate && !exists)
    {
        mFile = std::fopen(path.c_str(), "w+b");
        if (mFile != nullptr)
        {
            return 0;
        }
    }
    throw "Failed to open file";
}

int32_t File::Read(void* buffer, int32_t count)
{
    if (mFile == nullptr)
    {
        throw "No file open";
    }
    // A negative count would turn into a huge size_t in the cast below.
    if (count <= 0)
    {
        return 0;
    }
    return static_cast<int32_t>(std::fread(buffer, 1, static_cast<size_t>(count), mFile));
}

int32_t File::Write(const void* buffer, int32_t count)
{
    if (mFile == nullptr)
    {
        throw "No file open";
    }
    if (count <= 0)
    {
        return 0;
    }
    const size_t put = std::fwrite(buffer, 1, static_cast<size_t>(count), mFile);
    if (put != static_cast<size_t>(count))
    {
        // Remembered so that Close refuses the replacement even when the caller ignored the short
        // count.
        mWriteFailed = true;
    }
    return static_cast<int32_t>(put);
}

bool File::Close()
{
    if (mFile == nullptr)
    {
        return true;
    }
    bool ok = true;
    if (!mReplaceTarget.empty())
    {
        // The order is fixed: fflush hands the buffered bytes to the system, SyncFile then acts on
        // them, and only after that may the file replace the target.
        ok = !mWriteFailed && std::fflush(mFile) == 0 && Platform::SyncFile(fileno(mFile));
        // fclose stands first so that it runs even when an earlier step failed.
        ok = (std::fclose(mFile) == 0) && ok;
        mFile = nullptr;
        MarkSaveStep();
        if (ok)
        {
            ok = Platform::ReplaceFile(mTempPath, mReplaceTarget);
            MarkSaveStep();
        }
        if (!ok)
        {
            Platform::RemoveFile(mTempPath);
            LogString(1, "Failed to save " + mReplaceTarget);
        }
        mReplaceTarget.clear();
        mTempPath.clear();
        return ok;
    }
    ok = std::fclose(mFile) == 0;
    mFile = nullptr;
    return ok;
}

// Affects replacing saves only; a file opened in another mode stays open. A later Close finds
// nothing to do and returns true.
void File::Discard()
{
    if (mFile != nullptr && !mReplaceTarget.empty())
    {
        std::fclose(mFile);
        mFile = nullptr;
        Platform::RemoveFile(mTempPath);
        mReplaceTarget.clear();
        mTempPath.clear();
    }
}

// ---------------------------------------------------------------------------
// FileSystem

FileSystem* FileSystem::Instance()
{
    if (gFileSystem == nullptr)
    {
        gFileSystem = new FileSystem();
    }
    return gFileSystem;
}

void FileSystem::InitAssetsPath()
{
    if (!mPinnedAssetsPath.empty())
    {
        mAssetsPath = mPinnedAssetsPath;
        return;
    }
    std::string path = Platform::GetExecutablePath();
    std::replace(path.begin(), path.end(), '\\', '/');
    const size_t slash = path.find_last_of('/');
    // The slash is kept: "/opt/game/run" gives "/opt/game/" and so "/opt/game/Assets/". Without a
    // slash the assets path is relative.
    path = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    mAssetsPath = path + "Assets/";
}

void FileSystem::InitUserPath()
{
    std::string roaming;
    if (!Platform::GetRoamingFolder(roaming))
    {
        throw "Unable to get the roaming profile folder";
    }
    mUserPath = roaming + "/Quilltop Games/";
}

// Both paths must end in a slash, since names are appended directly. A later InitAssetsPath or
// InitUserPath overwrites them.
void FileSystem::SetPaths(const std::string& assets, const std::string& user)
{
    mAssetsPath = assets;
    mUserPath = user;
}

// The caller owns the returned File, and deleting it closes it. When Open throws, the object is
// freed, the size stays unwritten and the exception passes on.
File* FileSystem::OpenFile(const std::string& path, int32_t* size, int32_t mode)
{
    File* file = new File();
    try
    {
        const int32_t bytes = file->Open(path, mode);
        if (size != nullptr)
        {
            *size = bytes;
        }
    }
    catch (...)
    {
        delete file;
        throw;
    }
    return file;
}

File* FileSystem::OpenAssetFile(const std::string& name, int32_t* size, int32_t mode)
{
    return OpenFile(mAssetsPath + name, size, mode);
}

File* FileSystem::OpenUserFile(const std::string& name, int32_t* size, int32_t mode)
{
    return OpenFile(mUserPath + name, size, mode);
}

std::string FileSystem::ReadWholeFile(const std::string& name, bool fromAssets)
{
    // Without fromAssets the name is taken as a path of its own; the user folder is not added.
    return ReadFileToString(fromAssets ? mAssetsPath + name : name);
}

// ---------------------------------------------------------------------------

std::string ReadFileToString(const std::string& rawPath)
{
    const std::string path = ResolveFilePath(rawPath);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        throw "bad stuff here";
    }
    std::string content;
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
    {
        content.append(chunk, got);
    }
    // fread returns 0 at the end and on an error alike, so the stream must be asked before it is
    // closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
    {
        throw "bad stuff here";
    }
    return content;
}

// Uses the path as written, without matching case, so callers resolve it first. A size of 0
// replaces the target with an empty file.
bool WriteFileReplacing(const std::string& path, const void* data, size_t size, bool sync)
{
    const std::string temp = TempPathFor(path);
    const Platform::FileHandle out = Platform::CreateFile(
        temp.c_str(), Platform::kAccessWrite, Platform::kShareNone, Platform::kCreateAlways,
        Platform::kAttributeNormal);
    if (out == Platform::kInvalidFileHandle)
    {
        return false;
    }
    MarkSaveStep();
    const char* bytes = static_cast<const char*>(data);
    bool ok = true;
    while (ok && size > 0)
    {
        // Lengths are passed as 32 bits, so large data goes in pieces of at most 1 GiB: 2.5 GiB
        // takes three writes.
        const uint32_t part = size > 0x40000000u ? 0x40000000u : static_cast<uint32_t>(size);
        ok = Platform::WriteFile(out, bytes, part);
        bytes += part;
        size -= part;
    }
    MarkSaveStep();
    ok = ok && (!sync || Platform::SyncFile(out));
    Platform::CloseHandle(out);
    MarkSaveStep();
    ok = ok && Platform::ReplaceFile(temp, path);
    if (!ok)
    {
        Platform::RemoveFile(temp);
    }
    MarkSaveStep();
    return ok;
}

// In "a.dat.tmp4321" the mark is at 5 and 13 - 5 - 4 leaves four digits, giving 4321; names of
// another form give -1.
long TempFileOwner(const std::string& name)
{
    const size_t mark = name.rfind(".tmp");
    const size_t digits = mark == std::string::npos ? 0 : name.size() - mark - 4;
    // A name that is only the suffix has no target; pids have at most 7 digits.
    if (mark == std::string::npos || mark == 0 || digits == 0 || digits > 7 ||
        name.find_first_not_of("0123456789", mark + 4) != std::string::npos)
    {
        return -1;
    }
    return std::strtol(name.c_str() + mark + 4, nullptr, 10);
}

// A file whose time cannot be read counts as not older and is therefore kept.
bool IsOlderThanThisProcess(const std::string& path)
{
    int64_t changed = 0;
    return Platform::ModificationTime(path, changed) && changed < Platform::ProcessStartTime();
}

bool IsLeftoverOfSave(const std::string& path, long ownerPid)
{
    // Process ids are reused, so a file with our own id may come from an earlier run; the age test
    // then spares the saves of this one.
    const bool gone = ownerPid == static_cast<long>(getpid()) || !Platform::IsProcessAlive(ownerPid);
    return gone && IsOlderThanThisProcess(path);
}

// The folder must end in a slash, as names are appended directly.
int32_t RemoveSaveLeftovers(const std::string& folder)
{
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
    {
        return 0;
    }
    std::vector<std::string> leftovers;
    while (const dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        const long owner = TempFileOwner(name);
        struct stat info;
        // lstat does not follow links, so a link with a matching name is left alone. An id of 0 is
        // refused too.
        if (owner > 0 && lstat((folder + name).c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            IsLeftoverOfSave(folder + name, owner))
        {
            leftovers.push_back(folder + name);
        }
    }
    closedir(dir);
    int32_t removed = 0;
    for (const std::string& path : leftovers)
    {
        // Removal waits until the folder is closed, because changing a folder while readdir walks
        // it makes the listing unreliable.
        removed += Platform::RemoveFile(path) ? 1 : 0;
    }
    return removed;
}

Platform::FileHandle OpenLittleEndianFile(const char* path, uint32_t access, uint32_t share,
                                          uint32_t disposition, uint32_t attributes)
{
    const std::string source = ResolveFilePath(path);
    const std::string target = ResolveFilePath(std::string(path) + ".le");

    // An existing ".le" file is used without comparing it to the source, so a changed source needs
    // its ".le" file deleted.
    Platform::FileHandle handle =
        Platform::CreateFile(target.c_str(), access, share, disposition, attributes);
    if (handle != Platform::kInvalidFileHandle)
    {
        return handle;
    }

    Platform::FileHandle in = Platform::CreateFile(source.c_str(), Platform::kAccessRead,
                                                   Platform::kShareRead, Platform::kOpenExisting,
                                                   Platform::kAttributeReadOnly);
    if (in == Platform::kInvalidFileHandle)
    {
        return Platform::kInvalidFileHandle;
    }
    // The whole source is converted, whatever its size.
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    uint32_t got = 0;
    while (Platform::ReadFile(in, chunk, sizeof(chunk), &got) && got > 0)
    {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    Platform::CloseHandle(in);

    // Each four-byte word is reversed, 12 34 56 78 becoming 78 56 34 12, and an incomplete last
    // word is dropped: 10 bytes give 8.
    const size_t words = bytes.size() / 4;
    bytes.resize(words * 4);
    for (size_t w = 0; w < words; ++w)
    {
        std::reverse(bytes.begin() + static_cast<std::ptrdiff_t>(4 * w),
                     bytes.begin() + static_cast<std::ptrdiff_t>(4 * w + 4));
    }
    // Written through a temporary file so that a failed write never leaves a
    // truncated ".le" file that would be preferred from then on.
    if (!WriteFileReplacing(target, bytes.data(), bytes.size()))
    {
        LogString(1, "Failed to write " + target);
    }
    // A failed write is only logged, so this open decides what the caller gets.
    return Platform::CreateFile(target.c_str(), access, share, disposition, attributes);
}
