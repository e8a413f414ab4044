#include "world/Level.h"

Level::Level() = default;
