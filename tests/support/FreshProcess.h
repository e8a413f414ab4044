#pragma once

#include <functional>

// Runs body in a new run of this test program, started from the beginning,
// so that every global is as it is when the program starts: for what the
// game does once per process (start-up, the global tables) and for what ends
// the process. The checks made in body count for the calling test, and their
// messages are shown with its failure.
void RunInFreshProcess(const std::function<void()>& body);
