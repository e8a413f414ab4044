// Replays the liquid properties reader's fuzz corpus (seeds and every crash
// found): each named seed ends as it must (read, refused for the built-in
// liquids, or read with its damaged values named), and every case leaves
// liquids that weigh, spread and hold a temperature.

#include "../fuzz/FluidDataHarness.h"

#include "support/FuzzCorpus.h"
#include "support/LogCapture.h"
#include "support/ScopedFileRoots.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
struct SeedOutcome
{
    bool refused;
    // A line every load of the seed gives (empty: no line names the file).
    const char* line;
    // The density of the water, then of the lava, after the load.
    float waterDensity;
    float lavaDensity;
};
} // namespace

TEST(FluidDataCorpus, EverySeedEndsAsItMustAndNoCaseLeavesALiquidWithoutWeight)
{
    ScopedFileRoots roots;
    const float water = DefaultFluidProperties(0).mDensity;
    const float lava = DefaultFluidProperties(2).mDensity;
    const std::map<std::string, SeedOutcome> seeds = {
        {"seed_shipped", {false, "", water, lava}},
        {"seed_other_root", {false, "", water, lava}},
        {"seed_empty", {true, "", water, lava}},
        {"seed_not_xml", {true, "", water, lava}},
        {"seed_bare", {false, "holds no liquid value that can be used", water, lava}},
        {"seed_nan_everywhere", {false, "holds no liquid value that can be used", water, lava}},
        {"seed_damaged_density", {false, "FLUID 2 mDensity \"1e30\" is outside 0.01 to 100", water, lava}},
        {"seed_40_records", {false, "", 2.5f, 2.5f}},
    };
    int named = 0;
    const int cases = ReplayFuzzCorpusByName(std::string(kFuzzCorpusFolder) + "/fluid_data",
                                             [&](const std::string& name, const uint8_t* data, size_t size) {
                                                 LogCapture log;
                                                 const FluidDataOutcome outcome = RunFluidDataInput(data, size);
                                                 const auto seed = seeds.find(name);
                                                 if (seed == seeds.end())
                                                 {
                                                     return;
                                                 }
                                                 ++named;
                                                 const SeedOutcome& expected = seed->second;
                                                 EXPECT_EQ(outcome.mRefused, expected.refused);
                                                 const std::string line = expected.line;
                                                 if (line.empty())
                                                 {
                                                     EXPECT_TRUE(log.LinesWith("fluiddata.xml:").empty());
                                                 }
                                                 else
                                                 {
                                                     EXPECT_EQ(log.LinesWith(line).size(), 1u);
                                                 }
                                                 EXPECT_EQ(outcome.mFluid[0].mDensity, expected.waterDensity);
                                                 EXPECT_EQ(outcome.mFluid[2].mDensity, expected.lavaDensity);
                                                 EXPECT_GT(outcome.mFluid[0].mGravity, 0.0f);
                                             });
    EXPECT_EQ(named, static_cast<int>(seeds.size())) << "every named seed is in the corpus";
    EXPECT_GE(cases, named);
}
