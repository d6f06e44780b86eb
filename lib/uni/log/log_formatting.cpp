/*
 * Builds the text layouts of the file, stream and forwarding sinks, and reads single attributes
 * back out of a record. The file and stream layouts are composed in thenMessage from a prefix of
 * fields and a message part, and the message part ends in writeMessage, so the treatment of
 * message text is decided in one place. The record accessors at the end work on the same attribute
 * keywords as the layouts, but throw when an attribute is missing.
 */
#include "uni/log/log_internal.h"
#include "uni/log/log_record.h"
#include "uni/log_text.h"

#include <boost/log/attributes/value_extraction.hpp>
#include <boost/log/expressions.hpp>
#include <boost/log/expressions/formatters/wrap_formatter.hpp>
#include <boost/log/support/date_time.hpp>
#include <boost/log/utility/setup/filter_parser.hpp>
#include <boost/log/utility/setup/formatter_parser.hpp>

#include <mutex>

namespace uni::log_internal {

namespace expr = boost::log::expressions;

void registerFactories()
{
    static std::once_flag once;
    // Repeated or concurrent calls register once; a caller that arrives during the registration
    // waits until it is complete.
    std::call_once(once, [] {
        boost::log::register_simple_formatter_factory<uni::log::UniLogSeverityLevel::T, char>("Severity");
        boost::log::register_simple_formatter_factory<std::string, char>("Channel");
        boost::log::register_simple_filter_factory<uni::log::UniLogSeverityLevel::T, char>("Severity");
    });
}

namespace {

// A layout's fields before the message, then the message: the message comes last in each.
boost::log::formatter thenMessage(boost::log::formatter fields, boost::log::formatter message)
{
    // The closure owns both formatters, because the sink keeps the returned formatter long after
    // the arguments are gone.
    return [fields = std::move(fields), message = std::move(message)](const boost::log::record_view& record,
                                                                       boost::log::formatting_ostream& stream) {
        fields(record, stream);
        message(record, stream);
    };
}

} // namespace

void writeMessage(const boost::log::record_view& record, boost::log::formatting_ostream& stream)
{
    const auto message = record[expr::smessage];
    // A record without a message attribute gets its prefix and an empty message.
    if (!message)
        return;
    // Declared outside the call because the returned view may point into it; it has to live until
    // the write below.
    std::string escaped;
    const std::string_view line = uni::loggedMessage(message.get(), escaped);
    stream.write(line.data(), static_cast<std::streamsize>(line.size()));
}

boost::log::formatter messageFormatter()
{
    return &writeMessage;
}

boost::log::formatter fileFormatter()
{
    // An INFO record of channel C with the text "new" ends in " C [INFO] new".
    return thenMessage(expr::format("%1% t%2% %3% [%4%] ") % expr::format_date_time(timeStampKeyword, kTimeStampPattern) %
                           threadIdKeyword % channelKeyword % severityKeyword,
                       messageFormatter());
}

boost::log::formatter plainFileFormatter()
{
    // No separators at all: the same record ends in "C[INFO]new".
    return thenMessage(expr::stream << expr::format_date_time(timeStampKeyword, kTimeStampPattern) << threadIdKeyword
                                    << channelKeyword << "[" << severityKeyword << "]",
                       messageFormatter());
}

boost::log::formatter streamFormatter(bool escapeXml)
{
    if (!escapeXml)
        return thenMessage(boost::log::parse_formatter("[%ThreadID% %Channel%] "), messageFormatter());
    // The decorator works on what writeMessage has already turned into one line, so "a<b" comes
    // out as "a&lt;b". It covers the message only, not the prefix.
    return thenMessage(expr::format("[%1% %2%] ") % threadIdKeyword % channelKeyword,
                       expr::stream << expr::xml_decor[expr::stream << expr::wrap_formatter(&writeMessage)]);
}

} // namespace uni::log_internal

namespace uni::log {

boost::posix_time::ptime recordTimeStamp(const boost::log::record_view& record)
{
    return boost::log::extract_or_throw<boost::posix_time::ptime>(log_internal::timeStampKeyword.get_name(),
                                                                  record.attribute_values());
}

uint32_t recordThreadId(const boost::log::record_view& record)
{
    const auto id = boost::log::extract_or_throw<boost::log::attributes::current_thread_id::value_type>(
        log_internal::threadIdKeyword.get_name(), record.attribute_values());
    return static_cast<uint32_t>(id.native_id());
}

std::string recordChannel(const boost::log::record_view& record)
{
    return boost::log::extract_or_throw<std::string>(log_internal::channelKeyword.get_name(),
                                                     record.attribute_values());
}

UniLogSeverityLevel::T recordSeverity(const boost::log::record_view& record)
{
    return boost::log::extract_or_throw<UniLogSeverityLevel::T>(log_internal::severityKeyword.get_name(),
                                                                record.attribute_values());
}

} // namespace uni::log
