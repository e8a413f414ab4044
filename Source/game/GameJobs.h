#pragma once

#include <cstdint>

// Numbered pieces of work; all of them run at once on the calling thread.
constexpr int kGameJobCount = 10;
extern int32_t gGameJobIds[kGameJobCount];

void InitGameJobIds();
void RunGameJob(int32_t id);
// Every job has finished by the time it is asked for: always 0.
int32_t WaitGameJob(int32_t id, float timeout);
void RunPhysicsJob();
