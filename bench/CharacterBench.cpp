// Plays a generated story level with all 30 character slots filled (the
// level's heroes and enemies, the free slots given enemies spread over the
// level) for 1000 frames and prints the median and 99th-percentile
// milliseconds of the level's character loop (both of its passes in a
// frame). The hero runs back and forth on its move input, so its ground
// movement and animation gate are in the figure. Run it where a display
// exists (xvfb-run works); it writes its user files into a fresh temporary
// folder.

#include "BenchGame.h"
#include "characters/GO_Character.h"
#include "core/tables/Globals.h"
#include "players/Player.h"
#include "world/Level.h"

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

int32_t FillCharacterSlots()
{
    int32_t made = 0;
    int32_t n = 0;
    for (int32_t slot = 4; slot < kMaxCharacters; ++slot)
    {
        if (gCharacters[slot] != nullptr)
        {
            continue;
        }
        auto* enemy = new GO_Character(kEnemyTypes[n % 5], slot, true);
        enemy->mIsAI = 1;
        // Over the generated ground, which runs from x 4 to 124.
        const float x = 8.0f + 4.0f * static_cast<float>(n % 28);
        enemy->PlaceAt(VectorSet(x, 12.0f + 3.0f * static_cast<float>(n % 4), 0.0f, 0.0f), 0.0f);
        gCharacters[slot] = enemy;
        ++n;
        ++made;
    }
    return made;
}
} // namespace

int main()
{
    std::string folder;
    if (!bench::StartGame(folder, "character_bench"))
    {
        return 1;
    }
    bench::LaunchWorldOneLevel(1);
    bench::gTicks += 16;
    GameRunFrame();
    const int32_t added = gLevel != nullptr ? FillCharacterSlots() : 0;
    for (int i = 0; i < kWarmUpFrames; ++i)
    {
        bench::gTicks += 16;
        GameRunFrame();
    }

    std::vector<double> loop;
    gFrameTraceHook = Mark;
    GO_Character* hero = gPlayers[0] != nullptr ? gPlayers[0]->mCharacter : nullptr;
    for (int i = 0; i < kFrames && gLevel != nullptr; ++i)
    {
        if (hero != nullptr)
        {
            hero->mMoveInput = VectorSet(i % 240 < 120 ? 1.0f : -1.0f, 0.0f, 0.0f, 0.0f);
        }
        bench::gTicks += 16;
        gLoopMs = 0.0;
        gInLoop = false;
        GameRunFrame();
        loop.push_back(gLoopMs);
    }
    gFrameTraceHook = nullptr;
    int32_t characters = 0;
    for (GO_Character* c : gCharacters)
    {
        characters += c != nullptr ? 1 : 0;
    }
    if (!loop.empty())
    {
        bench::PrintMedianAndP99("character loop", 15, loop);
    }
    std::printf("characters %d (%d enemies added), frames %zu\n", characters, added, loop.size());
    bench::StopGame(folder);
    return 0;
}
