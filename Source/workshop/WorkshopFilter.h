#pragma once

#include <cstdint>
#include <string>

// The option values that narrow the list of shared levels.
class WorkshopFilter
{
public:
    int32_t mSort = 0;     // 0 to 3
    int32_t mPlayers = 0;  // 0 any, else the number of players
    int32_t mMode = -1;    // game type; -1 all
    int32_t mWorld = -1;   // background theme; -1 all
    int32_t mCreator = 0;  // creator entry
    // What the option buttons show of the values above.
    std::string mSortText = "Relevance";
    std::string mPlayersText = "Any";
    std::string mModeText = "All Types";
    std::string mWorldText = "All Worlds";
    std::string mCreatorText = "Anyone";
    // Direction of the last option step: -1 after a step forward, 1 after a
    // step back; the animated option arrows take it and set it back to 0.
    float mSlide = 0.0f;

    // A menu step on a filter option (item id, step); until the options
    // step themselves it only keeps what was asked.
    void HandleOption(int32_t item, int32_t step);
    int32_t mOptionCalls = 0;
    int32_t mLastOption[2] = {-1, 0}; // item id, step
};

extern WorkshopFilter gWorkshopFilter;
