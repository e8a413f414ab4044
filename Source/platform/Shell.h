#pragma once

// Our stand-ins for the operating-system calls the game makes for folders,
// its own location and raw file access.

#include <cstdint>
#include <string>

namespace Platform
{
// The per-user roaming data folder: $XDG_DATA_HOME, else ~/.local/share.
// Returns false when neither can be found.
bool GetRoamingFolder(std::string& folder);

// Full path of the running executable; empty when it cannot be read.
std::string GetExecutablePath();

// Creates one folder; false when it could not be made (an existing folder also gives false).
bool CreateFolder(const std::string& path);

// Raw file handles, in the manner of the shell's file calls.
using FileHandle = int;
constexpr FileHandle kInvalidFileHandle = -1;

constexpr uint32_t kAccessRead = 0x80000000u;
constexpr uint32_t kAccessWrite = 0x40000000u;
constexpr uint32_t kShareNone = 0;
constexpr uint32_t kShareRead = 1;
constexpr uint32_t kCreateAlways = 2;
constexpr uint32_t kOpenExisting = 3;
constexpr uint32_t kAttributeReadOnly = 0x1;
constexpr uint32_t kAttributeNormal = 0x80;

FileHandle CreateFile(const char* path, uint32_t access, uint32_t share, uint32_t disposition,
                      uint32_t attributes);
// Reads up to count bytes; bytesRead receives how many came (0 at the end of the file).
bool ReadFile(FileHandle handle, void* buffer, uint32_t count, uint32_t* bytesRead);
// Writes all count bytes or fails.
bool WriteFile(FileHandle handle, const void* buffer, uint32_t count);
// Flushes the file's data to the disk.
bool SyncFile(FileHandle handle);
void CloseHandle(FileHandle handle);

// Renames source over target in one step; the folder entry is synced too.
bool ReplaceFile(const std::string& source, const std::string& target);
// Removes a file; false when it was not there or could not be removed.
bool RemoveFile(const std::string& path);

// When this process started, in nanoseconds of the wall clock (the time
// files are stamped with), taken as the program was loaded.
int64_t ProcessStartTime();
// The last change of a file or folder in the same nanoseconds; false when
// it is not there.
bool ModificationTime(const std::string& path, int64_t& time);
// True while a process of that id runs, also one of another user.
bool IsProcessAlive(long pid);

// The allocator's setting that puts its large blocks on huge pages, as the
// C library reads it from the environment at the program's start.
inline constexpr const char* kHugePageHeapSetting = "glibc.malloc.hugetlb=1";
// The boot fills hundreds of megabytes that the graphics driver allocates
// for its pictures; on small pages each 4 KB is a fault of its own, which
// costs a second or more of the start-up. The allocator is told to use huge
// pages only through the environment read at start, so the executable
// starts itself once more with the setting added (the setting already
// there, or the restart failing, runs on as it is). Returns only then.
void RestartWithHugePageHeap(char** argv);
} // namespace Platform
