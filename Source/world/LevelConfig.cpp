#include "world/LevelConfig.h"

LevelConfig* gLevelConfig = nullptr;

LevelConfig::LevelConfig() = default;
