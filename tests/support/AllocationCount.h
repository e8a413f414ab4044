#pragma once

#include <cstdint>

// Allocations made through operator new since the program started, in a test
// program that links the allocation_count library (which replaces the plain
// and no-throw operator new and delete with counting ones). A test compares
// two readings to tell whether a stretch of work allocated anything.
int64_t AllocationCount();
