#include "uni/netif/ip_address_pair.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "uni/netif/net_interface.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"

namespace uni {

namespace {

std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

// A decimal integer with an optional sign, nothing else, within the signed 32-bit range.
bool parseInt32(std::string_view text, int64_t& value)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return false;
    int64_t magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > int64_t{INT32_MAX} + 1)
            return false;
    }
    value = negative ? -magnitude : magnitude;
    return value <= INT32_MAX;
}

uint8_t octet(uint32_t value, int index)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &value, sizeof bytes);
    return bytes[index];
}

uint32_t maskOfPrefix(uint32_t prefix)
{
    return prefix == 0 ? 0 : htonl(0xFFFFFFFFu << (32 - prefix));
}

} // namespace

IpAddressPair::IpAddressPair(std::string address, const std::string& netmask)
    : address_(std::move(address)), netmask_(ipTextToU32(netmask))
{
}

void IpAddressPair::clear()
{
    address_.clear();
    netmask_ = 0;
}

std::string IpAddressPair::getNetmaskText() const
{
    return ipU32ToText(netmask_);
}

uint32_t IpAddressPair::getBroadcast() const
{
    return broadcastOf(ipTextToU32(address_), netmask_);
}

std::string IpAddressPair::getBroadcastText() const
{
    return ipU32ToText(getBroadcast());
}

uint32_t ipTextToU32(const std::string& text)
{
    return ::inet_addr(text.c_str());
}

std::string ipU32ToText(uint32_t value)
{
    // inet_ntoa's text, without its shared static buffer.
    char text[INET_ADDRSTRLEN];
    in_addr address{};
    address.s_addr = value;
    return ::inet_ntop(AF_INET, &address, text, sizeof text) != nullptr ? text : "";
}

uint8_t ipOctet0(uint32_t value)
{
    return octet(value, 0);
}

uint8_t ipOctet1(uint32_t value)
{
    return octet(value, 1);
}

uint8_t ipOctet2(uint32_t value)
{
    return octet(value, 2);
}

uint8_t ipOctet3(uint32_t value)
{
    return octet(value, 3);
}

uint32_t ipFromOctets(uint32_t o0, uint32_t o1, uint32_t o2, uint32_t o3)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(o0), static_cast<uint8_t>(o1), static_cast<uint8_t>(o2),
                              static_cast<uint8_t>(o3)};
    uint32_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

uint32_t broadcastOf(uint32_t address, uint32_t netmask)
{
    return address | ~netmask;
}

std::string broadcastOf(const std::string& address, const std::string& netmask)
{
    return ipU32ToText(broadcastOf(ipTextToU32(address), ipTextToU32(netmask)));
}

bool isHostAddressSetting(uint32_t address, uint32_t netmask)
{
    const uint32_t host = ntohl(address);
    const uint32_t mask = ntohl(netmask);
    const uint32_t hostBits = ~mask;
    const bool contiguous = (hostBits & (hostBits + 1)) == 0;
    if (!contiguous || mask == 0 || hostBits == 0)
        return false;
    const uint32_t firstOctet = host >> 24;
    // From 224 on: multicast, then the reserved 240.0.0.0/4 that no host routes to.
    if (firstOctet == 0 || firstOctet == 127 || firstOctet >= 224)
        return false;
    if (hostBits == 1)
        return true;
    const uint32_t inSubnet = host & hostBits;
    return inSubnet != 0 && inSubnet != hostBits;
}

IpAddressPair findSubnetMatch(const IpAddressPairVec& list, const IpAddressPair& probe)
{
    const uint32_t probeAddress = ipTextToU32(probe.getAddress());
    for (const IpAddressPair& pair : list) {
        const uint32_t mask = probe.getNetmask() != 0 ? probe.getNetmask() : pair.getNetmask();
        if ((ipTextToU32(pair.getAddress()) & pair.getNetmask()) == (probeAddress & mask))
            return pair;
    }
    return {};
}

std::string joinIpAddressPairs(const IpAddressPairVec& pairs)
{
    std::string text;
    for (const IpAddressPair& pair : pairs)
        text += pair.getAddress() + "(" + pair.getNetmaskText() + "), ";
    return text;
}

void addUniqueIpAddressPair(IpAddressPairVec& pairs, const IpAddressPair& pair)
{
    if (std::find(pairs.begin(), pairs.end(), pair) == pairs.end())
        pairs.push_back(pair);
}

IpAddressPairVec getLocalIpv4Addresses()
{
    return localIpv4AddressesOf(net::enumerateInterfaces());
}

IpAddressPairVec localIpv4AddressesOf(const std::vector<net::NetInterface>& interfaces)
{
    IpAddressPairVec pairs;
    for (const net::NetInterface& interface : interfaces) {
        // Interfaces that are down count too.
        if ((interface.getFlags() & (IFF_BROADCAST | IFF_LOOPBACK)) == 0)
            continue;
        for (unsigned i = 0; i < interface.addressCount(); ++i) {
            const net::NetInterfaceAddress address = interface.getAddress(i);
            if (address.family == net::NetInterfaceAddress::Ipv4)
                pairs.emplace_back(address.address, ipTextToU32(address.mask));
        }
    }
    return pairs;
}

std::string ipAddressPairVecToXml(const IpAddressPairVec& pairs)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("IpAddressPairVec");
    for (const IpAddressPair& pair : pairs) {
        pugi::xml_node node = root.append_child("IpAddressPair");
        xpugi::setNodeText(node.append_child("Address"), pair.getAddress());
        xpugi::setNodeText(node.append_child("Netmask"), pair.getNetmaskText());
    }
    return xpugi::toString(document, false);
}

IpAddressPairVec ipAddressPairVecFromXml(const std::string& xml)
{
    IpAddressPairVec pairs;
    bool ok = false;
    const xpugi::DocumentPtr document = xpugi::parseDocument(xml, ok);
    if (!ok)
        return pairs;
    const pugi::xml_node root = document->document_element();
    for (pugi::xml_node node = root.child("IpAddressPair"); node; node = node.next_sibling("IpAddressPair")) {
        if (node.type() != pugi::node_element)
            continue;
        pairs.emplace_back(xpugi::getNodeText(node.child("Address")),
                           ipTextToU32(xpugi::getNodeText(node.child("Netmask"))));
    }
    return pairs;
}

IpAddressPair parseIpAddressPair(const std::string& text)
{
    const std::vector<std::string_view> parts = split(text, '/');
    if (parts.size() > 2)
        return {};
    const std::vector<std::string_view> octets = split(parts[0], '.');
    if (octets.size() != 4)
        return {};
    std::string address;
    for (const std::string_view part : octets) {
        int64_t value = 0;
        if (!parseInt32(part, value) || value < 0 || value > 255)
            return {};
        if (!address.empty())
            address += '.';
        address += std::to_string(value);
    }
    int64_t prefix = 0;
    // A negative prefix would wrap past 32: only -0 is left standing.
    if (parts.size() == 2 && (!parseInt32(parts[1], prefix) || prefix < 0 || prefix > 32))
        return {};
    return IpAddressPair(address, maskOfPrefix(static_cast<uint32_t>(prefix)));
}

Ipv6Check isIpv6Address(const std::string& text)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo* result = nullptr;
    if (::getaddrinfo(text.c_str(), nullptr, &hints, &result) != 0 || result == nullptr) {
        if (result != nullptr)
            ::freeaddrinfo(result);
        return {false, true};
    }
    const bool ipv6 = result->ai_family == AF_INET6;
    ::freeaddrinfo(result);
    return {ipv6, false};
}

void prefixToMaskBytes(uint32_t bits, uint8_t* buffer, size_t length)
{
    if (buffer == nullptr)
        return;
    size_t i = 0;
    for (; i < length && bits >= 8; ++i, bits -= 8)
        buffer[i] = 0xFF;
    if (i < length && bits > 0) {
        buffer[i] = static_cast<uint8_t>(((1u << bits) - 1) << (8 - bits));
        ++i;
    }
    for (; i < length; ++i)
        buffer[i] = 0;
}

} // namespace uni
