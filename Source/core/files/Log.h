#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Program severities: 0 fatal, 1 error, 2 warning, 3 info, 4 debug, 5 trace.
// Progress messages use 5, failures 1, fatal errors 0.
using LogSeverity = int32_t;

// Writes one record; a severity outside 0..5 writes nothing.
void Log(const LogSeverity& severity, const char* message);
void LogString(const LogSeverity& severity, const std::string& message);

// A number from an outside file as a log line names it: "%g", so 1e+30,
// nan and inf read as such.
std::string LoggedNumber(double value);

// One function that sees every record as it is written, whatever the
// filter passes (the start-up timing marks its steps by them); null for
// none. It must not log itself.
using LogObserver = void (*)(LogSeverity severity, const char* text, size_t length);
void SetLogObserver(LogObserver observer);

// Configures the logging library once at start-up; holds no state of its own.
class Logger
{
public:
    static Logger* Instance();

    // Passes records whose program severity is at most the given value.
    // A value outside 0..5 leaves the filter as it was.
    void SetFilter(const LogSeverity& severity);

    // Kind 2 adds the text-file sink writing to the given path; other kinds add nothing.
    void AddFileLog(const int32_t& kind, const std::string& path);

    static constexpr int32_t kSinkTextFile = 2;
    static constexpr uint64_t kRotationSize = 10ull * 1024ull * 1024ull;

private:
    Logger() = default;
};

extern Logger* gLogger;
