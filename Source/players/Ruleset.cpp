#include "players/Ruleset.h"

Ruleset* gRuleset = nullptr;
