#pragma once

#include "game/State.h"

// Creates every remaining manager behind the loading cover, then hands over
// to the front end.
class StateBootup : public State
{
public:
    StateBootup() : State(kStateBootup) {}

    void Enter() override;
    void Exit() override;
    void Update(float dt) override;
    void Render() override;

    // The managers made by boot job 1.
    void Load();
};
