#pragma once

// IPv4 addresses with their netmasks. Values are 32-bit numbers in network byte order: the
// octets of the dotted form lie in memory in their written order.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace uni {

namespace net {
class NetInterface;
}

class IpAddressPair {
public:
    IpAddressPair() = default;
    explicit IpAddressPair(std::string address) : address_(std::move(address)) {}
    IpAddressPair(std::string address, uint32_t netmask) : address_(std::move(address)), netmask_(netmask) {}
    // The netmask text is read as inet_addr does.
    IpAddressPair(std::string address, const std::string& netmask);

    // Address texts compare byte for byte: 10.0.0.1 and 010.0.0.1 differ.
    bool operator==(const IpAddressPair& other) const = default;

    void clear();
    // True without an address, whatever the netmask.
    bool isEmpty() const { return address_.empty(); }
    std::string getAddress() const { return address_; }
    uint32_t getNetmask() const { return netmask_; }
    std::string getNetmaskText() const;
    // Address OR NOT netmask.
    uint32_t getBroadcast() const;
    std::string getBroadcastText() const;

private:
    std::string address_; // stored as given, never validated
    uint32_t netmask_ = 0;
};

using IpAddressPairVec = std::vector<IpAddressPair>;

// inet_addr: numbers-and-dots notation; a text that is no address gives 255.255.255.255.
uint32_t ipTextToU32(const std::string& text);
// Dotted decimal as inet_ntoa writes it.
std::string ipU32ToText(uint32_t value);

// Octet i of the dotted form, 0 being the leftmost.
uint8_t ipOctet0(uint32_t value);
uint8_t ipOctet1(uint32_t value);
uint8_t ipOctet2(uint32_t value);
uint8_t ipOctet3(uint32_t value);
// The value whose dotted form is o0.o1.o2.o3; each argument is cut to its low 8 bits.
uint32_t ipFromOctets(uint32_t o0, uint32_t o1, uint32_t o2, uint32_t o3);

uint32_t broadcastOf(uint32_t address, uint32_t netmask);
std::string broadcastOf(const std::string& address, const std::string& netmask);

// Whether an interface can take the address with the netmask (network byte order) as its own:
// a contiguous netmask of 1 to 31 bits, an address outside 0.0.0.0/8, loopback, multicast and
// the reserved 240.0.0.0/4 (the limited broadcast with it), and not its subnet's network or
// broadcast address (a /31 has neither: both its addresses are hosts of a point-to-point link).
bool isHostAddressSetting(uint32_t address, uint32_t netmask);

// The first pair of the list whose network equals the probe address cut by the probe's netmask
// (by the pair's own netmask when the probe has none); the empty pair when none does.
IpAddressPair findSubnetMatch(const IpAddressPairVec& list, const IpAddressPair& probe);
// "address(netmask), " for every pair, the last one included.
std::string joinIpAddressPairs(const IpAddressPairVec& pairs);
void addUniqueIpAddressPair(IpAddressPairVec& pairs, const IpAddressPair& pair);
// The IPv4 addresses of every broadcast-capable or loopback interface, in interface order.
IpAddressPairVec getLocalIpv4Addresses();
IpAddressPairVec localIpv4AddressesOf(const std::vector<net::NetInterface>& interfaces);

// <IpAddressPairVec><IpAddressPair><Address/><Netmask/></IpAddressPair>...</IpAddressPairVec>,
// compact, with the XML declaration.
std::string ipAddressPairVecToXml(const IpAddressPairVec& pairs);
// Malformed XML gives an empty sequence.
IpAddressPairVec ipAddressPairVecFromXml(const std::string& xml);

// "a.b.c.d" or "a.b.c.d/prefix" with decimal octets and a prefix of 0..32; anything else gives
// the empty pair. The address is rewritten in plain decimal.
IpAddressPair parseIpAddressPair(const std::string& text);

struct Ipv6Check {
    bool isIpv6;
    bool failed; // the text is no numeric address at all
};
// Numeric parsing only: never looks a name up.
Ipv6Check isIpv6Address(const std::string& text);

// Sets the first `bits` bits of the buffer, most significant first, and zeroes the rest; never
// writes past `length` bytes.
void prefixToMaskBytes(uint32_t bits, uint8_t* buffer, size_t length);

} // namespace uni
