// Plays the generated busy level (four heroes bound to the players, eight
// enemies, over two hundred dynamic shapes, ropes, hinged pairs, a piston,
// a path sparkling, water, oil and lava) on the test clock, with two virtual
// game pads on the game's two controllers keeping the first two heroes
// running back and forth and jumping. The third and fourth players have no
// controller by the game's design (it makes two); their heroes get no input.
//
//   bench_BusyLevelBench [frame [n]] 1000 (n) warm frames of the production frame:
//                                   median and 99th percentile of the frame,
//                                   the update and its passes, every pass of
//                                   the render (each closed by a glFinish, so
//                                   llvmpipe's work lands in its own pass),
//                                   the render whole and what no pass holds;
//                                   the counts of objects,
//                                   particles and liquid cells; LP_NUM_THREADS;
//                                   the heap calls outside the GL
//                                   driver's code in the 1000
//                                   frames, split into those of the frames
//                                   in which a new object appeared (a shape
//                                   rebuilt by erosion or a cut, or added)
//                                   and those of the other frames, the first
//                                   of which are listed; the count of every
//                                   heap call (the driver's too);
//                                   how far each steered hero ran and how
//                                   often it jumped.
//   bench_BusyLevelBench frame-sources [n], update-sources [n]
//                                   as frame and update, with every heap
//                                   call's place recorded and the places
//                                   listed by count (the recording slows
//                                   the frames: their times mean nothing).
//   bench_BusyLevelBench update [n] n frames (1000) of the update alone, no
//                                   drawing at all: the figures without
//                                   llvmpipe, and the mode to run under
//                                   valgrind --tool=callgrind (a few hundred
//                                   frames).
//   bench_BusyLevelBench soak [update]
//                                   10000 frames (of the update alone with
//                                   "update"); resident memory at frames 1000
//                                   and 10000.
//   bench_BusyLevelBench digest [n] the level played twice in this process for
//                                   n frames (600) from the same start; the
//                                   digest of each run. Run it twice to compare
//                                   two processes.
//   bench_BusyLevelBench crates [n]  n loose crates (100) dropped in rows over
//                                   a walled ground in a level of the
//                                   player's own: the update alone, median
//                                   and 99th percentile while they fall (the
//                                   frames in which their mean speed is
//                                   above 1 unit a second) and after they
//                                   settle (300 frames from the 900th), each
//                                   also per crate; how many rest at the end
//                                   and how many left the level.
// A third argument "small" plays the smaller busy level (world 4, level 14).
//
// Run it where a display exists (xvfb-run works); it writes its user files
// into a fresh temporary folder.

#include "BenchGame.h"
#include "StoryLevelLayout.h"
#include "backgrounds/World.h"
#include "characters/GO_Character.h"
#include "game/LevelDigest.h"
#include "core/input/InputManager.h"
#include "core/input/InputSource.h"
#include "core/math/Random.h"
#include "core/tables/MaterialTypes.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "effects/WaterGrib.h"
#include "meshes/GO_Mesh.h"
#include "players/Player.h"
#include "support/AllocationCount.h"
#include "support/GameInput.h"
#include "support/GameRun.h"
#include "world/Level.h"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kWarmUpFrames = 240;
constexpr int kFrames = 1000;
constexpr int kSoakFrames = 10000;
constexpr int kDigestFrames = 600;

// A figure of the frame: the time from each trace mark that opens it to the
// mark that follows, summed over the frame. Marks whose work the graphics
// card finishes later are closed (and opened) by a glFinish.
struct Figure
{
    const char* name;
    const char* mark; // a prefix of the trace marks that open it
    bool finish;
    bool drawing; // a pass of the render, which the update-only mode skips
    double sum = 0.0;
    std::vector<double> values;
};
Figure gFigures[] = {
    {"characters", "Level::UpdateCharacters", false, false},
    {"objects", "Level::UpdateDevices", false, false},
    {"point grid", "WaterProcess::Update", false, false},
    {"particles", "ParticleManager::Update", false, false},
    {"world", "Level::UpdateWorld", false, false},
    {"upkeep", "Level::UpdateMeshVertices", false, false},
    {"physics", "RunGameJob 5", false, false},
    {"liquid read-back", "WaterGrib::Update", false, false},
    {"camera pass 1", "Camera::Update 1", true, true},
    {"liquid passes", "WaterGrib::Simulate", true, true},
    {"camera pass 2", "Camera::Update 2", true, true},
    {"character draw", "Level::RenderCharacterPass", true, true},
    {"tiling start", "PredicatedTiling::BeginTiling", true, true},
    {"lava blend", "WaterProcess::BlendLavaTextures", true, true},
    {"surface blend", "WaterProcess::BlendSurfaceTextures", true, true},
    {"backdrop: world", "Level::RenderBackdrop world", true, true},
    {"backdrop: thin shapes", "Level::RenderBackdrop thin", true, true},
    {"backdrop: decorations", "Level::RenderBackdrop decorations", true, true},
    {"backdrop: shadows", "Level::RenderBackdrop shadows", true, true},
    {"backdrop: devices", "Level::RenderBackdrop devices", true, true},
    {"backdrop: ropes", "Level::RenderBackdrop ropes", true, true},
    {"backdrop (set-up)", "Level::RenderBackdrop", true, true},
    {"particle draw", "ParticleManager::Draw", true, true},
    {"character overlays", "Level::RenderCharacterOverlays", true, true},
    {"resolve", "GX::Resolve", true, true},
    {"second target", "StateGame::SetSecondTarget", true, true},
    {"liquid composite", "WaterGrib::Render", true, true},
    {"object draw", "Level::RenderObjects", true, true},
    {"hud", "Player::RenderHud", true, true},
    {"fade", "Level::RenderFade", true, true},
    {"rules", "Ruleset::Render", true, true},
    {"texts", "TextManager::RenderQueued", true, true},
    {"floating texts", "TextManager::DrawFloatingTexts", true, true},
    {"capture copy", "GX::BlitTextureRegion", true, true},
    {"swap", "Render::SwapWindow", true, true},
};
constexpr size_t kFigureCount = sizeof(gFigures) / sizeof(gFigures[0]);

Figure* gOpen = nullptr;
Clock::time_point gOpenedAt;
Clock::time_point gUpdateStart;
Clock::time_point gRenderStart;
bool gRendered = false;

void Mark(const char* step)
{
    bool finish = gOpen != nullptr && gOpen->finish;
    Figure* next = nullptr;
    for (Figure& figure : gFigures)
    {
        if (std::strncmp(step, figure.mark, std::strlen(figure.mark)) == 0)
        {
            next = &figure;
            finish = finish || figure.finish;
            break;
        }
    }
    if (finish)
    {
        glFinish();
    }
    const Clock::time_point now = Clock::now();
    if (gOpen != nullptr)
    {
        gOpen->sum += bench::Milliseconds(now - gOpenedAt);
    }
    gOpen = next;
    gOpenedAt = now;
    if (std::strcmp(step, "SteamAPI_RunCallbacks") == 0)
    {
        gUpdateStart = now;
    }
    else if (std::strcmp(step, "Camera::Update 1") == 0)
    {
        gRenderStart = now;
        gRendered = true;
    }
}

// The two pads, each on its own controller: the first steers the first
// player's hero, the second the second player's. Each hero runs right for
// 150 frames and left for 150 inside the heroes' pen, jumping (stick up and
// A, as the keyboard's up arrow gives) for 6 frames of every 40, the second
// half a beat after the first, so the two never jump together.
struct Pads
{
    VirtualPad first;
    VirtualPad second;
};

struct HeroTrack
{
    float left = 0.0f;
    float right = 0.0f;
    int32_t jumps = 0;
    bool seen = false;
    bool jumping = false;
};
HeroTrack gTracks[2];

void SteerPad(VirtualPad& pad, int frame, int jumpPhase)
{
    const bool jumping = (frame + jumpPhase) % 40 < 6;
    const bool right = frame % 300 < 150;
    pad.LeftStick(jumping ? 0.0f : (right ? 1.0f : -1.0f), jumping ? 1.0f : 0.0f);
    pad.Button(SDL_CONTROLLER_BUTTON_A, jumping);
}

void SteerHeroes(Pads& pads, int frame)
{
    SteerPad(pads.first, frame, 0);
    SteerPad(pads.second, frame, 20);
}

void ReleasePads(Pads& pads)
{
    for (VirtualPad* pad : {&pads.first, &pads.second})
    {
        pad->LeftStick(0.0f, 0.0f);
        pad->Button(SDL_CONTROLLER_BUTTON_A, false);
    }
}

// Each steered hero's run: its x range and its jumps (each start of a jump
// the character itself records).
void TrackHeroes()
{
    for (int32_t i = 0; i < 2; ++i)
    {
        const GO_Character* hero = gPlayers[i] != nullptr ? gPlayers[i]->mCharacter : nullptr;
        if (hero == nullptr)
        {
            continue;
        }
        HeroTrack& track = gTracks[i];
        const float x = hero->mPosition.x;
        track.left = track.seen ? std::min(track.left, x) : x;
        track.right = track.seen ? std::max(track.right, x) : x;
        track.jumps += hero->mJumping != 0 && !track.jumping ? 1 : 0;
        track.jumping = hero->mJumping != 0;
        track.seen = true;
    }
}

void PrintHeroTracks()
{
    for (int32_t i = 0; i < 2; ++i)
    {
        const HeroTrack& track = gTracks[i];
        std::printf("hero %d (controller %d): x %.2f to %.2f, %d jumps\n", i + 1, i, track.left, track.right,
                    track.jumps);
        gTracks[i] = HeroTrack{};
    }
}

// The frame after attaching them gives the pads the game's two controllers,
// the first pad the first.
bool BindPads(Pads& pads)
{
    bench::gTicks += 16;
    GameRunFrame();
    const Controller* first = gInputManager->GetController(0);
    const Controller* second = gInputManager->GetController(1);
    if (!pads.first.Attached() || !pads.second.Attached() || gInputManager->GetControllerCount() != 2 ||
        first == nullptr || first->mPad == nullptr || second == nullptr || second->mPad == nullptr)
    {
        std::fprintf(stderr, "the two virtual pads did not get the game's two controllers\n");
        return false;
    }
    return true;
}

void LaunchBusyLevel(int32_t world, int32_t index)
{
    if (world >= 0 && world < UI::kWorldCount)
    {
        gUI->mWorldId = world;
        gCurrentWorld = gUI->mWorlds[world];
    }
    bench::LaunchStoryLevel(world, index);
    // One-player play binds only the first hero; all four are bound to the
    // players as the editor's hero tool binds them (as the character bench
    // does), so every hero runs its player's steering: the first two their
    // controllers', the other two none.
    bench::gTicks += 16;
    GameRunFrame();
    BindPlayersToCharacters();
}

std::string LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string line;
    std::getline(file, line);
    return line + "\n";
}

int64_t ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("VmRSS:", 0) == 0)
        {
            return std::atoll(line.c_str() + 6);
        }
    }
    return -1;
}

struct Counts
{
    size_t objects = 0;
    int32_t dynamicShapes = 0;
    int32_t resting = 0;
    int32_t heroes = 0;
    int32_t enemies = 0;
    int32_t poolParticles = 0;
    int32_t emitters = 0;
};

Counts CountLevel()
{
    Counts counts;
    if (gLevel != nullptr)
    {
        counts.objects = gLevel->mObjects.size();
        for (GameObject* object : gLevel->mObjects)
        {
            const GO_Mesh* mesh = AsMesh(object);
            counts.dynamicShapes += mesh != nullptr && mesh->mBody != nullptr && mesh->mMass > 0.0f ? 1 : 0;
            counts.resting += object->mResting ? 1 : 0;
        }
    }
    for (const GO_Character* character : gCharacters)
    {
        if (character != nullptr && character->mDead == 0)
        {
            (character->mIsAI != 0 ? counts.enemies : counts.heroes) += 1;
        }
    }
    if (gParticleManager != nullptr)
    {
        const ParticleManager& manager = *gParticleManager;
        for (int32_t pool = 0; pool < ParticleManager::kPoolCount; ++pool)
        {
            counts.poolParticles += manager.LiveParticles(pool);
        }
        for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            counts.emitters += manager.mEmitters[i].mActive != 0 ? 1 : 0;
        }
    }
    return counts;
}

void PrintCounts(const char* when)
{
    const Counts c = CountLevel();
    std::printf("%s: objects %zu, dynamic shapes %d (%d resting), heroes %d, enemies %d, pool particles %d, emitters %d\n",
                when, c.objects, c.dynamicShapes, c.resting, c.heroes, c.enemies, c.poolParticles, c.emitters);
    double amounts[4] = {};
    int32_t cells[4] = {};
    if (gWaterGrib != nullptr && gWaterGrib->LiquidTotals(amounts, cells))
    {
        std::printf("%s: liquid cells water %d, acid %d, lava %d, oil %d (amounts %.1f %.1f %.1f %.1f)\n", when,
                    cells[0], cells[1], cells[2], cells[3], amounts[0], amounts[1], amounts[2], amounts[3]);
    }
}

// The level's objects (shapes and devices) and its characters, each by its
// address and UID, sorted. A frame in which the level shows one that is not
// in the list made a new object: a shape rebuilt (every erosion bite and
// every cut makes its shape again as a new object) or one added. Such a
// frame allocates by its nature; the bench counts its allocations apart.
// The list's room is reserved once, before the timed frames, so keeping it
// allocates nothing in them.
using ObjectKey = std::pair<const GameObject*, int32_t>;
constexpr size_t kObjectKeyRoom = 16384;

template <typename Visit> void ForEachObject(Visit visit)
{
    if (gLevel != nullptr)
    {
        for (const GameObject* object : gLevel->mObjects)
        {
            visit(ObjectKey{object, object->mUID});
        }
    }
    for (const GO_Character* character : gCharacters)
    {
        if (character != nullptr)
        {
            visit(ObjectKey{character, character->mUID});
        }
    }
}

void ListObjects(std::vector<ObjectKey>& known)
{
    known.clear();
    ForEachObject([&](const ObjectKey& key) {
        if (known.size() < known.capacity())
        {
            known.push_back(key);
        }
    });
    std::sort(known.begin(), known.end());
}

bool NewObjectAppeared(const std::vector<ObjectKey>& known)
{
    bool appeared = false;
    ForEachObject([&](const ObjectKey& key) {
        appeared = appeared || !std::binary_search(known.begin(), known.end(), key);
    });
    return appeared;
}

// Runs one frame: the production frame, or its update half alone.
bool RunFrame(bool render)
{
    bench::gTicks += 16;
    return render ? GameRunFrame() : GameRunUpdate();
}

void Warm(Pads& pads, bool render)
{
    for (int i = 0; i < kWarmUpFrames; ++i)
    {
        SteerHeroes(pads, i);
        RunFrame(render);
    }
}

// The timed frames: every figure per frame, and the allocations of them all.
int Measure(Pads& pads, bool render, int frames, bool sources)
{
    std::vector<double> frame, update, renderTimes, unattributed, backdrop;
    frame.reserve(frames);
    backdrop.reserve(frames);
    update.reserve(frames);
    renderTimes.reserve(frames);
    unattributed.reserve(frames);
    for (Figure& figure : gFigures)
    {
        figure.values.reserve(frames);
    }
    std::vector<ObjectKey> known;
    known.reserve(kObjectKeyRoom);
    ListObjects(known);
    int64_t eventAllocations = 0;
    int eventFrames = 0;
    // The first steady frames that allocated: the frame and its count.
    constexpr int kSteadyListed = 8;
    int steadyListed = 0;
    std::pair<int, int64_t> steady[kSteadyListed] = {};
    PrintCounts("start");
    gFrameTraceHook = Mark;
    if (sources)
    {
        StartRecordingAllocationSources();
    }
    const int64_t allocationsBefore = AllocationCount();
    const int64_t heapCallsBefore = HeapCallCount();
    const int64_t driverCallsBefore = DriverHeapCallCount();
    const int64_t newCallsBefore = NewCallCount();
    int ran = 0;
    for (; ran < frames && gLevel != nullptr; ++ran)
    {
        SteerHeroes(pads, kWarmUpFrames + ran);
        for (Figure& figure : gFigures)
        {
            figure.sum = 0.0;
        }
        gOpen = nullptr;
        gRendered = false;
        const int64_t frameAllocationsBefore = AllocationCount();
        const Clock::time_point start = Clock::now();
        RunFrame(render);
        const Clock::time_point end = Clock::now();
        const int64_t frameAllocations = AllocationCount() - frameAllocationsBefore;
        if (NewObjectAppeared(known))
        {
            eventAllocations += frameAllocations;
            ++eventFrames;
        }
        else if (frameAllocations > 0 && steadyListed < kSteadyListed)
        {
            steady[steadyListed++] = {ran, frameAllocations};
        }
        // Listed again every frame, so that an address and UID freed by an
        // object gone and taken by a new one later still tell.
        ListObjects(known);
        TrackHeroes();
        if (gOpen != nullptr)
        {
            gOpen->sum += bench::Milliseconds(end - gOpenedAt);
            gOpen = nullptr;
        }
        frame.push_back(bench::Milliseconds(end - start));
        update.push_back(bench::Milliseconds((gRendered ? gRenderStart : end) - gUpdateStart));
        renderTimes.push_back(gRendered ? bench::Milliseconds(end - gRenderStart) : 0.0);
        double passes = 0.0;
        double backdropSteps = 0.0;
        for (Figure& figure : gFigures)
        {
            figure.values.push_back(figure.sum);
            passes += figure.drawing ? figure.sum : 0.0;
            backdropSteps += std::strncmp(figure.mark, "Level::RenderBackdrop", 21) == 0 ? figure.sum : 0.0;
        }
        backdrop.push_back(backdropSteps);
        unattributed.push_back(renderTimes.back() - passes);
    }
    const int64_t allocations = AllocationCount() - allocationsBefore;
    const int64_t heapCalls = HeapCallCount() - heapCallsBefore;
    const int64_t driverCalls = DriverHeapCallCount() - driverCallsBefore;
    const int64_t newCalls = NewCallCount() - newCallsBefore;
    const std::vector<std::pair<std::string, int64_t>> bySource =
        sources ? StopRecordingAllocationSources() : std::vector<std::pair<std::string, int64_t>>();
    gFrameTraceHook = nullptr;
    if (frame.empty())
    {
        std::printf("the level did not run\n");
        return 1;
    }
    bench::PrintMedianAndP99("frame", 18, frame);
    bench::PrintMedianAndP99("update", 18, update);
    for (const Figure& figure : gFigures)
    {
        if (render || !figure.drawing)
        {
            bench::PrintMedianAndP99(figure.name, 18, figure.values);
        }
    }
    if (render)
    {
        bench::PrintMedianAndP99("backdrop (whole)", 18, backdrop);
        bench::PrintMedianAndP99("render", 18, renderTimes);
        bench::PrintMedianAndP99("render, no pass", 18, unattributed);
    }
    PrintCounts("end");
    PrintHeroTracks();
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("LP_NUM_THREADS %s\n", threads != nullptr ? threads : "(unset)");
    std::printf("heap calls outside the GL driver in %d frames: %" PRId64 " (%" PRId64
                " in the %d frames in which a new object appeared, %" PRId64 " in the other %d frames)\n",
                ran, allocations, eventAllocations, eventFrames, allocations - eventAllocations, ran - eventFrames);
    for (int i = 0; i < steadyListed; ++i)
    {
        std::printf("frame %d (no new object) allocated %" PRId64 "\n", steady[i].first, steady[i].second);
    }
    std::printf("heap calls (new, malloc, calloc, realloc, aligned) in %d frames: %" PRId64
                " (%" PRId64 " operator new, %" PRId64 " from the GL driver's code)\n",
                ran, heapCalls, newCalls, driverCalls);
    // Who asked: the caller of new or malloc, by library and the program's
    // function that led there.
    constexpr size_t kSourcesListed = 16;
    for (size_t i = 0; i < bySource.size() && i < kSourcesListed; ++i)
    {
        std::printf("  %8" PRId64 " from %s\n", bySource[i].second, bySource[i].first.c_str());
    }
    if (sources)
    {
        std::printf("of them outside the GL driver and X:\n");
        size_t listed = 0;
        for (size_t i = 0; i < bySource.size() && listed < kSourcesListed; ++i)
        {
            if (!IsDriverSource(bySource[i].first))
            {
                std::printf("  %8" PRId64 " from %s\n", bySource[i].second, bySource[i].first.c_str());
                ++listed;
            }
        }
    }
    return 0;
}

int Soak(Pads& pads, bool render)
{
    int64_t at1000 = -1;
    for (int i = 0; i < kSoakFrames && gLevel != nullptr; ++i)
    {
        SteerHeroes(pads, kWarmUpFrames + i);
        RunFrame(render);
        TrackHeroes();
        if (i + 1 == 1000)
        {
            at1000 = ResidentKilobytes();
            std::printf("resident at frame 1000: %" PRId64 " kB\n", at1000);
            PrintCounts("frame 1000");
        }
    }
    const int64_t at10000 = ResidentKilobytes();
    std::printf("resident at frame 10000: %" PRId64 " kB (growth %" PRId64 " kB)\n", at10000, at10000 - at1000);
    PrintCounts("frame 10000");
    PrintHeroTracks();
    return 0;
}

// One run of the level from the same start: the generator's state, the
// clock and the input as at the first launch.
uint64_t DigestRun(Pads& pads, int32_t world, int32_t index, int frames)
{
    // Each run leaves for the menus first, so both start from the front end.
    if (gStateManager->mCurrent != gStateManager->mStates[kStateFrontEnd])
    {
        gStateManager->RequestState(kStateFrontEnd);
        bench::gTicks += 16;
        GameRunFrame();
    }
    gRandomState = 1;
    LaunchBusyLevel(world, index);
    for (int i = 0; i < frames && gLevel != nullptr; ++i)
    {
        SteerHeroes(pads, i);
        RunFrame(true);
        TrackHeroes();
    }
    const uint64_t digest = LevelDigest();
    PrintHeroTracks();
    // The menus between the runs see no stick held.
    ReleasePads(pads);
    return digest;
}

// The crate drop's level: a ground slab walled at both ends, the hero in a
// pen of its own at the left, the crates in rows over the ground, every
// other row half a step along so that they stack as a pile does.
constexpr int32_t kCrateLevelId = 9;
constexpr float kCrateGround = 12.0f;
constexpr float kCrateHalf = 0.45f;
constexpr float kCrateStep = 1.2f;
constexpr int32_t kCratesPerRow = 50;
constexpr float kCrateLeft = 20.0f; // the first column's centre
constexpr int kCrateFallFrames = 300;
constexpr int kCrateSettleFrame = 900;
constexpr int kCrateSettledFrames = 300;

int32_t SaveCrateLevel(int32_t count)
{
    const float right = kCrateLeft + kCrateStep * static_cast<float>(kCratesPerRow) + 2.0f;
    const float wallTop = kCrateGround + 20.0f;
    int32_t made = 0;
    SaveUserLevel(kCrateLevelId, 0, {{0, 10.0f, kCrateGround + 1.0f}}, [&] {
        AddCornerShape({VectorSet(2.0f, kCrateGround - 10.0f, 0.0f, 0.0f),
                        VectorSet(right + 4.0f, kCrateGround - 10.0f, 0.0f, 0.0f),
                        VectorSet(right + 4.0f, kCrateGround, 0.0f, 0.0f), VectorSet(2.0f, kCrateGround, 0.0f, 0.0f)});
        for (const float x : {kCrateLeft - 3.0f, right})
        {
            AddCornerShape({VectorSet(x, kCrateGround - 1.0f, 0.0f, 0.0f), VectorSet(x + 1.0f, kCrateGround - 1.0f, 0.0f, 0.0f),
                            VectorSet(x + 1.0f, wallTop, 0.0f, 0.0f), VectorSet(x, wallTop, 0.0f, 0.0f)});
        }
        for (int32_t i = 0; i < count; ++i)
        {
            const int32_t row = i / kCratesPerRow;
            const float x = kCrateLeft + kCrateStep * (static_cast<float>(i % kCratesPerRow) + 0.5f * (row % 2));
            const float y = kCrateGround + 3.0f + kCrateStep * static_cast<float>(row);
            made += AddLooseSquare(x, y, kCrateHalf, 0.5f, kMaterialWood) != nullptr ? 1 : 0;
        }
    });
    return made;
}

struct CrateState
{
    int32_t crates = 0;
    int32_t resting = 0;
    float meanSpeed = 0.0f;
};

CrateState ReadCrates()
{
    CrateState state;
    if (gLevel == nullptr)
    {
        return state;
    }
    float speeds = 0.0f;
    for (const GameObject* object : gLevel->mObjects)
    {
        if (object->mBody != nullptr && object->mMass > 0.0f && object->mCharacterMeshMark == 0)
        {
            ++state.crates;
            state.resting += object->mResting ? 1 : 0;
            speeds += std::hypot(object->mVelocity.x, object->mVelocity.y);
        }
    }
    state.meanSpeed = state.crates > 0 ? speeds / static_cast<float>(state.crates) : 0.0f;
    return state;
}

// The update's times, and the same in microseconds a crate.
void PrintPerCrate(const char* name, std::vector<double> values, int32_t crates)
{
    bench::PrintMedianAndP99(name, 18, values);
    for (double& value : values)
    {
        value *= 1000.0 / static_cast<double>(crates > 0 ? crates : 1);
    }
    bench::PrintMedianAndP99("  a crate", 18, values, "us");
}

double TimedUpdate()
{
    const Clock::time_point start = Clock::now();
    RunFrame(false);
    return bench::Milliseconds(Clock::now() - start);
}

int RunCrates(int32_t count)
{
    std::printf("load average before: %s", LoadAverage().c_str());
    const int32_t made = SaveCrateLevel(count);
    gUI->mPlayMode = 0;
    if (made != count || !StartSelectedLevel(kCrateLevelId))
    {
        std::printf("the crate level did not start (%d of %d crates made)\n", made, count);
        return 1;
    }
    RunFrame(true);
    std::printf("crates in the level at the start: %d of %d\n", ReadCrates().crates, count);
    std::vector<double> falling;
    std::vector<double> settled;
    falling.reserve(kCrateFallFrames);
    settled.reserve(kCrateSettledFrames);
    for (int frame = 0; frame < kCrateSettleFrame + kCrateSettledFrames && gLevel != nullptr; ++frame)
    {
        const double ms = TimedUpdate();
        const CrateState state = ReadCrates();
        if (frame < kCrateFallFrames && state.meanSpeed > 1.0f)
        {
            falling.push_back(ms);
        }
        else if (frame >= kCrateSettleFrame)
        {
            settled.push_back(ms);
        }
    }
    const CrateState end = ReadCrates();
    if (falling.empty() || settled.empty())
    {
        std::printf("the crates never fell or the level ended\n");
        return 1;
    }
    std::printf("crates %d: falling in %zu frames, settled from frame %d\n", count, falling.size(),
                kCrateSettleFrame);
    PrintPerCrate("falling", falling, count);
    PrintPerCrate("settled", settled, count);
    std::printf("at the end: %d crates in the level, %d resting, mean speed %.3f\n", end.crates, end.resting,
                end.meanSpeed);
    std::printf("load average after: %s", LoadAverage().c_str());
    return 0;
}

// The mode's run with the two pads attached for its whole length.
int RunMode(const std::string& mode, int count, bool small, bool soakUpdate)
{
    if (mode == "crates")
    {
        return RunCrates(count > 0 ? count : 100);
    }
    Pads pads;
    if (!BindPads(pads))
    {
        return 1;
    }
    int status = 0;
    const int32_t world = small ? StoryLevelLayout::kSmallBusyLevelWorld : StoryLevelLayout::kBusyLevelWorld;
    const int32_t index = small ? StoryLevelLayout::kSmallBusyLevelIndex : StoryLevelLayout::kBusyLevelIndex;
    if (mode == "digest")
    {
        const int frames = count > 0 ? count : kDigestFrames;
        const uint64_t first = DigestRun(pads, world, index, frames);
        const uint64_t second = DigestRun(pads, world, index, frames);
        std::printf("digest after %d frames: run 1 %016" PRIx64 ", run 2 %016" PRIx64 " (%s)\n", frames, first,
                    second, first == second ? "same" : "DIFFERENT");
        status = first == second ? 0 : 1;
    }
    else
    {
        LaunchBusyLevel(world, index);
        // "soak update" soaks the update alone, in a tenth of the time.
        const bool sources = mode.ends_with("-sources");
        const std::string base = sources ? mode.substr(0, mode.size() - 8) : mode;
        const bool render = base != "update" && !(base == "soak" && soakUpdate);
        Warm(pads, render);
        if (base == "soak")
        {
            status = Soak(pads, render);
        }
        else
        {
            status = Measure(pads, render, count > 0 ? count : kFrames, sources);
        }
    }
    pads.first.Detach();
    pads.second.Detach();
    return status;
}
} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "frame";
    const int count = argc > 2 ? std::atoi(argv[2]) : 0;
    std::string folder;
    if (!bench::StartGame(folder, "busy_level_bench"))
    {
        return 1;
    }
    // No keyboard key is ever held: a held key would hand both controllers
    // to the keyboard for the frame.
    TestInputSource keys;
    SetInputSource(&keys);
    const int status = RunMode(mode, count, argc > 3 && std::strcmp(argv[3], "small") == 0,
                               argc > 2 && std::strcmp(argv[2], "update") == 0);
    SetInputSource(nullptr);
    bench::StopGame(folder);
    return status;
}
