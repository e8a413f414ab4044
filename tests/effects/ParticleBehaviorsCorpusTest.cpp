// Replays the behaviours reader's fuzz corpus (seeds and every crash found)
// so that each case stays fixed.

#include "../fuzz/ParticleBehaviorsHarness.h"

#include "support/FuzzCorpus.h"
#include "support/ScopedFileRoots.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

TEST(ParticleBehaviorsCorpus, EveryCaseIsReadOrRefusedWithItsMessage)
{
    ScopedFileRoots roots;
    const std::filesystem::path corpus = std::filesystem::path(kFuzzCorpusFolder) / "particle_behaviors";
    int cases = 0;
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
    {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().filename().string());
        read += RunParticleBehaviorsInput(bytes.data(), bytes.size()) ? 1 : 0;
        ++cases;
    }
    EXPECT_GE(cases, 6);
    EXPECT_GE(read, 4) << "the well-formed seeds are read";
    EXPECT_LT(read, cases) << "the damaged seeds are refused";
}
