#pragma once

// Shared by the sources and tests of this folder only: it carries Boost.Log.

#include "uni/channel_logger.h"
#include "uni/log/log_file_backend.h"
#include "uni/log_severity.h"

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/log/attributes/current_thread_id.hpp>
#include <boost/log/expressions/formatter.hpp>
#include <boost/log/expressions/keyword.hpp>

#include <cstdint>
#include <map>
#include <string>

namespace uni::log_internal {

BOOST_LOG_ATTRIBUTE_KEYWORD(timeStampKeyword, "TimeStamp", boost::posix_time::ptime)
BOOST_LOG_ATTRIBUTE_KEYWORD(threadIdKeyword, "ThreadID", boost::log::attributes::current_thread_id::value_type)
BOOST_LOG_ATTRIBUTE_KEYWORD(channelKeyword, "Channel", std::string)
BOOST_LOG_ATTRIBUTE_KEYWORD(severityKeyword, "Severity", uni::log::UniLogSeverityLevel::T)
// Marks a record of writeAtAnyLevel, which every severity threshold lets through.
BOOST_LOG_ATTRIBUTE_KEYWORD(anyLevelKeyword, "AnyLevel", bool)

inline constexpr const char* kTimeStampPattern = "%Y-%m-%dT%H:%M:%S.%f%Q";

// The "Severity" and "Channel" formatter factories and the "Severity" filter factory of
// settings and format texts. Idempotent.
void registerFactories();

// Every layout writes the message as one line (uni::loggedMessage), the forwarder's alone.
void writeMessage(const boost::log::record_view& record, boost::log::formatting_ostream& stream);
boost::log::formatter messageFormatter();
boost::log::formatter fileFormatter();
boost::log::formatter plainFileFormatter();
boost::log::formatter streamFormatter(bool escapeXml);

// The file back end of both file sinks, its file opened (and emptied) already; null when the
// file cannot be opened (the reason goes to standard error).
boost::shared_ptr<LogFileBackend> makeLogFileBackend(const std::string& path, uintmax_t rotationSize, bool autoFlush);

// What the filter installed in the core admits, judged without building a record, so that
// channel loggers skip formatting messages that would be dropped.
bool installedFilterAdmits(const uni::log::ChannelLogger& logger, uni::log::UniLogSeverityLevel::T level);
// The core filter was replaced from elsewhere (settings): stop judging in advance.
void forgetInstalledFilter();
// Removes the core filter altogether (tests start from a core without one).
void resetCoreFilter();

} // namespace uni::log_internal
