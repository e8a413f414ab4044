#pragma once

struct InputContext;

// What the keys and the mouse mean where the player is: the menus, a level
// in play, the level-end page or the editor. The front end decides it from
// the editor, the pages, the ruleset and the level.
void ReadGameInputContext(InputContext& context);

// Hands the input its hooks: the context above, player 0's character as the
// pointer's centre and the editor's camera. The program calls it once at
// start-up, right after the input manager is made.
void InstallInputHooks();
