#pragma once

#include "players/RoundMessage.h"

#include <cstdint>

// The referee of a running level.
class Ruleset
{
public:
    virtual ~Ruleset() = default;
    // Pause input and the result countdown.
    virtual void Update(float dt);
    // The result banner.
    virtual void Render();

    RoundMessage mRoundMessage;
    int32_t mOutcome = 0; // 0 none, 1 lost, 2 won
    // 0 running, 1 pause requested, 2 pause menu up.
    int32_t mPauseState = 0;
    int32_t mGameType = 0;
    // Seconds of the result banner left; 0 while no result is shown.
    float mResultCountdown = 0.0f;
    // Seconds since the pause menu was closed.
    float mTimeSinceUnpause = 1.0f;
};

// Replaces gRuleset by a fresh rule set of the game type (0 single player).
void SetRuleset(int32_t gameType);

// The running level's rule set; null outside a level.
extern Ruleset* gRuleset;
