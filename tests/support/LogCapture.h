#pragma once

#include <memory>
#include <string>
#include <vector>

// Collects the game's log records while it lives, as "<severity> <message>"
// with the program's severities (0 fatal .. 5 trace); the records still
// reach every other sink.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines() const;
    // One entry per record, as "<severity> <message>" with the message whole
    // (a line break it ends with kept), for what the lines cannot show.
    std::vector<std::string> Records() const;
    // The lines that contain the text.
    std::vector<std::string> LinesWith(const std::string& text) const;

private:
    struct Sink;
    std::unique_ptr<Sink> mSink;
};
