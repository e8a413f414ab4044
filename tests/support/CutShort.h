#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// Runs a save in a child process and ends that process part way through,
// as a crash or a kill would: at a chosen step of the saving (through the
// file layer's step hook, with SIGKILL) or once the files it writes have
// reached a chosen size (the file size limit stops the write there).
struct CutPoint
{
    const char* mName;
    int32_t mStep = 0;   // killed at this step, counted from 1; 0: not by step
    int64_t mBytes = -1; // killed when a file would grow past this; -1: no limit
};

struct CutOutcome
{
    pid_t mPid = -1;
    bool mKilled = false; // false: the body ran to its end
};

// Forks, runs body in the child cut short at the point, and waits for it.
CutOutcome RunCutShort(const CutPoint& point, const std::function<void()>& body);

// The id of a process that has just ended.
pid_t EndedProcessId();

// What saves and publishes cut short may leave below a folder (the user
// root, a store folder), as paths relative to it: temporary files
// ("name.tmp<pid>"), staging folders, incoming copies of cloud files, cloud
// files staged for a publish, and empty item folders. Their contents are
// not listed apart.
std::vector<std::string> SaveLeftovers(const std::string& folder);
