/*
 * Reads the system clock as local calendar time and turns such a time into the text that heads a
 * log record.
 */
#include "qorinet_api/log/src/log_time_stamp.h"

#include <fmt/format.h>

#include <ctime>

namespace qorinet_api {

namespace {

constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

std::string formatLogTimeStamp(const uni::DateTime& localTime)
{
    const int month = localTime.month;
    const char* monthName = month >= 1 && month <= 12 ? kMonthNames[month - 1] : "???";
    std::string text = fmt::format("{:04}-{}-{:02} {:02}:{:02}:{:02}", localTime.year, monthName, localTime.day,
                                   localTime.hour, localTime.minute, localTime.second);
    // Whole microseconds only: 123456789 ns gives ".123456", while 999 ns gives 0 and no fraction.
    const int32_t microseconds = localTime.nanoseconds / 1000;
    if (microseconds != 0)
        text += fmt::format(".{:06}", microseconds);
    return text;
}

uni::DateTime localTimeNow()
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm parts {};
    ::localtime_r(&now.tv_sec, &parts);
    uni::DateTime local;
    // tm_year counts from 1900 and tm_mon from 0, so March 2024 arrives as 124 and 2.
    local.year = static_cast<int16_t>(parts.tm_year + 1900);
    local.month = static_cast<int8_t>(parts.tm_mon + 1);
    local.day = static_cast<int8_t>(parts.tm_mday);
    local.hour = static_cast<int8_t>(parts.tm_hour);
    local.minute = static_cast<int8_t>(parts.tm_min);
    local.second = static_cast<int8_t>(parts.tm_sec);
    local.nanoseconds = static_cast<int32_t>(now.tv_nsec / 1000 * 1000);
    return local;
}

} // namespace qorinet_api
