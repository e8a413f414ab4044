#pragma once

// Level-wide physics and tuning configuration.
class LevelConfig
{
public:
    LevelConfig();
};

extern LevelConfig* gLevelConfig;
