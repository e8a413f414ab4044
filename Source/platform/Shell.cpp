/*
 * Thin wrappers over POSIX calls for folders, the program's own path, raw file access and process
 * checks. Most report failure through their return value alone, so a caller gets no error code. A
 * durable save runs through CreateFile, WriteFile, SyncFile, CloseHandle and then ReplaceFile, so
 * the data is on disk before the rename exposes it. The start time and the modification times
 * share one clock and unit, which lets them be compared directly.
 */
#include "platform/Shell.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <csignal>
#include <ctime>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform
{
namespace
{
int64_t WallClockNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Taken while the program is loaded, before anything of this run is saved.
const int64_t gProcessStartTime = WallClockNow();
} // namespace

// A relative XDG_DATA_HOME is passed over as if unset, and a home that is not absolute gives
// false; folder is written only on success.
bool GetRoamingFolder(std::string& folder)
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/')
    {
        folder = dataHome;
        return true;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0')
    {
        // Without a usable HOME, the user database supplies the home folder.
        const passwd* entry = getpwuid(getuid());
        home = entry != nullptr ? entry->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] != '/')
    {
        return false;
    }
    folder = std::string(home) + "/.local/share";
    return true;
}

std::string GetExecutablePath()
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
    {
        return std::string();
    }
    // readlink adds no terminating zero, so the returned length bounds the string.
    return std::string(buffer, static_cast<size_t>(length));
}

void RestartWithHugePageHeap(char** argv)
{
    constexpr const char* kVariable = "GLIBC_TUNABLES";
    const char* current = std::getenv(kVariable);
    // A copy, because setenv below may invalidate the pointer getenv returned, and the old value
    // is needed to restore it.
    const std::string settings = current != nullptr ? current : "";
    // After a successful restart the new image finds the setting here and returns, which keeps the
    // program from restarting forever.
    if (argv == nullptr || argv[0] == nullptr || settings.find("glibc.malloc.hugetlb") != std::string::npos)
    {
        return;
    }
    const std::string self = GetExecutablePath();
    if (self.empty())
    {
        return;
    }
    // Tunables are separated by colons: "a=1" becomes "a=1:glibc.malloc.hugetlb=1".
    const std::string wanted = settings.empty() ? kHugePageHeapSetting : settings + ":" + kHugePageHeapSetting;
    if (setenv(kVariable, wanted.c_str(), 1) != 0)
    {
        return;
    }
    execv(self.c_str(), argv);
    // Still here: the restart failed, and the environment is put back.
    if (current != nullptr)
    {
        setenv(kVariable, settings.c_str(), 1);
    }
    else
    {
        unsetenv(kVariable);
    }
}

bool CreateFolder(const std::string& path)
{
    return mkdir(path.c_str(), 0755) == 0;
}

// Any disposition but kCreateAlways opens only a file that already exists; share and attributes
// have no effect.
FileHandle CreateFile(const char* path, uint32_t access, uint32_t /*share*/, uint32_t disposition,
                      uint32_t /*attributes*/)
{
    int flags = O_CLOEXEC;
    const bool reading = (access & kAccessRead) != 0;
    const bool writing = (access & kAccessWrite) != 0;
    if (reading && writing)
    {
        flags |= O_RDWR;
    }
    else if (writing)
    {
        flags |= O_WRONLY;
    }
    else
    {
        flags |= O_RDONLY;
    }
    if (disposition == kCreateAlways)
    {
        flags |= O_CREAT | O_TRUNC;
    }
    const int fd = open(path, flags, 0644);
    if (fd < 0)
    {
        return kInvalidFileHandle;
    }
    struct stat info;
    // open accepts a folder for reading, so folders are turned away here.
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode))
    {
        close(fd);
        return kInvalidFileHandle;
    }
    return fd;
}

bool ReadFile(FileHandle handle, void* buffer, uint32_t count, uint32_t* bytesRead)
{
    *bytesRead = 0;
    ssize_t got;
    // A signal can interrupt the read before any byte arrives; it is then simply repeated.
    do
    {
        got = read(handle, buffer, count);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
    {
        return false;
    }
    *bytesRead = static_cast<uint32_t>(got);
    return true;
}

bool WriteFile(FileHandle handle, const void* buffer, uint32_t count)
{
    const char* bytes = static_cast<const char*>(buffer);
    // write may take only part: if 4 of 10 bytes go out, the next round starts 4 further on with 6
    // left.
    while (count > 0)
    {
        const ssize_t put = write(handle, bytes, count);
        if (put < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return false;
        }
        bytes += put;
        count -= static_cast<uint32_t>(put);
    }
    return true;
}

bool SyncFile(FileHandle handle)
{
    return fsync(handle) == 0;
}

void CloseHandle(FileHandle handle)
{
    if (handle != kInvalidFileHandle)
    {
        close(handle);
    }
}

bool ReplaceFile(const std::string& source, const std::string& target)
{
    if (std::rename(source.c_str(), target.c_str()) != 0)
    {
        return false;
    }
    // Make the rename itself durable.
    const size_t slash = target.find_last_of('/');
    // The slash stays, so "/a" gives "/" and "items/7/file" gives "items/7/"; a bare name means
    // the current folder.
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        fsync(fd);
        close(fd);
    }
    return true;
}

bool RemoveFile(const std::string& path)
{
    return unlink(path.c_str()) == 0;
}

int64_t ProcessStartTime()
{
    return gProcessStartTime;
}

bool ModificationTime(const std::string& path, int64_t& time)
{
    struct stat info;
    // lstat reports a symbolic link's own time, not its target's.
    if (lstat(path.c_str(), &info) != 0)
    {
        return false;
    }
    time = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return true;
}

bool IsProcessAlive(long pid)
{
    // kill treats zero and negative ids as process groups, and a larger value would not survive
    // the cast to pid_t.
    if (pid <= 0 || pid > INT_MAX)
    {
        return false;
    }
    // Another user's process answers "not permitted", but it is there.
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}
} // namespace Platform
