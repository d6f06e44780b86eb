#pragma once

// The only header of uni_log that carries Boost.Log: include it only where a receiver reads
// its records, or where the forwarding back end is used directly.

#include "uni/log/log_forwarding.h"
#include "uni/log_severity.h"

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/log/core/record_view.hpp>
#include <boost/log/sinks/basic_sink_backend.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace uni::log {

// One record handed to a receiver: both references are valid only during the call.
class UniLogRecord {
public:
    UniLogRecord(const boost::log::record_view& record, const std::string& text) : record_(record), text_(text) {}

    const boost::log::record_view& record() const { return record_; }
    // The record as the forwarding sink formats it: the message alone.
    const std::string& text() const { return text_; }

private:
    const boost::log::record_view& record_;
    const std::string& text_;
};

// Sink back end that hands each record to its receiver; without one, records are dropped.
template <class CharT>
class BasicUniLoggerForwarder : public boost::log::sinks::basic_formatted_sink_backend<CharT> {
public:
    using string_type = std::basic_string<CharT>;

    void consume(const boost::log::record_view& record, const string_type& text)
    {
        if (receiver_)
            receiver_->receive(UniLogRecord(record, text));
    }

    // Call under the sink's back-end lock so that no record is being handed over meanwhile.
    void setReceiver(const std::shared_ptr<UniLogReceiver>& receiver)
    {
        if (receiver_ != receiver)
            receiver_ = receiver;
    }

private:
    std::shared_ptr<UniLogReceiver> receiver_;
};

using UniLoggerForwarder = BasicUniLoggerForwarder<char>;

// Attribute values of a record. Each throws boost::log::missing_value when the record lacks
// the attribute and boost::log::invalid_type when it holds another type.
boost::posix_time::ptime recordTimeStamp(const boost::log::record_view& record);
// Low 32 bits of the native identifier of the logging thread.
uint32_t recordThreadId(const boost::log::record_view& record);
std::string recordChannel(const boost::log::record_view& record);
UniLogSeverityLevel::T recordSeverity(const boost::log::record_view& record);

} // namespace uni::log
