#include "frontend/LevelEndPage.h"

// Built during static initialisation and kept until exit.
LevelEndPage gLevelEndPage;

void LevelEndPage::Update(float)
{
    ++mUpdateCalls;
}
