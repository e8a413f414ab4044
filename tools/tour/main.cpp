// The tour program: the whole game walked in one run, every menu page and
// every story level, written as a contact sheet of what a player sees.

#include "Tour.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Printed to stdout for --help and to stderr after a bad argument. --slice and --rows are parsed
// but not listed, since they belong to the shares of a split walk. Keep the text in step with
// ParseArguments.
const char* const kUsage =
    "usage: tour [--menus] [--end-pages] [--levels] [--page N]... [--level W L [MODE [PLAYERS]]]...\n"
    "            [--seconds S] [--stand-and-jump] [--no-pictures] [--short] [--jobs N] [OUT_FOLDER]\n"
    "Walks every menu page and plays every story level (or only the parts named),\n"
    "writes OUT_FOLDER/index.html (default build/tour) and exits 0 when everything\n"
    "is inside its bounds. PLAYERS is 1 or 2 (1 UP, 2 UP); MODE defaults to 0.\n"
    "--end-pages: the level-end page of a won level and the pause menu alone.\n"
    "--short runs the form the tests run: four pages, a level of each world theme,\n"
    "the basin of water and the pool of lava.\n"
    "--jobs N shares the levels out among N processes (each with its own window).\n"
    "--stand-and-jump plays each level only until the jump from standing has peaked\n"
    "(or was pressed with the hero not standing).\n";

// Accepts the text only when strtol uses it up to its last character: 12 passes, 12x does not. The
// empty text is turned away first, because strtol would leave nothing over and it would pass. A
// sign is allowed, so callers must check for negative values.
bool IsNumber(const char* text)
{
    if (text == nullptr || *text == '\0')
    {
        return false;
    }
    char* end = nullptr;
    std::strtol(text, &end, 10);
    return *end == '\0';
}

// Gives the exit code: 0 when nothing is out of bounds, otherwise 1. A run with a rows file
// returns before the sheet and the table, with 0 whatever its faults.
int RunAndReport(const tour::Options& options)
{
    if (!options.rowsFile.empty())
    {
        // A share of a walk: its rows are the whole answer.
        tour::RunTour(options);
        return 0;
    }
    tour::Report report;
    // A single job stays in this process. /proc/self/exe is Linux's link to the running binary, so
    // the jobs can run this same program.
    if (options.jobs > 1 && options.levels)
    {
        // The levels' processes play while this one walks the menus.
        std::vector<tour::LevelJob> jobs = tour::StartLevelJobs(options, "/proc/self/exe");
        tour::Options menusOnly = options;
        menusOnly.levels = false;
        if (menusOnly.menus || menusOnly.endPages)
        {
            report = tour::RunTour(menusOnly);
        }
        // Assigned after RunTour, because that call's result replaces the whole report and would
        // throw away the level rows.
        report.levels = tour::FinishLevelJobs(jobs);
    }
    else
    {
        report = tour::RunTour(options);
    }
    tour::WriteSheet(options, report);
    const std::string table = tour::OutOfBoundsTable(report);
    std::fputs(table.c_str(), stdout);
    std::printf("sheet: %s/index.html\n", options.outFolder.c_str());
    return report.OutOfBounds() == 0 ? 0 : 1;
}


// The options of the command line; an empty text, or what is wrong with it
// ("help" for a request of the usage).
std::string ParseArguments(int argc, char** argv, tour::Options& options)
{
    // These record which parts were named. They are turned into options only after the loop,
    // because naming one part switches off the others, whatever the order of the arguments.
    bool menusAsked = false;
    bool levelsAsked = false;
    bool shortForm = false;
    bool endPagesAsked = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // Gives -1 for a missing or non-numeric argument, so one range check in the caller covers
        // both. It takes an index so that optional arguments can be looked at before they are
        // consumed.
        auto number = [&](int at) { return at < argc && IsNumber(argv[at]) ? std::atoi(argv[at]) : -1; };
        if (arg == "--short")
        {
            shortForm = true;
        }
        else if (arg == "--menus")
        {
            menusAsked = true;
        }
        else if (arg == "--end-pages")
        {
            endPagesAsked = true;
        }
        else if (arg == "--levels")
        {
            levelsAsked = true;
        }
        else if (arg == "--page")
        {
            const int page = number(i + 1);
            if (page < 0)
            {
                return "--page takes a page id";
            }
            options.pages.push_back(page);
            menusAsked = true;
            ++i;
        }
        else if (arg == "--level")
        {
            tour::LevelKey key;
            key.world = number(i + 1);
            key.level = number(i + 2);
            if (key.world < 0 || key.level < 0)
            {
                return "--level takes a world and a level";
            }
            i += 2;
            // MODE and PLAYERS are taken only when they are numbers, so in "--level 3 5 out" the
            // last word is left to name the out folder. PLAYERS counts from 1 but is stored from
            // 0: "--level 3 5 0 2" gives mode 0 and players 1.
            if (number(i + 1) >= 0)
            {
                key.mode = number(++i);
                if (number(i + 1) >= 1)
                {
                    key.players = number(++i) - 1;
                }
            }
            if (key.players < 0 || key.players > 1)
            {
                return "PLAYERS is 1 or 2";
            }
            options.levelList.push_back(key);
            levelsAsked = true;
        }
        else if (arg == "--seconds")
        {
            const int seconds = number(i + 1);
            if (seconds <= 0)
            {
                return "--seconds takes a whole number of seconds";
            }
            options.levelSeconds = static_cast<float>(seconds);
            ++i;
        }
        else if (arg == "--jobs")
        {
            options.jobs = number(i + 1);
            if (options.jobs < 1)
            {
                return "--jobs takes a number of processes";
            }
            ++i;
        }
        else if (arg == "--slice")
        {
            // A process of a shared-out walk, started by the tour itself.
            options.slice = number(i + 1);
            options.slices = number(i + 2);
            // Shares count from 0: with 4 shares, 0 to 3 are valid.
            if (options.slice < 0 || options.slices < 1 || options.slice >= options.slices)
            {
                return "--slice takes a share and the number of shares";
            }
            i += 2;
        }
        else if (arg == "--rows" && i + 1 < argc)
        {
            options.rowsFile = argv[++i];
        }
        else if (arg == "--stand-and-jump")
        {
            options.standAndJumpOnly = true;
        }
        else if (arg == "--no-pictures")
        {
            options.writePictures = false;
        }
        else if (arg == "--help" || arg == "-h")
        {
            return "help";
        }
        else if (!arg.empty() && arg[0] != '-')
        {
            options.outFolder = arg;
        }
        else
        {
            return "unknown option " + arg;
        }
    }
    // With no part named, the defaults of Options stand. "--page 3" alone gives the menus without
    // levels or end pages; "--menus" alone brings the end pages along.
    if (menusAsked || levelsAsked || endPagesAsked)
    {
        options.menus = menusAsked;
        options.levels = levelsAsked;
        // The level-end page and the pause menu belong to the whole menu walk.
        options.endPages = endPagesAsked || (menusAsked && options.pages.empty());
    }

    if (shortForm)
    {
        // ShortForm replaces the whole set, so pages, levels, seconds or jobs given beside --short
        // are dropped; only the folder and the choice about pictures are carried over from the
        // command line.
        const tour::Options asked = options;
        options = tour::ShortForm();
        options.outFolder = asked.outFolder;
        options.writePictures = asked.writePictures;
        options.progress = true;
    }
    return std::string();
}
} // namespace

int main(int argc, char** argv)
{
    tour::Options options;
    const std::string problem = ParseArguments(argc, argv, options);
    if (problem == "help")
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!problem.empty())
    {
        std::fprintf(stderr, "tour: %s\n%s", problem.c_str(), kUsage);
        // 2 sets a bad command line apart from 1, which means something was out of bounds.
        return 2;
    }
    return RunAndReport(options);
}
