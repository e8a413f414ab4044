#pragma once

#include <cstdint>
#include <string>

// The debug channel. Text output produces nothing in this game.
class DebugOutput
{
public:
    void PrintString(uint8_t flag, const std::string& text) {}
};

extern DebugOutput* gDebugOutput;
