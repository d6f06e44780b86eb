/*
 * Connects the process's channel loggers to the Boost.Log core and sets up the sinks their records
 * end in. initLogCore comes first: it creates the SeverityFilter instance that initFromStream and
 * the add calls require, and installs the static back end. From then on a message becomes a record
 * in push, passes the core's filter and the sinks' own, and is formatted and written by each sink
 * that admits it. The add calls finish configuring a sink before it joins the core and enable
 * logging last.
 */
#include "uni/log/log_core.h"

#include "uni/log/log_flushing_queue.h"
#include "uni/log/log_internal.h"
#include "uni/log/severity_filter.h"

#include <boost/core/null_deleter.hpp>
#include <boost/log/attributes/clock.hpp>
#include <boost/log/attributes/constant.hpp>
#include <boost/log/core/core.hpp>
#include <boost/log/core/record.hpp>
#include <boost/log/expressions.hpp>
#include <boost/log/sinks/async_frontend.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/sinks/text_ostream_backend.hpp>
#include <boost/log/sources/record_ostream.hpp>
#include <boost/log/utility/exception_handler.hpp>
#include <boost/log/utility/setup/from_settings.hpp>
#include <boost/log/utility/setup/settings_parser.hpp>
#include <boost/make_shared.hpp>

#include <chrono>
#include <exception>
#include <iostream>
#include <limits>

namespace uni::log_internal {

// Opens the file at once, so that an unusable path shows at set-up and not with the first record.
// open() returns an error code, which tests true on failure; the caller then gets null and adds no
// sink.
boost::shared_ptr<LogFileBackend> makeLogFileBackend(const std::string& path, uintmax_t rotationSize, bool autoFlush)
{
    auto backend = boost::make_shared<LogFileBackend>(path, rotationSize, autoFlush);
    if (backend->open())
        return nullptr;
    return backend;
}

} // namespace uni::log_internal

namespace uni::log {
namespace {

namespace sinks = boost::log::sinks;
namespace keywords = boost::log::keywords;
using boost::log::core;

// Turns channel records into Boost.Log records carrying "Channel" and "Severity".
class BoostLogBackend final : public IfLogBackend {
public:
    // Lets a caller find out cheaply that a record would be dropped, before any attributes are
    // built. The sinks' own filters are not asked, so true does not promise that a sink keeps the
    // record.
    bool isEnabled(const ChannelLogger& logger, UniLogSeverityLevel::T level) const override
    {
        return core::get()->get_logging_enabled() && log_internal::installedFilterAdmits(logger, level);
    }

    void write(const ChannelLogger& logger, UniLogSeverityLevel::T level, std::string_view message) override
    {
        push(logger, level, message, false);
    }

    // Builds the record by hand: its attributes go in first, because open_record runs the filters
    // on them before there is any message text.
    void push(const ChannelLogger& logger, UniLogSeverityLevel::T level, std::string_view message, bool anyLevel)
    {
        // Logging never throws into the code that logs.
        try {
            boost::log::attribute_set source;
            source.insert(log_internal::channelKeyword.get_name(),
                          boost::log::attributes::constant<std::string>(logger.channel()));
            source.insert(log_internal::severityKeyword.get_name(),
                          boost::log::attributes::constant<UniLogSeverityLevel::T>(level));
            // Only the presence of this attribute counts, since sinkFilter asks has_attr; ordinary
            // records therefore leave it out instead of carrying false.
            if (anyLevel)
                source.insert(log_internal::anyLevelKeyword.get_name(), boost::log::attributes::constant<bool>(true));
            const auto& logCore = core::get();
            boost::log::record record = logCore->open_record(source);
            if (!record)
                return;
            {
                // The inner scope matters: the stream's destructor flushes the text into the
                // record and detaches from it, which has to happen before the record is moved into
                // push_record.
                boost::log::record_ostream stream(record);
                stream.write(message.data(), static_cast<std::streamsize>(message.size()));
            }
            logCore->push_record(std::move(record));
        } catch (...) {
        }
    }
};

// One object without state of its own serves all loggers. Its address also tells writeAtAnyLevel
// and shutdownLogCore whether it is still the installed back end.
BoostLogBackend boostBackend;

// Records pass a sink at `level` or above (or written at any level), of `channel` only unless
// it is empty.
boost::log::filter sinkFilter(UniLogSeverityLevel::T level, const std::string& channel)
{
    namespace expr = boost::log::expressions;
    // With level WARNING, an INFO record fails the first test and passes only if it carries the
    // any-level mark. The mark does not lift the channel condition below.
    const auto admitted = log_internal::severityKeyword >= level || expr::has_attr(log_internal::anyLevelKeyword);
    if (channel.empty())
        return admitted;
    return admitted && log_internal::channelKeyword == channel;
}

// Records at or above WARNING reach the file at once, the others within this time.
constexpr auto kDeferredFlushDelay = std::chrono::seconds(1);

// Formatter and filter are set before add_sink, because other threads' records can reach the sink
// as soon as the core holds it.
template <class Sink>
void addToCore(const boost::shared_ptr<Sink>& sink, boost::log::formatter formatter, boost::log::filter filter)
{
    sink->set_formatter(std::move(formatter));
    sink->set_filter(std::move(filter));
    core::get()->add_sink(sink);
}

} // namespace

bool initLogCore()
{
    // An existing instance is kept, so a repeated call does not lose thresholds already set.
    if (!SeverityFilter::hasInstance())
        SeverityFilter::CreateInstance();
    log_internal::registerFactories();
    const auto& logCore = core::get();
    logCore->add_global_attribute(log_internal::timeStampKeyword.get_name(), boost::log::attributes::local_clock());
    logCore->add_global_attribute(log_internal::threadIdKeyword.get_name(),
                                  boost::log::attributes::current_thread_id());
    // A Boost.Log core without sinks hands records to its built-in default sink; keeping logging
    // off until an add call succeeds prevents that output.
    logCore->set_logging_enabled(false);
    // Swallows what a back end throws in the logging thread, such as the std::system_error of
    // LogFileBackend::consume.
    logCore->set_exception_handler(boost::log::make_exception_suppressor());
    setLogBackend(&boostBackend);
    return true;
}

bool isLogCoreInitialized()
{
    // The filter instance doubles as the initialised flag: shutdownLogCore destroys it, after
    // which the add calls return false again.
    return SeverityFilter::hasInstance();
}

bool initFromStream(std::istream& settings)
{
    if (!isLogCoreInitialized())
        return false;
    try {
        // Parsing comes first, so a text that does not parse throws before the installed filter is
        // forgotten or the core is touched.
        const boost::log::settings parsed = boost::log::parse_settings(settings);
        if (parsed.has_parameter("Core", "Filter"))
            log_internal::forgetInstalledFilter();
        boost::log::init_from_settings(parsed);
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return false;
    }
    return true;
}

bool addFileSink(const std::string& path, bool synchronous, UniLogSeverityLevel::T level, uint64_t rotationSize,
                 bool collect, const std::string& targetDirectory, uint64_t maxTotalSize, uint64_t minFreeSpace,
                 const std::string& channel)
{
    if (!isLogCoreInitialized())
        return false;
    // A synchronous sink flushes after each record, hence the same flag passed as autoFlush.
    auto backend = log_internal::makeLogFileBackend(path, rotationSize, synchronous);
    if (!backend)
        return false;
    // Before the sink is in the core: the back end is not locked while it is set.
    if (collect) {
        backend->setFileCollector(sinks::file::make_collector(keywords::target = targetDirectory,
                                                              keywords::max_size = maxTotalSize,
                                                              keywords::min_free_space = minFreeSpace));
    }
    if (synchronous) {
        addToCore(boost::make_shared<sinks::synchronous_sink<log_internal::LogFileBackend>>(backend),
                  log_internal::fileFormatter(), sinkFilter(level, channel));
    } else {
        using AsyncSink = sinks::asynchronous_sink<log_internal::LogFileBackend, log_internal::FlushingFifoQueue>;
        // Has to precede the sink's construction: the argument true below starts the feeding
        // thread, and the setter takes no lock.
        backend->setDeferredFlush(UniLogSeverityLevel::WARNING, kDeferredFlushDelay);
        auto sink = boost::make_shared<AsyncSink>(backend, true);
        // Reachable on the sink because asynchronous_sink derives from its queueing strategy, here
        // FlushingFifoQueue.
        sink->keepFlushed(backend);
        addToCore(sink, log_internal::fileFormatter(), sinkFilter(level, channel));
    }
    core::get()->set_logging_enabled(true);
    return true;
}

bool addPlainFileSink(const std::string& path, bool autoFlush, UniLogSeverityLevel::T level,
                      const std::string& channel)
{
    if (!isLogCoreInitialized())
        return false;
    // The largest possible rotation size keeps consume from reaching its limit in practice, so the
    // file just grows.
    auto backend = log_internal::makeLogFileBackend(path, std::numeric_limits<uintmax_t>::max(), autoFlush);
    if (!backend)
        return false;
    addToCore(boost::make_shared<sinks::synchronous_sink<log_internal::LogFileBackend>>(backend),
              log_internal::plainFileFormatter(), sinkFilter(level, channel));
    core::get()->set_logging_enabled(true);
    return true;
}

bool addStreamSink(std::ostream& stream, bool autoFlush, bool escapeXml)
{
    if (!isLogCoreInitialized())
        return false;
    auto backend = boost::make_shared<sinks::text_ostream_backend>();
    // The null deleter leaves the stream with its owner; std::cout and std::cerr come through here
    // and must not be deleted.
    backend->add_stream(boost::shared_ptr<std::ostream>(&stream, boost::null_deleter()));
    backend->auto_flush(autoFlush);
    backend->set_auto_newline_mode(sinks::insert_if_missing);
    auto sink = boost::make_shared<sinks::synchronous_sink<sinks::text_ostream_backend>>(backend);
    // No filter is set, so this sink takes records of every level and channel that the core lets
    // through.
    sink->set_formatter(log_internal::streamFormatter(escapeXml));
    const auto& logCore = core::get();
    logCore->add_sink(sink);
    logCore->set_logging_enabled(true);
    return true;
}

void writeAtAnyLevel(const ChannelLogger& logger, UniLogSeverityLevel::T level, std::string_view message)
{
    // push is not part of IfLogBackend, so the mark can be given only to this file's own back end.
    // With another one installed, the message takes the logger's ordinary path, unmarked.
    if (logBackend() == &boostBackend)
        boostBackend.push(logger, level, message, true);
    else
        logger.write(level, message);
}

bool addStdoutSink(bool autoFlush)
{
    return addStreamSink(std::cout, autoFlush, false);
}

bool addStderrSink(bool autoFlush)
{
    return addStreamSink(std::cerr, autoFlush, false);
}

void flushLogCore()
{
    // For file sinks this ends in LogFileBackend::flush; an asynchronous sink first works off its
    // queue.
    core::get()->flush();
}

bool removeAllSinks()
{
    const auto& logCore = core::get();
    // An asynchronous sink drops what is still queued when it goes.
    logCore->flush();
    logCore->remove_all_sinks();
    return true;
}

bool shutdownLogCore()
{
    const auto& logCore = core::get();
    // The flush comes before the removal for the same reason as in removeAllSinks.
    logCore->flush();
    logCore->remove_all_sinks();
    logCore->set_logging_enabled(false);
    SeverityFilter::DestroyInstance();
    // A back end that someone else installed meanwhile stays in place.
    if (logBackend() == &boostBackend)
        setLogBackend(nullptr);
    return true;
}

} // namespace uni::log
