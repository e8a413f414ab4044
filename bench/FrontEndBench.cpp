// One front-end frame, as the front-end state runs it: UI::Update then
// UI::Render (with glFinish, so the software rasteriser's work is counted),
// on the root page at rest and on a level page while the page transition
// from its world list runs (held mid-way frame after frame), milliseconds of
// wall time and of the process's CPU time (the rasteriser's threads
// included), and the allocations of the measured frames.
//
// Then the menu scene's passes of the frame, each timed alone between two
// glFinish calls: the backdrop morph of every textured record of the morph
// world (two passes of two steps each) settled and in motion, the ring
// strip, the sky, the menu characters, all scene passes together, and the
// backdrop behind the pages (the tint panels, the backdrop pass); the
// number of morph targets and whether they stayed the same objects. Then
// the title pass's morph-world draws and logo, the menu enemies and the
// Featuring panel, each timed alone.
//
// Then the menu buttons' icons alone: the icon render of the root page at
// rest and of a frame of the step from the root into "1 UP" (the root's
// icons into the second row, the new page's two into the first, the hero
// ring among them), as frames find their slots and with every icon drawn
// anew; the icons put together per call and the allocations.
// Run under Xvfb: xvfb-run -a build/bin/bench_FrontEndBench

#include "BenchGame.h"

#include "backgrounds/World.h"
#include "game/StateGame.h"
#include "frontend/UIPage.h"
#include "frontend/UIScene.h"
#include "render/TextManager.h"
#include "support/AllocationCount.h"

#include <GL/glew.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <ctime>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int kWarmUpFrames = 60;
constexpr int kFrames = 600;
constexpr int kScenePasses = 300;
constexpr float kFrameTime = 1.0f / 60.0f;
// The Adventure's world list and the level page of its first stage.
constexpr int32_t kWorldList = 3;
constexpr int32_t kLevelPage = 4;
constexpr int32_t kOneUpPage = 2;

// The CPU time of the whole process (every thread), milliseconds.
double CpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

struct Times
{
    std::vector<double> update;
    std::vector<double> render;
    std::vector<double> frame;
    std::vector<double> cpu;
};

// One frame of the front end, the text frame around it as the main loop
// keeps it; before is run first (it may hold a transition mid-way).
template <typename Before>
void Frame(Times* times, Before before)
{
    before();
    Globals::gElapsedTime = kFrameTime;
    gUI->mClock += kFrameTime;
    gTextManager->BeginFrame();
    const double cpuStart = CpuMilliseconds();
    const Clock::time_point start = Clock::now();
    gUI->Update(kFrameTime);
    const Clock::time_point middle = Clock::now();
    gTextManager->mRenderAtOnce = 1;
    gUI->Render(0);
    glFinish();
    const Clock::time_point end = Clock::now();
    const double cpuEnd = CpuMilliseconds();
    gTextManager->EndFrame();
    if (times != nullptr)
    {
        times->update.push_back(bench::Milliseconds(middle - start));
        times->render.push_back(bench::Milliseconds(end - middle));
        times->frame.push_back(bench::Milliseconds(end - start));
        times->cpu.push_back(cpuEnd - cpuStart);
    }
}

template <typename Before>
void Run(const char* name, Before before)
{
    for (int i = 0; i < kWarmUpFrames; ++i)
    {
        Frame(nullptr, before);
    }
    Times times;
    times.update.reserve(kFrames);
    times.render.reserve(kFrames);
    times.frame.reserve(kFrames);
    times.cpu.reserve(kFrames);
    const int64_t allocations = AllocationCount();
    for (int i = 0; i < kFrames; ++i)
    {
        Frame(&times, before);
    }
    const int64_t allocated = AllocationCount() - allocations;
    std::printf("%s\n", name);
    bench::PrintMedianAndP99("  update", 10, times.update);
    bench::PrintMedianAndP99("  render", 10, times.render);
    bench::PrintMedianAndP99("  frame", 10, times.frame);
    bench::PrintMedianAndP99("  cpu", 10, times.cpu);
    std::printf("  allocations in %d warm frames: %lld\n", kFrames, static_cast<long long>(allocated));
}

// The steps of the front-end frame, each timed from its mark to the next
// with a glFinish at both ends, so the rasteriser's work lands in the step
// that asked for it (the finishes cost some overlap, so the steps add up to
// a little more than the frame).
struct Step
{
    const char* name;
    const char* mark;
    double sum = 0.0;
    std::vector<double> values;
};
Step gSteps[] = {
    {"scene passes", "UIScene::Render"},
    {"page icons", "UIPage::RenderIcons"},
    {"window clear", "UI::ClearWindow"},
    {"backdrop tint", "UIScene::RenderBackdropTint"},
    {"backdrop world", "UI::RenderBackdropWorld"},
    {"backdrop", "UIScene::RenderBackdrop"},
    {"title logo", "UIScene::RenderTitleLogo"},
    {"pages", "UI::RenderPages"},
    {"colour filter", "UI::RenderColourFilter"},
    {"page title", "UI::RenderPageTitle"},
    {"button hints", "UI::RenderButtonHints"},
    {"featuring panel", "UIScene::RenderFeaturingPanel"},
};
Step* gOpenStep = nullptr;
Clock::time_point gStepOpened;

void MarkStep(const char* mark)
{
    glFinish();
    const Clock::time_point now = Clock::now();
    if (gOpenStep != nullptr)
    {
        gOpenStep->sum += bench::Milliseconds(now - gStepOpened);
    }
    gOpenStep = nullptr;
    for (Step& step : gSteps)
    {
        if (std::strcmp(mark, step.mark) == 0)
        {
            gOpenStep = &step;
            break;
        }
    }
    gStepOpened = now;
}

// The frame again, step by step, after the same warm-up.
template <typename Before>
void RunSteps(const char* name, Before before)
{
    for (int i = 0; i < kWarmUpFrames; ++i)
    {
        Frame(nullptr, before);
    }
    for (Step& step : gSteps)
    {
        step.values.clear();
        step.values.reserve(kScenePasses);
    }
    gFrameTraceHook = MarkStep;
    for (int i = 0; i < kScenePasses; ++i)
    {
        for (Step& step : gSteps)
        {
            step.sum = 0.0;
        }
        Frame(nullptr, before);
        gOpenStep = nullptr;
        for (Step& step : gSteps)
        {
            step.values.push_back(step.sum);
        }
    }
    gFrameTraceHook = nullptr;
    std::printf("%s, by step\n", name);
    for (const Step& step : gSteps)
    {
        if (step.values.back() > 0.0 || step.values.front() > 0.0)
        {
            bench::PrintMedianAndP99((std::string("  ") + step.name).c_str(), 31, step.values);
        }
    }
}

// Every scene pass once, each timed into its list when lists are given.
struct ScenePassTimes
{
    std::vector<double> settled;
    std::vector<double> ring;
    std::vector<double> sky;
    std::vector<double> characters;
    std::vector<double> passes;
    std::vector<double> tint;
    std::vector<double> backdrop;
};

void ScenePasses(UIScene& scene, ScenePassTimes* times)
{
    const double settled = bench::TimedToFinish([&scene] { scene.RenderMorph(0); });
    const double ring = bench::TimedToFinish([&scene] { scene.RenderRing(); });
    const double sky = bench::TimedToFinish([&scene] { scene.UpdateSky(); });
    const double characters = bench::TimedToFinish([&scene] { scene.RenderMenuCharacters(kFrameTime); });
    const double passes = bench::TimedToFinish([&scene] { scene.Render(); });
    const double tint = bench::TimedToFinish([&scene] { scene.RenderBackdropTint(0, 0); });
    const double backdrop = bench::TimedToFinish([&scene] { scene.RenderBackdrop(0); });
    if (times != nullptr)
    {
        times->settled.push_back(settled);
        times->ring.push_back(ring);
        times->sky.push_back(sky);
        times->characters.push_back(characters);
        times->passes.push_back(passes);
        times->tint.push_back(tint);
        times->backdrop.push_back(backdrop);
    }
}

// The scene's passes after each of many front-end frames on the root page,
// then the backdrop morph in motion: every target morphed again each time,
// as while the backdrop blends between two page types.
void RunScenePasses()
{
    UIScene& scene = gUI->mScene;
    const std::vector<Texture*> targets(std::begin(scene.mMorphTargets), std::end(scene.mMorphTargets));
    int morphTargets = 0;
    for (const Texture* target : targets)
    {
        morphTargets += target != nullptr ? 1 : 0;
    }
    for (int i = 0; i < kWarmUpFrames; ++i)
    {
        bench::gTicks += 16;
        GameRunFrame();
        ScenePasses(scene, nullptr);
    }
    ScenePassTimes times;
    for (std::vector<double>* v :
         {&times.settled, &times.ring, &times.sky, &times.characters, &times.passes, &times.tint, &times.backdrop})
    {
        v->reserve(kScenePasses);
    }
    std::vector<double> moving;
    moving.reserve(kScenePasses);
    const int64_t allocations = AllocationCount();
    const int64_t settledRuns = scene.mMorphPassesRun;
    for (int i = 0; i < kScenePasses; ++i)
    {
        bench::gTicks += 16;
        GameRunFrame();
        ScenePasses(scene, &times);
    }
    const int64_t movingRuns = scene.mMorphPassesRun;
    for (int i = 0; i < kScenePasses; ++i)
    {
        moving.push_back(bench::TimedToFinish([&scene] {
            scene.mMorphSteadyFrames = 0;
            scene.RenderMorph(0);
        }));
    }
    const int64_t allocated = AllocationCount() - allocations;
    const double perFrame = static_cast<double>(kScenePasses);
    const bool same = std::vector<Texture*>(std::begin(scene.mMorphTargets), std::end(scene.mMorphTargets)) == targets;
    std::printf("menu scene passes (root page, after each frame)\n");
    bench::PrintMedianAndP99("  backdrop morph, settled", 31, times.settled);
    bench::PrintMedianAndP99("  backdrop morph, in motion", 31, moving);
    bench::PrintMedianAndP99("  ring strip", 31, times.ring);
    bench::PrintMedianAndP99("  sky", 31, times.sky);
    bench::PrintMedianAndP99("  menu characters", 31, times.characters);
    bench::PrintMedianAndP99("  all scene passes", 31, times.passes);
    bench::PrintMedianAndP99("  backdrop tint panels", 31, times.tint);
    bench::PrintMedianAndP99("  backdrop pass", 31, times.backdrop);
    std::printf("  morph targets %d, made once: %s\n", morphTargets, same ? "yes" : "no");
    std::printf("  blend passes: %lld in the %d settled frames, %.1f a call in motion\n",
                static_cast<long long>(movingRuns - settledRuns), kScenePasses,
                static_cast<double>(scene.mMorphPassesRun - movingRuns) / perFrame);
    std::printf("  allocations in %d frames with their passes: %lld\n", 2 * kScenePasses,
                static_cast<long long>(allocated));
}
// The title pass's two parts, the menu enemies and the Featuring panel,
// each timed alone after each of many front-end frames: the four morph-world
// draws of the title scenery and the logo on the root page, the enemies on
// the root page, and the panel on the Adventure's world list with its third
// world selected (two heroes, the holder and the caption).
void RunTitlePasses()
{
    UIScene& scene = gUI->mScene;
    std::vector<double> scenery;
    std::vector<double> logo;
    std::vector<double> enemies;
    std::vector<double> panel;
    for (std::vector<double>* v : {&scenery, &logo, &enemies, &panel})
    {
        v->reserve(kScenePasses);
    }
    const auto frames = [](int count, const std::function<void()>& after) {
        for (int i = 0; i < count; ++i)
        {
            bench::gTicks += 16;
            GameRunFrame();
            after();
        }
    };
    const int64_t allocations = AllocationCount();
    frames(kWarmUpFrames, [] {});
    frames(kScenePasses, [&] {
        World* current = gCurrentWorld;
        scenery.push_back(bench::TimedToFinish([&scene] { scene.DrawTitleScenery(); }));
        gCurrentWorld = current;
        logo.push_back(bench::TimedToFinish([&scene] { scene.DrawTitleLogo(); }));
        enemies.push_back(bench::TimedToFinish([&scene] { scene.RenderMenuEnemies(0); }));
    });
    UIPage* root = gUI->mCurrentPage;
    const int32_t rootIndex = gUI->mCurrentPageIndex;
    gUI->mCurrentPage = &gUI->mPages[kWorldList];
    gUI->mCurrentPageIndex = kWorldList;
    gUI->mCurrentPage->Update(0.0f);
    gUI->SelectValue(2);
    frames(kWarmUpFrames, [] {});
    frames(kScenePasses, [&] { panel.push_back(bench::TimedToFinish([&scene] { scene.RenderFeaturingPanel(); })); });
    const int64_t allocated = AllocationCount() - allocations;
    gUI->mCurrentPage = root;
    gUI->mCurrentPageIndex = rootIndex;
    std::printf("title pass, enemies and featuring panel (after each frame)\n");
    bench::PrintMedianAndP99("  title scenery, four morph-world draws", 31, scenery);
    bench::PrintMedianAndP99("  title logo", 31, logo);
    bench::PrintMedianAndP99("  menu enemies (root page)", 31, enemies);
    bench::PrintMedianAndP99("  featuring panel (world list)", 31, panel);
    std::printf("  allocations in %d frames with their passes: %lld\n", 2 * (kWarmUpFrames + kScenePasses),
                static_cast<long long>(allocated));
}

// The icon render of the pages a frame draws icons for: the shown page,
// and the page being left while a transition runs.
void RenderFrameIcons()
{
    if (gUI->mPreviousPage != nullptr)
    {
        gUI->mPreviousPage->RenderIcons();
    }
    gUI->mCurrentPage->RenderIcons();
}

void RunIconPasses(UIPage* root)
{
    UIScene& scene = gUI->mScene;
    UIPage* oneUp = &gUI->mPages[kOneUpPage];
    oneUp->Update(0.0f);
    // Each page pair twice: as a frame finds the slots (only the icons
    // that move are drawn again), and with every icon drawn anew, as on the
    // first frame of a transition or after the texture set came back.
    // The last case holds "1 UP" with its "Bonus" entry selected: the hero
    // ring cycles and its heroes pose on, so it is drawn every frame.
    struct Case
    {
        const char* name;
        UIPage* previous;
        UIPage* current;
        bool anew;
        int32_t selectedSlot; // -1 keeps the page's selection
    };
    const Case cases[] = {{"root page", nullptr, root, false, -1},
                          {"root page, all drawn anew", nullptr, root, true, -1},
                          {"root into 1 UP", root, oneUp, false, -1},
                          {"root into 1 UP, all anew", root, oneUp, true, -1},
                          {"1 UP, Bonus ring selected", nullptr, oneUp, false, 1}};
    std::printf("menu icons (each frame's icon render alone)\n");
    for (const Case& c : cases)
    {
        gUI->mPreviousPage = c.previous;
        gUI->mCurrentPage = c.current;
        const int32_t keptSlot = c.current->mSelectedSlot;
        if (c.selectedSlot >= 0)
        {
            c.current->mSelectedSlot = c.selectedSlot;
        }
        for (int i = 0; i < kWarmUpFrames; ++i)
        {
            c.current->UpdateButtons(kFrameTime);
            if (c.anew)
            {
                scene.ForgetDrawnIcons();
            }
            RenderFrameIcons();
        }
        std::vector<double> times;
        times.reserve(kScenePasses);
        const int64_t composed = scene.mIconsComposed;
        const int64_t allocations = AllocationCount();
        for (int i = 0; i < kScenePasses; ++i)
        {
            // The buttons' own update moves the parts between the renders.
            c.current->UpdateButtons(kFrameTime);
            if (c.anew)
            {
                scene.ForgetDrawnIcons();
            }
            times.push_back(bench::TimedToFinish(RenderFrameIcons));
        }
        const int64_t allocated = AllocationCount() - allocations;
        bench::PrintMedianAndP99((std::string("  ") + c.name).c_str(), 31, times);
        std::printf("  %s: %.1f icons put together a frame, allocations in %d frames: %lld\n", c.name,
                    static_cast<double>(scene.mIconsComposed - composed) / kScenePasses, kScenePasses,
                    static_cast<long long>(allocated));
        c.current->mSelectedSlot = keptSlot;
    }
}
} // namespace

int main()
{
    std::string folder;
    if (!bench::StartGame(folder, "front_end_bench"))
    {
        return 1;
    }
    // Past the boot's pulse and the hints' slide-in.
    for (int i = 0; i < 90; ++i)
    {
        bench::gTicks += 16;
        GameRunFrame();
    }
    UIPage* root = gUI->mCurrentPage;
    const int32_t rootIndex = gUI->mCurrentPageIndex;
    Run("root page", [] {});
    RunSteps("root page", [] {});
    RunScenePasses();
    RunTitlePasses();
    RunIconPasses(root);
    gUI->mPreviousPage = nullptr;
    gUI->mCurrentPage = root;

    // The level page of the first stage, entered from the world list and
    // held at the transition's middle.
    UIPage* list = &gUI->mPages[kWorldList];
    UIPage* levels = &gUI->mPages[kLevelPage];
    list->Update(0.0f);
    levels->Update(0.0f);
    const auto midway = [list, levels] {
        gUI->mPreviousPage = list;
        gUI->mCurrentPage = levels;
        gUI->mCurrentPageIndex = kLevelPage;
        gUI->mTransitionTime = 0.5f * kPageTransitionTime;
    };
    Run("level page in transition", midway);
    RunSteps("level page in transition", midway);
    gUI->mPreviousPage = nullptr;
    gUI->mCurrentPage = root;
    gUI->mCurrentPageIndex = rootIndex;
    bench::StopGame(folder);
    return 0;
}
