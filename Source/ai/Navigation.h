#pragma once

#include <cstdint>

// The navigation graph runs only while this switch is set; nothing sets
// it, so enemies walk toward their targets directly.
extern int32_t gNavEnabled;
// Debug drawing of the graph and of the characters' paths: 0 off, 1 the
// paths, 2 also the nodes. Nothing sets it.
extern int32_t gNavDebugLevel;
// Nodes of the current graph and the state of the running search.
extern int32_t gNavNodeCount;
extern int32_t gNavSearchState;

// Clears the navigation tables and the search state; run at every level load.
void NavReset();
// Draws the graph and the searches while navigation debugging is on.
void NavDrawDebug();
// Marks the nodes under liquid; nothing while navigation is switched off.
void NavMarkFloodedNodes();
// Moves the nodes carried by moving objects; nothing while navigation is switched off.
void NavUpdateMovedObjects(float dt, int32_t flag, int32_t mode);
