// The menu scene's passes in the running front end: the backdrop morph of
// every textured record of the morph world (two passes of two steps each),
// the ring strip, the sky and the menu characters, as the front end runs
// them before it draws the pages. Prints the median and 99th-percentile
// milliseconds of each over many frames, the number of morph targets, and
// whether the targets stayed the same objects. Run it where a display
// exists (xvfb-run works); it writes its user files into a fresh temporary
// folder.

#include "BenchGame.h"
#include "frontend/UI.h"
#include "frontend/UIScene.h"

#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kWarmUp = 20;
constexpr int kFrames = 300;
} // namespace

int main()
{
    std::string folder;
    if (!bench::StartGame(folder, "menu_scene_bench"))
    {
        return 1;
    }
    for (int i = 0; i < kWarmUp; ++i)
    {
        bench::gTicks += 16;
        GameRunFrame();
    }
    UIScene& scene = gUI->mScene;
    std::vector<Texture*> targets(std::begin(scene.mMorphTargets), std::end(scene.mMorphTargets));
    int morphTargets = 0;
    for (const Texture* target : targets)
    {
        morphTargets += target != nullptr ? 1 : 0;
    }
    for (int i = 0; i < kWarmUp; ++i)
    {
        scene.Render();
    }

    std::vector<double> morph;
    std::vector<double> ring;
    std::vector<double> sky;
    std::vector<double> characters;
    std::vector<double> passes;
    for (int i = 0; i < kFrames; ++i)
    {
        bench::gTicks += 16;
        GameRunFrame();
        Clock::time_point t0 = Clock::now();
        scene.RenderMorph(0);
        Clock::time_point t1 = Clock::now();
        scene.RenderRing();
        Clock::time_point t2 = Clock::now();
        scene.UpdateSky();
        Clock::time_point t3 = Clock::now();
        scene.RenderMenuCharacters(0.016f);
        Clock::time_point t4 = Clock::now();
        scene.Render();
        Clock::time_point t5 = Clock::now();
        morph.push_back(bench::Milliseconds(t1 - t0));
        ring.push_back(bench::Milliseconds(t2 - t1));
        sky.push_back(bench::Milliseconds(t3 - t2));
        characters.push_back(bench::Milliseconds(t4 - t3));
        passes.push_back(bench::Milliseconds(t5 - t4));
    }
    const bool same = std::vector<Texture*>(std::begin(scene.mMorphTargets), std::end(scene.mMorphTargets)) == targets;
    bench::PrintMedianAndP99("backdrop morph", 16, morph);
    bench::PrintMedianAndP99("ring strip", 16, ring);
    bench::PrintMedianAndP99("sky", 16, sky);
    bench::PrintMedianAndP99("menu characters", 16, characters);
    bench::PrintMedianAndP99("all scene passes", 16, passes);
    std::printf("morph targets   %d, made once: %s\n", morphTargets, same ? "yes" : "no");
    bench::StopGame(folder);
    return 0;
}
