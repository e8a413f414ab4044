/*
 * Keeps the name of the level file being read in one shared string. A scope object saves the
 * previous name and puts it back when it ends, so log lines carry the innermost name.
 */
#include "world/LevelFileRead.h"

namespace
{
std::string gLevelFileInRead;
} // namespace

LevelFileReading::LevelFileReading(const std::string& name) : mPrevious(gLevelFileInRead)
{
    gLevelFileInRead = name;
}

LevelFileReading::~LevelFileReading()
{
    gLevelFileInRead = mPrevious;
}

const std::string& LevelFileInRead()
{
    return gLevelFileInRead;
}

void LogLevelFileRepair(LogSeverity severity, const std::string& what)
{
    if (gLevelFileInRead.empty())
    {
        LogString(severity, what);
        return;
    }
    LogString(severity, gLevelFileInRead + ": " + what);
}
