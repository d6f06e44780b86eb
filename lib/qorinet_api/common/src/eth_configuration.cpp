/*
 * Checks the texts of a static IPv4 setup, looks up the address an interface currently has, and
 * passes commands and file writes on to helpers. The checks are built on one strict IPv4 parse and
 * touch no system state. The lookup and the commands go through the host object handed to the
 * constructor, whose interfaces and runner must be set before those calls.
 */
#include "qorinet_api/common/src/eth_configuration.h"

#include "uni/safe_file_writer.h"

#include <arpa/inet.h>

#include <algorithm>
#include <bit>

namespace qorinet_api {

namespace {

constexpr size_t kMaxInterfaceName = 15;

// Host byte order lets the netmask code do arithmetic on the value. On failure hostOrder keeps
// what the caller put there.
bool parseIpv4(const std::string& text, uint32_t& hostOrder)
{
    in_addr address {};
    if (::inet_pton(AF_INET, text.c_str(), &address) != 1)
        return false;
    hostOrder = ntohl(address.s_addr);
    return true;
}

} // namespace

IfEthConfiguration::IfEthConfiguration(EthConfigurationHost host) : host_(std::move(host)) {}

bool IfEthConfiguration::isValidInterfaceName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxInterfaceName || name == "." || name == "..")
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.'
            || c == ':' || c == '-';
    });
}

bool IfEthConfiguration::isValidAddress(const std::string& text)
{
    uint32_t value = 0;
    return parseIpv4(text, value);
}

bool IfEthConfiguration::isValidNetmask(const std::string& text)
{
    uint32_t mask = 0;
    if (!parseIpv4(text, mask))
        return false;
    const uint32_t hostBits = ~mask;
    return (hostBits & (hostBits + 1)) == 0;
}

int IfEthConfiguration::prefixLength(const std::string& netmask)
{
    uint32_t mask = 0;
    // A text that does not parse leaves the mask 0 and so gives length 0. Set bits are counted
    // wherever they stand, so check the netmask first.
    parseIpv4(netmask, mask);
    return std::popcount(mask);
}

bool IfEthConfiguration::isValidDnsServerList(const std::string& text)
{
    std::string server;
    // The loop runs one step past the end, where a made-up space closes the last server. Empty
    // entries are skipped, so an empty list is valid.
    for (size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ' ';
        if (c == ' ' || c == ',' || c == '\t') {
            if (!server.empty() && !isValidAddress(server))
                return false;
            server.clear();
        } else {
            server += c;
        }
    }
    return true;
}

bool IfEthConfiguration::isValidStaticSetting(const std::string& address, const std::string& netmask,
                                              const std::string& gateway, const std::string& dnsServers)
{
    return isValidAddress(address) && isValidNetmask(netmask) && (gateway.empty() || isValidAddress(gateway))
        && isValidDnsServerList(dnsServers);
}

bool IfEthConfiguration::getCurrentAddress(std::string& interfaceName, std::string& address, std::string& netmask,
                                           int ipv6, std::string& hardwareAddress)
{
    int32_t family = 0;
    if (ipv6 == 0)
        family = uni::net::NetInterfaceAddress::Ipv4;
    else if (ipv6 == 1)
        family = uni::net::NetInterfaceAddress::Ipv6;
    else
        return false;

    // Taken before the loop because interfaceName is both the request and the result. An empty
    // name takes the first non-loopback interface with an address of the family; without a match
    // no argument changes.
    const bool askedForLoopback = interfaceName == "lo";
    for (const uni::net::NetInterface& interface : host_.interfaces->getInterfaces()) {
        const uint32_t flags = interface.getFlags();
        if ((flags & (kInterfaceBroadcastFlag | kInterfaceLoopbackFlag)) == 0)
            continue;
        const bool loopback = (flags & kInterfaceLoopbackFlag) != 0;
        if (loopback && !askedForLoopback)
            continue;
        if (!(interface.getName() == interfaceName || interfaceName.empty() || (askedForLoopback && loopback)))
            continue;
        for (unsigned i = 0; i < interface.addressCount(); ++i) {
            const uni::net::NetInterfaceAddress entry = interface.getAddress(i);
            if (entry.family != family || entry.address.empty())
                continue;
            address = entry.address;
            netmask = entry.mask;
            interfaceName = interface.getName();
            hardwareAddress = interface.getHwAddressText();
            return true;
        }
    }
    return false;
}

bool IfEthConfiguration::run(const std::vector<std::string>& argv) const
{
    return host_.runner->run(argv).succeeded();
}

bool IfEthConfiguration::writeFile(const std::string& path, const std::string& content)
{
    return !uni::writeFileSafely(path, content, uni::kSharedFileMode);
}

} // namespace qorinet_api
