/*
 * Collects the program's Boost log records while a LogCapture lives. The constructor adds a sink
 * to the global log core, whose formatter stores each record twice: as text in a stream, which
 * Lines splits, and whole in mRecords. The destructor takes the sink out again.
 */
#include "support/LogCapture.h"

#include <boost/log/core.hpp>
#include <boost/log/expressions.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/sinks/text_ostream_backend.hpp>
#include <boost/log/trivial.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <sstream>

namespace logging = boost::log;
namespace trivial = boost::log::trivial;

struct LogCapture::Sink
{
    using Frontend = logging::sinks::synchronous_sink<logging::sinks::text_ostream_backend>;
    boost::shared_ptr<std::ostringstream> mStream = boost::make_shared<std::ostringstream>();
    boost::shared_ptr<Frontend> mFrontend;
    std::vector<std::string> mRecords; // whole, line breaks included
};

LogCapture::LogCapture() : mSink(std::make_unique<Sink>())
{
    auto backend = boost::make_shared<logging::sinks::text_ostream_backend>();
    backend->add_stream(mSink->mStream);
    // Flushes after each record, so a test can read a line right after it is logged.
    backend->auto_flush(true);
    mSink->mFrontend = boost::make_shared<Sink::Frontend>(backend);
    Sink* sink = mSink.get();
    // The lambda holds a plain pointer to the Sink, which stays valid because the destructor
    // removes the frontend before mSink goes.
    mSink->mFrontend->set_formatter([sink](const logging::record_view& record, logging::formatting_ostream& out) {
        const auto level = record[trivial::severity];
        // Turns Boost's order round: fatal (5) becomes 0, info (2) becomes 3, trace (0) becomes 5.
        // A record without a severity gets -1.
        const int severity = level ? 5 - static_cast<int>(*level) : -1;
        const auto message = record[logging::expressions::smessage];
        out << severity << ' ' << message;
        sink->mRecords.push_back(std::to_string(severity) + ' ' + (message ? message.get() : std::string()));
    });
    logging::core::get()->add_sink(mSink->mFrontend);
}

LogCapture::~LogCapture()
{
    logging::core::get()->remove_sink(mSink->mFrontend);
}

std::vector<std::string> LogCapture::Lines() const
{
    std::vector<std::string> lines;
    // Works on a copy of the text, so repeated calls start from the first line. A message with a
    // line break gives several lines, and only the first carries the severity.
    std::istringstream in(mSink->mStream->str());
    for (std::string line; std::getline(in, line);)
    {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> LogCapture::Records() const
{
    return mSink->mRecords;
}

std::vector<std::string> LogCapture::LinesWith(const std::string& text) const
{
    std::vector<std::string> found;
    for (const std::string& line : Lines())
    {
        if (line.find(text) != std::string::npos)
        {
            found.push_back(line);
        }
    }
    return found;
}
