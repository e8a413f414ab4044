#pragma once

// The tour: the whole game booted in this process and walked as a player
// walks it, every menu page and every story level, with a picture of what
// the window shows and the figures that tell whether it looks and plays as
// it should. What it finds is written as a contact sheet.

#include <cstdint>
#include <string>
#include <vector>

namespace tour
{
// A story level file of the front end: "p<players+1>_mode_<mode>_world_<world>_level_<level>".
struct LevelKey
{
    int32_t players = 0; // 0 one player, 1 two players
    int32_t mode = 0;
    int32_t world = 0;
    int32_t level = 0;

    bool operator==(const LevelKey&) const = default;
    bool operator<(const LevelKey& o) const;
    std::string FileStem() const;
    // "1 UP mode 0 world 3 level 2".
    std::string Caption() const;
};

struct Options
{
    std::string outFolder = "build/tour";
    bool menus = true;
    bool levels = true;
    // Only these pages (by id), and what the walk passes through to reach
    // them; empty: every page.
    std::vector<int32_t> pages;
    // The level-end page after a won level and the pause menu.
    bool endPages = true;
    // Only these levels; empty: every story level file shipped.
    std::vector<LevelKey> levelList;
    // Of those, only the short form's: the first of each world theme (by its
    // level page) and the basin of water and the pool of lava.
    bool onePerWorldType = false;
    float levelSeconds = 12.0f;
    // Each level played only until the hero's jump from standing has come
    // over its top (within levelSeconds), or until the jump was pressed
    // with the hero not standing.
    bool standAndJumpOnly = false;
    // In such a walk, the short form's levels are played for levelSeconds
    // under the whole script all the same, as the short form plays them.
    bool wholeScriptForThemes = false;
    bool writePictures = true;
    bool progress = true; // the progress line on stderr
    // The levels shared out among this many processes of the program, each
    // playing every jobs-th level; 1 plays them all in this process.
    int32_t jobs = 1;
    // A process of a shared-out walk: its share (slice of slices) and the
    // file its rows are added to as each level ends.
    int32_t slice = 0;
    int32_t slices = 1;
    std::string rowsFile;
};

// One window picture as written: the full picture and its thumbnail, both
// relative to the out folder; empty when pictures are not written.
struct Picture
{
    std::string label;
    std::string file;
    std::string thumb;
};

// What the window showed of one picture.
struct PixelFigures
{
    double magentaShare = 0.0; // share of pixels exactly (1, 0, 1)
    // Share of pixels exactly (1, 0, 0): the colour a level's frame is
    // cleared to before its world's sky covers it.
    double clearRedShare = 0.0;
    int32_t colours = 0;       // distinct colours
    bool differsFromPrevious = true;
};

// A menu page, the level-end page or the pause menu.
struct PageRow
{
    std::string id; // the page id, or "level end", "pause"
    std::string title;
    bool reached = false;
    std::string note; // why it was not reached, or what the walk saw
    bool hasTransition = false;
    PixelFigures rest;
    PixelFigures transition;
    std::vector<Picture> pictures;
    // The root's entries, each looked at with the selection resting on it,
    // and those whose box the window showed whole and at least a tenth of
    // the window's height tall; 0 and 0 on pages not measured so.
    int32_t entries = 0;
    int32_t entriesShown = 0;
    std::vector<std::string> faults; // "<bound>: <what>"
};

struct LevelRow
{
    LevelKey key;
    std::string name; // the level's title as the front end gives it
    bool launchable = true; // a button of the menus launches it
    bool loaded = false;
    std::string note; // what the run saw besides the figures (an early end)
    std::vector<std::string> errorLines; // log lines of severity 1 or worse
    int32_t framesToStand = -1;          // from the level's start; -1 never
    bool jumpMeasured = false; // the run lasted past the script's jump from standing
    float jumpHeight = 0.0f;
    bool jumpedFromStanding = false;
    float runRight = 0.0f;
    float runLeft = 0.0f;
    bool nonFinite = false;
    int32_t leftLevel = 0; // characters and bodies seen outside the level
    // Each of them as first seen outside: what it was, where it started,
    // where and when it was seen.
    std::vector<std::string> leftWhat;
    int32_t particlesEnd = 0;    // the fullest pool's live records at the end
    int32_t particlesPeak = 0;   // and its peak
    // The largest share of the red clear colour in the level's pictures.
    double clearRedShare = 0.0;
    int32_t particleCapacity = 0; // one pool's records
    double requestsPerSecond = 0.0;
    double liquidEarly[4] = {}; // water, acid, lava, oil at 2 s
    double liquidLate[4] = {};  // and at 11 s
    bool liquidMeasured = false;
    double frameMedian = 0.0; // wall-clock milliseconds of the production frame
    double frameWorst = 0.0;
    int32_t framesPlayed = 0; // the frames of the level's play, from the game state's start
    bool wholeScript = false; // played under the whole script, not only to the jump's top
    std::vector<Picture> pictures;
    std::vector<std::string> faults;
    std::string exemption; // bounds this level is exempt from, with the reason
};

struct Report
{
    std::vector<PageRow> pages;
    std::vector<LevelRow> levels;
    // The levels of the whole walk, before it was shared out: levels holds
    // this process's share of them.
    int32_t levelsInWalk = 0;
    // Of those, the levels played under the whole script in a stand-and-jump
    // walk (the first of each world theme).
    int32_t wholeScriptInWalk = 0;
    int32_t OutOfBounds() const;
};

// The bounds' names, as the faults start with them.
namespace bound
{
inline constexpr const char* kMagenta = "magenta";
inline constexpr const char* kClearRed = "red clear";
inline constexpr const char* kFlat = "flat";
inline constexpr const char* kEntries = "entries";
inline constexpr const char* kLog = "log";
inline constexpr const char* kLoad = "load";
inline constexpr const char* kStand = "stand";
inline constexpr const char* kJump = "jump";
inline constexpr const char* kNonFinite = "non-finite";
inline constexpr const char* kPool = "pool";
inline constexpr const char* kLiquid = "liquid";
inline constexpr const char* kLeft = "left";
} // namespace bound

// Whether a row has a fault of the bound.
bool HasFault(const std::vector<std::string>& faults, const char* boundName);

// The story level files shipped in the assets, in order.
std::vector<LevelKey> ShippedLevels();

// The short form the tests run: the root and the pages on the way down to
// the Intro's level list, each with its transition, the level-end page and
// the pause menu, and the first level of each world theme, the basin of
// water and the pool of lava for 4 seconds; no pictures written.
Options ShortForm();

// Boots the game, walks what the options ask for and shuts it down again.
// The game runs under a fresh user root of its own, so a player's progress
// is neither read nor written.
Report RunTour(const Options& options);

// The levels of the options played by options.jobs processes of the
// program at once: started, and later waited for, their rows in the order
// of the levels. A process that ends early leaves rows saying so for the
// levels it did not report.
struct LevelJob
{
    int pid = -1;
    std::string rows; // the file its rows come back through
    std::vector<LevelKey> levels;
    int status = 0;
};
std::vector<LevelJob> StartLevelJobs(const Options& options, const std::string& program);
std::vector<LevelRow> FinishLevelJobs(std::vector<LevelJob>& jobs);
// A level row as one block of lines, and the rows of such a file.
void AppendRow(const std::string& path, const LevelRow& row);
std::vector<LevelRow> ReadRows(const std::string& path);
// The levels the options ask for, this process's share of them.
std::vector<LevelKey> LevelsOf(const Options& options);
// This process's share of a walk's levels: every slices-th from its slice on.
std::vector<LevelKey> ShareOf(const std::vector<LevelKey>& all, const Options& options);

// The contact sheet "index.html" in the out folder, and the table of what
// is out of bounds as text.
void WriteSheet(const Options& options, const Report& report);
std::string OutOfBoundsTable(const Report& report);
} // namespace tour
