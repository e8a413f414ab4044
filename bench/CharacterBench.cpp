// Plays the generated character level with all 30 character slots filled
// (the level's two heroes and its enemy, two more heroes, all four heroes
// bound to the players as the editor's hero tool binds them, the free slots
// given enemies with their AI switched on spread over the walled ground) for
// 1000 frames, the heroes running back and forth on their move input, and
// prints the median and 99th-percentile milliseconds of the level's character loop (both of its
// passes in a frame), with the fewest characters the loop updated in a frame
// and how many were alive at the end. Run it where a display exists
// (xvfb-run works); it writes its user files into a fresh temporary folder.

#include "BenchGame.h"
#include "StoryLevelLayout.h"
#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/tables/Globals.h"
#include "world/Level.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kWarmUpFrames = 60;
constexpr int kFrames = 1000;
constexpr int32_t kEnemyTypes[] = {6, 7, 8, 9, 10};
constexpr int32_t kExtraHeroTypes[] = {0, 1, 3};

// The character loop's time in the frame: from each of its two trace marks
// to the mark that follows it.
bool gInLoop = false;
Clock::time_point gLoopStart;
double gLoopMs = 0.0;

void Mark(const char* step)
{
    const Clock::time_point now = Clock::now();
    if (gInLoop)
    {
        gLoopMs += bench::Milliseconds(now - gLoopStart);
        gInLoop = false;
    }
    if (std::strncmp(step, "Level::UpdateCharacters", 23) == 0)
    {
        gLoopStart = now;
        gInLoop = true;
    }
}

// Heroes for the empty player slots, bound to players as the editor binds
// the heroes it places, then enemies in every free slot. Returns how many
// characters were added.
int32_t FillCharacterSlots()
{
    int32_t made = 0;
    for (int32_t slot = 1; slot < 4; ++slot)
    {
        if (gCharacters[slot] != nullptr)
        {
            continue;
        }
        const int32_t type = kExtraHeroTypes[slot - 1];
        LoadCharacterDefinitions(type, 0);
        auto* hero = new GO_Character(type, slot, true);
        hero->PlaceAt(VectorSet(12.0f + 6.0f * static_cast<float>(slot), 12.0f, 0.0f, 0.0f), 0.0f);
        hero->CreateTrailTextures(0);
        gCharacters[slot] = hero;
        ++made;
    }
    BindPlayersToCharacters();
    int32_t n = 0;
    for (int32_t slot = 4; slot < kMaxCharacters; ++slot)
    {
        if (gCharacters[slot] != nullptr)
        {
            continue;
        }
        auto* enemy = new GO_Character(kEnemyTypes[n % 5], slot, true);
        enemy->mIsAI = 1;
        // Over the ground between the level's walls (x 5 to 123).
        const float x = 8.0f + 4.0f * static_cast<float>(n % 28);
        enemy->PlaceAt(VectorSet(x, 12.0f + 2.0f * static_cast<float>(n % 4), 0.0f, 0.0f), 0.0f);
        gCharacters[slot] = enemy;
        ++n;
        ++made;
    }
    return made;
}

// Characters the loop updated in the frame: their life clocks moved on.
int32_t CountUpdated(const float (&ages)[kMaxCharacters])
{
    int32_t updated = 0;
    for (int32_t slot = 0; slot < kMaxCharacters; ++slot)
    {
        updated += gCharacters[slot] != nullptr && gCharacters[slot]->mAgeTimer != ages[slot] ? 1 : 0;
    }
    return updated;
}
} // namespace

int main()
{
    std::string folder;
    if (!bench::StartGame(folder, "character_bench"))
    {
        return 1;
    }
    bench::LaunchStoryLevel(StoryLevelLayout::kCharacterLevelWorld, StoryLevelLayout::kCharacterLevelIndex);
    bench::gTicks += 16;
    GameRunFrame();
    const int32_t added = gLevel != nullptr ? FillCharacterSlots() : 0;
    for (int i = 0; i < kWarmUpFrames; ++i)
    {
        bench::gTicks += 16;
        GameRunFrame();
    }

    std::vector<double> loop;
    int32_t fewestUpdated = kMaxCharacters;
    gFrameTraceHook = Mark;
    for (int i = 0; i < kFrames && gLevel != nullptr; ++i)
    {
        float ages[kMaxCharacters] = {};
        for (int32_t slot = 0; slot < kMaxCharacters; ++slot)
        {
            GO_Character* c = gCharacters[slot];
            ages[slot] = c != nullptr ? c->mAgeTimer : 0.0f;
            // The heroes run back and forth, so their ground movement and
            // animation gate are in the figure.
            if (c != nullptr && c->mIsAI == 0)
            {
                c->mMoveInput = VectorSet(i % 240 < 120 ? 1.0f : -1.0f, 0.0f, 0.0f, 0.0f);
            }
        }
        bench::gTicks += 16;
        gLoopMs = 0.0;
        gInLoop = false;
        GameRunFrame();
        loop.push_back(gLoopMs);
        fewestUpdated = std::min(fewestUpdated, CountUpdated(ages));
    }
    gFrameTraceHook = nullptr;
    int32_t characters = 0;
    int32_t alive = 0;
    for (GO_Character* c : gCharacters)
    {
        characters += c != nullptr ? 1 : 0;
        alive += c != nullptr && c->mDead == 0 && c->mHealth > 0.0f ? 1 : 0;
    }
    if (!loop.empty())
    {
        bench::PrintMedianAndP99("character loop", 15, loop);
    }
    std::printf("characters %d (%d added), alive at the end %d, fewest updated in a frame %d, frames %zu\n",
                characters, added, alive, fewestUpdated, loop.size());
    bench::StopGame(folder);
    return 0;
}
