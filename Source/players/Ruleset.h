#pragma once

#include "players/RoundMessage.h"

#include <cstdint>

// The referee of a running level: the pause menu, the reset request, the
// loss of the level (a dead hero or a reset), the spaceship stage's new
// lives and the result banner.
class Ruleset
{
public:
    Ruleset();
    virtual ~Ruleset();
    Ruleset(const Ruleset&) = delete;
    Ruleset& operator=(const Ruleset&) = delete;

    virtual bool Load() { return true; }
    virtual void Update(float dt);
    // Never called; kept in the class's operations.
    virtual void Notify(int32_t, int32_t) {}
    virtual bool IsRoundOver() const { return mOutcome != 0; }
    // The banner, while an outcome is decided.
    virtual void Render();

    int32_t mOutcome = 0;    // 0 undecided, 1 lost, 2 won
    // 0 running, 1 pause requested (the game runs one more frame), 2 menu up.
    int32_t mPauseState = 0;
    float mUnpausedTime = 1.0f; // seconds since the game last ran unpaused; 0 while paused
    // Seconds of the result left, counted to just below 0 (the game state
    // then restarts the level); 0 while no result is decided.
    float mEndCountdown = 0.0f;
    RoundMessage* mRoundMessage = nullptr; // made by the constructor
    int32_t mRulesetType = 0;

private:
    // Step 3: the pause state and the menu keys; true when the menu restarts.
    bool UpdatePause();
    // Steps 5 and 6: the level is lost, or the spaceship gives a new life.
    void UpdateLoss(bool reset);
    void Lose(bool reset);
    void GiveNewLife();
};

// The only kind the game makes (type 0).
class RulesetSinglePlayer : public Ruleset
{
public:
    bool Load() override;
    bool IsRoundOver() const override { return false; }
};

class RulesetCoop : public Ruleset
{
public:
    void Update(float) override {}
    bool IsRoundOver() const override { return false; }
};

class RulesetVs : public Ruleset
{
public:
    void Update(float) override {}
    bool IsRoundOver() const override { return false; }
};

// Replaces gRuleset by a new rule set of the type (1 coop, 2 versus, any
// other single player) and returns it.
Ruleset* SetRuleset(int32_t type);

// The running level's rule set; null until the first level load.
extern Ruleset* gRuleset;
