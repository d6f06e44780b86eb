#pragma once

// The host's network interfaces with their addresses, and their XML form.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <pugixml.hpp>

struct ifaddrs;

namespace uni::net {

struct NetInterfaceAddress {
    enum Family : int32_t { Ipv4 = 1, Ipv6 = 2 };

    NetInterfaceAddress() = default;
    NetInterfaceAddress(int32_t family, std::string address, std::string mask, std::string broadcast);

    int32_t family = Ipv4;
    std::string address;   // dotted IPv4 or numeric IPv6 text
    std::string mask;      // in the address's notation
    std::string broadcast; // empty when the interface has none

    // Adds the attributes "family", "address", "mask" and "broadcast" to the element.
    void toXml(pugi::xml_node element) const;
    // False, leaving the record as it was, unless all four attributes are there and the family
    // reads "1" or "2".
    bool fromXml(const pugi::xml_node& element);
    // The netmask of a prefix length in this record's notation; empty for a prefix out of range.
    // Throws std::invalid_argument for a family that is neither IPv4 nor IPv6 and a prefix
    // whose low byte is above 128.
    std::string maskTextForPrefix(int prefix) const;

    bool operator==(const NetInterfaceAddress& other) const = default;
};

class NetInterface {
public:
    explicit NetInterface(std::string name) : name_(std::move(name)) {}
    NetInterface(std::string name, uint32_t index, uint32_t flags)
        : name_(std::move(name)), index_(index), flags_(flags)
    {
    }

    std::string getName() const { return name_; }
    uint32_t getIndex() const { return index_; }
    uint32_t getFlags() const { return flags_; }
    void setFlags(uint32_t flags) { flags_ = flags; }
    const std::vector<uint8_t>& getHwAddress() const { return hwAddress_; }
    void setHwAddress(std::vector<uint8_t> bytes) { hwAddress_ = std::move(bytes); }
    // "00:1a:2b:3c:4d:5e"; empty without a hardware address.
    std::string getHwAddressText() const;

    size_t addressCount() const { return addresses_.size(); }
    // A default record when i is out of range.
    NetInterfaceAddress getAddress(unsigned i) const;
    void addAddress(const NetInterfaceAddress& address) { addresses_.push_back(address); }

    // Adds the attributes "name", "index", "hwaddress", "flags" and one "Address" child per address.
    void toXml(pugi::xml_node element) const;
    // False, leaving the record as it was, when one of the four attributes is missing; throws
    // boost::bad_lexical_cast for an index or flags text that is no signed 32-bit number.
    // Addresses read are appended to the ones the record has.
    bool fromXml(const pugi::xml_node& element);

private:
    std::string name_;
    uint32_t index_ = 0;
    uint32_t flags_ = 0;
    std::vector<uint8_t> hwAddress_;
    std::vector<NetInterfaceAddress> addresses_;
};

// In the order in which the enumeration first met each interface.
using NetInterfaceList = std::vector<NetInterface>;

// Every interface the system lists, up or down, with or without addresses. Empty when the
// system list cannot be read.
NetInterfaceList enumerateInterfaces();

// The enumeration over a given system list; indexOf stands for if_nametoindex.
using InterfaceIndexLookup = std::function<uint32_t(const char* name)>;
NetInterfaceList interfacesFromAddresses(const ifaddrs* entries, const InterfaceIndexLookup& indexOf);

// <Network><Enumerate><Interface .../>...</Enumerate></Network> with the XML declaration.
std::string interfacesToXml(const NetInterfaceList& interfaces, bool pretty);
std::string enumerateInterfacesXml(bool pretty);

} // namespace uni::net
