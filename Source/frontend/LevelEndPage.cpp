#include "frontend/LevelEndPage.h"

// Built during static initialisation and kept until exit.
LevelEndPage gLevelEndPage;
