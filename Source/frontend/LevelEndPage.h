#pragma once

#include "frontend/UIPage.h"

// The level-end page: the rate prompt and results after a level.
class LevelEndPage : public UIPage
{
};

extern LevelEndPage gLevelEndPage;
