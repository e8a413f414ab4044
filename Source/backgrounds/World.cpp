#include "backgrounds/World.h"

World* gCurrentWorld = nullptr;

World::World() = default;
