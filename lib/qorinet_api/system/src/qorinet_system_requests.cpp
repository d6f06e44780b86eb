#include "qorinet_api/system/src/qorinet_system_requests.h"

#include "qorinet_api/system/src/qorinet_system_codes.h"
#include "xml_wrapper/xpugi_document.h"

#include <arpa/inet.h>
#include <pugixml.hpp>

#include <array>
#include <cctype>
#include <charconv>
#include <cstring>
#include <utility>

namespace qorinet_api {

namespace {

constexpr char kDateTimeForm[] = "%Y-%m-%dT%H:%M:%S";

struct LeapRow {
    int64_t utc;
    int32_t offset;
};

// TAI - UTC from the first row's time on.
constexpr std::array<LeapRow, 28> kLeapSeconds {{
    {0, 10},          {78796800, 11},   {94694400, 12},   {126230400, 13},  {157766400, 14},
    {189302400, 15},  {220924800, 16},  {252460800, 17},  {283996800, 18},  {315532800, 19},
    {362793600, 20},  {394329600, 21},  {425865600, 22},  {489024000, 23},  {567993600, 24},
    {631152000, 25},  {662688000, 26},  {709948800, 27},  {741484800, 28},  {773020800, 29},
    {820454400, 30},  {867715200, 31},  {915148800, 32},  {1136073600, 33}, {1230768000, 34},
    {1341100800, 35}, {1435708800, 36}, {1483228800, 37},
}};

bool isDecimalNumber(const std::string& text)
{
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && last == end;
}

bool parseIpv4(const std::string& text, uint32_t& networkOrder)
{
    in_addr address {};
    if (::inet_pton(AF_INET, text.c_str(), &address) != 1)
        return false;
    networkOrder = address.s_addr;
    return true;
}

bool isContiguousNetmask(const std::string& text)
{
    uint32_t networkOrder = 0;
    if (!parseIpv4(text, networkOrder))
        return false;
    const uint32_t hostBits = ~ntohl(networkOrder);
    return (hostBits & (hostBits + 1)) == 0;
}

bool isHardwareAddress(const std::string& text)
{
    if (text.size() != 17)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool separator = i % 3 == 2;
        if (separator ? text[i] != ':' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

bool loadDocument(pugi::xml_document& document, const std::string& xml)
{
    return static_cast<bool>(document.load_buffer(xml.data(), xml.size()));
}

} // namespace

std::optional<std::string> requestText(const uint8_t* payload, uint32_t length)
{
    if (payload == nullptr || length < 8)
        return std::nullopt;
    uint32_t textLength = 0;
    std::memcpy(&textLength, payload + 4, sizeof textLength);
    if (textLength > length - 8)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(payload + 8), textLength);
}

IpConfigRequest parseIpConfigRequest(const std::string& xml)
{
    pugi::xml_document document;
    if (!loadDocument(document, xml))
        return {kSysAnswerNotUsable, {}};
    const pugi::xml_node config = document.child("Cmd").child("IPConfig");
    if (!config)
        return {kSysAnswerNotUsable, {}};
    const std::string mode = config.child_value("mode");
    const std::string address = config.child_value("address");
    const std::string netmask = config.child_value("netmask");
    const std::string hwAddress = config.child_value("hw-addr");
    uint32_t unused = 0;
    if (!isDecimalNumber(mode) || !parseIpv4(address, unused) || !isContiguousNetmask(netmask)
        || (!hwAddress.empty() && !isHardwareAddress(hwAddress)))
        return {kSysAnswerNotUsable, {}};
    std::string text = mode + ";" + address + ";" + netmask + ";";
    if (!hwAddress.empty())
        text += hwAddress + ";";
    return {kSysAnswerDone, std::move(text)};
}

std::optional<int64_t> parseDateTimeRequest(const std::string& xml)
{
    pugi::xml_document document;
    if (!loadDocument(document, xml))
        return std::nullopt;
    const pugi::xml_node element = document.child("Cmd").child("DateTime");
    if (!element)
        return std::nullopt;
    const char* text = element.child_value();
    std::tm broken {};
    const char* rest = ::strptime(text, kDateTimeForm, &broken);
    if (rest == nullptr || *rest != '\0')
        return std::nullopt;
    // Summer dates are summer time: the zone decides, not a fixed flag.
    broken.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&broken);
    if (seconds == static_cast<std::time_t>(-1))
        return std::nullopt;
    return static_cast<int64_t>(seconds);
}

std::string dateTimeAnswerText(std::time_t now)
{
    std::tm local {};
    ::localtime_r(&now, &local);
    char text[100] = {};
    std::strftime(text, sizeof text, kDateTimeForm, &local);
    pugi::xml_document document;
    document.append_child("Rsp").append_child("DateTime").text().set(text);
    return xpugi::toString(document, false);
}

int32_t leapSecondsAt(int64_t utcSeconds)
{
    for (auto row = kLeapSeconds.rbegin(); row != kLeapSeconds.rend(); ++row) {
        if (row->utc <= utcSeconds)
            return row->offset;
    }
    return kLeapSeconds.front().offset;
}

std::vector<std::vector<std::string>> clockFollowUpCommands(int64_t utcSeconds)
{
    const int64_t tai = utcSeconds + leapSecondsAt(utcSeconds);
    return {
        {"/sbin/hwclock", "--systohc"},
        {"/bin/systemctl", "stop", "linuxptp.service"},
        {"/usr/sbin/phc_ctl", "/dev/ptp0", "--", "set", std::to_string(tai)},
        {"/bin/systemctl", "restart", "systemd-timesyncd"},
        {"/bin/systemctl", "start", "linuxptp.service"},
    };
}

} // namespace qorinet_api
