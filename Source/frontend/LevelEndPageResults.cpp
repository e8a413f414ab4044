// The level-end results: the bonuses counted up line by line, the best
// score, the award and the area's progress; and the tournament's round table.

#include "frontend/LevelEndPage.h"

#include "backgrounds/World.h"
#include "core/files/Log.h"
#include "players/EnemyBonus.h"
#include "frontend/UIButton.h"
#include "frontend/UITables.h"
#include "players/Tournament.h"
#include "world/Level.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// A finished level or tournament round becomes lines of text and pictures, each with a position
// and a time to appear. For a level, ShowResults applies the unlocks, picks where to go next, lays
// out the lines and saves last. AddResultLines settles the figures in mTally, then moves a running
// y down and a running time on, passing y by reference to the score and area helpers so that each
// continues where the last stopped. The times are left in mRevealTimes for the drawing and the
// sounds. A new best score must be stored before the recount, and both must come before the save.
constexpr float kFirstReveal = 0.5f;
constexpr float kRowReveal = 0.7f;  // between the labels of two rows
constexpr float kCountTime = 0.5f;  // a value counts up for this long
constexpr float kRowHeight = 1.8f;
constexpr float kLabelX = -9.0f;
constexpr float kValueX = 9.0f;
constexpr float kTextSize = 30.0f;
constexpr int32_t kSoundEarned = 984;
constexpr int32_t kSoundMissed = 985;
constexpr int32_t kAlignLeft = 0;
constexpr int32_t kAlignCentre = 1;
constexpr int32_t kAlignRight = 2;
const Vector4 kLineColour = {1.0f, 1.0f, 1.0f, 1.0f};

// A line that appears at its time: it slides up into place and fades in.
ButtonTween AppearAt(float time)
{
    ButtonTween tween;
    tween.mStartTime = time;
    tween.mEndTime = time + 0.3f;
    tween.mStartOffset = VectorSet(0.0f, -1.0f, 0.0f, 0.0f);
    tween.mStartColor = VectorSet(1.0f, 1.0f, 1.0f, 0.0f);
    return tween;
}

// Taking the array by reference makes sizeof the full 256, so longer text is cut at 255 characters
// and stays terminated. Going through "%s" keeps a percent sign in a title from being read as a
// format.
void CopyText(char (&to)[256], const std::string& text)
{
    std::snprintf(to, sizeof(to), "%s", text.c_str());
}

// Only the closing quote is added here, so the caller's text must end with the opening one.
std::string Quoted(const char* before, const std::string& title)
{
    return std::string(before) + title + "'";
}

std::string LevelTitle()
{
    return gUI != nullptr ? gUI->mLevelDescription : std::string();
}
} // namespace

// Tries the next item, then the next world, then the next mode, and stops at the first that
// exists. At most one of the three targets is therefore set; all three at -1 stands for the main
// menu.
void LevelEndPage::ChooseNext(const UIPage& list)
{
    mNextLevel = -1;
    mNextWorld = -1;
    mNextMode = -1;
    const int32_t next = list.mSelectedSlot + 1;
    if (next < list.mEntryCount)
    {
        // A list may have more entries than text lines; such an entry gets an empty title rather
        // than a read past the array. The conditional yields a temporary, which the const
        // reference keeps alive to the end of the block.
        const std::string& line = next < kTextLineCount ? list.mTextLines[next] : std::string();
        CopyText(mNextText, Quoted("Next Level: '", line));
        mNextLevel = next;
        return;
    }
    const UIPage* parent = list.mParentPage;
    // The parent's selected slot tells whether another world follows, while the number stored is
    // taken from the list's own world.
    if (parent != nullptr && parent->mSelectedSlot + 1 < parent->mEntryCount)
    {
        CopyText(mNextText, "Next World");
        mNextWorld = list.mWorld + 1;
        return;
    }
    const UIPage* grandparent = parent != nullptr ? parent->mParentPage : nullptr;
    if (grandparent != nullptr && grandparent->mSelectedSlot + 1 < grandparent->mEntryCount)
    {
        CopyText(mNextText, "Next Mode");
        mNextMode = grandparent->mMode + 1;
        return;
    }
    CopyText(mNextText, "Main Menu");
}

void LevelEndPage::ShowResults()
{
    // Zero marks a line as not shown, so times left from an earlier level cannot trigger sounds
    // for rows this one lacks.
    std::fill(std::begin(mRevealTimes), std::end(mRevealTimes), 0.0f);
    int32_t allCleared = 1;
    const float enemyBonus = ComputeEnemyBonus(&allCleared);
    // Must run before the lines are added, because the award and area lines read the statuses it
    // raises. It finds its position through gUI->mCurrentPage, so the level list must still be the
    // current page.
    UnlockAfterLevel();
    UIPage* list = gUI != nullptr ? gUI->mCurrentPage : nullptr;
    // With no list, or with this page itself as the current one, there is no position to report
    // on: nothing is laid out and nothing is saved.
    if (list == nullptr || list == this)
    {
        Log(1, "LevelEndPage::ShowResults: no level list to report on");
        return;
    }
    CopyText(mBackText, "Back To Level Select");
    CopyText(mReplayText, Quoted("Replay: '", LevelTitle()));
    ChooseNext(*list);
    AddResultLines(*list, enemyBonus, allCleared);
    // Saved last, since laying out the lines also changes the record: the best score, the
    // recounted totals and the statuses.
    WriteProgress();
}

void LevelEndPage::AddCountedLine(const char* label, int32_t value, const char* valueText, float y, float time,
                                  const Vector4* colour)
{
    const ButtonTween labelTween = AppearAt(time);
    AddText(VectorSet(kLabelX, y, mOrigin.z, kTextSize), label, -1, -1, colour, 0, 1, kAlignLeft, &labelTween);
    ButtonTween valueTween = AppearAt(time);
    // A value of 0 gets no counter and simply appears with its line.
    if (value > 0)
    {
        valueTween.mCounterValue = 0.01f;
        valueTween.mCounterEnd = static_cast<float>(value);
        // The step is sized for 60 updates a second over kCountTime, which makes 30 steps: 3000
        // points climb by 100 each.
        valueTween.mCounterStep = static_cast<float>(value) / (kCountTime * 60.0f);
        valueTween.mCounterRestart = 1.0f;
    }
    char number[32];
    std::snprintf(number, sizeof(number), "%d", value);
    const std::string text = valueText != nullptr ? std::string(valueText) + number : std::string(number);
    AddText(VectorSet(kValueX, y, mOrigin.z, kTextSize), text, -1, -1, colour, 0, 1, kAlignRight, &valueTween);
}

void LevelEndPage::AddResultLines(const UIPage& list, float enemyBonus, int32_t allCleared)
{
    // The record of the level list's own world: Bonus and Co-Op lists keep
    // their worlds from 0 within their mode, as the unlock rules do.
    const int32_t p = list.mPlayers;
    const int32_t m = list.mMode;
    const int32_t w = list.mWorld;
    mTally = Tally{};
    mTally.mPlayedItem = list.mSelectedSlot;
    ModeInfo* mode = gUserProgress.ModeAt(p, m);
    WorldInfo* world = gUserProgress.WorldAt(p, m, w);
    if (mode == nullptr || world == nullptr)
    {
        Log(1, "LevelEndPage::ShowResults: the level list's world is outside the progress record");
        return;
    }
    // w serves as an index only after both lookups have accepted the position.
    const float base = mode->mBonusBase[w];
    const bool enemies = gCurrentWorld != nullptr && gCurrentWorld->mEnemyCount > 0;
    const int32_t gameType = gUI->mGameType;
    const bool timed = gameType == 2 || gameType == 3;
    // Each optional row that is absent raises the title by half a row unit, which keeps the block
    // balanced. With enemy and time rows the offset is 0 and the title stands at 9; with neither
    // it is 2 and the title stands at 10.
    mLineOffset = enemies ? 1.0f : 2.0f;
    if (timed)
    {
        mLineOffset -= 1.0f;
    }
    const int32_t award = gCurrentWorld != nullptr ? gCurrentWorld->mLevelAward : 0;
    // Award 4 earns the crystal bonus in every case, award 3 only when allCleared is 0.
    const bool crystal = award == 4 || (award == 3 && allCleared == 0);

    Tally& t = mTally;
    t.mLevelScore = static_cast<int32_t>(gLevelScore);
    // With a base of 250 the level bonus is 2500 and the crystal bonus 5000.
    t.mLevelBonus = static_cast<int32_t>(10.0f * base);
    t.mCrystalBonus = crystal ? static_cast<int32_t>(20.0f * base) : 0;
    t.mEnemyBonus = static_cast<int32_t>(enemyBonus);
    t.mAllCleared = allCleared;
    t.mEnemyLine = enemies ? 1 : 0;
    t.mTimeLine = timed ? 1 : 0;
    t.mTimeSeconds = timed ? static_cast<int32_t>(gTimeLeftAtExit) : 0;
    // The base is cut to a whole number before multiplying, so the bonus agrees with the sum shown
    // on the row: base 12.5 and 40 seconds give 40 X 12 = 480.
    t.mTimeBase = static_cast<int32_t>(base);
    t.mTimeBonus = t.mTimeSeconds * t.mTimeBase;
    // Only the 10 * base term can carry a fraction, and the cast below drops it, as it was dropped
    // for mLevelBonus. A float holds whole numbers exactly up to 16,777,216; larger totals may be
    // rounded.
    const float total = static_cast<float>(t.mLevelScore) + 10.0f * base + static_cast<float>(t.mTimeBonus) +
                        static_cast<float>(t.mCrystalBonus) + static_cast<float>(t.mEnemyBonus);
    t.mTotal = static_cast<int32_t>(total);
    mCrystalSound = crystal ? kSoundEarned : kSoundMissed;
    mEnemySound = allCleared != 0 ? kSoundEarned : kSoundMissed;

    const std::string title = LevelTitle();
    float y = 9.0f + 0.5f * mLineOffset;
    float time = kFirstReveal;
    const ButtonTween titleTween = AppearAt(time);
    mRevealTimes[kRevealTitle] = time;
    AddText(VectorSet(0.0f, y, mOrigin.z, 40.0f), Quoted("You Completed '", title), -1, -1, &kLineColour, 0, 1,
            kAlignCentre, &titleTween);
    y -= kRowHeight;
    AddText(VectorSet(0.0f, y, mOrigin.z, 34.0f), "Congratulations!", -1, -1, &kLineColour, 0, 1, kAlignCentre,
            &titleTween);
    // Captures time and y by reference, so each call moves both on by a row and code after it can
    // place extras on the row just added. The value's time goes to label + 1, so each value entry
    // of Reveal must directly follow its label's. The first row appears at 1.2 and its value
    // settles at 1.7.
    auto row = [&](Reveal label, const char* text, int32_t value, const char* prefix) {
        time += kRowReveal;
        y -= kRowHeight;
        mRevealTimes[label] = time;
        mRevealTimes[label + 1] = time + kCountTime;
        AddCountedLine(text, value, prefix, y, time, &kLineColour);
    };
    row(kRevealLevelScore, "Level Score:", t.mLevelScore, nullptr);
    row(kRevealLevelBonus, "Level Bonus :", t.mLevelBonus, nullptr);
    const ButtonTween bonusTick = AppearAt(time);
    AddButton(VectorSet(2.0f, y, mOrigin.z, 1.2f), "ui_icon_tick.png", "", -2, 0, -1, 1, &bonusTick, &kLineColour,
              1);
    row(kRevealCrystal, "Crystal Bonus :", t.mCrystalBonus, nullptr);
    if (crystal)
    {
        const ButtonTween crystalTick = AppearAt(time);
        AddButton(VectorSet(2.0f, y, mOrigin.z, 1.2f), "ui_icon_tick.png", "", -2, 0, -1, 1, &crystalTick,
                  &kLineColour, 1);
    }
    else
    {
        const ButtonTween missed = AppearAt(time);
        AddText(VectorSet(2.0f, y, mOrigin.z, kTextSize), "missed", -1, -1, &kLineColour, 0, 1, kAlignCentre,
                &missed);
    }
    if (enemies)
    {
        // The prefix is only text: the bonus is shown as computed, and nothing is doubled here.
        row(kRevealEnemy, "Enemy Bonus :", t.mEnemyBonus, allCleared != 0 ? "(x2)! " : nullptr);
    }
    if (timed)
    {
        row(kRevealTime, "Time Bonus :", t.mTimeBonus, nullptr);
        // The sum follows the label, each part after the measured width of
        // the one before: the label and the seconds never run into each
        // other, whatever the seconds.
        const float labelWidth = mButtons[mButtonCount - 2]->PlainTextWidth();
        const ButtonTween shown = AppearAt(time);
        char seconds[16];
        std::snprintf(seconds, sizeof(seconds), "%d", t.mTimeSeconds);
        float x = kLabelX + labelWidth + 0.6f;
        const int32_t secondsText =
            AddText(VectorSet(x, y, mOrigin.z, kTextSize), seconds, -1, -1, &kLineColour, 0, 1, kAlignLeft, &shown);
        x += mButtons[secondsText]->PlainTextWidth() + 0.9f;
        AddButton(VectorSet(x, y, mOrigin.z, 1.2f), "stopwatch.png", "", -2, 0, -1, 1, &shown, &kLineColour, 1);
        char times[24];
        std::snprintf(times, sizeof(times), "X %d", t.mTimeBase);
        AddText(VectorSet(x + 0.9f, y, mOrigin.z, kTextSize), times, -1, -1, &kLineColour, 0, 1, kAlignLeft, &shown);
    }
    time += kRowReveal;
    // The score times are stored before the helper runs because it reads them from the array. With
    // only the three fixed rows the score appears at 3.3, the award at 4.0, the area at 4.7 and
    // the final reveal at 6.1.
    mRevealTimes[kRevealScore] = time;
    mRevealTimes[kRevealScoreValue] = time + kCountTime;
    AddBestScoreLines(*world, y);
    mRevealTimes[kRevealAward] = time + kRowReveal;
    mRevealTimes[kRevealArea] = time + 2.0f * kRowReveal;
    AddAreaLines(list, *world, y);
    // Set before AddActions, which times its buttons from this entry.
    mRevealTimes[kRevealFinal] = time + 4.0f * kRowReveal;
    AddActions(y - kRowHeight);
}

void LevelEndPage::AddBestScoreLines(WorldInfo& world, float& y)
{
    Tally& t = mTally;
    const int32_t item = gUI->mLevel;
    const bool itemFits = item >= 0 && item < WorldInfo::kItemCapacity;
    // An item outside the record counts as having a best of 0, and its score is shown but not
    // stored.
    t.mBest = itemFits ? static_cast<int32_t>(world.mLevelScore[item]) : 0;
    y -= kRowHeight;
    // Equalling the best also counts as a new high score: a stored 5000 and a total of 5000 take
    // this branch.
    if (t.mTotal >= t.mBest)
    {
        t.mNewHighScore = 1;
        if (itemFits)
        {
            world.mLevelScore[item] = static_cast<float>(t.mTotal);
        }
        AddCountedLine("New High Score", t.mTotal, nullptr, y, mRevealTimes[kRevealScore], &kLineColour);
        return;
    }
    AddCountedLine("Score", t.mTotal, nullptr, y, mRevealTimes[kRevealScore], &kLineColour);
    // The old best needs a row of its own; as y is a reference, the award and area lines move down
    // with it.
    y -= kRowHeight;
    AddCountedLine("(high score)", t.mBest, nullptr, y, mRevealTimes[kRevealScore], &kLineColour);
}

void LevelEndPage::AddAreaLines(const UIPage& list, WorldInfo& world, float& y)
{
    Tally& t = mTally;
    const int32_t a = list.mSelectedSlot;
    // Read from the record after the unlock step, which only raises a status, so the line shows
    // the best award so far. A silver run on an item already at gold still reads "Gold Award".
    t.mAward = a >= 0 && a < WorldInfo::kItemCapacity ? world.mLevelStatus[a] : 0;
    const char* awardText = t.mAward == 4 ? "Gold Award" : t.mAward == 3 ? "Silver Award" : "Bronze Award";
    const Vector4 awardColour = StatusColor(t.mAward);
    y -= kRowHeight;
    const ButtonTween awardTween = AppearAt(mRevealTimes[kRevealAward]);
    const int32_t award = AddText(VectorSet(0.0f, y, mOrigin.z, 36.0f), awardText, -1, -1, &awardColour, 0, 1,
                                  kAlignCentre, &awardTween);
    t.mAwardY = y;
    // Kept so that the glints can be placed just outside the text, whatever its length.
    t.mAwardHalfWidth = 0.5f * mButtons[award]->PlainTextWidth();

    y -= kRowHeight;
    const ButtonTween areaTween = AppearAt(mRevealTimes[kRevealArea]);
    const int32_t area = AddText(VectorSet(kLabelX, y, mOrigin.z, kTextSize), "Area Progress", -1, -1, &kLineColour,
                                 0, 1, kAlignLeft, &areaTween);
    t.mAreaY = y;
    t.mAreaMarksX = kLabelX + mButtons[area]->PlainTextWidth() + 1.0f;
    // For group 0, mode 0 the row of marks leaves out item 0; elsewhere it starts with it.
    t.mFirstMark = gUI->mPlayers == 0 && gUI->mMode == 0 ? 1 : 0;
    t.mMarkCount = list.mEntryCount;
    // Taken before the recount below, which can lift the world's status from completed to gold.
    // The test is for exactly kStatusCompleted, so a world already at gold does not show the
    // cleared lines.
    t.mAreaCleared = world.mWorldStatus == kStatusCompleted ? 1 : 0;
    if (t.mAreaCleared != 0)
    {
        mRevealTimes[kRevealCleared] = mRevealTimes[kRevealArea] + kRowReveal;
        const ButtonTween cleared = AppearAt(mRevealTimes[kRevealCleared]);
        AddText(VectorSet(kValueX, y, mOrigin.z, kTextSize), "Area Cleared", -1, -1, &awardColour, 0, 1, kAlignRight,
                &cleared);
        AddText(VectorSet(kValueX, y - 1.2f, mOrigin.z, kTextSize), "Well Done!", -1, -1, &awardColour, 0, 1,
                kAlignRight, &cleared);
    }
    // Runs after the new best score is stored, so that the total shown includes it. If the child
    // counts do not fit, the recount returns early and the previous total is shown.
    RecountProgress();
    // Two rows are skipped because "Well Done!" may hang 1.2 below the area line.
    y -= 2.0f * kRowHeight;
    AddCountedLine("Total  ", static_cast<int32_t>(gUserProgress.gTotalScore), nullptr, y,
                   mRevealTimes[kRevealArea], &kLineColour);
}

void LevelEndPage::AddActions(float y)
{
    // The actions start to appear 0.5 before the final reveal, and so are fully in by then.
    const ButtonTween shown = AppearAt(mRevealTimes[kRevealFinal] - 0.5f);
    const float z = mOrigin.z;
    const char* pictures[3] = {"button_Y.png", "button_A.png", "button_X.png"};
    const char* texts[3] = {mBackText, mNextText, mReplayText};
    // Each action is its glyph with its text beside it; the texts differ in
    // length (a level's title is in two of them), so the row is laid out
    // from their measured widths and centred under the results.
    constexpr float kGlyph = 1.5f;
    constexpr float kTextGap = 0.45f;
    constexpr float kActionGap = 1.5f;
    int32_t glyphs[3] = {};
    int32_t labels[3] = {};
    float widths[3] = {};
    // Starts with the two gaps between the three actions; the loop adds their widths. Text widths
    // of 10, 6 and 12 give 11.95, 7.95 and 13.95, a total of 36.85, so the row begins at -18.425.
    float total = 2.0f * kActionGap;
    for (int32_t i = 0; i < 3; ++i)
    {
        // Placed at x 0 for now: the row's start is known only once all three texts exist and have
        // been measured.
        glyphs[i] = AddButton(VectorSet(0.0f, y, z, kGlyph), pictures[i], "", -2, 0, -1, 1, &shown, &kLineColour, 1);
        labels[i] = AddText(VectorSet(0.0f, y + 0.45f, z, 26.0f), texts[i], -1, -1, &kLineColour, 0, 1, kAlignLeft,
                            &shown);
        widths[i] = kGlyph + kTextGap + mButtons[labels[i]]->PlainTextWidth();
        total += widths[i];
    }
    float x = -0.5f * total;
    for (int32_t i = 0; i < 3; ++i)
    {
        // Both are screen-anchored: their anchors place them each frame. A
        // text hangs below its anchor, so its middle meets the glyph's.
        mButtons[glyphs[i]]->mAnchor.x = x + 0.5f * kGlyph;
        mButtons[labels[i]]->mAnchor.x = x + kGlyph + kTextGap;
        x += widths[i] + kActionGap;
    }
}

void LevelEndPage::ShowTournamentResults()
{
    // The round is recorded first, because the totals, points and round count are read from
    // gTournament below.
    gTournament.RecordRound();
    mNextLevel = -1;
    mNextWorld = -1;
    mNextMode = -1;
    // Clamped so that a bad player count can neither run past the slot arrays nor go negative.
    const int32_t n = std::min(std::max(gTournament.mPlayerCount, 0), Tournament::kSlots);
    RoundTable& table = mRoundTable;
    table = RoundTable{};
    table.mPlayers = n;
    for (int32_t i = 1; i < n; ++i)
    {
        // The strict comparison leaves a tie with the player found first.
        if (gRoundScores[i] > gRoundScores[table.mWinner])
        {
            table.mWinner = i;
        }
    }
    // Highest total first; equal totals keep the players' order.
    for (int32_t i = 1; i < n; ++i)
    {
        const int32_t slot = table.mOrder[i];
        int32_t j = i;
        // An insertion sort over slot numbers, starting from the order RoundTable{} supplies.
        // Stopping at an equal total is what keeps ties in place: totals 3, 7, 7 in the order 0,
        // 1, 2 become 1, 2, 0. The j > 0 test must stay first, as it guards the j - 1 index.
        while (j > 0 && gTournament.mRankTotals[table.mOrder[j - 1]] < gTournament.mRankTotals[slot])
        {
            table.mOrder[j] = table.mOrder[j - 1];
            --j;
        }
        table.mOrder[j] = slot;
    }

    const float z = mOrigin.z;
    // Fewer players stand further apart. Two are at -4 and 4, three at -6, 0 and 6, four at -7.5,
    // -2.5, 2.5 and 7.5.
    const float spread = n == 2 ? 8.0f : n == 3 ? 6.0f : 5.0f;
    char line[64];
    float y = 9.0f;
    const ButtonTween shown = AppearAt(kFirstReveal);
    AddText(VectorSet(0.0f, y, z, 40.0f), Quoted("You Completed '", LevelTitle()), -1, -1, &kLineColour, 0, 1,
            kAlignCentre, &shown);
    y -= kRowHeight;
    for (int32_t i = 0; i < n; ++i)
    {
        std::snprintf(line, sizeof(line), "P %d: %d", i + 1, static_cast<int32_t>(gRoundScores[i]));
        const float x = (static_cast<float>(i) - 0.5f * static_cast<float>(n - 1)) * spread;
        AddText(VectorSet(x, y, z, kTextSize), line, -1, -1, &gTournament.mColours[i], 0, 1, kAlignCentre, &shown);
    }
    y -= kRowHeight;
    std::snprintf(line, sizeof(line), "Player %d Wins Round %d !!!", table.mWinner + 1, gTournament.mRoundsPlayed);
    AddText(VectorSet(0.0f, y, z, 36.0f), line, -1, -1, &gTournament.mColours[table.mWinner], 0, 1, kAlignCentre,
            &shown);
    y -= kRowHeight;
    AddText(VectorSet(kLabelX, y, z, kTextSize), "Round/Points", -1, -1, &kLineColour, 0, 1, kAlignLeft, &shown);
    for (int32_t r = 0; r < n; ++r)
    {
        const int32_t slot = table.mOrder[r];
        y -= kRowHeight;
        std::snprintf(line, sizeof(line), "Player %d:", slot + 1);
        AddText(VectorSet(kLabelX, y, z, kTextSize), line, -1, -1, &gTournament.mColours[slot], 0, 1, kAlignLeft,
                &shown);
        // Rounds beyond the last column are not listed; the total at the row's end comes from
        // mRankTotals, not from adding up the columns shown.
        for (int32_t c = 0; c < gTournament.mRoundsPlayed && c < Tournament::kRoundColumns; ++c)
        {
            std::snprintf(line, sizeof(line), "%d", gTournament.mRankPoints[slot][c]);
            AddText(VectorSet(-2.0f + 1.5f * static_cast<float>(c), y, z, kTextSize), line, -1, -1, &kLineColour, 0, 1,
                    kAlignCentre, &shown);
        }
        std::snprintf(line, sizeof(line), "%d", gTournament.mRankTotals[slot]);
        AddText(VectorSet(kValueX + 3.0f, y, z, kTextSize), line, -1, -1, &kLineColour, 0, 1, kAlignRight, &shown);
    }
    y -= 2.0f * kRowHeight;
    AddButton(VectorSet(-10.0f, y, z, 1.5f), "button_Y.png", "", -2, 0, -1, 1, &shown, &kLineColour, 1);
    AddText(VectorSet(-8.8f, y - 0.3f, z, 26.0f), "Quit Tournament", -1, -1, &kLineColour, 0, 1, kAlignLeft, &shown);
    AddButton(VectorSet(2.0f, y, z, 1.5f), "button_A.png", "", -2, 0, -1, 1, &shown, &kLineColour, 1);
    AddText(VectorSet(3.2f, y - 0.3f, z, 26.0f), "Next Round", -1, -1, &kLineColour, 0, 1, kAlignLeft, &shown);
    // All lines share one reveal time here, so only the final entry is set; at 1.5 it starts the
    // closing sound at 0.64.
    mRevealTimes[kRevealFinal] = kFirstReveal + 1.0f;
}
