// Plays a generated story level with ten characters on screen (the level's
// hero and enemy and eight more enemies placed beside the hero) for 300
// frames and prints the median and 99th-percentile milliseconds of the whole
// frame and of the level's off-screen character pass, and the pass's share
// of the frame. The graphics work is finished (glFinish) at the pass's edges
// so that its time is the pass's own. Run it where a display exists
// (xvfb-run works); it writes its user files into a fresh temporary folder.

#include "BenchGame.h"
#include "characters/GO_Character.h"
#include "core/tables/Globals.h"
#include "players/Player.h"
#include "world/Level.h"

#include <GL/glew.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kWarmUpFrames = 60;
constexpr int kFrames = 300;
constexpr int32_t kOnScreen = 10;
constexpr int32_t kEnemyTypes[] = {6, 7, 8, 9, 10, 11, 12};

bool gInPass = false;
Clock::time_point gPassStart;
double gPassMs = 0.0;

void Mark(const char* step)
{
    if (gInPass)
    {
        glFinish();
        gPassMs += bench::Milliseconds(Clock::now() - gPassStart);
        gInPass = false;
    }
    if (std::strcmp(step, "Level::RenderCharacterPass 0") == 0)
    {
        glFinish();
        gPassStart = Clock::now();
        gInPass = true;
    }
}

// Enemies beside the hero, over the ground, until kOnScreen characters live.
int32_t AddEnemiesNearTheHero()
{
    const GO_Character* hero = gPlayers[0] != nullptr ? gPlayers[0]->mCharacter : nullptr;
    const float x0 = hero != nullptr ? hero->mPosition.x : 20.0f;
    int32_t live = 0;
    for (const GO_Character* c : gCharacters)
    {
        live += c != nullptr ? 1 : 0;
    }
    int32_t added = 0;
    for (int32_t slot = 4; slot < kMaxCharacters && live < kOnScreen; ++slot)
    {
        if (gCharacters[slot] != nullptr)
        {
            continue;
        }
        auto* enemy = new GO_Character(kEnemyTypes[added % 7], slot, true);
        enemy->mIsAI = 1;
        const float side = added % 2 == 0 ? 1.0f : -1.0f;
        enemy->PlaceAt(VectorSet(x0 + side * (4.0f + 3.0f * static_cast<float>(added / 2)), 12.0f, 0.0f, 0.0f), 0.0f);
        gCharacters[slot] = enemy;
        ++added;
        ++live;
    }
    return added;
}
} // namespace

int main()
{
    std::string folder;
    if (!bench::StartGame(folder, "character_draw_bench"))
    {
        return 1;
    }
    bench::LaunchWorldOneLevel(1);
    bench::gTicks += 16;
    GameRunFrame();
    const int32_t added = gLevel != nullptr ? AddEnemiesNearTheHero() : 0;
    for (int i = 0; i < kWarmUpFrames; ++i)
    {
        bench::gTicks += 16;
        GameRunFrame();
    }

    std::vector<double> frame;
    std::vector<double> pass;
    double frameSum = 0.0;
    double passSum = 0.0;
    gFrameTraceHook = Mark;
    for (int i = 0; i < kFrames && gLevel != nullptr; ++i)
    {
        bench::gTicks += 16;
        gPassMs = 0.0;
        gInPass = false;
        glFinish();
        const Clock::time_point start = Clock::now();
        GameRunFrame();
        glFinish();
        const double ms = bench::Milliseconds(Clock::now() - start);
        frame.push_back(ms);
        pass.push_back(gPassMs);
        frameSum += ms;
        passSum += gPassMs;
    }
    gFrameTraceHook = nullptr;
    int32_t drawn = 0;
    for (const GO_Character* c : gCharacters)
    {
        drawn += c != nullptr && c->mHealth > 0.0f && c->mVisible != 0 ? 1 : 0;
    }
    if (!frame.empty())
    {
        bench::PrintMedianAndP99("frame", 16, frame);
        bench::PrintMedianAndP99("character pass", 16, pass);
        std::printf("character pass share of the frame %.1f %%\n", frameSum > 0.0 ? 100.0 * passSum / frameSum : 0.0);
    }
    std::printf("characters drawn %d (%d enemies added), frames %zu\n", drawn, added, frame.size());
    bench::StopGame(folder);
    return 0;
}
