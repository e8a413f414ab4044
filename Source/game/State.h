#pragma once

#include "world/GameStates.h"

#include <cstdint>

// One of the three states the state manager runs (0 front end, 1 game, 2 boot).
class State
{
public:
    explicit State(int32_t id) : mId(id) {}
    virtual ~State() = default;

    virtual void Enter() {}
    virtual void Exit() {}
    virtual void Update(float dt) {}
    virtual void Render() {}

    int32_t mId;
};
