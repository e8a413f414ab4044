/*
 * Turns menu actions on the shared-level filter into new option values and keeps each button text
 * in step with its value. HandleOption picks the option by its id, Step moves the value within its
 * limits and sets the slide direction, and the static text functions look the result up in the
 * tables. Worlds go through StepWorld, which passes over the themes not on offer.
 */
#include "workshop/WorkshopFilter.h"

WorkshopFilter gWorkshopFilter;

namespace
{
constexpr int32_t kActionBack = 3;
constexpr int32_t kResetAllEntry = 63;   // Play: every shared level
constexpr int32_t kResetFirstEntry = 65; // Create: own levels start in the first world

const char* const kSortTexts[] = {"Relevance", "Date", "Rating", "Difficulty"};
const char* const kPlayersTexts[] = {"Any", "1", "2", "3", "4"};
const char* const kModeTexts[] = {"All Types", "Rorizu", "Choosy", "Coop", "Versus"};
const char* const kWorldTexts[] = {"All Worlds", "Sunny Hills", "Jungle", "Volcano",  "Industrial",
                                   "Space",      "Beach",       "Mountains", "Lab",    "Dark Woods",
                                   "Jail",       "Brain",       "Underground"};
// Neutral labels for the three named creator entries; every other entry is "Etc.".
const char* const kCreatorTexts[] = {"Studio", "Friends", "Me"};

// Themes no shared level is made in: the world option passes them by.
bool SkippedWorld(int32_t world)
{
    return world == 4 || world >= 8;
}

// N comes from the array itself, so a table can grow without a separate count. A negative index is
// refused before the cast, which would turn it into a huge number.
template <size_t N>
const char* TextAt(const char* const (&texts)[N], int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < N ? texts[index] : "";
}
} // namespace

const char* WorkshopFilter::SortText(int32_t sort)
{
    return TextAt(kSortTexts, sort);
}

const char* WorkshopFilter::PlayersText(int32_t players)
{
    return TextAt(kPlayersTexts, players);
}

const char* WorkshopFilter::ModeText(int32_t mode)
{
    // Modes start at -1, hence the shift: -1 reads entry 0 and 3 reads entry 4.
    return TextAt(kModeTexts, mode + 1);
}

const char* WorkshopFilter::WorldText(int32_t world)
{
    return TextAt(kWorldTexts, world + 1);
}

const char* WorkshopFilter::CreatorText(int32_t creator)
{
    if (creator == -1)
    {
        return "Anyone";
    }
    return creator >= 1 && creator <= 3 ? kCreatorTexts[creator - 1] : "Etc.";
}

// Any action but 3 counts as forward here, so HandleOption must turn the negative ones away first.
// A refused step leaves both the value and mSlide alone.
bool WorkshopFilter::Step(int32_t& value, int32_t minimum, int32_t maximum, int32_t action)
{
    if (action == kActionBack)
    {
        if (value <= minimum)
        {
            return false;
        }
        --value;
        mSlide = 1.0f;
        return true;
    }
    if (value >= maximum)
    {
        return false;
    }
    ++value;
    mSlide = -1.0f;
    return true;
}

void WorkshopFilter::StepWorld(int32_t minimum, int32_t action)
{
    const bool stepped = Step(mWorld, minimum, kLastWorld, action);
    const bool back = action == kActionBack;
    // Goes on in the direction of the step until a world on offer is reached: back from 5 gives 4,
    // then 3; forward from 7 runs through 8 to 11, then 12 wraps to 0, not to the -1 of all
    // worlds.
    while (stepped && SkippedWorld(mWorld))
    {
        mWorld += back ? -1 : 1;
        if (mWorld > kLastWorld)
        {
            mWorld = 0;
        }
        else if (mWorld < 0)
        {
            mWorld = kLastWorld;
        }
    }
    mWorldText = WorldText(mWorld);
}

void WorkshopFilter::HandleOption(int32_t id, int32_t action)
{
    if (action < 0)
    {
        if (action == -1 && (id == kResetAllEntry || id == kResetFirstEntry))
        {
            mMode = id == kResetAllEntry ? -1 : 0;
            mWorld = id == kResetAllEntry ? -1 : 0;
            mModeText = ModeText(mMode);
            mWorldText = WorldText(mWorld);
        }
        return;
    }
    switch (id)
    {
    case 609:
        Step(mSort, 0, 3, action);
        mSortText = SortText(mSort);
        break;
    case 611:
        Step(mPlayers, 0, 4, action);
        mPlayersText = PlayersText(mPlayers);
        break;
    case 613:
    case 643:
        // Option 613 can step back to -1, all types; 643 stops at 0, where entry 65 starts.
        Step(mMode, id == 613 ? -1 : 0, 3, action);
        mModeText = ModeText(mMode);
        break;
    case 615:
        Step(mCreator, -1, 49, action);
        mCreatorText = CreatorText(mCreator);
        break;
    case 617:
    case 641:
        StepWorld(id == 617 ? -1 : 0, action);
        break;
    default:
        break;
    }
}
