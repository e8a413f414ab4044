// The executable's restart with the allocator's huge pages: it starts
// itself again only when the setting is not there yet; otherwise (or
// without its own arguments) it returns and leaves the environment as it
// found it.

#include "platform/Shell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(HugePageRestart, ReturnsWithTheEnvironmentAsItWasWhereNoRestartIsDue)
{
    const char* saved = std::getenv("GLIBC_TUNABLES");
    const std::string before = saved != nullptr ? saved : "";
    const bool hadSettings = saved != nullptr;

    char name[] = "game";
    char* arguments[] = {name, nullptr};
    struct Case
    {
        const char* what;
        const char* settings;
        char** argv;
    };
    const Case cases[] = {
        {"the setting alone already there", "glibc.malloc.hugetlb=1", arguments},
        {"the setting among others", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1", arguments},
        {"the setting there with another value", "glibc.malloc.hugetlb=0", arguments},
        {"no arguments to start with", nullptr, nullptr},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        if (test.settings != nullptr)
        {
            setenv("GLIBC_TUNABLES", test.settings, 1);
        }
        else
        {
            unsetenv("GLIBC_TUNABLES");
        }
        Platform::RestartWithHugePageHeap(test.argv);
        const char* after = std::getenv("GLIBC_TUNABLES");
        EXPECT_EQ(after != nullptr, test.settings != nullptr);
        if (after != nullptr && test.settings != nullptr)
        {
            EXPECT_EQ(std::string(after), test.settings);
        }
    }
    if (hadSettings)
    {
        setenv("GLIBC_TUNABLES", before.c_str(), 1);
    }
    else
    {
        unsetenv("GLIBC_TUNABLES");
    }
}
