#pragma once

// The tour's walks through the running game: the menu tree by the keys,
// the level-end page and the pause menu by playing, and every story level
// by the front end's own launch under one fixed input script.

#include "Tour.h"
#include "TourGame.h"

namespace tour
{
// From the root at rest, every page the keys reach; the root comes first.
void WalkMenus(TourGame& game, const Options& options, Report& report);

// The level-end page of a won level and the pause menu of a running level.
// The walk ends back in the menus.
void VisitEndPages(TourGame& game, const Options& options, Report& report);

// Every level of the options (or every one shipped), each from the menus
// and back to them.
void WalkLevels(TourGame& game, const Options& options, Report& report);

// Launches the story level by A on its button of its world's level page
// (opened first in the progress when a new player would find it locked);
// unless buttonOnly, a level its page has no button for is launched by the
// call a button makes. Playing: the game state has taken over. No entry:
// no button of the menus launches it. Not read: the launch failed (logged
// by the game).
enum class Launch
{
    kPlaying,
    kNoEntry,
    kNotRead,
};
Launch LaunchFromFrontEnd(TourGame& game, const LevelKey& key, bool buttonOnly, int32_t settleFrames = 30);
// Back to the menus from a level through the pause menu, or from the
// level-end page through its back button; false when the menus were not
// reached that way.
bool ReturnToMenus(TourGame& game);

// The bounds, with the exemptions of particular levels: they fill the rows'
// faults.
void CheckPage(PageRow& row);
void CheckLevel(LevelRow& row);
} // namespace tour
