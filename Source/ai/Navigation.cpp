#include "ai/Navigation.h"

int32_t gNavEnabled = 0;
int32_t gNavDebugLevel = 0;
int32_t gNavNodeCount = 0;
int32_t gNavSearchState = 0;

void NavReset()
{
    gNavNodeCount = 0;
    gNavSearchState = 0;
}

void NavDrawDebug()
{
}

// The graph work runs only while navigation is switched on, which nothing does.
void NavMarkFloodedNodes()
{
}

void NavUpdateMovedObjects(float, int32_t, int32_t)
{
}
