/*
 * Defines the global text holder's pointer, null at start, and its reset.
 */
#include "world/LevelConfig.h"

LevelConfig* gLevelConfig = nullptr;

LevelConfig::LevelConfig() = default;

void LevelConfig::Clear()
{
    for (std::u16string& text : mStrings)
    {
        text.clear();
    }
}
