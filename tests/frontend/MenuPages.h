#pragma once

#include <cstdint>

// The menu tree's pages the front-end tests walk through, by their index in
// the tree the boot builds: the first screen, a mode's list (1 UP), the
// Adventure's world list, a world's level list and the comic before a level.
namespace menu_pages
{
constexpr int32_t kRoot = 1;
constexpr int32_t kModeList = 2;
constexpr int32_t kWorldList = 3;
constexpr int32_t kLevelList = 4;
constexpr int32_t kComic = 5;
} // namespace menu_pages
