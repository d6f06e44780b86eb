#include "ip_settings_text.h"

#include "uni/api_support/text_utils.h"

#include <charconv>
#include <string_view>
#include <vector>

namespace qorinet_sys {

namespace {

std::vector<std::string> splitFields(const std::string& text)
{
    std::vector<std::string> fields;
    size_t begin = 0;
    for (;;) {
        const size_t end = text.find(';', begin);
        fields.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos)
            return fields;
        begin = end + 1;
    }
}

} // namespace

bool IpSettingsText::isFor(const std::string& ownHardwareAddress) const
{
    return hardwareAddress.empty()
           || (hardwareAddress.size() == ownHardwareAddress.size()
               && uni::equalsNoCase(hardwareAddress.c_str(), ownHardwareAddress.c_str()));
}

std::string IpSettingsText::summary() const
{
    return dhcp() ? "DHCP" : "STATIC  addr:" + address + " mask:" + netmask;
}

bool parseIpSettingsText(const std::string& text, IpSettingsText& settings)
{
    const std::vector<std::string> fields = splitFields(text);
    if (fields.size() < 4)
        return false;
    std::string_view mode = fields[0];
    if (!mode.empty() && mode.front() == '+')
        mode.remove_prefix(1);
    const auto [end, error] = std::from_chars(mode.data(), mode.data() + mode.size(), settings.mode);
    if (mode.empty() || error != std::errc() || end != mode.data() + mode.size())
        return false;
    settings.address = fields[1];
    settings.netmask = fields[2];
    settings.hardwareAddress = fields[3];
    return true;
}

} // namespace qorinet_sys
