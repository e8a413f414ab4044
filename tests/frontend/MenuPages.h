#pragma once

#include <cstdint>

// The menu tree's pages the front-end tests walk through, by their index in
// the tree the boot builds: the first screen, a mode's list (1 UP), the
// Adventure's world list, a world's level list and the comic before a level;
// and the pages below the other root entries.
namespace menu_pages
{
constexpr int32_t kRoot = 1;
constexpr int32_t kModeList = 2;
constexpr int32_t kWorldList = 3;
constexpr int32_t kLevelList = 4;
constexpr int32_t kComic = 5;
// 1 UP's "Bonus" list.
constexpr int32_t kBonus = 42;
// 2 UP, its "Co-Op" world list and its tournament options (".VS").
constexpr int32_t kTwoUp = 48;
constexpr int32_t kCoOp = 49;
constexpr int32_t kVersus = 53;
// "Shared" with "Play" and "Create".
constexpr int32_t kShared = 62;
constexpr int32_t kPlay = 63;
constexpr int32_t kCreate = 65;
// "ACHIEVEMENTS & LEADERBOARDS", "Achievements" and the first leaderboard page.
constexpr int32_t kAwards = 67;
constexpr int32_t kAchievements = 68;
constexpr int32_t kLeaderboards = 69;
// "Settings", its "Controls", "Information" and the seven pages it opens.
constexpr int32_t kSettings = 73;
constexpr int32_t kControls = 74;
constexpr int32_t kInformation = 78;
constexpr int32_t kFirstInformationPage = 79;
constexpr int32_t kLastInformationPage = 85;
} // namespace menu_pages
