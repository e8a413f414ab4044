#pragma once

#include <cstdint>

// The banner that announces a round's result.
class RoundMessage
{
public:
    void SetVisible(int32_t visible) { mVisible = visible; }

    int32_t mVisible = 0;
};
