/*
 * Splits a walk over the levels among several processes and joins their results. StartLevelJobs
 * deals each process a slice, notes which levels it owes and starts it with a rows file of its
 * own. AppendRow adds one text block per level to such a file, and FinishLevelJobs waits for the
 * processes, reads the blocks back through ReadRows and makes up a faulted row for each level that
 * has none. The files are the only way results come back, so AppendRow and Take must agree on the
 * field names and formats.
 */
#include "Tour.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program. It has to stand outside the namespace, or it would
// name a different variable, tour::environ.
extern char** environ;

namespace tour
{
namespace
{
// One field a line: name, a tab, the value; a value never holds a line end.
std::string OneLine(std::string text)
{
    for (char& c : text)
    {
        // One space for each character, so a message of several lines stays one field and cannot
        // pass for a "row" or "end" line.
        c = c == '\n' || c == '\r' || c == '\t' ? ' ' : c;
    }
    return text;
}

void Put(std::ostream& out, const char* name, const std::string& value)
{
    out << name << '\t' << OneLine(value) << '\n';
}

void Put(std::ostream& out, const char* name, double value)
{
    char text[64];
    // 17 significant digits bring a double back exactly. The int32_t fields come through here too:
    // 120 is written as "120", and even the largest has 10 digits, so no exponent appears and
    // strtol can read it.
    std::snprintf(text, sizeof(text), "%.17g", value);
    Put(out, name, std::string(text));
}

double Number(const std::string& text)
{
    // strtod also reads the "nan" and "inf" that the writer prints for values that are not finite.
    return std::strtod(text.c_str(), nullptr);
}

// Applies one field of a row as written by AppendRow; unknown names are
// passed over.
void Take(LevelRow& row, const std::string& name, const std::string& value)
{
    // The single fields overwrite, while error, leftWhat, picture and fault add to their lists, so
    // their lines may repeat and keep their order.
    const auto integer = [&] { return static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10)); };
    if (name == "key")
    {
        std::istringstream in(value);
        in >> row.key.players >> row.key.mode >> row.key.world >> row.key.level;
    }
    else if (name == "name") row.name = value;
    else if (name == "loaded") row.loaded = value == "1";
    else if (name == "launchable") row.launchable = value == "1";
    else if (name == "note") row.note = value;
    else if (name == "error") row.errorLines.push_back(value);
    else if (name == "stand") row.framesToStand = integer();
    else if (name == "jump") row.jumpHeight = static_cast<float>(Number(value));
    else if (name == "standingJump") row.jumpedFromStanding = value == "1";
    else if (name == "jumpMeasured") row.jumpMeasured = value == "1";
    else if (name == "right") row.runRight = static_cast<float>(Number(value));
    else if (name == "left") row.runLeft = static_cast<float>(Number(value));
    else if (name == "nonFinite") row.nonFinite = value == "1";
    else if (name == "outside") row.leftLevel = integer();
    else if (name == "leftWhat") row.leftWhat.push_back(value);
    else if (name == "particlesEnd") row.particlesEnd = integer();
    else if (name == "particlesPeak") row.particlesPeak = integer();
    else if (name == "clearRed") row.clearRedShare = Number(value);
    else if (name == "capacity") row.particleCapacity = integer();
    else if (name == "requests") row.requestsPerSecond = Number(value);
    else if (name == "liquidMeasured") row.liquidMeasured = value == "1";
    else if (name == "frameMedian") row.frameMedian = Number(value);
    else if (name == "frameWorst") row.frameWorst = Number(value);
    else if (name == "framesPlayed") row.framesPlayed = integer();
    else if (name == "wholeScript") row.wholeScript = value == "1";
    else if (name == "liquid")
    {
        // The early amounts come first, then the late ones, in one run of numbers split by spaces.
        std::istringstream in(value);
        for (double& amount : row.liquidEarly)
        {
            in >> amount;
        }
        for (double& amount : row.liquidLate)
        {
            in >> amount;
        }
    }
    else if (name == "picture")
    {
        // label, file and thumbnail, split by the unit separator
        Picture picture;
        // The separator is not among the characters OneLine replaces, so it survives the writing,
        // and labels such as "0.5 s" may hold spaces.
        std::istringstream in(value);
        std::getline(in, picture.label, '\x1f');
        std::getline(in, picture.file, '\x1f');
        std::getline(in, picture.thumb, '\x1f');
        row.pictures.push_back(picture);
    }
    else if (name == "fault") row.faults.push_back(value);
    else if (name == "exemption") row.exemption = value;
}

// Starts args[0] with the given arguments and this process's environment, and returns its pid or
// -1. posix_spawn does not search PATH, so args[0] must be a usable path, and args must not be
// empty. A started child has to be waited for by the caller.
pid_t Spawn(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& arg : args)
    {
        // These pointers lead into the strings of args, which outlive the call; the cast is there
        // because argv is declared without const.
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    // The list of arguments ends at a null pointer, not at a count.
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0].c_str(), nullptr, nullptr, argv.data(), environ) != 0)
    {
        return -1;
    }
    return pid;
}

std::vector<std::string> JobArguments(const Options& options, const std::string& program, int32_t slice,
                                      const std::string& rows)
{
    // The slice counts from 0 and is followed by the number of slices, so the second of four
    // processes gets "--slice 1 4".
    std::vector<std::string> args = {program, "--levels", "--slice", std::to_string(slice),
                                     std::to_string(options.jobs), "--rows", rows};
    for (const LevelKey& key : options.levelList)
    {
        // The order differs from the key's own, and the players are written from 1: the key {0, 0,
        // 3, 1} becomes "--level 3 1 0 1". With an empty list nothing is added here.
        for (const std::string& value : {std::string("--level"), std::to_string(key.world), std::to_string(key.level),
                                         std::to_string(key.mode), std::to_string(key.players + 1)})
        {
            args.push_back(value);
        }
    }
    args.push_back("--seconds");
    args.push_back(std::to_string(static_cast<int>(options.levelSeconds)));
    if (options.standAndJumpOnly)
    {
        args.push_back("--stand-and-jump");
    }
    if (!options.writePictures)
    {
        args.push_back("--no-pictures");
    }
    args.push_back(options.outFolder);
    return args;
}

std::string Ending(int status)
{
    // Asked first, because an exit status means something only for a process that ended by itself.
    if (WIFSIGNALED(status))
    {
        return "signal " + std::to_string(WTERMSIG(status));
    }
    return "exit status " + std::to_string(WEXITSTATUS(status));
}
} // namespace

void AppendRow(const std::string& path, const LevelRow& row)
{
    // Opened for appending and closed again on each call, so the rows of levels already finished
    // stay in the file if a later level brings the process down.
    std::ofstream out(path, std::ios::app);
    out << "row\n";
    // Take reads the four numbers back in this same order.
    Put(out, "key", std::to_string(row.key.players) + " " + std::to_string(row.key.mode) + " " +
                        std::to_string(row.key.world) + " " + std::to_string(row.key.level));
    Put(out, "name", row.name);
    Put(out, "loaded", row.loaded ? "1" : "0");
    Put(out, "launchable", row.launchable ? "1" : "0");
    Put(out, "note", row.note);
    for (const std::string& line : row.errorLines)
    {
        Put(out, "error", line);
    }
    Put(out, "stand", row.framesToStand);
    Put(out, "jump", row.jumpHeight);
    Put(out, "standingJump", row.jumpedFromStanding ? "1" : "0");
    Put(out, "jumpMeasured", row.jumpMeasured ? "1" : "0");
    Put(out, "right", row.runRight);
    Put(out, "left", row.runLeft);
    Put(out, "nonFinite", row.nonFinite ? "1" : "0");
    Put(out, "outside", row.leftLevel);
    for (const std::string& what : row.leftWhat)
    {
        Put(out, "leftWhat", what);
    }
    Put(out, "particlesEnd", row.particlesEnd);
    Put(out, "particlesPeak", row.particlesPeak);
    Put(out, "clearRed", row.clearRedShare);
    Put(out, "capacity", row.particleCapacity);
    Put(out, "requests", row.requestsPerSecond);
    std::ostringstream liquid;
    // The stream's default of 6 digits would round the amounts, which the other numbers' format
    // does not.
    liquid.precision(17);
    for (double amount : row.liquidEarly)
    {
        liquid << amount << ' ';
    }
    for (double amount : row.liquidLate)
    {
        liquid << amount << ' ';
    }
    Put(out, "liquid", liquid.str());
    Put(out, "liquidMeasured", row.liquidMeasured ? "1" : "0");
    Put(out, "frameMedian", row.frameMedian);
    Put(out, "frameWorst", row.frameWorst);
    Put(out, "framesPlayed", row.framesPlayed);
    Put(out, "wholeScript", row.wholeScript ? "1" : "0");
    for (const Picture& picture : row.pictures)
    {
        Put(out, "picture", picture.label + '\x1f' + picture.file + '\x1f' + picture.thumb);
    }
    for (const std::string& fault : row.faults)
    {
        Put(out, "fault", fault);
    }
    Put(out, "exemption", row.exemption);
    out << "end\n";
}

// Returns the complete blocks in file order; a file that cannot be opened gives none.
std::vector<LevelRow> ReadRows(const std::string& path)
{
    std::vector<LevelRow> rows;
    std::ifstream in(path);
    LevelRow row;
    bool open = false;
    for (std::string line; std::getline(in, line);)
    {
        if (line == "row")
        {
            // Starting afresh keeps the lists and values of the block before, finished or not, out
            // of this one.
            row = LevelRow{};
            open = true;
        }
        else if (line == "end" && open)
        {
            rows.push_back(row); // a block cut short by a crash is left out
            open = false;
        }
        else if (open)
        {
            // Split at the first tab; a line without one is passed over.
            const size_t tab = line.find('\t');
            if (tab != std::string::npos)
            {
                Take(row, line.substr(0, tab), line.substr(tab + 1));
            }
        }
    }
    return rows;
}

std::vector<LevelJob> StartLevelJobs(const Options& options, const std::string& program)
{
    std::error_code error;
    std::filesystem::create_directories(options.outFolder, error);
    std::vector<LevelJob> jobs(static_cast<size_t>(options.jobs));
    for (int32_t slice = 0; slice < options.jobs; ++slice)
    {
        LevelJob& job = jobs[static_cast<size_t>(slice)];
        Options share = options;
        share.slice = slice;
        share.slices = options.jobs;
        // The parent works out the share by the same dealing it asks of the child, every jobs-th
        // level from the slice on: with 3 jobs, slice 1 owes the levels at 1, 4, 7 and so on.
        job.levels = LevelsOf(share);
        job.rows = options.outFolder + "/rows_" + std::to_string(slice) + ".txt";
        // Rows are appended, so a file left by an earlier run would be read as this run's results.
        // This must happen before the process starts.
        std::filesystem::remove(job.rows, error);
        job.pid = Spawn(JobArguments(options, program, slice, job.rows));
    }
    return jobs;
}

// Returns one row for each level owed, sorted by key, so the order does not depend on how many
// jobs shared the work.
std::vector<LevelRow> FinishLevelJobs(std::vector<LevelJob>& jobs)
{
    std::map<LevelKey, LevelRow> found;
    for (LevelJob& job : jobs)
    {
        if (job.pid > 0)
        {
            // The file is read only once its writer has ended. Waiting in job order costs nothing,
            // as the others run on meanwhile.
            waitpid(job.pid, &job.status, 0);
        }
        for (LevelRow& row : ReadRows(job.rows))
        {
            // std::move is only a cast here, so the key is still whole when the map looks it up. A
            // later row with the same key replaces the earlier.
            found[row.key] = std::move(row);
        }
    }
    std::vector<LevelRow> rows;
    for (const LevelJob& job : jobs)
    {
        for (const LevelKey& key : job.levels)
        {
            const auto row = found.find(key);
            if (row != found.end())
            {
                // Copied, not moved, since a level listed twice finds the same row again.
                rows.push_back(row->second);
                continue;
            }
            // A process that dies in the third of its five levels leaves two rows, and the other
            // three are made up here. The note, such as "its process ended (signal 11) before the
            // level's row", is also entered as a load fault.
            LevelRow missing;
            missing.key = key;
            missing.note = job.pid > 0 ? "its process ended (" + Ending(job.status) + ") before the level's row"
                                       : "its process could not be started";
            missing.faults.push_back(std::string(bound::kLoad) + ": " + missing.note);
            rows.push_back(missing);
        }
    }
    std::sort(rows.begin(), rows.end(), [](const LevelRow& a, const LevelRow& b) { return a.key < b.key; });
    return rows;
}
} // namespace tour
