/*
 * Turns the figures measured on a walk into fault texts on each page and level row. CheckPage and
 * CheckLevel compare a row's figures with fixed bounds and append one text per breach, each
 * starting with the bound's name and a colon. HasFault and DropExempted find faults by that start,
 * so the wording after the colon is free but the start is not. CheckLevel takes out the exempted
 * faults last, and OutOfBounds then counts the rows that still have any.
 */
#include "TourWalks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace tour
{
namespace
{
// Share of the larger of the two readings; a change of exactly this share still passes.
constexpr double kLiquidDrift = 0.02;
constexpr int32_t kStandFrames = 120; // 2 s
constexpr float kLeastJump = 2.0f;

// Levels built so that a bound cannot hold, each with its reason. Only a
// level's design belongs here, never a fault the tour found.
struct Exemption
{
    // Players, mode, world, level: {1, 0, 3, 0} is the two-player file of mode 0, world 3, level
    // 0.
    LevelKey key;
    const char* boundName;
    const char* reason;
};
// Entries of one level that share a reason must stay next to each other: DropExempted writes the
// reason once and puts each bound's tag at the end of the text.
const Exemption kExemptions[] = {
    {{0, 0, 6, 8}, bound::kStand, "the heroes start high over the exit portal and are taken by it as they fall"},
    {{0, 0, 6, 8}, bound::kJump, "the heroes start high over the exit portal and are taken by it as they fall"},
    {{1, 0, 3, 0}, bound::kStand, "the players start high over the exit portal and are taken by it as they fall"},
    {{1, 0, 3, 0}, bound::kJump, "the players start high over the exit portal and are taken by it as they fall"},
    {{0, 0, 2, 5}, bound::kLiquid, "its water generator pours water into the level"},
};

// All three values are passed whatever the format uses, so a format may hold at most three
// conversions, all for doubles. Text beyond 159 characters is cut off.
std::string Format(const char* format, double a, double b = 0.0, double c = 0.0)
{
    char text[160];
    std::snprintf(text, sizeof(text), format, a, b, c);
    return text;
}

// A single pixel of either clear colour is a fault, even where its share prints as "0.00 %".
// Figures never filled in have 0 colours and so count as flat.
void CheckPixels(const PixelFigures& figures, const char* when, std::vector<std::string>& faults)
{
    if (figures.magentaShare > 0.0)
    {
        faults.push_back(std::string(bound::kMagenta) + ": " +
                         Format("%.2f %% of the window", figures.magentaShare * 100.0) + " " + when);
    }
    if (figures.clearRedShare > 0.0)
    {
        faults.push_back(std::string(bound::kClearRed) + ": " +
                         Format("%.2f %% of the window", figures.clearRedShare * 100.0) + " " + when);
    }
    if (figures.colours <= 1)
    {
        faults.push_back(std::string(bound::kFlat) + ": one flat colour " + when);
    }
}

const char* const kLiquidNames[4] = {"water", "acid", "lava", "oil"};

void CheckLiquid(LevelRow& row)
{
    if (!row.liquidMeasured)
    {
        return;
    }
    for (int32_t kind = 0; kind < 4; ++kind)
    {
        const double early = row.liquidEarly[kind];
        const double late = row.liquidLate[kind];
        const double most = std::max(early, late);
        // Measuring against the larger reading lets a liquid that appears from nothing count: 0 to
        // 5 differs by 5, over 0.1. From 100 to 97 differs by 3, over 2, and is reported as -3.0
        // %. A kind absent from both readings is skipped.
        if (most > 0.0 && std::fabs(late - early) > kLiquidDrift * most)
        {
            row.faults.push_back(std::string(bound::kLiquid) + ": " + kLiquidNames[kind] +
                                 Format(" %.1f at 2 s, %.1f later (%+.1f %%)", early, late,
                                        early > 0.0 ? (late - early) / early * 100.0 : 100.0));
        }
    }
}

void DropExempted(LevelRow& row)
{
    for (const Exemption& exemption : kExemptions)
    {
        if (!(exemption.key == row.key))
        {
            continue;
        }
        const std::string prefix = std::string(exemption.boundName) + ":";
        const auto dropped = std::remove_if(row.faults.begin(), row.faults.end(), [&](const std::string& fault) {
            return fault.compare(0, prefix.size(), prefix) == 0;
        });
        if (dropped != row.faults.end())
        {
            row.faults.erase(dropped, row.faults.end());
        }
        // The exemption is noted even if no fault was dropped. Two entries with one reason give
        // "reason [stand] [jump]"; a different reason follows after "; ".
        if (row.exemption.find(exemption.reason) == std::string::npos)
        {
            row.exemption += std::string(row.exemption.empty() ? "" : "; ") + exemption.reason;
        }
        row.exemption += std::string(" [") + exemption.boundName + "]";
    }
}
} // namespace

bool HasFault(const std::vector<std::string>& faults, const char* boundName)
{
    const std::string prefix = std::string(boundName) + ":";
    return std::any_of(faults.begin(), faults.end(),
                       [&](const std::string& fault) { return fault.compare(0, prefix.size(), prefix) == 0; });
}

// Counts rows, not faults: a page with three faults adds one.
int32_t Report::OutOfBounds() const
{
    int32_t count = 0;
    for (const PageRow& row : pages)
    {
        count += row.faults.empty() ? 0 : 1;
    }
    for (const LevelRow& row : levels)
    {
        count += row.faults.empty() ? 0 : 1;
    }
    return count;
}

void CheckPage(PageRow& row)
{
    row.faults.clear();
    // An unreached page ends with no faults, so it is not counted as out of bounds; only its
    // reached flag and note tell of it.
    if (!row.reached)
    {
        return;
    }
    CheckPixels(row.rest, "at rest", row.faults);
    if (row.hasTransition)
    {
        CheckPixels(row.transition, "in its second picture", row.faults);
    }
    if (row.entriesShown < row.entries)
    {
        row.faults.push_back(std::string(bound::kEntries) + ": " + std::to_string(row.entries - row.entriesShown) +
                             " of " + std::to_string(row.entries) +
                             " entries not seen whole and large in the window with the selection on them");
    }
}

// Appends to the faults already in the row, unlike CheckPage, which clears them first.
void CheckLevel(LevelRow& row)
{
    if (!row.launchable)
    {
        return; // a file no player can reach: its row says so
    }
    if (!row.loaded)
    {
        row.faults.push_back(std::string(bound::kLoad) + ": the front end could not launch it");
    }
    // Checked before the return for unloaded levels, so a failed launch still shows what was
    // logged.
    if (!row.errorLines.empty())
    {
        row.faults.push_back(std::string(bound::kLog) + ": " + std::to_string(row.errorLines.size()) +
                             " error lines, the first: " + row.errorLines.front());
    }
    if (!row.loaded)
    {
        return;
    }
    // Never standing is -1, which the upper bound alone would let pass; frame 120 itself is in
    // time.
    if (row.framesToStand < 0 || row.framesToStand > kStandFrames)
    {
        row.faults.push_back(std::string(bound::kStand) + ": " +
                             (row.framesToStand < 0 ? std::string("the hero never stood")
                                                    : "the hero stood after " + std::to_string(row.framesToStand) +
                                                          " frames"));
    }
    if (row.jumpMeasured)
    {
        if (!row.jumpedFromStanding)
        {
            row.faults.push_back(std::string(bound::kJump) + ": the hero was not standing when the jump was pressed");
        }
        else if (row.jumpHeight < kLeastJump)
        {
            row.faults.push_back(std::string(bound::kJump) + Format(": a jump from standing rose %.2f units",
                                                                   row.jumpHeight));
        }
    }
    if (row.nonFinite)
    {
        row.faults.push_back(std::string(bound::kNonFinite) + ": a character or body position");
    }
    // Without the capacity test, a row with no pool measured would read as full, 0 of 0.
    if (row.particlesPeak >= row.particleCapacity && row.particleCapacity > 0)
    {
        row.faults.push_back(std::string(bound::kPool) + ": a particle pool was full");
    }
    if (row.leftLevel > 0)
    {
        row.faults.push_back(std::string(bound::kLeft) + ": " + std::to_string(row.leftLevel) +
                             (row.leftLevel == 1 ? " character or body" : " characters or bodies") +
                             " left the level" +
                             (row.leftWhat.empty() ? std::string() : ", the first: " + row.leftWhat.front()));
    }
    if (row.clearRedShare > 0.0)
    {
        row.faults.push_back(std::string(bound::kClearRed) + ": " +
                             Format("%.2f %% of the window", row.clearRedShare * 100.0) +
                             " in a picture: the world's sky does not cover it");
    }
    CheckLiquid(row);
    // Has to come after every check, since it can only remove faults already added.
    DropExempted(row);
}
} // namespace tour
