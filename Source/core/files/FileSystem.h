#pragma once

#include "platform/Shell.h"

#include <cstdint>
#include <cstdio>
#include <string>

// Open modes of File::Open and the FileSystem openers.
enum FileOpenMode : int32_t
{
    kFileOpenExisting = 0, // the file must exist; read and write in place
    kFileOpenCreate = 1,   // as 0, but a missing file is created empty
    // Replaces the whole file: writes go to a temporary file beside the
    // target, which Close renames over it, so a failed save leaves the old
    // file whole and a shorter save leaves no stale bytes behind.
    kFileOpenReplace = 2,
};

// One open binary file that can be read and written.
class File
{
public:
    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens the file (closing any open one first) and returns its size in
    // bytes. Throws "Failed to open file" when it cannot be opened.
    int32_t Open(const std::string& path, int32_t mode);

    // Read and Write throw "No file open" on a closed file and return the
    // number of bytes that were actually moved.
    int32_t Read(void* buffer, int32_t count);
    int32_t Write(const void* buffer, int32_t count);

    // Closes the file; in the replace mode this commits the new contents.
    // Returns false when the contents could not be committed.
    bool Close();
    // Replace mode only: drops what was written and keeps the old file.
    void Discard();

    bool IsOpen() const { return mFile != nullptr; }
    int32_t GetSize() const { return mSize; }

private:
    std::FILE* mFile = nullptr;
    int32_t mSize = 0;
    bool mWriteFailed = false;
    std::string mReplaceTarget; // set in the replace mode
    std::string mTempPath;
};

class FileSystem
{
public:
    static FileSystem* Instance();

    // The "Assets/" folder beside the executable, or the folder pinned.
    void InitAssetsPath();
    // Every later InitAssetsPath takes this folder (ending in "/") in place
    // of the one beside the executable: a test starts the whole game on a
    // copy of the assets with a file of its own in it. Empty unpins.
    void PinAssetsPath(const std::string& folder) { mPinnedAssetsPath = folder; }
    // The roaming data folder plus "/Quilltop Games/"; throws
    // "Unable to get the roaming profile folder" when there is none.
    void InitUserPath();

    std::string GetAssetsPath() const { return mAssetsPath; }
    std::string GetUserPath() const { return mUserPath; }

    // A new File at root + name; the caller deletes it. Open failures throw.
    File* OpenAssetFile(const std::string& name, int32_t* size, int32_t mode);
    File* OpenUserFile(const std::string& name, int32_t* size, int32_t mode);

    // The whole file; with fromAssets the name is relative to the assets root.
    std::string ReadWholeFile(const std::string& name, bool fromAssets);

    // Sets the roots directly (used by tools and tests).
    void SetPaths(const std::string& assets, const std::string& user);

private:
    FileSystem() = default;
    File* OpenFile(const std::string& path, int32_t* size, int32_t mode);

    std::string mAssetsPath;
    std::string mUserPath;
    std::string mPinnedAssetsPath;
};

extern FileSystem* gFileSystem;

// Replaces "\" by "/"; when no file of that name exists, looks for one whose
// name differs only in case in the same folder. Returns the name to use.
std::string ResolveFilePath(const std::string& path);

// Whole content of a file; throws "bad stuff here" on any failure.
std::string ReadFileToString(const std::string& path);

// Opens path + ".le"; when that is missing, first makes it from the file at
// path by swapping the bytes of every 32-bit word (a trailing part of fewer
// than four bytes is dropped). Returns the invalid handle on failure.
Platform::FileHandle OpenLittleEndianFile(const char* path, uint32_t access, uint32_t share,
                                          uint32_t disposition, uint32_t attributes);

// Writes a whole file through a temporary file and a rename; false on failure
// (the old file, if any, is left whole). The temporary file reaches the disk
// before the rename unless sync is false, which only a file made again when
// lost may ask for (the asset generator's outputs: a build cut short is built
// again), as the wait for the disk is most of the writing.
bool WriteFileReplacing(const std::string& path, const void* data, size_t size, bool sync = true);

// A test's way into saving: when set, called at each step of a save through
// a temporary file (made, filled, on disk, in place) and of a shared-level
// publish, so that a test can end the process between any two steps. The
// game never sets it.
extern void (*gSaveStepHook)();
void MarkSaveStep();

// The id of the process whose replacing writer made a temporary file of
// this name ("<target>.tmp<pid>"); -1 for any other name.
long TempFileOwner(const std::string& name);
// True when the file or folder at path was last changed before this
// process started.
bool IsOlderThanThisProcess(const std::string& path);
// True when what lies at path is the leftover of an interrupted save of
// process ownerPid: that process has ended (or had this one's id before
// it) and the leftover is older than this process. A live process's file,
// or anything newer than this process, may be a save still under way.
bool IsLeftoverOfSave(const std::string& path, long ownerPid);
// Removes the temporary files interrupted saves left among the files of
// folder (ending in "/"; not below it); how many went.
int32_t RemoveSaveLeftovers(const std::string& folder);
