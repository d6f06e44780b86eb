#include "qorinet_api/system/src/qorinet_system_requests.h"

#include "qorinet_api/common/src/eth_configuration.h"
#include "qorinet_api/system/src/qorinet_system_codes.h"
#include "uni/calendar_time.h"
#include "uni/leap_seconds.h"
#include "uni/netif/ip_address_pair.h"
#include "xml_wrapper/xpugi_document.h"

#include <pugixml.hpp>

#include <cctype>
#include <charconv>
#include <cstring>
#include <utility>

namespace qorinet_api {

namespace {

constexpr char kDateTimeForm[] = "%Y-%m-%dT%H:%M:%S";

std::optional<int32_t> decimalNumber(const std::string& text)
{
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || last != end)
        return std::nullopt;
    return value;
}

// The node system writes a static setting into the interface configuration as it comes, and one
// datagram from anywhere on the network can bring it: a setting no host can have would cut the
// node off until someone resets it at the device. A DHCP setting's address and netmask are
// not applied.
bool isUsableSetting(int32_t mode, const std::string& address, const std::string& netmask)
{
    if ((mode != kSysIpModeStatic && mode != kSysIpModeDhcp) || !IfEthConfiguration::isValidAddress(address)
        || !IfEthConfiguration::isValidNetmask(netmask))
        return false;
    return mode == kSysIpModeDhcp || uni::isHostAddressSetting(uni::ipTextToU32(address), uni::ipTextToU32(netmask));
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
    const std::optional<int32_t> modeValue = decimalNumber(mode);
    if (!modeValue || !isUsableSetting(*modeValue, address, netmask)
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
    // mktime would carry a day the month lacks, or strptime's seconds 60 and 61, into the
    // next day or minute and set the clock to a moment nobody asked for.
    if (!uni::isCalendarDate(broken.tm_year + 1900, broken.tm_mon + 1, broken.tm_mday) || broken.tm_sec > 59)
        return std::nullopt;
    // Summer dates are summer time: the zone decides, not a fixed flag.
    broken.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&broken);
    // The clocks are not set before the epoch (mktime's error -1 lies there too), nor past what
    // the system clock takes: the hardware and PTP clocks would be set where it is not.
    if (seconds < 0 || seconds > uni::kLatestSystemClockSecond)
        return std::nullopt;
    return static_cast<int64_t>(seconds);
}

std::string localDateTimeText(std::time_t moment)
{
    std::tm local {};
    ::localtime_r(&moment, &local);
    char text[100] = {};
    std::strftime(text, sizeof text, kDateTimeForm, &local);
    return text;
}

std::string dateTimeAnswerText(std::time_t now)
{
    pugi::xml_document document;
    document.append_child("Rsp").append_child("DateTime").text().set(localDateTimeText(now).c_str());
    return xpugi::toString(document, false);
}

int32_t leapSecondsAt(int64_t utcSeconds)
{
    return uni::leapSecondsAtUtc(utcSeconds);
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
