#pragma once

// The IP settings text of an apply event: "mode;address;netmask;" and "hw-addr;" when the
// request named the node it is for.

#include <cstdint>
#include <string>

namespace qorinet_sys {

struct IpSettingsText {
    int32_t mode = 0;
    std::string address;
    std::string netmask;
    std::string hardwareAddress;
    bool dhcp() const { return (mode & 0x1100) != 0; }
    // No hw-addr, or the node's own in either letter case.
    bool isFor(const std::string& ownHardwareAddress) const;
    // "DHCP", or "STATIC  addr:<address> mask:<netmask>".
    std::string summary() const;
};

// False when the text has fewer than four ";"-separated fields or its mode is not a decimal
// number.
bool parseIpSettingsText(const std::string& text, IpSettingsText& settings);

} // namespace qorinet_sys
