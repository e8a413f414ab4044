#pragma once

#include "game/State.h"

// The menus: forwards update and render to the UI.
class StateFrontEnd : public State
{
public:
    StateFrontEnd() : State(kStateFrontEnd) {}

    void Enter() override;
    void Exit() override;
    void Update(float dt) override;
    void Render() override;
};
