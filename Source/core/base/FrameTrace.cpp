/*
 * Holds one optional hook and forwards step names to it.
 */
#include "core/base/FrameTrace.h"

FrameTraceHook gFrameTraceHook = nullptr;

void TraceFrameStep(const char* step)
{
    if (gFrameTraceHook != nullptr)
    {
        gFrameTraceHook(step);
    }
}
