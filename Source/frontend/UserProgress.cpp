#include "frontend/UserProgress.h"

UserProgress gUserProgress;
