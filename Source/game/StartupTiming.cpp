/*
 * Times the start-up by turning each log line into a step stamped with the milliseconds since
 * launch. BeginStartupTiming sets the zero point and hooks the log; FinishStartupTiming unhooks it
 * and prints the table. Without the environment variable nothing is hooked, and finishing returns
 * at once.
 */
#include "game/StartupTiming.h"

#include "core/files/Log.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr int32_t kMaxSteps = 96;
constexpr size_t kStepNameLength = 72;

struct Step
{
    // Measured from the launch and not from the step before; durations are worked out when
    // printing.
    double endMs = 0.0;
    char name[kStepNameLength] = {};
};

bool gTimingRuns = false;
int64_t gLaunchNs = 0;
double gStartupMs = 0.0;
Step gSteps[kMaxSteps];
int32_t gStepCount = 0;

double MillisecondsSinceLaunch()
{
    return static_cast<double>(StartupClockNanoseconds() - gLaunchNs) / 1.0e6;
}

void MarkStep(const char* name, size_t length)
{
    if (gStepCount >= kMaxSteps)
    {
        return;
    }
    Step& step = gSteps[gStepCount++];
    step.endMs = MillisecondsSinceLaunch();
    // One byte is left for the terminator: a line of 100 characters keeps its first 71.
    const size_t kept = length < kStepNameLength - 1 ? length : kStepNameLength - 1;
    std::memcpy(step.name, name, kept);
    step.name[kept] = '\0';
    // A step's name is one line.
    for (size_t i = 0; i < kept; ++i)
    {
        if (step.name[i] == '\n' || step.name[i] == '\r')
        {
            step.name[i] = ' ';
        }
    }
}

void ObserveLogLine(LogSeverity /*severity*/, const char* text, size_t length)
{
    MarkStep(text, length);
}
} // namespace

int64_t StartupClockNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Widened before multiplying, so the product is formed in 64 bits.
    return static_cast<int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

bool BeginStartupTiming()
{
    const char* launch = std::getenv(kStartupTimingVariable);
    if (launch == nullptr || launch[0] == '\0')
    {
        return false;
    }
    const int64_t entryNs = StartupClockNanoseconds();
    char* end = nullptr;
    const long long given = std::strtoll(launch, &end, 10);
    // A reading after now, or a minute before it, is no launch of this process.
    constexpr int64_t kLongestLaunchNs = 60LL * 1000000000LL;
    // A launch reading has to be a whole decimal number. Given 4800000000 with entry at
    // 5000000000, it is accepted and the program entry step shows about 200 ms; text such as 12x
    // is refused, and timing starts at entry.
    const bool isLaunch = end != launch && *end == '\0' && given > 0 && given <= entryNs &&
                          entryNs - given < kLongestLaunchNs;
    gLaunchNs = isLaunch ? given : entryNs;
    gStepCount = 0;
    gStartupMs = 0.0;
    gTimingRuns = true;
    // Needs gLaunchNs and the cleared step count set above, and comes before the observer so that
    // it is the first step.
    MarkStep("program entry", std::strlen("program entry"));
    SetLogObserver(ObserveLogLine);
    return true;
}

bool StartupTimingRuns()
{
    return gTimingRuns;
}

void FinishStartupTiming()
{
    if (!gTimingRuns)
    {
        return;
    }
    MarkStep("first menu frame", std::strlen("first menu frame"));
    // Unhooked before the table is read, so later log lines add no steps.
    SetLogObserver(nullptr);
    gTimingRuns = false;
    gStartupMs = gSteps[gStepCount - 1].endMs;
    double last = 0.0;
    for (int32_t i = 0; i < gStepCount; ++i)
    {
        // Steps ending at 200 and 350 ms print as 200 and 150.
        std::printf("step %9.2f ms  until %s\n", gSteps[i].endMs - last, gSteps[i].name);
        last = gSteps[i].endMs;
    }
    // What the boot's own thread worked: near what the start-up takes where
    // no other program competes for the processors.
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    std::printf("boot thread processor time: %.2f ms\n",
                static_cast<double>(cpu.tv_sec) * 1000.0 + static_cast<double>(cpu.tv_nsec) / 1.0e6);
    std::printf("launch to first menu frame: %.2f ms\n", gStartupMs);
    std::fflush(stdout);
}

double StartupMilliseconds()
{
    return gStartupMs;
}
