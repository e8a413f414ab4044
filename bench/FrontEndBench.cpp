// One front-end frame, as the front-end state runs it: UI::Update then
// UI::Render (with glFinish, so the software rasteriser's work is counted),
// on the root page at rest and on a level page while the page transition
// from its world list runs (held mid-way frame after frame), milliseconds.
// Run under Xvfb: xvfb-run -a build/bin/bench_FrontEndBench

#include "BenchGame.h"

#include "frontend/UIPage.h"
#include "render/TextManager.h"

#include <GL/glew.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int kWarmUpFrames = 60;
constexpr int kFrames = 600;
constexpr float kFrameTime = 1.0f / 60.0f;
// The Adventure's world list and the level page of its first stage.
constexpr int32_t kWorldList = 3;
constexpr int32_t kLevelPage = 4;

struct Times
{
    std::vector<double> update;
    std::vector<double> render;
    std::vector<double> frame;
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
    const Clock::time_point start = Clock::now();
    gUI->Update(kFrameTime);
    const Clock::time_point middle = Clock::now();
    gTextManager->mRenderAtOnce = 1;
    gUI->Render(0);
    glFinish();
    const Clock::time_point end = Clock::now();
    gTextManager->EndFrame();
    if (times != nullptr)
    {
        times->update.push_back(bench::Milliseconds(middle - start));
        times->render.push_back(bench::Milliseconds(end - middle));
        times->frame.push_back(bench::Milliseconds(end - start));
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
    for (int i = 0; i < kFrames; ++i)
    {
        Frame(&times, before);
    }
    std::printf("%s\n", name);
    bench::PrintMedianAndP99("  update", 10, times.update);
    bench::PrintMedianAndP99("  render", 10, times.render);
    bench::PrintMedianAndP99("  frame", 10, times.frame);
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
    Run("root page", [] {});

    // The level page of the first stage, entered from the world list and
    // held at the transition's middle.
    UIPage* list = &gUI->mPages[kWorldList];
    UIPage* levels = &gUI->mPages[kLevelPage];
    list->Update(0.0f);
    levels->Update(0.0f);
    Run("level page in transition", [list, levels] {
        gUI->mPreviousPage = list;
        gUI->mCurrentPage = levels;
        gUI->mCurrentPageIndex = kLevelPage;
        gUI->mTransitionTime = 0.5f * kPageTransitionTime;
    });
    bench::StopGame(folder);
    return 0;
}
