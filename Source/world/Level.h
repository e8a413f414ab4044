#pragma once

#include <cstdint>

// The running level. So far it carries what the physics world and the
// removal of level objects read.
class Level
{
public:
    Level();

    int32_t mPlayMode = 0;        // copy of the front end's play mode; 1 is the swap mode
    int32_t mRebindCountdown = 0; // frames after a load without gravity
    bool mTearingDown = false;    // set while the level deletes its objects
};

extern Level* gLevel;
