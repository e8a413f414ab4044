#include "players/Ruleset.h"

Ruleset* gRuleset = nullptr;

void SetRuleset(int32_t gameType)
{
    delete gRuleset;
    gRuleset = new Ruleset();
    gRuleset->mGameType = gameType;
}
