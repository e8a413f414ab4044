// The level-end page's keeping of the player's progress: the progress file,
// the recount and the unlock rules.

#include "backgrounds/World.h"
#include "core/files/FileSystem.h"
#include "core/files/Log.h"
#include "frontend/LevelEndPage.h"
#include "frontend/UserProgress.h"
#include "platform/Shell.h"

#include <tinyxml2.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
// One element of the progress file after "mTotalScore", in the written
// order: a group, a mode, a world or an item, each with its position.
enum class RecordKind
{
    Player,
    Mode,
    World,
    Item,
};

// Calls visit(name, kind, p, m, w, l) for every record of the file after the
// total, in the order they are written. The counts are the file's own and
// never follow the menu tree.
template <typename Visit>
void ForEachStoredRecord(Visit&& visit)
{
    char name[40];
    for (int32_t p = 0; p < UserProgress::kStoredPlayers; ++p)
    {
        std::snprintf(name, sizeof(name), "playerinfo%d", p);
        visit(name, RecordKind::Player, p, 0, 0, 0);
        for (int32_t m = 0; m < UserProgress::kStoredModes; ++m)
        {
            std::snprintf(name, sizeof(name), "modeinfo%d_%d", p, m);
            visit(name, RecordKind::Mode, p, m, 0, 0);
            for (int32_t w = 0; w < UserProgress::kStoredWorlds; ++w)
            {
                std::snprintf(name, sizeof(name), "worldinfo%d_%d_%d", p, m, w);
                visit(name, RecordKind::World, p, m, w, 0);
                for (int32_t l = 0; l < UserProgress::kStoredItems; ++l)
                {
                    std::snprintf(name, sizeof(name), "levelinfo%d_%d_%d_%d", p, m, w, l);
                    visit(name, RecordKind::Item, p, m, w, l);
                }
            }
        }
    }
}

std::string ProgressPath()
{
    return FileSystem::Instance()->GetUserPath() + LevelEndPage::kProgressFileName;
}

// A float attribute as decimal text; missing, unreadable or not finite reads 0.
float FloatAttribute(const tinyxml2::XMLElement* element, const char* name)
{
    const char* text = element->Attribute(name);
    if (text == nullptr)
    {
        return 0.0f;
    }
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    if (end == text || !std::isfinite(value))
    {
        return 0.0f;
    }
    return value;
}

// An int attribute as a decimal integer; missing, unreadable or beyond the
// 32-bit range reads 0.
int32_t IntAttribute(const tinyxml2::XMLElement* element, const char* name)
{
    const char* text = element->Attribute(name);
    if (text == nullptr)
    {
        return 0;
    }
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
    {
        return 0;
    }
    return static_cast<int32_t>(value);
}

// One attribute of a record and the figure it holds: a float or an int.
struct Field
{
    const char* name;
    float* real;
    int32_t* whole;
};

// What each kind of figure may hold; a file's value outside it takes the
// nearest bound (the texts cast scores to int, and the pages read statuses
// as awards and completions as percentages).
struct FigureRange
{
    float low;
    float high;
};
constexpr FigureRange kStatusRange = {static_cast<float>(kStatusHidden), static_cast<float>(kStatusGold)};
constexpr FigureRange kPercentRange = {0.0f, 100.0f};
constexpr FigureRange kScoreRange = {0.0f, 1.0e9f};
constexpr FigureRange kTotalScoreRange = {0.0f, 2.0e9f};

FigureRange RangeOf(const char* name)
{
    const std::string field = name;
    if (field.find("Status") != std::string::npos)
    {
        return kStatusRange;
    }
    if (field.find("Completion") != std::string::npos)
    {
        return kPercentRange;
    }
    return field == "thetotalscore" ? kTotalScoreRange : kScoreRange;
}

// The value within the figure's range, logged with the file when it was not.
float WithinRange(const char* name, float value)
{
    const FigureRange range = RangeOf(name);
    if (value >= range.low && value <= range.high)
    {
        return value;
    }
    const float nearest = value < range.low ? range.low : range.high;
    char line[160];
    std::snprintf(line, sizeof(line), ": %s %g is outside %g to %g; taking %g", name, static_cast<double>(value),
                  static_cast<double>(range.low), static_cast<double>(range.high), static_cast<double>(nearest));
    LogString(1, ProgressPath() + line);
    return nearest;
}

// The attributes of one record, in the order they are written; returns
// their count. Reader and writer both go through this list.
int32_t RecordFields(RecordKind kind, int32_t p, int32_t m, int32_t w, int32_t l, Field (&out)[4])
{
    PlayerInfo& player = gUserProgress.mPlayers[p];
    ModeInfo& mode = player.mModes[m];
    WorldInfo& world = mode.mWorlds[w];
    switch (kind)
    {
    case RecordKind::Player:
        out[0] = {"mPlayersCompletion", &player.mPlayersCompletion, nullptr};
        out[1] = {"mPlayersCompletionStar", &player.mPlayersCompletionStar, nullptr};
        out[2] = {"mPlayersScore", &player.mPlayersScore, nullptr};
        out[3] = {"mPlayersStatus", nullptr, &player.mPlayersStatus};
        return 4;
    case RecordKind::Mode:
        out[0] = {"mModeCompletion", &mode.mModeCompletion, nullptr};
        out[1] = {"mModeCompletionStar", &mode.mModeCompletionStar, nullptr};
        out[2] = {"mModeScore", &mode.mModeScore, nullptr};
        out[3] = {"mModeStatus", nullptr, &mode.mModeStatus};
        return 4;
    case RecordKind::World:
        out[0] = {"mWorldCompletion", &world.mWorldCompletion, nullptr};
        out[1] = {"mWorldCompletionStar", &world.mWorldCompletionStar, nullptr};
        out[2] = {"mWorldScore", &world.mWorldScore, nullptr};
        out[3] = {"mWorldStatus", nullptr, &world.mWorldStatus};
        return 4;
    case RecordKind::Item:
        out[0] = {"mLevelScore", &world.mLevelScore[l], nullptr};
        out[1] = {"mLevelStatus", nullptr, &world.mLevelStatus[l]};
        return 2;
    }
    return 0;
}

void ReadRecord(const tinyxml2::XMLElement* e, RecordKind kind, int32_t p, int32_t m, int32_t w, int32_t l)
{
    Field fields[4];
    const int32_t count = RecordFields(kind, p, m, w, l, fields);
    for (int32_t i = 0; i < count; ++i)
    {
        if (fields[i].real != nullptr)
        {
            *fields[i].real = WithinRange(fields[i].name, FloatAttribute(e, fields[i].name));
        }
        else
        {
            *fields[i].whole = static_cast<int32_t>(
                WithinRange(fields[i].name, static_cast<float>(IntAttribute(e, fields[i].name))));
        }
    }
}

// Numbers are printed in the "C" locale, which the game never changes.
void PushFloat(tinyxml2::XMLPrinter& printer, const char* name, float value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%f", static_cast<double>(value));
    printer.PushAttribute(name, text);
}

void PushInt(tinyxml2::XMLPrinter& printer, const char* name, int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    printer.PushAttribute(name, text);
}

void WriteRecord(tinyxml2::XMLPrinter& printer, const char* name, RecordKind kind, int32_t p, int32_t m,
                 int32_t w, int32_t l)
{
    Field fields[4];
    const int32_t count = RecordFields(kind, p, m, w, l, fields);
    printer.OpenElement(name);
    for (int32_t i = 0; i < count; ++i)
    {
        if (fields[i].real != nullptr)
        {
            PushFloat(printer, fields[i].name, *fields[i].real);
        }
        else
        {
            PushInt(printer, fields[i].name, *fields[i].whole);
        }
    }
    printer.CloseElement();
}

// The file was once written in text mode on the original platform, so every
// line ends CR LF; readers accept either.
std::string WithCrLf(const char* text, size_t size)
{
    std::string out;
    out.reserve(size + size / 32 + 4);
    for (size_t i = 0; i < size; ++i)
    {
        if (text[i] == '\n')
        {
            out += '\r';
        }
        out += text[i];
    }
    return out;
}

// Done and gold counts of count children turned into the two percentages
// (single precision) and the derived status. An empty list has no defined
// share: it stores 0 for both and keeps its status.
void ApplyShares(int32_t done, int32_t gold, int32_t count, float& completion, float& star, int32_t& status)
{
    if (count <= 0)
    {
        completion = 0.0f;
        star = 0.0f;
        return;
    }
    const float total = static_cast<float>(count);
    completion = static_cast<float>(done) / total * 100.0f;
    star = static_cast<float>(gold) / total * 100.0f;
    if (star == 100.0f)
    {
        status = kStatusGold;
    }
    else if (completion == 100.0f)
    {
        status = kStatusCompleted;
    }
}

void RecountWorld(WorldInfo& world)
{
    int32_t done = 0;
    int32_t gold = 0;
    world.mWorldScore = 0.0f;
    for (int32_t l = 0; l < world.mChildCount; ++l)
    {
        world.mWorldScore += world.mLevelScore[l];
        done += world.mLevelStatus[l] >= kStatusCompleted ? 1 : 0;
        gold += world.mLevelStatus[l] == kStatusGold ? 1 : 0;
    }
    ApplyShares(done, gold, world.mChildCount, world.mWorldCompletion, world.mWorldCompletionStar,
                world.mWorldStatus);
}

void RecountMode(ModeInfo& mode)
{
    int32_t done = 0;
    int32_t gold = 0;
    mode.mModeScore = 0.0f;
    for (int32_t w = 0; w < mode.mChildCount; ++w)
    {
        WorldInfo& world = mode.mWorlds[w];
        RecountWorld(world);
        mode.mModeScore += world.mWorldScore;
        done += world.mWorldStatus >= kStatusCompleted ? 1 : 0;
        gold += world.mWorldStatus == kStatusGold ? 1 : 0;
    }
    ApplyShares(done, gold, mode.mChildCount, mode.mModeCompletion, mode.mModeCompletionStar, mode.mModeStatus);
}

void RecountPlayers(PlayerInfo& player)
{
    int32_t done = 0;
    int32_t gold = 0;
    player.mPlayersScore = 0.0f;
    for (int32_t m = 0; m < player.mChildCount; ++m)
    {
        ModeInfo& mode = player.mModes[m];
        RecountMode(mode);
        player.mPlayersScore += mode.mModeScore;
        done += mode.mModeStatus >= kStatusCompleted ? 1 : 0;
        gold += mode.mModeStatus == kStatusGold ? 1 : 0;
    }
    ApplyShares(done, gold, player.mChildCount, player.mPlayersCompletion, player.mPlayersCompletionStar,
                player.mPlayersStatus);
}

// Unlocking only ever raises a status.
void RaiseTo(int32_t& status, int32_t value)
{
    if (status < value)
    {
        status = value;
    }
}

// Opens a world: its status and those of all its items (by its child count).
void OpenWorld(WorldInfo& world, int32_t items)
{
    RaiseTo(world.mWorldStatus, kStatusOpen);
    for (int32_t l = 0; l < items; ++l)
    {
        RaiseTo(world.mLevelStatus[l], kStatusOpen);
    }
}

void OpenWorld(WorldInfo& world)
{
    OpenWorld(world, world.mChildCount);
}

// True when the first count statuses are all completed or better.
template <typename StatusOf>
bool AllCompleted(int32_t count, StatusOf&& statusOf)
{
    for (int32_t i = 0; i < count; ++i)
    {
        if (statusOf(i) < kStatusCompleted)
        {
            return false;
        }
    }
    return true;
}

// The next world after world w of a completed world list: in the story modes
// the following world, in mode 4 world 4 once worlds 0 to 3 are done.
void OpenAfterWorld(ModeInfo& mode, int32_t w, int32_t modeSelection, int32_t playersSelection)
{
    if (w >= mode.mChildCount - 1)
    {
        return;
    }
    if (modeSelection >= 0 && modeSelection <= 3)
    {
        WorldInfo& next = mode.mWorlds[w + 1];
        // The first story mode opens one level of the next world for two
        // players and two for one; the others open it whole.
        const int32_t items = modeSelection > 0 ? next.mChildCount : (playersSelection == 1 ? 1 : 2);
        OpenWorld(next, items);
    }
    else if (modeSelection == 4)
    {
        if (AllCompleted(4, [&](int32_t i) { return mode.mWorlds[i].mWorldStatus; }))
        {
            OpenWorld(mode.mWorlds[4]);
        }
    }
}

// What a completed mode opens within its group.
void OpenAfterMode(PlayerInfo& player, int32_t m)
{
    struct Opening
    {
        int32_t mode;
        int32_t worlds[2][2]; // (mode, world) pairs; mode -1 none
    };
    static constexpr Opening kOpenings[4] = {
        {1, {{1, 0}, {-1, 0}}},
        {2, {{2, 0}, {4, 1}}},
        {3, {{3, 0}, {4, 2}}},
        {4, {{4, 0}, {4, 3}}},
    };
    if (m < 0 || m > 3)
    {
        return;
    }
    const Opening& opening = kOpenings[m];
    RaiseTo(player.mModes[opening.mode].mModeStatus, kStatusOpen);
    for (const auto& pair : opening.worlds)
    {
        if (pair[0] >= 0)
        {
            OpenWorld(player.mModes[pair[0]].mWorlds[pair[1]]);
        }
    }
}

bool PositionFits(int32_t p, int32_t m, int32_t w, int32_t a, int32_t n)
{
    if (m >= 0 && m < PlayerInfo::kModeCapacity && w >= 0 && w < ModeInfo::kWorldCapacity && a >= 0 &&
        a < WorldInfo::kItemCapacity && n >= 0 && n <= WorldInfo::kItemCapacity)
    {
        return gUserProgress.ChildCountsFit(p);
    }
    char line[160];
    std::snprintf(line, sizeof(line),
                  "UnlockAfterLevel: page position group %d mode %d world %d item %d of %d is outside the record",
                  p, m, w, a, n);
    Log(1, line);
    return false;
}
} // namespace

std::string LevelEndPage::ProgressText() const
{
    tinyxml2::XMLPrinter printer;
    printer.OpenElement("UserScore");
    printer.OpenElement("mTotalScore");
    PushFloat(printer, "thetotalscore", gUserProgress.gTotalScore);
    printer.CloseElement();
    ForEachStoredRecord([&](const char* name, RecordKind kind, int32_t p, int32_t m, int32_t w, int32_t l) {
        WriteRecord(printer, name, kind, p, m, w, l);
    });
    printer.CloseElement();
    return WithCrLf(printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1));
}

void LevelEndPage::WriteProgress()
{
    const std::string text = ProgressText();
    if (!WriteFileReplacing(ProgressPath(), text.data(), text.size()))
    {
        // The record in memory stays as it is; the next finished level tries again.
        LogString(1, "WriteProgress: could not save " + ProgressPath());
    }
}

bool LevelEndPage::ReadProgressText(const char* text, size_t size)
{
    tinyxml2::XMLDocument document;
    if (document.Parse(text, size) != tinyxml2::XML_SUCCESS)
    {
        return false;
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    const tinyxml2::XMLElement* element = root != nullptr ? root->FirstChildElement() : nullptr;
    if (element == nullptr)
    {
        return true;
    }
    if (std::strcmp(element->Name(), "mTotalScore") == 0)
    {
        gUserProgress.gTotalScore = WithinRange("thetotalscore", FloatAttribute(element, "thetotalscore"));
    }
    element = element->NextSiblingElement();
    // Each element is matched against the record expected at its position;
    // one under another name leaves that record as it was.
    ForEachStoredRecord([&](const char* name, RecordKind kind, int32_t p, int32_t m, int32_t w, int32_t l) {
        if (element == nullptr)
        {
            return;
        }
        if (std::strcmp(element->Name(), name) == 0)
        {
            ReadRecord(element, kind, p, m, w, l);
        }
        element = element->NextSiblingElement();
    });
    return true;
}

void LevelEndPage::ShiftDamagedCopies(const std::string& kept)
{
    // A second damaged file must not take the first one's place: the copies
    // move up one number each (".bad" to ".bad.1" and so on) and only the
    // oldest beyond the last few kept goes.
    std::error_code error;
    const auto numbered = [&kept](int32_t n) { return n == 0 ? kept : kept + "." + std::to_string(n); };
    std::filesystem::remove(numbered(kKeptDamagedCopies - 1), error);
    for (int32_t n = kKeptDamagedCopies - 2; n >= 0; --n)
    {
        if (std::filesystem::exists(numbered(n), error) && !Platform::ReplaceFile(numbered(n), numbered(n + 1)))
        {
            LogString(1, "ReadProgress: could not move " + numbered(n) + " to " + numbered(n + 1));
        }
    }
}

void LevelEndPage::ReadProgress()
{
    const std::string path = ProgressPath();
    std::error_code error;
    if (!std::filesystem::exists(path, error))
    {
        // First start (or no file): save the record as it stands.
        WriteProgress();
        return;
    }
    // A file that is there but cannot be read counts as damaged, so that it
    // is kept rather than written over.
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const bool readWhole = in.is_open() && !in.bad();
    in.close();
    if (readWhole && ReadProgressText(text.data(), text.size()))
    {
        return;
    }
    // Writing over a damaged file would lose the player's progress for good:
    // keep it beside the fresh one where it can still be looked at.
    const std::string kept = path + ".bad";
    LogString(1, "ReadProgress: " + path + " cannot be parsed; kept as " + kept + ", starting from fresh progress");
    ShiftDamagedCopies(kept);
    if (!Platform::ReplaceFile(path, kept))
    {
        LogString(1, "ReadProgress: could not keep the damaged progress file as " + kept);
        return;
    }
    WriteProgress();
}

void LevelEndPage::RecountProgress()
{
    if (!gUserProgress.ChildCountsFit(0) || !gUserProgress.ChildCountsFit(1))
    {
        return;
    }
    gUserProgress.gTotalScore = 0.0f;
    for (int32_t p = 0; p < 2; ++p)
    {
        PlayerInfo& player = gUserProgress.mPlayers[p];
        RecountPlayers(player);
        gUserProgress.gTotalScore += player.mPlayersScore;
    }
}

void LevelEndPage::UnlockAfterLevel()
{
    if (gUI == nullptr || gUI->mCurrentPage == nullptr || gCurrentWorld == nullptr)
    {
        Log(1, "UnlockAfterLevel: no current page or world");
        return;
    }
    const UIPage& page = *gUI->mCurrentPage;
    const int32_t p = page.mPlayers;
    const int32_t m = page.mMode;
    const int32_t w = page.mWorld;
    const int32_t a = page.mSelectedSlot;
    const int32_t n = page.mEntryCount;
    if (!PositionFits(p, m, w, a, n))
    {
        return;
    }
    PlayerInfo& player = gUserProgress.mPlayers[p];
    ModeInfo& mode = player.mModes[m];
    WorldInfo& world = mode.mWorlds[w];

    RaiseTo(world.mLevelStatus[a], gCurrentWorld->mLevelAward);
    if (a < n - 1 && world.mLevelStatus[a] >= kStatusCompleted && world.mLevelStatus[a + 1] <= kStatusLocked)
    {
        world.mLevelStatus[a + 1] = kStatusOpen;
    }
    if (!AllCompleted(n, [&](int32_t i) { return world.mLevelStatus[i]; }))
    {
        return;
    }

    if (world.mWorldStatus < kStatusCompleted)
    {
        world.mWorldStatus = kStatusCompleted;
        OpenAfterWorld(mode, w, gUI->mMode, gUI->mPlayers);
    }
    if (!AllCompleted(mode.mChildCount, [&](int32_t i) { return mode.mWorlds[i].mWorldStatus; }))
    {
        return;
    }

    if (mode.mModeStatus < kStatusCompleted)
    {
        mode.mModeStatus = kStatusCompleted;
        if (m < player.mChildCount - 1)
        {
            OpenAfterMode(player, m);
        }
    }
    if (!AllCompleted(player.mChildCount, [&](int32_t i) { return player.mModes[i].mModeStatus; }))
    {
        return;
    }
    RaiseTo(player.mPlayersStatus, kStatusCompleted);
}
