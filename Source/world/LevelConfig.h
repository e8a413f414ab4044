#pragma once

#include <string>

// A holder of four wide strings, made once by the boot state.
class LevelConfig
{
public:
    LevelConfig();
    // Empties all four strings.
    void Clear();

    std::u16string mStrings[4];
};

extern LevelConfig* gLevelConfig;
