// Replays the render mesh reader's fuzz corpus: the written sample loads with
// its counts and materials, every damaged seed is refused with a line
// naming the file, and no case reads outside its bytes.

#include "../fuzz/RenderMeshHarness.h"
#include "RenderMeshSample.h"

#include "support/FuzzCorpus.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> Seed(const std::string& name)
{
    std::ifstream in(std::string(kFuzzCorpusFolder) + "/render_mesh/" + name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
} // namespace

TEST(RenderMeshCorpus, TheSampleLoadsEveryDamagedSeedIsRefusedWithALine)
{
    // The saved sample is the writer's file, byte for byte.
    const std::vector<uint8_t> sample = Seed("seed_sample.msh");
    EXPECT_EQ(sample, SampleRenderMeshFile());
    const RenderMeshOutcome whole = RunRenderMeshInput(sample.data(), sample.size());
    EXPECT_TRUE(whole.mLoaded);
    EXPECT_EQ(whole.mVertexCount, 34);
    EXPECT_EQ(whole.mIndexCount, 96);
    EXPECT_EQ(whole.mMaterialCount, 2);

    for (const char* damaged : {"seed_empty", "seed_cut_in_the_record", "seed_header_only"})
    {
        SCOPED_TRACE(damaged);
        LogCapture log;
        const std::vector<uint8_t> bytes = Seed(damaged);
        EXPECT_FALSE(RunRenderMeshInput(bytes.data(), bytes.size()).mLoaded);
        EXPECT_EQ(log.LinesWith("1 RenderMesh: bad mesh file fuzz.msh: ").size(), 1u);
    }

    int loaded = 0;
    const int cases = ReplayFuzzCorpus(std::string(kFuzzCorpusFolder) + "/render_mesh",
                                       [&](const uint8_t* data, size_t size) {
                                           loaded += RunRenderMeshInput(data, size).mLoaded ? 1 : 0;
                                       });
    EXPECT_EQ(cases, 4);
    EXPECT_EQ(loaded, 1);
}
