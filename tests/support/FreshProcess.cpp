#include "support/FreshProcess.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

namespace
{
// Hands the child's check results to the parent: each failure on stderr,
// which the parent shows, and their number in the exit status.
[[noreturn]] void ExitWithResults(const ::testing::TestPartResultArray& results)
{
    int failures = 0;
    for (int i = 0; i < results.size(); ++i)
    {
        const ::testing::TestPartResult& result = results.GetTestPartResult(i);
        if (result.failed())
        {
            ++failures;
            std::fprintf(stderr, "%s:%d: %s\n", result.file_name() != nullptr ? result.file_name() : "?",
                         result.line_number(), result.message());
        }
    }
    std::fflush(stderr);
    // No static destructors: the child only reports.
    _exit(failures == 0 ? 0 : 1);
}
} // namespace

void RunInFreshProcess(const std::function<void()>& body)
{
    // The thread-safe style starts the program again instead of forking this
    // process, so the child begins with nothing initialised; it runs only the
    // calling test, up to this point, and then body.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::testing::TestPartResultArray results;
            {
                ::testing::ScopedFakeTestPartResultReporter reporter(
                    ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
                body();
            }
            ExitWithResults(results);
        },
        ::testing::ExitedWithCode(0), "")
        << "the checks made in a fresh process failed (their messages are above)";
    GTEST_FLAG_SET(death_test_style, style);
}
