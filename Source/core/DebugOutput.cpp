#include "core/DebugOutput.h"

// Created before the entry runs and again by start-up; never deleted.
DebugOutput* gDebugOutput = new DebugOutput();
