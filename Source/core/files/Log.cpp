/*
 * Sends log records through Boost.Log and keeps the library's severity scale out of callers'
 * sight. Log and LogString both end in Write, which maps the severity, shows the text to the
 * observer and only then asks the library to open a record. The filter and the sinks belong to the
 * library's one core, so what SetFilter and AddFileLog set up also governs records written through
 * the free functions.
 */
#include "core/files/Log.h"

#include <boost/log/core.hpp>
#include <boost/log/expressions.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/sinks/text_file_backend.hpp>
#include <boost/log/sources/record_ostream.hpp>
#include <boost/log/sources/severity_logger.hpp>
#include <boost/log/trivial.hpp>
#include <boost/make_shared.hpp>

#include <cstdio>
#include <ios>

namespace logging = boost::log;
namespace trivial = boost::log::trivial;

Logger* gLogger = nullptr;

namespace
{
LogObserver gLogObserver = nullptr;

// The program's one logger; it exists for the whole process.
logging::sources::severity_logger<trivial::severity_level>& ProgramLogger()
{
    static logging::sources::severity_logger<trivial::severity_level> logger;
    return logger;
}

bool ToLibraryLevel(LogSeverity severity, trivial::severity_level& level)
{
    // The two scales run in opposite directions: program severity 1 (error) becomes library level
    // 4, and 5 (trace) becomes 0. On false the level stays unset, so a caller must return without
    // reading it.
    if (severity < 0 || severity > 5)
    {
        return false;
    }
    level = static_cast<trivial::severity_level>(5 - severity);
    return true;
}

void Write(LogSeverity severity, const char* text, size_t length)
{
    trivial::severity_level level;
    if (!ToLibraryLevel(severity, level))
    {
        return;
    }
    // This comes before open_record because a record the filter refuses ends the method there, and
    // the observer has to see that one too.
    if (gLogObserver != nullptr)
    {
        gLogObserver(severity, text, length);
    }
    auto& logger = ProgramLogger();
    logging::record record = logger.open_record(logging::keywords::severity = level);
    if (!record)
    {
        return;
    }
    logging::record_ostream stream(record);
    stream.write(text, static_cast<std::streamsize>(length));
    stream.flush();
    logger.push_record(std::move(record));
}
} // namespace

void Log(const LogSeverity& severity, const char* message)
{
    if (message == nullptr)
    {
        message = "";
    }
    Write(severity, message, std::char_traits<char>::length(message));
}

void LogString(const LogSeverity& severity, const std::string& message)
{
    Write(severity, message.data(), message.size());
}

std::string LoggedNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

void SetLogObserver(LogObserver observer)
{
    gLogObserver = observer;
}

Logger* Logger::Instance()
{
    if (gLogger == nullptr)
    {
        gLogger = new Logger();
    }
    return gLogger;
}

void Logger::SetFilter(const LogSeverity& severity)
{
    trivial::severity_level level;
    // Severity 3 becomes library level 2 (info), so info, warning, error and fatal pass the
    // comparison below while debug and trace are dropped.
    if (!ToLibraryLevel(severity, level))
    {
        return;
    }
    // Records without the attribute fail the comparison and are dropped.
    logging::core::get()->set_filter(
        logging::expressions::attr<trivial::severity_level>("Severity") >= level);
}

void Logger::AddFileLog(const int32_t& kind, const std::string& path)
{
    if (kind != kSinkTextFile)
    {
        return;
    }
    using Backend = logging::sinks::text_file_backend;
    auto backend = boost::make_shared<Backend>(
        logging::keywords::file_name = path,
        logging::keywords::open_mode = std::ios_base::out | std::ios_base::trunc,
        logging::keywords::rotation_size = kRotationSize,
        logging::keywords::auto_flush = true);

    using Sink = logging::sinks::synchronous_sink<Backend>;
    auto sink = boost::make_shared<Sink>(backend);
    sink->set_formatter(logging::expressions::stream
                        << " [" << logging::expressions::attr<trivial::severity_level>("Severity")
                        << "] " << logging::expressions::smessage);
    // Sinks add up: a second call puts another sink beside the first and does not replace it.
    logging::core::get()->add_sink(sink);
}
