#pragma once

// Replays a fuzz corpus folder: every file's bytes handed to the harness,
// with the file's name in the test's trace. Returns the number of cases.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The folder of the fuzz targets' corpora in the source tree, one folder per
// target under it.
extern const char* const kFuzzCorpusFolder;

template <typename Harness>
int ReplayFuzzCorpus(const std::string& folder, Harness harness)
{
    int cases = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().filename().string());
        harness(bytes.data(), bytes.size());
        ++cases;
    }
    return cases;
}

// The same with the file's name handed to the harness too, for replays that
// expect an outcome of each named seed.
template <typename Harness>
int ReplayFuzzCorpusByName(const std::string& folder, Harness harness)
{
    int cases = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        harness(name, bytes.data(), bytes.size());
        ++cases;
    }
    return cases;
}
