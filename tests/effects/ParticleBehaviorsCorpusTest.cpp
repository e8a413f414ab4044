// Replays the behaviours reader's fuzz corpus (seeds and every crash found)
// so that each case stays fixed: a damaged file is named and keeps the
// defaults, a sound one is read.

#include "../fuzz/ParticleBehaviorsHarness.h"

#include "support/FuzzCorpus.h"
#include "support/LogCapture.h"
#include "support/ScopedFileRoots.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

TEST(ParticleBehaviorsCorpus, EveryCaseIsReadOrNamedAndKeepsTheDefaults)
{
    ScopedFileRoots roots;
    const std::filesystem::path corpus = std::filesystem::path(kFuzzCorpusFolder) / "particle_behaviors";
    int cases = 0;
    int read = 0;
    int damaged = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
    {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().filename().string());
        LogCapture log;
        read += RunParticleBehaviorsInput(bytes.data(), bytes.size()) ? 1 : 0;
        damaged += log.LinesWith("FX/particle_behaviors.xml cannot be parsed").empty() ? 0 : 1;
        ++cases;
    }
    EXPECT_GE(cases, 6);
    EXPECT_EQ(read, cases) << "a file that is there always gives the game its behaviours";
    EXPECT_GE(damaged, 1) << "the damaged seeds are named and keep the defaults";
    EXPECT_LE(damaged, cases - 4) << "the well-formed seeds are read";
}
