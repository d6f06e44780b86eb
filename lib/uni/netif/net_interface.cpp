#include "uni/netif/net_interface.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netpacket/packet.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include <boost/lexical_cast.hpp>

#include "uni/netif/ip_address_pair.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"

namespace uni::net {

namespace {

std::string ipv4Text(const sockaddr* address)
{
    if (address == nullptr)
        return {};
    return ipU32ToText(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
}

bool numericHostText(const sockaddr* address, std::string& text)
{
    if (address == nullptr)
        return false;
    char host[1025];
    if (::getnameinfo(address, sizeof(sockaddr_in6), host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0)
        return false;
    text = host;
    return true;
}

std::string ipv6Text(const sockaddr* address)
{
    std::string text;
    numericHostText(address, text);
    return text;
}

std::vector<uint8_t> hardwareAddress(const ifaddrs& entry)
{
    const auto* link = reinterpret_cast<const sockaddr_ll*>(entry.ifa_addr);
    const size_t length = std::min<size_t>(link->sll_halen, sizeof link->sll_addr);
    return {link->sll_addr, link->sll_addr + length};
}

NetInterface* findByIndex(NetInterfaceList& list, uint32_t index)
{
    for (NetInterface& interface : list)
        if (interface.getIndex() == index)
            return &interface;
    return nullptr;
}

std::vector<std::string> splitHwAddress(const std::string& text)
{
    std::vector<std::string> parts(1);
    for (const char c : text) {
        if (c == ':' || c == '-')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

} // namespace

NetInterfaceAddress::NetInterfaceAddress(int32_t family, std::string address, std::string mask, std::string broadcast)
    : family(family), address(std::move(address)), mask(std::move(mask)), broadcast(std::move(broadcast))
{
}

void NetInterfaceAddress::toXml(pugi::xml_node element) const
{
    xpugi::appendAttribute(element, "family", std::to_string(family));
    xpugi::appendAttribute(element, "address", address);
    xpugi::appendAttribute(element, "mask", mask);
    xpugi::appendAttribute(element, "broadcast", broadcast);
}

bool NetInterfaceAddress::fromXml(const pugi::xml_node& element)
{
    for (const char* name : {"family", "address", "mask", "broadcast"})
        if (!xpugi::hasAttribute(element, name))
            return false;
    const std::string familyText = xpugi::getAttribute(element, "family");
    if (familyText != "1" && familyText != "2")
        return false;
    family = familyText == "1" ? Ipv4 : Ipv6;
    address = xpugi::getAttribute(element, "address");
    mask = xpugi::getAttribute(element, "mask");
    broadcast = xpugi::getAttribute(element, "broadcast");
    return true;
}

std::string NetInterfaceAddress::maskTextForPrefix(int prefix) const
{
    if (family == Ipv4) {
        if (prefix < 0 || prefix > 32)
            return {};
        return ipU32ToText(prefix == 0 ? 0 : htonl(0xFFFFFFFFu << (32 - prefix)));
    }
    if (family == Ipv6) {
        if (prefix < 0 || prefix > 128)
            return {};
    } else {
        prefix &= 0xFF;
        if (prefix > 128)
            throw std::invalid_argument("Prefix length must be between 0 and 128");
    }
    uint8_t bytes[16];
    prefixToMaskBytes(static_cast<uint32_t>(prefix), bytes, sizeof bytes);
    std::string text;
    for (size_t i = 0; i < sizeof bytes; i += 2) {
        if (bytes[i] == 0 && bytes[i + 1] == 0)
            continue;
        char group[5];
        std::snprintf(group, sizeof group, "%02x%02x", bytes[i], bytes[i + 1]);
        if (!text.empty())
            text += ':';
        text += group;
    }
    if (prefix < 128)
        text += "::";
    return text;
}

std::string NetInterface::getHwAddressText() const
{
    std::string text;
    for (const uint8_t byte : hwAddress_) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", byte);
        if (!text.empty())
            text += ':';
        text += digits;
    }
    return text;
}

NetInterfaceAddress NetInterface::getAddress(unsigned i) const
{
    return i < addresses_.size() ? addresses_[i] : NetInterfaceAddress();
}

void NetInterface::toXml(pugi::xml_node element) const
{
    xpugi::appendAttribute(element, "name", name_);
    xpugi::appendAttribute(element, "index", std::to_string(index_));
    xpugi::appendAttribute(element, "hwaddress", getHwAddressText());
    xpugi::appendAttribute(element, "flags", std::to_string(flags_));
    for (const NetInterfaceAddress& address : addresses_)
        address.toXml(element.append_child("Address"));
}

bool NetInterface::fromXml(const pugi::xml_node& element)
{
    for (const char* name : {"name", "index", "hwaddress", "flags"})
        if (!xpugi::hasAttribute(element, name))
            return false;
    const auto index = boost::lexical_cast<int32_t>(xpugi::getAttribute(element, "index"));
    const auto flags = boost::lexical_cast<int32_t>(xpugi::getAttribute(element, "flags"));
    name_ = xpugi::getAttribute(element, "name");
    index_ = static_cast<uint32_t>(index);
    flags_ = static_cast<uint32_t>(flags);
    hwAddress_.clear();
    const std::string hwText = xpugi::getAttribute(element, "hwaddress");
    if (!hwText.empty()) {
        for (const std::string& part : splitHwAddress(hwText))
            hwAddress_.push_back(static_cast<uint8_t>(std::strtoul(part.c_str(), nullptr, 16)));
    }
    for (pugi::xml_node child = element.child("Address"); child; child = child.next_sibling("Address")) {
        NetInterfaceAddress address;
        if (child.type() == pugi::node_element && address.fromXml(child))
            addresses_.push_back(address);
    }
    return true;
}

NetInterfaceList interfacesFromAddresses(const ifaddrs* entries, const InterfaceIndexLookup& indexOf)
{
    // Entries that carry an address, with the index of their interface: looked up once each.
    std::vector<std::pair<const ifaddrs*, uint32_t>> used;
    for (const ifaddrs* entry = entries; entry != nullptr; entry = entry->ifa_next)
        if (entry->ifa_addr != nullptr && entry->ifa_name != nullptr)
            used.emplace_back(entry, indexOf(entry->ifa_name));

    NetInterfaceList list;
    for (const auto& [entry, index] : used) {
        const bool link = entry->ifa_addr->sa_family == AF_PACKET;
        NetInterface* interface = findByIndex(list, index);
        if (interface == nullptr) {
            list.emplace_back(entry->ifa_name, index, entry->ifa_flags);
            if (link)
                list.back().setHwAddress(hardwareAddress(*entry));
        } else if (link && interface->getHwAddress().empty()) {
            interface->setHwAddress(hardwareAddress(*entry));
        }
    }
    for (NetInterface& interface : list) {
        for (const auto& [entry, index] : used) {
            if (index != interface.getIndex())
                continue;
            const bool hasBroadcast = (entry->ifa_flags & IFF_BROADCAST) != 0 && entry->ifa_broadaddr != nullptr;
            if (entry->ifa_addr->sa_family == AF_INET) {
                interface.addAddress({NetInterfaceAddress::Ipv4, ipv4Text(entry->ifa_addr), ipv4Text(entry->ifa_netmask),
                                      hasBroadcast ? ipv4Text(entry->ifa_broadaddr) : std::string()});
            } else if (entry->ifa_addr->sa_family == AF_INET6) {
                std::string broadcast;
                if (hasBroadcast)
                    numericHostText(entry->ifa_broadaddr, broadcast);
                interface.addAddress({NetInterfaceAddress::Ipv6, ipv6Text(entry->ifa_addr),
                                      ipv6Text(entry->ifa_netmask), broadcast});
            }
        }
    }
    return list;
}

NetInterfaceList enumerateInterfaces()
{
    ifaddrs* entries = nullptr;
    if (::getifaddrs(&entries) != 0)
        return {};
    const std::unique_ptr<ifaddrs, void (*)(ifaddrs*)> release(entries, ::freeifaddrs);
    return interfacesFromAddresses(entries, [](const char* name) { return ::if_nametoindex(name); });
}

std::string interfacesToXml(const NetInterfaceList& interfaces, bool pretty)
{
    pugi::xml_document document;
    pugi::xml_node enumerate = document.append_child("Network").append_child("Enumerate");
    for (const NetInterface& interface : interfaces)
        interface.toXml(enumerate.append_child("Interface"));
    return xpugi::toString(document, pretty);
}

std::string enumerateInterfacesXml(bool pretty)
{
    return interfacesToXml(enumerateInterfaces(), pretty);
}

} // namespace uni::net
