#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The heap calls the game can avoid, since the program started, in a
// program that links the allocation_count library: every operator new,
// malloc, calloc, realloc and aligned allocation except those the GL
// driver makes from its own code (see DriverHeapCallCount). SDL's,
// SDL_ttf's, ODE's and Boost.Log's calls are in it. A test compares two
// readings to tell whether a stretch of work allocated anything. Under
// AddressSanitizer, which owns malloc, only operator new is seen.
int64_t AllocationCount();

// The calls of operator new (plain and no-throw) alone.
int64_t NewCallCount();

// Every heap call of the process since it started, the GL driver's
// included.
int64_t HeapCallCount();

// The heap calls made from the code of the GL driver's libraries (Mesa's
// driver, its LLVM, its dispatch) and of the X client libraries: llvmpipe
// takes a record for every buffer or picture transfer and every draw, and
// asks X for the window's size, whatever the caller does.
int64_t DriverHeapCallCount();

// While recording, the place each heap call was asked from (the code that
// called new or malloc, and the program's function that led there) is
// kept, up to a fixed number, without allocating.
void StartRecordingAllocationSources();
// Stops recording; the counts by source, the largest first. A source is the
// file of the caller (the program or a shared library) and the program's
// function nearest on the stack: its name where the dynamic symbol table
// has it, else "program+0x<offset>" for addr2line.
std::vector<std::pair<std::string, int64_t>> StopRecordingAllocationSources();
// Whether a recorded source's library is one of the GL driver's or X's.
bool IsDriverSource(const std::string& source);

// A stretch of work watched for heap calls the game can avoid
// (AllocationCount): counts them
// from its making and, on request, keeps their places (slowing every such
// call, so not for timed work), so that a failing check says who asked.
//
//   AllocationWatch watch(true);
//   ...frames...
//   const int64_t allocated = watch.Count();
//   EXPECT_EQ(allocated, 0) << watch.Sources();
class AllocationWatch
{
public:
    explicit AllocationWatch(bool keepSources = false);
    ~AllocationWatch();
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;

    // The count so far; reading it ends the keeping of places, so that what
    // a failing check allocates for its message is not among them.
    int64_t Count();
    // The places of the counted calls, the largest first, one a line.
    std::string Sources();

private:
    void StopKeeping();

    int64_t mStart;
    const bool mKeepSources;
    bool mKeeping;
    std::vector<std::pair<std::string, int64_t>> mKept;
};
