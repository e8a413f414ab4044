#pragma once

#include "frontend/UI.h"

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
    // and kept as "user_progress.txt.bad" before the fresh one is written.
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

    // The page's per-frame step while it is shown; until the results page
    // lands it only counts.
    void Update(float dt);
    int32_t mUpdateCalls = 0;

    static constexpr const char* kProgressFileName = "user_progress.txt";
    static constexpr int32_t kProgressElementCount = 3163;
};

extern LevelEndPage gLevelEndPage;
