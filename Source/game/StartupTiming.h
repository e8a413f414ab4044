#pragma once

#include <cstdint>

// The start-up's own stopwatch, for the benchmark that boots the game and
// quits at its first menu frame. The environment asks for it: the variable
// below holds the launcher's monotonic clock reading (nanoseconds) at the
// launch, so that the figure starts where the player's click does and
// counts the loading of the program itself; any other value counts from
// the program's entry. Every log line of the boot marks the end of a step.
inline constexpr const char* kStartupTimingVariable = "KELP_STARTUP_TIMING";

// The clock the launch reading is taken on (monotonic), in nanoseconds.
int64_t StartupClockNanoseconds();

// Starts the stopwatch when the environment asks for it; true when it runs.
bool BeginStartupTiming();
// Whether the stopwatch runs (the frame loop then ends after its first frame).
bool StartupTimingRuns();
// Stops the stopwatch at the first menu frame and prints the time from the
// launch to it and the steps between, one line each, to standard output.
void FinishStartupTiming();
// The milliseconds from the launch to the first menu frame the last
// stopwatch measured (0 when none finished).
double StartupMilliseconds();
