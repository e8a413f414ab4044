// The start-up as the player meets it: the game's own executable launched
// as a new process, timed by its start-up stopwatch from the launch to the
// first menu frame, which it quits at. Each run gets a fresh user folder
// (a first start, as after installing). Prints each run's total, then the
// median of every loading step over the runs (steps named by the boot's log
// line that ends them) and the median total, with the load average before
// and after. The processor time of the boot's own thread, near what the
// start-up takes where nothing else competes, and the whole process's are
// given beside each run.
// Run under Xvfb: xvfb-run -a -s "-screen 0 1280x720x24" build/bin/bench_StartupBench [runs] [executable]
// (another build's game, with its Assets beside it, to compare against).

#include "game/StartupTiming.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace
{
struct Run
{
    double total = 0.0;
    double bootThreadCpu = 0.0;
    double processCpu = 0.0;
    long peakKilobytes = 0;
    std::vector<std::pair<std::string, double>> steps;
};

std::string LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// Reads the stopwatch's lines from the game's output.
bool ParseRun(const std::string& output, Run& run)
{
    std::istringstream lines(output);
    std::string line;
    bool finished = false;
    while (std::getline(lines, line))
    {
        double ms = 0.0;
        char name[256] = {};
        if (std::sscanf(line.c_str(), "step %lf ms  until %255[^\n]", &ms, name) == 2)
        {
            run.steps.emplace_back(name, ms);
        }
        else if (std::sscanf(line.c_str(), "boot thread processor time: %lf ms", &ms) == 1)
        {
            run.bootThreadCpu = ms;
        }
        else if (std::sscanf(line.c_str(), "launch to first menu frame: %lf ms", &ms) == 1)
        {
            run.total = ms;
            finished = true;
        }
    }
    return finished;
}

// Launches the game once; false when it did not reach its first menu frame.
bool LaunchOnce(const char* executable, Run& run)
{
    char folder[] = "/tmp/bench_startup_XXXXXX";
    if (mkdtemp(folder) == nullptr)
    {
        return false;
    }
    const std::string outputPath = std::string(folder) + "/stdout.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        if (std::strncmp(*entry, "XDG_DATA_HOME=", 14) != 0 &&
            std::strncmp(*entry, kStartupTimingVariable, std::strlen(kStartupTimingVariable)) != 0)
        {
            variables.emplace_back(*entry);
        }
    }
    variables.push_back(std::string("XDG_DATA_HOME=") + folder);
    variables.push_back(std::string(kStartupTimingVariable) + "=" + std::to_string(StartupClockNanoseconds()));
    std::vector<char*> environment;
    for (std::string& variable : variables)
    {
        environment.push_back(variable.data());
    }
    environment.push_back(nullptr);
    std::string program = executable;
    char* arguments[] = {program.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (spawned != 0 || wait4(child, &status, 0, &usage) != child)
    {
        std::fprintf(stderr, "the game could not be launched\n");
        return false;
    }
    std::ifstream file(outputPath);
    std::stringstream output;
    output << file.rdbuf();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    run.processCpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    run.peakKilobytes = usage.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && ParseRun(output.str(), run);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const char* executable = argc > 2 ? argv[2] : GAME_EXECUTABLE;
    std::printf("executable: %s\n", executable);
    std::printf("load average before: %s\n", LoadAverage().c_str());
    std::vector<Run> done;
    for (int i = 0; i < runs; ++i)
    {
        Run run;
        if (!LaunchOnce(executable, run))
        {
            std::fprintf(stderr, "run %d did not reach the first menu frame\n", i + 1);
            return 1;
        }
        std::printf("run %d: launch to first menu frame %.1f ms (boot thread processor time %.1f ms, whole process %.1f ms, peak resident %ld MB)\n",
                    i + 1, run.total, run.bootThreadCpu, run.processCpu, run.peakKilobytes / 1024);
        done.push_back(run);
    }
    std::printf("load average after: %s\n", LoadAverage().c_str());

    // The steps of the first run in their order, each the median over the
    // runs that had it.
    std::printf("median of %d runs, by step (the log line ending it):\n", runs);
    for (size_t s = 0; s < done.front().steps.size(); ++s)
    {
        std::vector<double> values;
        for (const Run& run : done)
        {
            if (s < run.steps.size() && run.steps[s].first == done.front().steps[s].first)
            {
                values.push_back(run.steps[s].second);
            }
        }
        std::printf("  %9.1f ms  %s\n", Median(values), done.front().steps[s].first.c_str());
    }
    std::vector<double> totals;
    std::vector<double> bootThread;
    for (const Run& run : done)
    {
        totals.push_back(run.total);
        bootThread.push_back(run.bootThreadCpu);
    }
    std::printf("boot thread processor time: median %.1f ms\n", Median(bootThread));
    std::printf("launch to first menu frame: median %.1f ms, min %.1f ms, max %.1f ms\n", Median(totals),
                *std::min_element(totals.begin(), totals.end()), *std::max_element(totals.begin(), totals.end()));
    return 0;
}
