#pragma once

// The request texts of the system-settings service: reading them out of a payload, checking
// them, and what a date setting runs. No sockets and no host state here.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace qorinet_api {

// {4 reserved bytes, uint32 text length L, L text bytes}; nothing when L does not fit the payload.
std::optional<std::string> requestText(const uint8_t* payload, uint32_t length);

struct IpConfigRequest {
    int32_t result;         // 0 or 700015
    std::string eventText;  // "mode;address;netmask;" and "hw-addr;" when given; empty unless result is 0
};

// "Cmd/IPConfig" with "mode" (0 static or 4352 DHCP, in decimal), "address" and "netmask"
// (IPv4, the netmask contiguous; for a static mode a setting a host can have) and an optional
// "hw-addr" (six hex pairs separated by ":").
IpConfigRequest parseIpConfigRequest(const std::string& xml);

// "Cmd/DateTime" as local "%Y-%m-%dT%H:%M:%S" in seconds since the epoch; the daylight-saving
// rule of the local zone applies to the date itself. Nothing for a day the calendar lacks, for
// a moment before the epoch and for one past uni::kLatestSystemClockSecond: every clock a
// setting touches takes its time from here.
std::optional<int64_t> parseDateTimeRequest(const std::string& xml);

// A moment as local "%Y-%m-%dT%H:%M:%S", the form of the requests.
std::string localDateTimeText(std::time_t moment);

// The date-and-time answer text for a moment, in local time.
std::string dateTimeAnswerText(std::time_t now);

// TAI - UTC in seconds at a UTC moment; 10 before 1972-07-01 (and before the epoch).
int32_t leapSecondsAt(int64_t utcSeconds);

// What follows setting the wall clock to t: hardware clock, PTP clock on the TAI scale, the
// time services. In the order they run.
std::vector<std::vector<std::string>> clockFollowUpCommands(int64_t utcSeconds);

} // namespace qorinet_api
