#include "players/Ruleset.h"

#include "core/input/InputManager.h"

Ruleset* gRuleset = nullptr;

void SetRuleset(int32_t gameType)
{
    delete gRuleset;
    gRuleset = new Ruleset();
    gRuleset->mGameType = gameType;
}

namespace
{
// Start on a pad, Escape on the keyboard.
constexpr InputAction kActionPause = 4;
} // namespace

void Ruleset::Update(float dt)
{
    const bool pausePressed = gInputManager != nullptr && gInputManager->IsActionPressed(kActionPause, -1);
    if (mPauseState > 1)
    {
        // "Keep Playing": the same key closes the menu.
        if (pausePressed)
        {
            mPauseState = 0;
            mTimeSinceUnpause = 0.0f;
        }
        return;
    }
    mTimeSinceUnpause += dt;
    if (pausePressed)
    {
        mPauseState = 2;
        return;
    }
    if (mResultCountdown > 0.0f)
    {
        mResultCountdown -= dt;
        if (mResultCountdown == 0.0f)
        {
            // Exactly 0 would leave the result pending for ever.
            mResultCountdown = -0.001f;
        }
    }
}

void Ruleset::Render()
{
}
