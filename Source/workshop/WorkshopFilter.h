#pragma once

#include <cstdint>
#include <string>

// The option values that narrow the list of shared levels. Only the world
// reaches the browse query (as a required background tag); it also names
// the player's own levels. The other options change only their texts.
class WorkshopFilter
{
public:
    int32_t mSort = 0;     // 0 to 3
    int32_t mPlayers = 0;  // 0 any, else the number of players
    int32_t mMode = -1;    // game type; -1 all
    int32_t mWorld = -1;   // background theme; -1 all
    int32_t mCreator = 0;  // creator entry, -1 to 49
    // What the option buttons show of the values above.
    std::string mSortText = "Relevance";
    std::string mPlayersText = "Any";
    std::string mModeText = "All Types";
    std::string mWorldText = "All Worlds";
    std::string mCreatorText = "Anyone";
    // Direction of the last option step: -1 after a step forward, 1 after a
    // step back; the animated option arrows take it and set it back to 0.
    float mSlide = 0.0f;

    // A menu action on a filter option or entry. On an option id, action 3
    // steps back and a positive action steps forward; the negative actions
    // mark the choice of a shared-levels entry: -1 on entry 63 or 65 sets
    // the game type and world those entries start from, and no option steps
    // on one.
    void HandleOption(int32_t id, int32_t action);

    static constexpr int32_t kLastWorld = 11;
    // The display texts by value.
    static const char* SortText(int32_t sort);
    static const char* PlayersText(int32_t players);
    static const char* ModeText(int32_t mode);
    static const char* WorldText(int32_t world);
    static const char* CreatorText(int32_t creator);

private:
    // One step of an option within [minimum, maximum]; false at a limit.
    bool Step(int32_t& value, int32_t minimum, int32_t maximum, int32_t action);
    void StepWorld(int32_t minimum, int32_t action);
};

extern WorkshopFilter gWorkshopFilter;
