// The request texts of the system-settings service: the text of a payload lies inside it; an
// IP configuration that is taken becomes an event text of exactly its mode, address, netmask
// and hardware address, each a value the node system can apply (a static setting one a host
// can have); a date that is taken is the
// moment whose answer text reads back to it, and the PTP clock is set to it on the TAI scale.
//
// Input: byte 0 picks the IP configuration or the date, the rest is the request payload.

#include "fuzz_target.h"

#include "qorinet_api/system/src/qorinet_system_codes.h"
#include "qorinet_api/system/src/qorinet_system_requests.h"
#include "qorinet_api/system/src/test/sys_time_zone.h"
#include "uni/calendar_time.h"
#include "uni/netif/ip_address_pair.h"

#include <arpa/inet.h>

#include <charconv>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace fuzz_sys_requests {

std::vector<std::string> fieldsOf(const std::string& eventText)
{
    std::vector<std::string> fields;
    std::istringstream in(eventText);
    for (std::string field; std::getline(in, field, ';');)
        fields.push_back(field);
    return fields;
}

bool isIpv4(const std::string& text)
{
    in_addr address {};
    return ::inet_pton(AF_INET, text.c_str(), &address) == 1;
}

void checkIpConfig(const std::string& xml)
{
    const qorinet_api::IpConfigRequest request = qorinet_api::parseIpConfigRequest(xml);
    FUZZ_CHECK(request.result == qorinet_api::kSysAnswerDone || request.result == qorinet_api::kSysAnswerNotUsable);
    if (request.result != qorinet_api::kSysAnswerDone) {
        FUZZ_CHECK(request.eventText.empty());
        return;
    }
    FUZZ_CHECK(!request.eventText.empty() && request.eventText.back() == ';');
    const std::vector<std::string> fields = fieldsOf(request.eventText);
    FUZZ_CHECK(fields.size() == 3 || fields.size() == 4);
    for (const std::string& field : fields)
        FUZZ_CHECK(!field.empty());
    FUZZ_CHECK(isIpv4(fields[1]) && isIpv4(fields[2]));
    int32_t mode = -1;
    const char* modeEnd = fields[0].data() + fields[0].size();
    FUZZ_CHECK(std::from_chars(fields[0].data(), modeEnd, mode).ptr == modeEnd);
    FUZZ_CHECK(mode == qorinet_api::kSysIpModeStatic || mode == qorinet_api::kSysIpModeDhcp);
    if (mode == qorinet_api::kSysIpModeStatic)
        FUZZ_CHECK(uni::isHostAddressSetting(uni::ipTextToU32(fields[1]), uni::ipTextToU32(fields[2])));
    if (fields.size() == 4)
        FUZZ_CHECK(fields[3].size() == 17);

    // The same values as a request of their own give the same event.
    const std::string again = "<Cmd><IPConfig><mode>" + fields[0] + "</mode><address>" + fields[1] +
                              "</address><netmask>" + fields[2] + "</netmask>" +
                              (fields.size() == 4 ? "<hw-addr>" + fields[3] + "</hw-addr>" : std::string()) +
                              "</IPConfig></Cmd>";
    const qorinet_api::IpConfigRequest second = qorinet_api::parseIpConfigRequest(again);
    FUZZ_CHECK(second.result == qorinet_api::kSysAnswerDone && second.eventText == request.eventText);
}

void checkDateTime(const std::string& xml)
{
    const qorinet_api::SysRequestsZone zone("UTC");
    const std::optional<int64_t> moment = qorinet_api::parseDateTimeRequest(xml);
    if (!moment)
        return;
    FUZZ_CHECK(*moment >= 0 && *moment <= uni::kLatestSystemClockSecond);
    std::string answer = qorinet_api::dateTimeAnswerText(static_cast<std::time_t>(*moment));
    const size_t root = answer.find("<Rsp>");
    FUZZ_CHECK(root != std::string::npos);
    answer.replace(answer.find("</Rsp>"), 6, "</Cmd>");
    answer.replace(root, 5, "<Cmd>");
    FUZZ_CHECK(qorinet_api::parseDateTimeRequest(answer) == moment);

    const int32_t leap = qorinet_api::leapSecondsAt(*moment);
    FUZZ_CHECK(leap >= 10 && leap <= 37);
    FUZZ_CHECK(qorinet_api::leapSecondsAt(*moment + 400 * 86400) >= leap);
    const auto commands = qorinet_api::clockFollowUpCommands(*moment);
    FUZZ_CHECK(commands.size() == 5);
    FUZZ_CHECK(commands[2].back() == std::to_string(*moment + leap));
}

} // namespace fuzz_sys_requests

QN_FUZZ_TARGET(sys_requests)
{
    using namespace fuzz_sys_requests;
    if (size < 1)
        return 0;
    const uint8_t* payload = data + 1;
    const auto length = static_cast<uint32_t>(size - 1);
    const std::optional<std::string> text = qorinet_api::requestText(payload, length);
    if (!text) {
        uint32_t declared = 0;
        if (length >= 8)
            std::memcpy(&declared, payload + 4, sizeof declared);
        FUZZ_CHECK(length < 8 || declared > length - 8);
        return 0;
    }
    FUZZ_CHECK(text->size() + 8 <= length && std::memcmp(text->data(), payload + 8, text->size()) == 0);
    if ((data[0] & 1) == 0)
        checkIpConfig(*text);
    else
        checkDateTime(*text);
    return 0;
}
