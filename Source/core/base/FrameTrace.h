#pragma once

// Called with the name of every step of the frame while set (tests follow
// the frame's order through it).
using FrameTraceHook = void (*)(const char* step);
extern FrameTraceHook gFrameTraceHook;
// Names a step of the frame to the hook, when one is set.
void TraceFrameStep(const char* step);
