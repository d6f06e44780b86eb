/*
 * Checks how system address entries become interface records, and how those records travel to XML
 * and back. FakeAddressList builds a linked ifaddrs list by hand, and its enumerate() feeds that
 * list to interfacesFromAddresses with a name-to-index map, so the grouping is tested without
 * depending on the host; one test reads the real host as well. In the records family 1 is IPv4 and
 * 2 is IPv6, which are not the AF_ constants.
 */
#include "uni/netif/net_interface.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netpacket/packet.h>

#include <gtest/gtest.h>

#include <boost/lexical_cast.hpp>
#include <cstring>
#include <deque>
#include <map>

#include "uni/netif/ip_address_pair.h"

namespace net_interface_test {

using uni::net::NetInterface;
using uni::net::NetInterfaceAddress;
using uni::net::NetInterfaceList;

// A hand-made system interface list, as getifaddrs would hand it out.
class FakeAddressList {
public:
    // The address builders return pointers into storage_, where a new slot starts zeroed, so the
    // fields not set here stay 0. Text that does not parse records a test failure but still
    // returns a pointer.
    sockaddr* v4(const char* text)
    {
        auto* in = reinterpret_cast<sockaddr_in*>(&storage_.emplace_back());
        in->sin_family = AF_INET;
        EXPECT_EQ(inet_pton(AF_INET, text, &in->sin_addr), 1);
        return reinterpret_cast<sockaddr*>(in);
    }
    sockaddr* v6(const char* text)
    {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage_.emplace_back());
        in6->sin6_family = AF_INET6;
        EXPECT_EQ(inet_pton(AF_INET6, text, &in6->sin6_addr), 1);
        return reinterpret_cast<sockaddr*>(in6);
    }
    sockaddr* link(std::initializer_list<uint8_t> bytes)
    {
        auto* ll = reinterpret_cast<sockaddr_ll*>(&storage_.emplace_back());
        ll->sll_family = AF_PACKET;
        // sll_halen tells how many bytes of sll_addr count; 0, from link({}), makes an entry
        // without a hardware address. sll_addr has room for 8 bytes, so the list must not be
        // longer.
        ll->sll_halen = static_cast<unsigned char>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), ll->sll_addr);
        return reinterpret_cast<sockaddr*>(ll);
    }
    // Appends one entry and links its predecessor to it; the new entry's null ifa_next ends the
    // list. The address pointers are stored as given, so they must stay valid until enumerate()
    // has run.
    void add(const char* name, unsigned flags, sockaddr* address, sockaddr* netmask = nullptr,
             sockaddr* broadcast = nullptr)
    {
        ifaddrs& entry = entries_.emplace_back();
        // ifa_name points into a string held by names_. A deque does not move its elements when it
        // grows at the end, whereas a vector would move short strings and leave this pointer
        // dangling. The links between entries rely on the same property.
        entry.ifa_name = const_cast<char*>(names_.emplace_back(name).c_str());
        entry.ifa_flags = flags;
        entry.ifa_addr = address;
        entry.ifa_netmask = netmask;
        entry.ifa_broadaddr = broadcast;
        if (entries_.size() > 1)
            entries_[entries_.size() - 2].ifa_next = &entry;
    }
    // An empty list is passed as a null head, as front() needs an element. A name missing from
    // indexes makes at() throw std::out_of_range, so a test must give an index for each name that
    // is looked up.
    NetInterfaceList enumerate(const std::map<std::string, uint32_t>& indexes) const
    {
        return uni::net::interfacesFromAddresses(entries_.empty() ? nullptr : &entries_.front(),
                                                 [&](const char* name) { return indexes.at(name); });
    }

private:
    std::deque<sockaddr_storage> storage_;
    std::deque<ifaddrs> entries_;
    std::deque<std::string> names_;
};

std::vector<NetInterfaceAddress> addressesOf(const NetInterface& interface)
{
    std::vector<NetInterfaceAddress> out;
    for (unsigned i = 0; i < interface.addressCount(); ++i)
        out.push_back(interface.getAddress(i));
    return out;
}

// Twelve entries become four interfaces, in the order in which each index is first met: lo, eth0,
// wlan0, eth1. tun0 has an index in the map but no address, so it adds nothing.
TEST(EnumerateInterfaces, BuildsRecordsFromTheSystemList)
{
    FakeAddressList list;
    const unsigned up = IFF_UP | IFF_RUNNING;
    list.add("lo", IFF_LOOPBACK | up, list.link({}));
    list.add("eth0", IFF_BROADCAST | up, list.link({0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e}));
    list.add("wlan0", IFF_BROADCAST, list.link({0x0a, 0xff}));
    list.add("tun0", IFF_POINTOPOINT, nullptr); // no address: not listed
    list.add("lo", IFF_LOOPBACK | up, list.v4("127.0.0.1"), list.v4("255.0.0.0"), list.v4("127.255.255.255"));
    list.add("eth0", IFF_BROADCAST | up, list.v4("10.0.0.5"), list.v4("255.255.255.0"), list.v4("10.0.0.255"));
    list.add("eth0", IFF_BROADCAST | up, list.v6("fe80::1"), list.v6("ffff:ffff:ffff:ffff::"));
    list.add("wlan0", IFF_BROADCAST, list.v6("2001:db8::7"), list.v6("ffff:ffff:ffff::"));
    list.add("eth0", IFF_BROADCAST | up, list.v4("192.168.7.1"), list.v4("255.255.0.0"), list.v4("192.168.255.255"));
    list.add("eth0:1", 0, list.v4("10.9.9.9"), list.v4("255.0.0.0"), list.v4("10.255.255.255"));
    list.add("eth1", IFF_BROADCAST, list.v4("172.16.0.1"), list.v4("255.240.0.0"), list.v4("172.31.255.255"));
    list.add("eth1", 0, list.link({0x02, 0, 0, 0, 0, 1}));

    // eth0:1 is an alias: the same index as eth0, so its entry joins eth0.
    const NetInterfaceList interfaces =
        list.enumerate({{"lo", 1}, {"eth0", 2}, {"wlan0", 3}, {"tun0", 4}, {"eth0:1", 2}, {"eth1", 5}});
    ASSERT_EQ(interfaces.size(), 4u);

    EXPECT_EQ(interfaces[0].getName(), "lo");
    EXPECT_EQ(interfaces[0].getIndex(), 1u);
    EXPECT_EQ(interfaces[0].getFlags(), IFF_LOOPBACK | up);
    EXPECT_EQ(interfaces[0].getHwAddressText(), "");
    // Without the broadcast flag there is no broadcast text.
    EXPECT_EQ(addressesOf(interfaces[0]), (std::vector<NetInterfaceAddress>{{1, "127.0.0.1", "255.0.0.0", ""}}));

    EXPECT_EQ(interfaces[1].getName(), "eth0");
    EXPECT_EQ(interfaces[1].getHwAddressText(), "00:1a:2b:3c:4d:5e");
    EXPECT_EQ(addressesOf(interfaces[1]),
              (std::vector<NetInterfaceAddress>{{1, "10.0.0.5", "255.255.255.0", "10.0.0.255"},
                                                {2, "fe80::1", "ffff:ffff:ffff:ffff::", ""},
                                                {1, "192.168.7.1", "255.255.0.0", "192.168.255.255"},
                                                {1, "10.9.9.9", "255.0.0.0", ""}}));

    // Link-layer and IPv6 entries only.
    EXPECT_EQ(interfaces[2].getName(), "wlan0");
    EXPECT_EQ(interfaces[2].getHwAddressText(), "0a:ff");
    EXPECT_EQ(interfaces[2].getFlags(), unsigned{IFF_BROADCAST});
    EXPECT_EQ(addressesOf(interfaces[2]),
              (std::vector<NetInterfaceAddress>{{2, "2001:db8::7", "ffff:ffff:ffff::", ""}}));

    // Met first through its IPv4 entry: the flags of that entry, the hardware address of the later one.
    EXPECT_EQ(interfaces[3].getName(), "eth1");
    EXPECT_EQ(interfaces[3].getFlags(), unsigned{IFF_BROADCAST});
    EXPECT_EQ(interfaces[3].getHwAddressText(), "02:00:00:00:00:01");

    // Flattens the IPv4 addresses of all interfaces in list order, loopback included, and leaves
    // IPv6 out, so wlan0 gives nothing.
    EXPECT_EQ(uni::localIpv4AddressesOf(interfaces),
              (uni::IpAddressPairVec{uni::IpAddressPair("127.0.0.1", "255.0.0.0"),
                                     uni::IpAddressPair("10.0.0.5", "255.255.255.0"),
                                     uni::IpAddressPair("192.168.7.1", "255.255.0.0"),
                                     uni::IpAddressPair("10.9.9.9", "255.0.0.0"),
                                     uni::IpAddressPair("172.16.0.1", "255.240.0.0")}));
    // A null head gives an empty result without a name lookup, which would throw on this empty
    // map.
    EXPECT_TRUE(FakeAddressList().enumerate({}).empty());
}

// The flag decides for IPv6 too: both entries carry a broadcast address, but only the first has
// IFF_BROADCAST, so the second one's text stays empty.
TEST(EnumerateInterfaces, Ipv6BroadcastWhenTheSystemGivesOne)
{
    FakeAddressList list;
    list.add("eth0", IFF_BROADCAST, list.v6("2001:db8::7"), list.v6("ffff:ffff:ffff:ffff::"), list.v6("2001:db8::ff"));
    list.add("eth0", 0, list.v6("2001:db8::8"), list.v6("ffff:ffff:ffff:ffff::"), list.v6("2001:db8::ff"));
    const NetInterfaceList interfaces = list.enumerate({{"eth0", 7}});
    ASSERT_EQ(interfaces.size(), 1u);
    EXPECT_EQ(interfaces[0].getAddress(0).broadcast, "2001:db8::ff");
    EXPECT_EQ(interfaces[0].getAddress(1).broadcast, "");
}

// Runs against the real host, whose interfaces are unknown, so it checks relations and not values:
// each index must match what if_nametoindex gives, and the two ways to the IPv4 list must agree.
TEST(EnumerateInterfaces, HostListIsConsistent)
{
    const NetInterfaceList interfaces = uni::net::enumerateInterfaces();
    for (const NetInterface& interface : interfaces)
        EXPECT_EQ(interface.getIndex(), if_nametoindex(interface.getName().c_str())) << interface.getName();
    EXPECT_EQ(uni::getLocalIpv4Addresses(), uni::localIpv4AddressesOf(interfaces));
}

TEST(NetInterface, Records)
{
    NetInterface interface("eth0");
    EXPECT_EQ(interface.getIndex(), 0u);
    EXPECT_EQ(interface.getFlags(), 0u);
    EXPECT_EQ(interface.addressCount(), 0u);
    interface.setFlags(0x1043);
    EXPECT_EQ(interface.getFlags(), 0x1043u);
    interface.addAddress({1, "10.0.0.1", "255.0.0.0", ""});
    EXPECT_EQ(interface.getAddress(0).address, "10.0.0.1");
    // Out of range: a default record.
    EXPECT_EQ(interface.getAddress(1), NetInterfaceAddress(1, "", "", ""));
    // The largest index would pass a check that adds 1 before comparing, because the sum wraps to
    // 0.
    EXPECT_EQ(interface.getAddress(~0u), NetInterfaceAddress());
}

// Fixes the exact text, since attribute order and empty attributes are part of it: an interface
// without addresses closes itself, one with addresses wraps them.
TEST(NetInterfaceXml, Golden)
{
    NetInterface eth0("eth0", 2, 4163);
    eth0.setHwAddress({0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e});
    eth0.addAddress({1, "10.0.0.5", "255.255.255.0", "10.0.0.255"});
    eth0.addAddress({2, "fe80::1", "ffff:ffff:ffff:ffff::", ""});
    const NetInterfaceList interfaces = {NetInterface("lo", 1, 73), eth0};
    EXPECT_EQ(uni::net::interfacesToXml(interfaces, false),
              "<?xml version=\"1.0\"?><Network><Enumerate>"
              "<Interface name=\"lo\" index=\"1\" hwaddress=\"\" flags=\"73\" />"
              "<Interface name=\"eth0\" index=\"2\" hwaddress=\"00:1a:2b:3c:4d:5e\" flags=\"4163\">"
              "<Address family=\"1\" address=\"10.0.0.5\" mask=\"255.255.255.0\" broadcast=\"10.0.0.255\" />"
              "<Address family=\"2\" address=\"fe80::1\" mask=\"ffff:ffff:ffff:ffff::\" broadcast=\"\" />"
              "</Interface></Enumerate></Network>");
    EXPECT_EQ(uni::net::interfacesToXml({}, true),
              "<?xml version=\"1.0\"?>\n<Network>\n\t<Enumerate />\n</Network>\n");
    const std::string pretty = uni::net::interfacesToXml(interfaces, true);
    EXPECT_NE(pretty.find("\n\t\t<Interface name=\"lo\""), std::string::npos) << pretty;
    EXPECT_NE(pretty.find("\n\t\t\t<Address family=\"1\""), std::string::npos) << pretty;
}

// Reads a written record into one that already holds a name and an address: the name is replaced,
// while the address stays in front of the two that are read.
TEST(NetInterfaceXml, ReadBack)
{
    NetInterface eth0("eth0", 2, 4163);
    eth0.setHwAddress({0x00, 0x1a, 0xff});
    // The leading space must survive the round trip, so address text is not trimmed.
    eth0.addAddress({1, " 10.0.0.5", "255.255.255.0", "10.0.0.255"});
    eth0.addAddress({2, "fe80::1", "ffff:ffff:ffff:ffff::", ""});
    pugi::xml_document doc;
    eth0.toXml(doc.append_child("Interface"));

    NetInterface read(" other ");
    read.addAddress({1, "1.1.1.1", "255.0.0.0", ""});
    ASSERT_TRUE(read.fromXml(doc.child("Interface")));
    EXPECT_EQ(read.getName(), "eth0");
    EXPECT_EQ(read.getIndex(), 2u);
    EXPECT_EQ(read.getFlags(), 4163u);
    EXPECT_EQ(read.getHwAddress(), eth0.getHwAddress());
    // Addresses read are appended to the ones the record had.
    ASSERT_EQ(read.addressCount(), 3u);
    EXPECT_EQ(read.getAddress(0).address, "1.1.1.1");
    EXPECT_EQ(read.getAddress(1), eth0.getAddress(0));
    EXPECT_EQ(read.getAddress(2), eth0.getAddress(1));
}

TEST(NetInterfaceXml, ReadsLeniently)
{
    struct Case {
        const char* xml;
        std::vector<uint8_t> hw;
        uint32_t index;
        uint32_t flags;
        size_t addresses;
    };
    // In the hardware address ':' and '-' both separate, an empty or non-hexadecimal group gives 0
    // and a longer one keeps its low byte: 1-2:zz:1ff: becomes 01 02 00 ff 00, the last from the
    // trailing separator. Flags of -1 wrap to 0xFFFFFFFF. In the third case only the last Address
    // counts: family 3, family 01, a missing broadcast attribute and another element name are each
    // passed over, while an empty mask is accepted.
    const Case cases[] = {
        {"<I name='n' index='1' hwaddress='aa::bb' flags='2'/>", {0xaa, 0x00, 0xbb}, 1, 2, 0},
        {"<I name='n' index='+3' hwaddress='1-2:zz:1ff:' flags='-1'/>", {0x01, 0x02, 0x00, 0xff, 0x00}, 3, 0xFFFFFFFF, 0},
        {"<I name='n' index='0' hwaddress='' flags='0'>"
         "<Address family='3' address='a' mask='m' broadcast=''/>"
         "<Address family='01' address='a' mask='m' broadcast=''/>"
         "<Address family='2' address='a' mask='m'/>"
         "<Other family='1' address='a' mask='m' broadcast=''/>"
         "<Address family='2' address='::1' mask='' broadcast=''/></I>",
         {},
         0,
         0,
         1},
    };
    for (const Case& c : cases) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(c.xml));
        NetInterface read("x");
        read.setHwAddress({9});
        ASSERT_TRUE(read.fromXml(doc.first_child())) << c.xml;
        EXPECT_EQ(read.getHwAddress(), c.hw) << c.xml;
        EXPECT_EQ(read.getIndex(), c.index) << c.xml;
        EXPECT_EQ(read.getFlags(), c.flags) << c.xml;
        EXPECT_EQ(read.addressCount(), c.addresses) << c.xml;
    }
}

// A missing attribute returns false and an unreadable number throws; either way the record keeps
// its values. The throwing inputs have a readable name, yet "keep" remains, so nothing may be
// stored until index and flags have both been parsed.
TEST(NetInterfaceXml, RefusesIncompleteOrBadRecords)
{
    NetInterface read("keep", 4, 5);
    for (const char* xml : {"<I index='1' hwaddress='' flags='2'/>", "<I name='n' hwaddress='' flags='2'/>",
                            "<I name='n' index='1' flags='2'/>", "<I name='n' index='1' hwaddress=''/>"}) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(xml));
        EXPECT_FALSE(read.fromXml(doc.first_child())) << xml;
    }
    // 4294967295 does not fit a signed 32-bit number and throws, although -1 gives the same 32
    // bits.
    for (const char* xml : {"<I name='n' index='x' hwaddress='' flags='2'/>",
                            "<I name='n' index='1' hwaddress='' flags='4294967295'/>",
                            "<I name='n' index='' hwaddress='' flags='2'/>"}) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(xml));
        EXPECT_THROW(read.fromXml(doc.first_child()), boost::bad_lexical_cast) << xml;
    }
    EXPECT_EQ(read.getName(), "keep");
    EXPECT_EQ(read.getIndex(), 4u);
    EXPECT_EQ(read.getFlags(), 5u);

    NetInterfaceAddress address(2, "a", "b", "c");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<A family='3' address='x' mask='y' broadcast='z'/>"));
    EXPECT_FALSE(address.fromXml(doc.first_child()));
    EXPECT_EQ(address, NetInterfaceAddress(2, "a", "b", "c"));
    EXPECT_FALSE(address.fromXml(pugi::xml_node()));
}

TEST(NetInterfaceAddress, MaskTextForPrefix)
{
    struct Case {
        int32_t family;
        int prefix;
        const char* mask;
    };
    // IPv4 /20 is two full bytes plus four bits, 11110000 or 240; IPv6 /65 is four full groups
    // plus one bit, 8000. For families 1 and 2 a length out of range gives an empty text. For
    // family 7, 272 has the low byte 16, so one full group.
    const Case cases[] = {
        {1, 0, "0.0.0.0"},
        {1, 20, "255.255.240.0"},
        {1, 32, "255.255.255.255"},
        {1, 33, ""},
        {1, -1, ""},
        {2, 0, "::"},
        {2, 48, "ffff:ffff:ffff::"},
        {2, 64, "ffff:ffff:ffff:ffff::"},
        {2, 65, "ffff:ffff:ffff:ffff:8000::"},
        {2, 72, "ffff:ffff:ffff:ffff:ff00::"},
        {2, 127, "ffff:ffff:ffff:ffff:ffff:ffff:ffff:fffe::"},
        {2, 128, "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"},
        {2, 129, ""},
        {2, -5, ""},
        // Other families use the prefix's low byte.
        {7, 256 + 16, "ffff::"},
        {0, 128, "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NetInterfaceAddress(c.family, "", "", "").maskTextForPrefix(c.prefix), c.mask)
            << c.family << "/" << c.prefix;
    // Other families throw where 1 and 2 return an empty text; -1 has the low byte 255, above 128.
    // FAIL is reached only when no exception came.
    for (int prefix : {129, 255, -1}) {
        try {
            NetInterfaceAddress(5, "", "", "").maskTextForPrefix(prefix);
            FAIL() << prefix;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Prefix length must be between 0 and 128");
        }
    }
}

} // namespace net_interface_test
