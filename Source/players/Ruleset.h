#pragma once

#include <cstdint>

// The referee of a running level.
class Ruleset
{
public:
    // 0 running, 1 pause requested, 2 pause menu up.
    int32_t mPauseState = 0;
};

// The running level's rule set; null outside a level.
extern Ruleset* gRuleset;
