#pragma once

#include "uni/channel_logger.h"
#include "uni/log_severity.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

// The daemons' logging core: every channel logger of the process writes into it once
// initLogCore has run. Set-up calls belong to the start-up (or one controlling) thread.
namespace uni::log {

// Creates the severity filter (or keeps the existing one with its thresholds), registers the
// "Severity" and "Channel" factories and global attributes, and disables logging until the
// first sink or forwarder is added. Records emitted meanwhile are dropped. Always true.
bool initLogCore();
bool isLogCoreInitialized();

// Applies a Boost.Log settings text. Does not enable logging by itself. False when the core
// is not initialised, or when the settings were rejected (the reason goes to standard error).
bool initFromStream(std::istream& settings);

// Main log file: "<time stamp> t<thread> <channel> [<severity>] <message>". The file is
// emptied when opened and whenever the next record would make it reach rotationSize bytes;
// with collect, a full file is moved to targetDirectory instead, within the given limits.
// Keeps records of at least `level`, and only those of `channel` unless it is empty.
// Synchronous: written and flushed in the logging thread. Otherwise written by the sink's own
// thread, which flushes records at WARNING and above at once and the others within a second,
// so that a process that is killed loses at most its last second of records.
// The file is opened (never through a link planted at the path) and handed to the user who
// started the process at once; when it cannot be, the reason goes to standard error, no sink
// is added and the answer is false.
bool addFileSink(const std::string& path, bool synchronous, UniLogSeverityLevel::T level, uint64_t rotationSize,
                 bool collect, const std::string& targetDirectory, uint64_t maxTotalSize, uint64_t minFreeSpace,
                 const std::string& channel);
// Compact layout without separators, never rotated (only emptied when opened); opened, and
// refused, as by addFileSink.
bool addPlainFileSink(const std::string& path, bool autoFlush, UniLogSeverityLevel::T level,
                      const std::string& channel);
// "[<thread> <channel>] <message>" on a stream that the caller keeps alive while the sink
// exists; escapeXml replaces the markup characters of the message by entities.
bool addStreamSink(std::ostream& stream, bool autoFlush, bool escapeXml);
bool addStdoutSink(bool autoFlush);
bool addStderrSink(bool autoFlush);

// A record that every severity threshold lets through (the core's and each sink's), for the
// few lines that belong in the log whatever its level without being errors: which program
// and version runs. Forwarders get it too.
void writeAtAnyLevel(const ChannelLogger& logger, UniLogSeverityLevel::T level, std::string_view message);

void flushLogCore();
// Removes every sink and forwarder (queued records are written first); logging stays enabled.
bool removeAllSinks();
// Flushes, removes every sink, disables logging and forgets the thresholds; initLogCore may
// be called again afterwards. The filter last installed in the core stays in force.
bool shutdownLogCore();

} // namespace uni::log
