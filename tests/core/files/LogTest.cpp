/*
 * Checks the text log by writing through the shared Logger and reading the file back while logging
 * is still set up. Filter and sinks belong to that one instance, so each test sets the filter
 * before it adds its file.
 */
#include "core/files/Log.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline strips the newline, and empty text yields no lines.
    for (std::string line; std::getline(in, line);)
    {
        lines.push_back(line);
    }
    return lines;
}
} // namespace

TEST(Log, LineFormatSeveritiesAndFilter)
{
    TempFolder folder;
    const std::string path = folder / "log.txt";
    Logger::Instance()->SetFilter(5);
    Logger::Instance()->AddFileLog(Logger::kSinkTextFile, path);
    Logger::Instance()->AddFileLog(7, folder / "other.txt"); // unknown kinds add nothing

    // Severities run from 0 to 5; the -1 and 6 at the ends must leave no line.
    for (int severity = -1; severity <= 6; ++severity)
    {
        Log(severity, ("message " + std::to_string(severity)).c_str());
    }
    // An empty message still produces a line with its severity tag.
    Log(5, "");
    LogString(3, std::string("from a string"));

    Logger::Instance()->SetFilter(1);
    Logger::Instance()->SetFilter(9); // out of range: the filter stays at 1
    for (int severity = 0; severity <= 5; ++severity)
    {
        Log(severity, ("filtered " + std::to_string(severity)).c_str());
    }

    const std::vector<std::string> expected = {
        " [fatal] message 0", " [error] message 1", " [warning] message 2",
        " [info] message 3",  " [debug] message 4", " [trace] message 5",
        " [trace] ",          " [info] from a string", " [fatal] filtered 0",
        " [error] filtered 1",
    };
    EXPECT_EQ(Lines(ReadText(path)), expected);
    EXPECT_FALSE(Exists(folder / "other.txt"));
}

TEST(Log, RotatesAtTenMebibytesIntoAFreshFile)
{
    TempFolder folder;
    const std::string path = folder / "log.txt";
    WriteText(path, "left over from an earlier run\n");
    Logger::Instance()->SetFilter(5);
    Logger::Instance()->AddFileLog(Logger::kSinkTextFile, path);

    Log(5, "first");
    EXPECT_EQ(ReadText(path), " [trace] first\n") << "each run starts an empty file";

    const std::string block(1000, 'x');
    // With the tag and newline a record takes 1010 bytes, so 10,505 records come to about 10.6
    // million bytes, just over the limit of 10,485,760. The file rotates once and ends up small.
    const int records = static_cast<int>(Logger::kRotationSize / block.size()) + 20;
    for (int i = 0; i < records; ++i)
    {
        LogString(5, block);
    }
    Log(5, "after rotation");
    const std::string text = ReadText(path);
    EXPECT_LT(text.size(), Logger::kRotationSize / 2) << "the file was emptied when it was full";
    // The last record is 24 characters long, newline included.
    EXPECT_EQ(text.substr(text.size() - 24), " [trace] after rotation\n");
}
