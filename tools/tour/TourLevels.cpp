#include "TourPictures.h"
#include "TourWalks.h"

#include "characters/GO_Character.h"
#include "core/files/FileSystem.h"
#include "core/tables/Globals.h"
#include "effects/ParticleManager.h"
#include "effects/WaterGrib.h"
#include "frontend/LevelEndPage.h"
#include "frontend/UI.h"
#include "frontend/UIButton.h"
#include "frontend/UserProgress.h"
#include "players/Player.h"
#include "players/Ruleset.h"
#include "world/GameObject.h"
#include "world/Level.h"

#include "support/LogCapture.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace tour
{
namespace
{
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int32_t kLevelTarget = 1000; // a level button's action: 1000 + its level
// The script, in seconds from the level's start: stand, jump from
// standing, run right, stand, run left, jump while running right, stand.
constexpr float kJumpAt = 2.0f;
constexpr float kJumpPress = 0.25f;
constexpr float kJumpEnd = 3.0f;
constexpr float kSettle = 0.25f; // from first standing to the jump, when that comes first
constexpr float kRightFrom = 3.0f;
constexpr float kRightTo = 5.0f;
constexpr float kLeftFrom = 5.5f;
constexpr float kLeftTo = 7.5f;
constexpr float kRunJumpFrom = 7.5f;
constexpr float kRunJumpTo = 9.5f;
constexpr float kPictureTimes[] = {0.5f, 2.0f, 5.0f, 11.0f};
constexpr float kEarlyLiquid = 2.0f;
constexpr float kLateLiquid = 11.0f;

bool Within(float t, float from, float to)
{
    return t >= from && t < to;
}

// The keys the script holds at time t, the jump from standing pressed at
// jumpAt.
std::vector<int> ScriptKeys(float t, float jumpAt)
{
    std::vector<int> keys;
    if (Within(t, kRightFrom, kRightTo) || Within(t, kRunJumpFrom, kRunJumpTo))
    {
        keys.push_back(SDL_SCANCODE_RIGHT);
    }
    if (Within(t, kLeftFrom, kLeftTo))
    {
        keys.push_back(SDL_SCANCODE_LEFT);
    }
    if (Within(t, jumpAt, jumpAt + kJumpPress) || Within(t, kRunJumpFrom, kRunJumpFrom + kJumpPress))
    {
        keys.push_back(SDL_SCANCODE_SPACE);
    }
    return keys;
}

GO_Character* Hero()
{
    return gPlayers[0] != nullptr ? gPlayers[0]->mCharacter : nullptr;
}

int64_t ParticleRequests()
{
    int64_t total = 0;
    if (gParticleManager != nullptr)
    {
        for (int32_t requests : gParticleManager->mParticleRequests)
        {
            total += requests;
        }
    }
    return total;
}

int32_t FullestPool()
{
    int32_t fullest = 0;
    if (gParticleManager != nullptr)
    {
        for (int32_t pool = 0; pool < ParticleManager::kPoolCount; ++pool)
        {
            fullest = std::max(fullest, gParticleManager->LiveParticles(pool));
        }
    }
    return fullest;
}

bool MeasureLiquid(double amounts[4])
{
    int32_t cells[4] = {};
    return gWaterGrib != nullptr && gWaterGrib->LiquidTotals(amounts, cells);
}

bool Finite(const Vector4& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Outside the level as the game takes it. A character has left it once it
// is past either side of the level's width or under the line 2 units below
// its floor (or over the height of 500) at which the game takes it for
// fallen out and kills it. A shape with a body has left it once it is past
// either side or under its floor: nothing there holds a body up again.
constexpr float kCharacterFloor = -2.0f;
constexpr float kCharacterTop = 500.0f;

bool OutsideSides(float x)
{
    return x < 0.0f || x > gLevel->mLevX;
}

std::string At(const Vector4& p)
{
    char text[48];
    std::snprintf(text, sizeof(text), "(%.1f, %.1f)", p.x, p.y);
    return text;
}

// Every character and level object where it is after the frame that ended
// at time t. Counted as having left the level: a character still in play
// (not dead, not on its way into the exit portal, not being removed) whose
// centre is past a side or whose feet are under the line, and a shape with
// a body whose position is outside. A dead enemy is parked off the level by
// the game on purpose, and a character taken by the exit floats on as the
// exit takes it: neither counts. An enemy that falls out is seen after the
// frame in which the game finds it under the line and kills it, before its
// death parks it off the level in the next.
void CheckPositions(LevelRow& row, std::set<const void*>& outside, float t)
{
    if (gLevel == nullptr)
    {
        return;
    }
    auto note = [&](const void* object, const std::string& what) {
        if (outside.insert(object).second)
        {
            char when[32];
            std::snprintf(when, sizeof(when), " at %.2f s", t);
            row.leftWhat.push_back(what + when);
        }
    };
    for (const GO_Character* character : gCharacters)
    {
        if (character == nullptr)
        {
            continue;
        }
        if (!Finite(character->mPosition))
        {
            row.nonFinite = true;
        }
        else if (character->mDead == 0 && character->mExitState == 0 && character->mRemoveCode == 0 &&
                 (OutsideSides(character->mCentre.x) || character->mPosition.y < kCharacterFloor ||
                  character->mPosition.y > kCharacterTop))
        {
            const std::string who = character->mIsAI != 0
                                        ? std::string("an enemy")
                                        : "the hero of player " + std::to_string(character->mPlayerIndex);
            note(character, who + " (type " + std::to_string(character->mType) + "), seen at " +
                                At(character->mPosition));
        }
    }
    for (const GameObject* object : gLevel->mObjects)
    {
        if (!Finite(object->mPosition))
        {
            row.nonFinite = true;
        }
        else if (object->mBody != nullptr && object->mCharacterMeshMark == 0 && object->mRemoveCode == 0 &&
                 (OutsideSides(object->mPosition.x) || object->mPosition.y < 0.0f))
        {
            note(object, "shape " + std::to_string(object->mUID) + " (mesh type " + std::to_string(object->mMeshType) +
                             ", material " + std::to_string(object->mMaterialType) +
                             (object->mIsRope ? ", rope" : "") + ") from " + At(object->mStartPosition) +
                             ", seen at " + At(object->mPosition));
        }
    }
}

// One level played under the script, measured frame by frame.
class LevelPlay
{
public:
    LevelPlay(TourGame& game, const Options& options, LevelRow& row) : mGame(game), mOptions(options), mRow(row) {}

    void Run()
    {
        mRequestsAtStart = ParticleRequests();
        const int32_t frames = static_cast<int32_t>(std::lround(mOptions.levelSeconds * 60.0f));
        mFrameTimes.reserve(static_cast<size_t>(frames));
        int32_t frame = 0;
        for (; frame < frames && mGame.InGame() && !mDone; ++frame)
        {
            Step(frame);
        }
        mGame.ReleaseKeys();
        Finish(frame);
    }

private:
    void Step(int32_t frame)
    {
        const float t = static_cast<float>(frame) * kFrameSeconds;
        const std::vector<int> keys = ScriptKeys(t, mJumpAt);
        mGame.mKeys.ReleaseAll();
        for (int key : keys)
        {
            mGame.mKeys.SetKey(key, true);
        }
        BeforeFrame(t);
        const float pictureTime = NextPictureTime();
        if (pictureTime >= 0.0f && t + kFrameSeconds * 0.5f >= pictureTime)
        {
            char label[32];
            std::snprintf(label, sizeof(label), "%.1f s", pictureTime);
            char stem[64];
            std::snprintf(stem, sizeof(stem), "_t%03d", static_cast<int>(pictureTime * 10.0f));
            const WindowImage image = mGame.CaptureFrame();
            mRow.clearRedShare = std::max(mRow.clearRedShare, MeasurePixels(image, WindowImage{}).clearRedShare);
            mRow.pictures.push_back(SavePicture(mOptions, image, mRow.key.FileStem() + stem, label));
            ++mPictures;
        }
        else
        {
            // The frames read back for a picture are not timed: the read is the tour's.
            mGame.Frame();
            mFrameTimes.push_back(mGame.LastFrameMilliseconds());
        }
        AfterFrame(frame, t + kFrameSeconds);
    }

    float NextPictureTime() const
    {
        const size_t count = std::size(kPictureTimes);
        return mPictures < count && kPictureTimes[mPictures] <= mOptions.levelSeconds ? kPictureTimes[mPictures]
                                                                                        : -1.0f;
    }

    // What is read at the start of a phase, before its frame runs.
    void BeforeFrame(float t)
    {
        const GO_Character* hero = Hero();
        if (hero == nullptr)
        {
            return;
        }
        if (std::fabs(t - mJumpAt) < kFrameSeconds * 0.5f)
        {
            mJumping = true;
            mJumpBase = hero->mPosition.y;
            mJumpTop = hero->mPosition.y;
            mRow.jumpedFromStanding = hero->mOnGround != 0;
            // Played for the stand and the jump alone, a jump pressed with
            // the hero not standing is out of bounds whatever follows: the
            // level ends here, two seconds in when the hero never stood.
            if (mOptions.standAndJumpOnly && !mRow.jumpedFromStanding)
            {
                EndJump();
            }
        }
        if (std::fabs(t - kJumpEnd) < kFrameSeconds * 0.5f)
        {
            EndJump();
        }
        if (std::fabs(t - kRightFrom) < kFrameSeconds * 0.5f)
        {
            mRightStart = hero->mPosition.x;
        }
        if (std::fabs(t - kLeftFrom) < kFrameSeconds * 0.5f)
        {
            mLeftStart = hero->mPosition.x;
        }
    }

    // What the frame that ended at time t left.
    void AfterFrame(int32_t frame, float t)
    {
        CheckPositions(mRow, mOutside, t);
        mRow.particlesPeak = std::max(mRow.particlesPeak, FullestPool());
        const GO_Character* hero = Hero();
        if (hero != nullptr)
        {
            if (mRow.framesToStand < 0 && hero->mOnGround != 0)
            {
                mRow.framesToStand = frame + 1;
                // The jump from standing comes a quarter of a second after
                // the hero first stood, at 2 s at the latest.
                mJumpAt = std::min(kJumpAt, static_cast<float>(std::lround((t + kSettle) * 60.0f)) * kFrameSeconds);
            }
            if (mJumping)
            {
                mJumpTop = std::max(mJumpTop, hero->mPosition.y);
                mRow.jumpHeight = mJumpTop - mJumpBase;
                // Played for the stand and the jump alone, the level ends
                // once the jump has come over its top.
                if (mOptions.standAndJumpOnly && t > mJumpAt + kJumpPress && hero->mVelocity.y < 0.0f)
                {
                    EndJump();
                }
            }
            if (std::fabs(t - kRightTo) < kFrameSeconds * 0.5f)
            {
                mRow.runRight = hero->mPosition.x - mRightStart;
            }
            if (std::fabs(t - kLeftTo) < kFrameSeconds * 0.5f)
            {
                mRow.runLeft = mLeftStart - hero->mPosition.x;
            }
        }
        const float late = std::min(kLateLiquid, mOptions.levelSeconds);
        if (std::fabs(t - kEarlyLiquid) < kFrameSeconds * 0.5f)
        {
            mEarlyMeasured = MeasureLiquid(mRow.liquidEarly);
        }
        if (std::fabs(t - late) < kFrameSeconds * 0.5f)
        {
            mRow.liquidMeasured = mEarlyMeasured && MeasureLiquid(mRow.liquidLate);
        }
    }

    void EndJump()
    {
        mRow.jumpMeasured = mJumping;
        mJumping = false;
        mDone = mOptions.standAndJumpOnly;
    }

    void Finish(int32_t frames)
    {
        mRow.framesPlayed = frames;
        mRow.particlesEnd = FullestPool();
        mRow.particleCapacity = ParticleManager::kPoolSize;
        const double seconds = static_cast<double>(frames) * kFrameSeconds;
        mRow.requestsPerSecond = seconds > 0.0 ? static_cast<double>(ParticleRequests() - mRequestsAtStart) / seconds
                                               : 0.0;
        mRow.leftLevel = static_cast<int32_t>(mOutside.size());
        if (!mFrameTimes.empty())
        {
            std::sort(mFrameTimes.begin(), mFrameTimes.end());
            mRow.frameMedian = mFrameTimes[mFrameTimes.size() / 2];
            mRow.frameWorst = mFrameTimes.back();
        }
        if (!mDone && frames < static_cast<int32_t>(std::lround(mOptions.levelSeconds * 60.0f)))
        {
            char note[96];
            std::snprintf(note, sizeof(note), "the level left the game state after %.2f s", frames * kFrameSeconds);
            mRow.note = note;
        }
    }

    TourGame& mGame;
    const Options& mOptions;
    LevelRow& mRow;
    std::vector<double> mFrameTimes;
    std::set<const void*> mOutside;
    int64_t mRequestsAtStart = 0;
    size_t mPictures = 0;
    float mRightStart = 0.0f;
    float mLeftStart = 0.0f;
    bool mJumping = false;
    float mJumpBase = 0.0f;
    float mJumpTop = 0.0f;
    bool mEarlyMeasured = false;
    bool mDone = false;
    float mJumpAt = kJumpAt;
};

// The errors of a run of log records: severity 0 and 1.
std::vector<std::string> ErrorLines(const LogCapture& log)
{
    std::vector<std::string> lines;
    for (const std::string& record : log.Records())
    {
        if (record.size() > 1 && (record[0] == '0' || record[0] == '1') && record[1] == ' ')
        {
            std::string line = record.substr(2);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            {
                line.pop_back();
            }
            lines.push_back(line);
        }
    }
    return lines;
}

int32_t LevelPageOf(const LevelKey& key)
{
    for (int32_t i = 0; i < UI::kPageCount; ++i)
    {
        const UIPage& page = gUI->mPages[i];
        if (page.mType == 3 && page.mPlayers == key.players && page.mMode == key.mode && page.mWorld == key.world)
        {
            return i;
        }
    }
    return -1;
}

// The selection slot of the level's button on the page, or -1.
int32_t LevelSlot(const UIPage& page, int32_t level)
{
    for (int32_t i = 0; i < std::min(page.mButtonCount, UIPage::kButtonCapacity); ++i)
    {
        const UIButton* button = page.mButtons[i];
        if (button != nullptr && button->mSlot >= 0 && button->mAction == kLevelTarget + level)
        {
            return button->mSlot;
        }
    }
    return -1;
}

// The first level a button launches of each world theme.
std::vector<LevelKey> OnePerWorldType(const std::vector<LevelKey>& keys)
{
    std::vector<LevelKey> kept;
    std::set<int32_t> themes;
    for (const LevelKey& key : keys)
    {
        const int32_t page = LevelPageOf(key);
        if (page < 0 || LevelSlot(gUI->mPages[page], key.level) < 0)
        {
            continue;
        }
        const int32_t worldId = gUI->mPages[page].mWorldId;
        const int32_t theme = worldId >= 0 && worldId < UI::kWorldCount ? gUI->mWorldThemes[worldId] : -1;
        if (themes.insert(theme).second)
        {
            kept.push_back(key);
        }
    }
    return kept;
}

// The levels whose liquid the short form holds to its bounds: the basin of
// water and the pool of lava.
const LevelKey kLiquidLevels[] = {{0, 0, 3, 1}, {0, 0, 3, 2}};

// The short form's levels of a walk: the first of each world theme, then the
// liquid levels the walk holds.
std::vector<LevelKey> ShortFormLevels(const std::vector<LevelKey>& keys)
{
    std::vector<LevelKey> kept = OnePerWorldType(keys);
    for (const LevelKey& key : kLiquidLevels)
    {
        if (std::find(keys.begin(), keys.end(), key) != keys.end() &&
            std::find(kept.begin(), kept.end(), key) == kept.end())
        {
            kept.push_back(key);
        }
    }
    return kept;
}

bool AtRestInMenus()
{
    return gUI->mPreviousPage == nullptr && gUI->mLaunchTimer == 0.0f && gUI->mShowLevelEnd == 0;
}
} // namespace

bool LevelKey::operator<(const LevelKey& o) const
{
    if (players != o.players)
    {
        return players < o.players;
    }
    if (mode != o.mode)
    {
        return mode < o.mode;
    }
    if (world != o.world)
    {
        return world < o.world;
    }
    return level < o.level;
}

std::string LevelKey::FileStem() const
{
    return "p" + std::to_string(players + 1) + "_mode_" + std::to_string(mode) + "_world_" + std::to_string(world) +
           "_level_" + std::to_string(level);
}

std::string LevelKey::Caption() const
{
    return std::to_string(players + 1) + " UP mode " + std::to_string(mode) + " world " + std::to_string(world) +
           " level " + std::to_string(level);
}

std::vector<LevelKey> LevelsOf(const Options& options)
{
    return ShareOf(options.levelList.empty() ? ShippedLevels() : options.levelList, options);
}

std::vector<LevelKey> ShareOf(const std::vector<LevelKey>& all, const Options& options)
{
    std::vector<LevelKey> share;
    for (size_t i = 0; i < all.size(); ++i)
    {
        if (options.slices <= 1 || static_cast<int32_t>(i % static_cast<size_t>(options.slices)) == options.slice)
        {
            share.push_back(all[i]);
        }
    }
    return share;
}

std::vector<LevelKey> ShippedLevels()
{
    if (FileSystem::Instance()->GetAssetsPath().empty())
    {
        FileSystem::Instance()->InitAssetsPath(); // before a boot, for a walk shared out
    }
    std::vector<LevelKey> keys;
    const std::filesystem::path folder = std::filesystem::path(FileSystem::Instance()->GetAssetsPath()) / "Levels";
    const std::regex name(R"(p([12])_mode_(\d+)_world_(\d+)_level_(\d+)_lines\.txt\.le)");
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        std::smatch m;
        const std::string file = entry.path().filename().string();
        if (std::regex_match(file, m, name))
        {
            keys.push_back({std::stoi(m[1]) - 1, std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])});
        }
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

bool ReturnToMenus(TourGame& game)
{
    game.ReleaseKeys();
    if (game.InGame())
    {
        // The pause menu opens once the level has run past its first second.
        game.FramesUntil(120, [] { return gLevel == nullptr || gLevel->mClock > 1.2f; });
        if (gRuleset == nullptr || gRuleset->mPauseState == 0)
        {
            game.TapKey(SDL_SCANCODE_ESCAPE);
        }
        game.FramesUntil(3, [] { return false; });
        game.TapKey(SDL_SCANCODE_C);
        game.FramesUntil(120, [&game] { return game.InFrontEnd(); });
    }
    // The level-end page: A closes the rate prompt, then Y goes back (A on
    // the results would launch the next level).
    for (int32_t attempt = 0; attempt < 4 && game.InFrontEnd() && gUI->mShowLevelEnd != 0; ++attempt)
    {
        game.PressMenuKey(gLevelEndPage.mRatePrompt != 0 ? SDL_SCANCODE_SPACE : SDL_SCANCODE_HOME);
    }
    game.FramesUntil(240, [] { return AtRestInMenus(); });
    return game.InFrontEnd() && AtRestInMenus();
}

Launch LaunchFromFrontEnd(TourGame& game, const LevelKey& key, bool buttonOnly, int32_t settleFrames)
{
    if (!game.InFrontEnd() || !AtRestInMenus())
    {
        ReturnToMenus(game);
    }
    // The world's level page with the level's button selected, as a player
    // who walked there has it: the level is played in that page's world
    // with its line as the title, and the level-end page's "next" follows
    // from the selection.
    const int32_t page = LevelPageOf(key);
    const int32_t slot = page >= 0 ? LevelSlot(gUI->mPages[page], key.level) : -1;
    if (slot < 0 && (buttonOnly || page < 0))
    {
        return Launch::kNoEntry;
    }
    gUI->mPlayers = key.players;
    gUI->mCurrentPageIndex = page;
    gUI->mCurrentPage = &gUI->mPages[page];
    if (slot >= 0)
    {
        gUI->SelectValue(slot);
        // The tour plays every level, not only those a new player has opened.
        gUI->RaiseProgressStatus(kStatusOpen, key.level);
        game.FramesUntil(settleFrames, [] { return false; });
        game.TapKey(SDL_SCANCODE_SPACE);
    }
    else
    {
        // No button: the launch a level button makes, called as it calls it.
        game.FramesUntil(settleFrames, [] { return false; });
        gUI->mLaunchPage = gUI->mCurrentPage;
        gUI->LaunchLevel(key.world, key.level, key.mode, 0, 0);
    }
    if (gUI->mLaunching == 0)
    {
        return Launch::kNotRead;
    }
    game.FramesUntil(60 * 10, [&game] { return game.InGame(); });
    return game.InGame() ? Launch::kPlaying : Launch::kNotRead;
}

void WalkLevels(TourGame& game, const Options& options, Report& report)
{
    // The share is taken of the walk's own levels: the shares of a walk of
    // one level per world theme together play each theme once.
    std::vector<LevelKey> walk = options.levelList.empty() ? ShippedLevels() : options.levelList;
    if (options.onePerWorldType)
    {
        walk = ShortFormLevels(walk);
    }
    report.levelsInWalk = static_cast<int32_t>(walk.size());
    // A stand-and-jump walk may still play the first level of each world
    // theme under the whole script; the others end at the jump's top. The
    // longer plays are dealt out first, so that the shares get them evenly.
    std::vector<LevelKey> wholeScript;
    const auto playsWholeScript = [&wholeScript](const LevelKey& key) {
        return std::find(wholeScript.begin(), wholeScript.end(), key) != wholeScript.end();
    };
    if (options.standAndJumpOnly && options.wholeScriptForThemes)
    {
        wholeScript = ShortFormLevels(walk);
        std::stable_partition(walk.begin(), walk.end(), playsWholeScript);
    }
    report.wholeScriptInWalk = static_cast<int32_t>(wholeScript.size());
    Options wholeOptions = options;
    wholeOptions.standAndJumpOnly = false;
    const std::vector<LevelKey> keys = ShareOf(walk, options);
    for (size_t i = 0; i < keys.size() && game.Running(); ++i)
    {
        const LevelKey& key = keys[i];
        if (options.progress)
        {
            std::fprintf(stderr, "level %zu/%zu %s", i + 1, keys.size(), key.Caption().c_str());
            if (options.slices > 1)
            {
                std::fprintf(stderr, " (share %d of %d)", options.slice + 1, options.slices);
            }
            std::fputc('\n', stderr);
        }
        LevelRow row;
        row.key = key;
        LogCapture log;
        const uint64_t framesBefore = game.Frames();
        const auto started = std::chrono::steady_clock::now();
        // Only the pictures need the selection settled before the launch.
        const Launch launch = LaunchFromFrontEnd(game, key, true, options.standAndJumpOnly ? 2 : 30);
        row.launchable = launch != Launch::kNoEntry;
        row.loaded = launch == Launch::kPlaying;
        const uint64_t framesLaunched = game.Frames();
        if (!row.launchable)
        {
            row.note = "no entry of the menus launches it: its world's level page has no button for it";
        }
        else if (row.loaded)
        {
            row.name = gUI->mLevelDescription;
            row.wholeScript = playsWholeScript(key);
            LevelPlay(game, row.wholeScript ? wholeOptions : options, row).Run();
        }
        const uint64_t framesPlayed = game.Frames();
        row.errorLines = ErrorLines(log);
        CheckLevel(row);
        if (options.progress)
        {
            for (const std::string& fault : row.faults)
            {
                std::fprintf(stderr, "  out of bounds: %s\n", fault.c_str());
            }
        }
        if (!ReturnToMenus(game))
        {
            row.note += " (the way back to the menus failed)";
        }
        if (options.progress)
        {
            std::fprintf(stderr, "  frames: %llu launching, %llu played, %llu back; %.1f s\n",
                         static_cast<unsigned long long>(framesLaunched - framesBefore),
                         static_cast<unsigned long long>(framesPlayed - framesLaunched),
                         static_cast<unsigned long long>(game.Frames() - framesPlayed),
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        }
        if (!options.rowsFile.empty())
        {
            AppendRow(options.rowsFile, row);
        }
        report.levels.push_back(std::move(row));
    }
}
} // namespace tour
