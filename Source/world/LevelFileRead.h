#pragma once

#include "core/files/Log.h"

#include <cstdint>
#include <string>

// A damaged level file that loads anyway says so: while a level file is
// read, its name is kept here, and whatever the readers drop, clamp, repair
// or leave dry is logged with it, so that a player who shares a broken level
// can find out why it looks wrong.

// Names the level file (container, level XML or liquid file) for the life
// of the object; scopes nest, the inner name wins.
class LevelFileReading
{
public:
    explicit LevelFileReading(const std::string& name);
    ~LevelFileReading();
    LevelFileReading(const LevelFileReading&) = delete;
    LevelFileReading& operator=(const LevelFileReading&) = delete;

private:
    std::string mPrevious;
};

// The level file being read; empty outside a read.
const std::string& LevelFileInRead();

// One line at the severity (1 for what is lost, 2 for what is mended):
// "<file>: <what>", or the bare text outside a read.
void LogLevelFileRepair(LogSeverity severity, const std::string& what);
