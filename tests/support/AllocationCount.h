#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Allocations made through operator new (plain and no-throw) since the
// program started, in a program that links the allocation_count library.
// A test compares two readings to tell whether a stretch of work allocated
// anything.
int64_t AllocationCount();

// Every heap call of the process since it started: the operator new calls
// and every malloc, calloc, realloc and aligned allocation, the GL
// driver's, SDL's and ODE's included. Under AddressSanitizer, which owns
// malloc, it counts what AllocationCount counts.
int64_t HeapCallCount();

// While recording, the place each heap call was asked from (the code that
// called new or malloc, and the program's function that led there) is
// kept, up to a fixed number, without allocating.
void StartRecordingAllocationSources();
// Stops recording; the counts by source, the largest first. A source is the
// file of the caller (the program or a shared library) and the program's
// function nearest on the stack: its name where the dynamic symbol table
// has it, else "program+0x<offset>" for addr2line.
std::vector<std::pair<std::string, int64_t>> StopRecordingAllocationSources();
