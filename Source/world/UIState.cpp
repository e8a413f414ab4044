/*
 * Defines the shared front-end pointer, level id and idle music channels.
 */
#include "world/UIState.h"

UIState* gUIState = nullptr;
int32_t gCurrentLevelId = 0;
int32_t gMenuMusicChannel = -1;
int32_t gStoryMusicChannel = -1;
int32_t gWinMusicChannel = -1;
