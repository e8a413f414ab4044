#pragma once

#include "frontend/UI.h"
#include "frontend/UserProgress.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The level-end page: the rate prompt and results after a level, and the
// keeper of the player's progress file "user_progress.txt".
class LevelEndPage : public UIPage
{
public:
    // Loads the progress file into gUserProgress. A missing file is written
    // from the record as it stands; a file that cannot be parsed is logged
    // and kept as "user_progress.txt.bad" before the fresh one is written;
    // earlier damaged copies move up to ".bad.1" ... ".bad.4" (the oldest
    // beyond those goes).
    void ReadProgress();
    // Saves the whole record to the progress file, replacing the old one.
    void WriteProgress();
    // Recomputes the scores, percentages and derived statuses of groups 0
    // and 1 from the items up, bounded by the child counts.
    void RecountProgress();
    // Applies the award of the level just finished (the current world's
    // award) at the front end's current page and opens what follows.
    void UnlockAfterLevel();

    // Reads a parsed-or-not document held in memory into gUserProgress;
    // false when it is not well-formed XML (the record is then unchanged).
    bool ReadProgressText(const char* text, size_t size);
    // The file's full text from gUserProgress, lines ending CR LF.
    std::string ProgressText() const;

    // The page's per-frame step while the level-end switch is set: the
    // prompt is built when none is, the world's scenery, the clocks and
    // buttons, then the input.
    void Update(float dt);
    // The whole frame of the page; leaving is 1 once more just before a launch.
    void Render(int32_t leaving);
    // Quit chord, skip and replay of the reveal, the rating, next, replay, back.
    void HandleInput(float dt);
    // "Please Rate": the camera saved, the page's buttons made anew, rating 3.
    void ShowRatePrompt();
    // The results: bonuses, unlock rules, the best score, the award, the
    // area's progress, the three actions; the progress file saved once.
    void ShowResults();
    // The round table of a tournament in place of the results.
    void ShowTournamentResults();
    // Starts a level from the page and hands over to the game state.
    void LaunchNext(int32_t world, int32_t level, int32_t mode, int32_t flag);
    // The heroes celebrate and the level's enemies walk across the scene.
    void RenderCharacters();
    // Plays the sounds whose times the page clock passed in this frame.
    void PlayRevealSounds();

    // The values the results page counts up, kept for its render.
    struct Tally
    {
        int32_t mLevelScore = 0;
        int32_t mLevelBonus = 0;
        int32_t mCrystalBonus = 0;
        int32_t mEnemyBonus = 0;
        int32_t mAllCleared = 0;
        int32_t mEnemyLine = 0; // 1 when the world had enemies
        int32_t mTimeLine = 0;  // 1 in the timed games
        int32_t mTimeSeconds = 0;
        int32_t mTimeBase = 0;
        int32_t mTimeBonus = 0;
        int32_t mTotal = 0;
        int32_t mBest = 0;         // the best score before this one
        int32_t mNewHighScore = 0;
        int32_t mAward = 0;        // the played item's status after the unlock rules
        int32_t mAreaCleared = 0;  // the world's status is exactly 2
        int32_t mFirstMark = 0;    // the area row's first item
        int32_t mMarkCount = 0;    // and its end (the page's entry count)
        int32_t mPlayedItem = 0;
        // Where the award line and the area row stand (anchors, world
        // units): the glints frame the one, the area's marks follow the
        // other's label.
        float mAwardY = 0.0f;
        float mAwardHalfWidth = 0.0f;
        float mAreaY = 0.0f;
        float mAreaMarksX = 0.0f;
    };
    // The tournament round's winner and the table's row order.
    struct RoundTable
    {
        int32_t mWinner = 0;
        int32_t mOrder[4] = {0, 1, 2, 3};
        int32_t mPlayers = 0;
    };
    // Reveal times: labels, their settled values and marks, then the last.
    enum Reveal : int32_t
    {
        kRevealTitle,
        kRevealLevelScore,
        kRevealLevelScoreValue,
        kRevealLevelBonus,
        kRevealLevelBonusValue,
        kRevealCrystal,
        kRevealCrystalValue,
        kRevealEnemy,
        kRevealEnemyValue,
        kRevealTime,
        kRevealTimeValue,
        kRevealScore,
        kRevealScoreValue,
        kRevealAward,
        kRevealArea,
        kRevealCleared,
        kRevealFinal,
        kRevealCount
    };

    int32_t mBuilt = 0;
    int32_t mNextLevel = -1;
    int32_t mNextWorld = -1;
    int32_t mNextMode = -1;
    Vector4 mSavedCamera[2] = {}; // position, target
    char mNextText[256] = {};
    char mReplayText[256] = {};
    char mBackText[256] = {};
    float mLineOffset = 2.0f;
    float mRevealTimes[kRevealCount] = {};
    int32_t mCrystalSound = 985;
    int32_t mEnemySound = 985;
    int32_t mRatePrompt = 0;
    int32_t mRating = 3;
    Tally mTally;
    RoundTable mRoundTable;

    static constexpr const char* kProgressFileName = "user_progress.txt";
    static constexpr int32_t kProgressElementCount = 3163;
    static constexpr int32_t kKeptDamagedCopies = 5;

private:
    // Moves the damaged copies kept so far up one number, out of the way of
    // the one about to be kept as `kept`.
    static void ShiftDamagedCopies(const std::string& kept);
    // The three "next" choices from the level list the level came from.
    void ChooseNext(const UIPage& list);
    // The steps of ShowResults.
    void AddResultLines(const UIPage& list, float enemyBonus, int32_t allCleared);
    void AddBestScoreLines(WorldInfo& world, float& y);
    void AddAreaLines(const UIPage& list, WorldInfo& world, float& y);
    void AddActions(float y);
    // A label and its counted value on one row.
    void AddCountedLine(const char* label, int32_t value, const char* valueText, float y, float time,
                        const Vector4* colour);
    // The steps of HandleInput once the prompt or results are up.
    void HandleRatePrompt(bool close);
    void HandleResults(bool next, bool replay, bool back);
    // Leaves for the menus: the switch cleared, the menu textures back.
    void LeaveForMenus();
    void RenderMarks(float pulse);
    void RenderCornerMarks(const Vector4& colour);
    // Plays the sound when the page clock passed time in this frame.
    void PlayAt(float time, int32_t sound, float volume);
};

extern LevelEndPage gLevelEndPage;
