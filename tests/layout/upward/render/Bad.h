#pragma once

// An engine file reaching the game above it.
#include "world/Level.h"
