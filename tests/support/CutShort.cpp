/*
 * Forks a child that runs a save under a step countdown or a file size limit, and tells from its
 * wait status whether a signal ended it. Both are set after the fork, so the parent is not
 * affected. A separate folder walk lists the temporary and staged names that such a death can
 * leave.
 */
#include "support/CutShort.h"

#include "core/files/FileSystem.h"

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
int32_t gStepsLeft = 0;

void KillAtStep()
{
    // From 3, two steps pass and the third kills; SIGKILL cannot be caught, so no cleanup runs.
    if (--gStepsLeft == 0)
    {
        raise(SIGKILL);
    }
}
} // namespace

CutOutcome RunCutShort(const CutPoint& point, const std::function<void()>& body)
{
    CutOutcome outcome;
    outcome.mPid = fork();
    if (outcome.mPid == 0)
    {
        if (point.mStep > 0)
        {
            gStepsLeft = point.mStep;
            gSaveStepHook = KillAtStep;
        }
        if (point.mBytes >= 0)
        {
            // Passing the size limit raises SIGXFSZ, which by default dumps core, hence the zero
            // core limit.
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            const rlimit size{static_cast<rlim_t>(point.mBytes), static_cast<rlim_t>(point.mBytes)};
            setrlimit(RLIMIT_FSIZE, &size);
        }
        body();
        _exit(0);
    }
    int status = 0;
    if (outcome.mPid > 0 && waitpid(outcome.mPid, &status, 0) == outcome.mPid)
    {
        outcome.mKilled = WIFSIGNALED(status);
    }
    return outcome;
}

pid_t EndedProcessId()
{
    const pid_t child = fork();
    if (child == 0)
    {
        _exit(0);
    }
    int status = 0;
    // Reaping the child frees its id, which would otherwise still name a zombie.
    waitpid(child, &status, 0);
    return child;
}

namespace
{
bool IsTemporaryName(const std::string& name)
{
    const size_t mark = name.rfind(".tmp");
    // "a.tmp12" passes; ".tmp12" has nothing before the mark and "a.tmp" no digits after it.
    return mark != std::string::npos && mark > 0 && mark + 4 < name.size() &&
           name.find_first_not_of("0123456789", mark + 4) == std::string::npos;
}
} // namespace

std::vector<std::string> SaveLeftovers(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
    {
        const std::string name = it->path().filename().string();
        const bool isFolder = it->is_directory(error);
        const bool emptyItem = isFolder && it->path().parent_path().filename() == "items" && fs::is_empty(it->path(), error);
        const bool staged = isFolder && (name.rfind(".staging-", 0) == 0 || name.rfind("staging.", 0) == 0);
        if (IsTemporaryName(name) || name.rfind("incoming.", 0) == 0 || staged || emptyItem)
        {
            found.push_back(fs::relative(it->path(), folder, error).string());
            if (isFolder)
            {
                it.disable_recursion_pending();
            }
        }
    }
    return found;
}
