#pragma once

#include "world/GameStates.h"

#include <cstdint>
#include <string>

union SDL_Event;

// Loop globals.
extern uint64_t gLastTicks; // millisecond clock at the previous frame mark
extern int32_t gSystemsInitialized;
extern SDL_Event* gSDLEvent;

constexpr float kMaxFrameTime = 0.05f;

// The millisecond clock; tests may replace it.
using TickSource = uint64_t (*)();
extern TickSource gTickSource;
uint64_t GetTicks();

// Frame time in seconds from two clock readings, capped at 0.05 s. Integer
// ticks keep their precision however long the game runs.
float ComputeFrameTime(uint64_t nowTicks, uint64_t lastTicks);

// The program entry: start-up, the frame loop, shutdown. Returns 0.
int mainInitialize(int argc, char** argv);

// The same, in three steps, so that a test can drive the game frame by frame.
void GameStartup();
void InitializeCoreObjects();
// One pass of the frame loop; false once the loop should end.
bool GameRunFrame();
// The frame's first half, which GameRunFrame runs before it draws: the
// window events, the clock, the state's update and the Workshop's. Alone it
// is the frame without any drawing (the benchmark's update-only mode);
// false once the loop should end.
bool GameRunUpdate();
void GameShutdown();

// Runs mainInitialize; a start-up failure text is reported and gives status 1.
int RunGame(int argc, char** argv);

// How a start-up failure is shown: a log line at severity 0 and, where a
// display exists, a message box. Tests replace it.
using StartupFailureReporter = void (*)(const std::string& text);
extern StartupFailureReporter gStartupFailureReporter;
void ReportStartupFailure(const std::string& text);
