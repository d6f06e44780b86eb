#include "uni/netif/ip_address_pair.h"

#include <arpa/inet.h>

#include <gtest/gtest.h>

namespace ip_address_pair_test {

using uni::IpAddressPair;
using uni::IpAddressPairVec;

uint32_t pton(const char* text)
{
    in_addr address{};
    EXPECT_EQ(inet_pton(AF_INET, text, &address), 1) << text;
    return address.s_addr;
}

TEST(IpConversion, AgreesWithInetPtonAndNtop)
{
    for (const char* text : {"0.0.0.0", "1.2.3.4", "10.0.0.5", "127.0.0.1", "192.168.7.255", "255.255.255.0",
                             "255.255.255.255", "224.0.0.251"}) {
        const uint32_t value = uni::ipTextToU32(text);
        EXPECT_EQ(value, pton(text)) << text;
        char back[INET_ADDRSTRLEN];
        ASSERT_NE(inet_ntop(AF_INET, &value, back, sizeof back), nullptr);
        EXPECT_EQ(uni::ipU32ToText(value), back);
        EXPECT_EQ(uni::ipU32ToText(value), text);
    }
    // inet_addr's numbers-and-dots notation goes beyond dotted decimal; anything else is all ones.
    EXPECT_EQ(uni::ipTextToU32("10.1"), pton("10.0.0.1"));
    EXPECT_EQ(uni::ipTextToU32("0x7f.1"), pton("127.0.0.1"));
    for (const char* bad : {"", "1.2.3.256", "host", "1.2.3.4.5", "::1"})
        EXPECT_EQ(uni::ipTextToU32(bad), 0xFFFFFFFFu) << bad;
}

TEST(IpConversion, Octets)
{
    const uint32_t value = pton("192.168.7.1");
    EXPECT_EQ(uni::ipOctet0(value), 192);
    EXPECT_EQ(uni::ipOctet1(value), 168);
    EXPECT_EQ(uni::ipOctet2(value), 7);
    EXPECT_EQ(uni::ipOctet3(value), 1);
    EXPECT_EQ(uni::ipFromOctets(192, 168, 7, 1), value);
    EXPECT_EQ(uni::ipFromOctets(0x1c0, 0xa8, 0x307, 0xff01), value);
}

TEST(IpConversion, Broadcast)
{
    EXPECT_EQ(uni::broadcastOf(pton("10.1.2.3"), pton("255.255.0.0")), pton("10.1.255.255"));
    EXPECT_EQ(uni::broadcastOf("192.168.7.1", "255.255.255.0"), "192.168.7.255");
    EXPECT_EQ(uni::broadcastOf("192.168.7.1", "0.0.0.0"), "255.255.255.255");
    const IpAddressPair pair("172.16.5.4", "255.240.0.0");
    EXPECT_EQ(pair.getNetmask(), pton("255.240.0.0"));
    EXPECT_EQ(pair.getNetmaskText(), "255.240.0.0");
    EXPECT_EQ(pair.getBroadcast(), pton("172.31.255.255"));
    EXPECT_EQ(pair.getBroadcastText(), "172.31.255.255");
}

TEST(IpConversion, HostAddressSettings)
{
    struct Case {
        const char* address;
        const char* netmask;
        bool host;
    };
    const Case cases[] = {
        {"10.1.2.3", "255.255.255.0", true},
        {"192.168.1.10", "255.255.255.0", true},
        {"169.254.7.1", "255.255.0.0", true},
        {"1.0.0.1", "128.0.0.0", true},
        {"10.0.0.1", "255.255.255.252", true},
        {"10.0.0.2", "255.255.255.252", true},
        {"10.0.0.0", "255.255.255.254", true},  // both addresses of a /31 are hosts
        {"10.0.0.1", "255.255.255.254", true},
        {"223.255.255.254", "255.255.255.0", true},
        {"0.0.0.0", "0.0.0.0", false},
        {"0.0.0.0", "255.255.255.0", false},
        {"0.1.2.3", "255.255.255.0", false},
        {"255.255.255.255", "255.255.255.255", false},
        {"255.255.255.255", "255.255.255.0", false},
        {"10.1.2.3", "255.255.255.255", false},
        {"10.1.2.3", "0.0.0.0", false},
        {"10.1.2.3", "255.0.255.0", false},
        {"10.1.2.3", "0.255.255.255", false},
        {"127.0.0.1", "255.0.0.0", false},
        {"127.1.2.3", "255.255.255.0", false},
        {"224.1.1.1", "255.255.255.0", false},
        {"239.255.255.250", "255.255.255.0", false},
        {"240.1.2.3", "255.0.0.0", false},
        {"255.1.2.3", "255.0.0.0", false},
        {"247.10.20.30", "255.255.0.0", false},
        {"10.1.2.0", "255.255.255.0", false},
        {"10.1.2.255", "255.255.255.0", false},
        {"10.1.0.0", "255.255.0.0", false},
        {"10.0.0.3", "255.255.255.252", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uni::isHostAddressSetting(pton(c.address), pton(c.netmask)), c.host) << c.address << "/" << c.netmask;
}

TEST(IpAddressPair, ValueSemantics)
{
    const IpAddressPair empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.getNetmask(), 0u);
    EXPECT_TRUE(IpAddressPair("", 0xFFu).isEmpty());
    EXPECT_EQ(IpAddressPair("1.2.3.4").getNetmask(), 0u);

    IpAddressPair a("10.0.0.1", pton("255.0.0.0"));
    EXPECT_EQ(a, IpAddressPair("10.0.0.1", "255.0.0.0"));
    EXPECT_NE(a, IpAddressPair("010.0.0.1", "255.0.0.0"));
    EXPECT_NE(a, IpAddressPair("10.0.0.1", "255.255.0.0"));
    IpAddressPair b;
    b = a;
    EXPECT_EQ(b, a);
    b.clear();
    EXPECT_TRUE(b.isEmpty());
    EXPECT_EQ(b, IpAddressPair());
    EXPECT_EQ(a.getAddress(), "10.0.0.1");
}

TEST(IpAddressPair, FindSubnetMatch)
{
    const IpAddressPairVec list = {IpAddressPair("10.0.0.5", "255.0.0.0"),
                                   IpAddressPair("192.168.7.1", "255.255.255.0"),
                                   IpAddressPair("192.168.7.2", "255.255.255.0")};
    struct Case {
        IpAddressPair probe;
        IpAddressPair expected;
    };
    const Case cases[] = {
        // Without a probe netmask each entry's own netmask cuts the probe; the first match wins.
        {IpAddressPair("192.168.7.200"), list[1]},
        {IpAddressPair("10.200.1.1"), list[0]},
        // With one, the entry's network is compared with the probe's.
        {IpAddressPair("192.168.7.200", "255.255.0.0"), IpAddressPair()},
        {IpAddressPair("10.99.0.1", "255.0.0.0"), list[0]},
        {IpAddressPair("172.16.0.1"), IpAddressPair()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uni::findSubnetMatch(list, c.probe), c.expected) << c.probe.getAddress();
    EXPECT_TRUE(uni::findSubnetMatch({}, IpAddressPair("10.0.0.1")).isEmpty());
}

TEST(IpAddressPair, JoinAndUnique)
{
    EXPECT_EQ(uni::joinIpAddressPairs({IpAddressPair("1.2.3.4", 0u)}), "1.2.3.4(0.0.0.0), ");
    EXPECT_EQ(uni::joinIpAddressPairs({IpAddressPair("10.0.0.5", "255.255.255.0"),
                                       IpAddressPair("192.168.7.1", "255.255.0.0")}),
              "10.0.0.5(255.255.255.0), 192.168.7.1(255.255.0.0), ");
    EXPECT_EQ(uni::joinIpAddressPairs({}), "");

    IpAddressPairVec pairs;
    uni::addUniqueIpAddressPair(pairs, IpAddressPair("1.2.3.4", 1u));
    uni::addUniqueIpAddressPair(pairs, IpAddressPair("1.2.3.4", 1u));
    uni::addUniqueIpAddressPair(pairs, IpAddressPair("1.2.3.4", 2u));
    EXPECT_EQ(pairs, (IpAddressPairVec{IpAddressPair("1.2.3.4", 1u), IpAddressPair("1.2.3.4", 2u)}));
}

TEST(IpAddressPair, Parse)
{
    struct Case {
        const char* text;
        const char* address;
        const char* netmask;
    };
    const Case good[] = {
        {"192.168.001.010/24", "192.168.1.10", "255.255.255.0"},
        {"10.0.0.1", "10.0.0.1", "0.0.0.0"},
        {"10.0.0.1/-0", "10.0.0.1", "0.0.0.0"},
        {"010.001.2.+3/+8", "10.1.2.3", "255.0.0.0"},
        {"-0.0.0.0/32", "0.0.0.0", "255.255.255.255"},
        {"1.2.3.4/1", "1.2.3.4", "128.0.0.0"},
        {"1.2.3.4/20", "1.2.3.4", "255.255.240.0"},
    };
    for (const Case& c : good) {
        const IpAddressPair pair = uni::parseIpAddressPair(c.text);
        EXPECT_EQ(pair.getAddress(), c.address) << c.text;
        EXPECT_EQ(pair.getNetmaskText(), c.netmask) << c.text;
    }
    for (const char* bad : {"", "1.2.3.4/33", "1.2.3", "1.2.3.4.5", "1.2.3.256", "1.2.a.4", "1.2.3.4/2a",
                            "1.2.3.4/24/1", "1.2.3.4//24", "1.2.3.4/", "1.2.3.4/-1", "1.2.3.4/-4294967272",
                            "1.2..4", " 1.2.3.4", "1.2.3.4 /8", "1.2.3.-1", "1.2.3.+", "1.2.3.99999999999",
                            "1.2.3.4/99999999999"})
        EXPECT_EQ(uni::parseIpAddressPair(bad), IpAddressPair()) << bad;
}

TEST(IpAddressPair, Ipv6Check)
{
    struct Case {
        const char* text;
        bool isIpv6;
        bool failed;
    };
    const Case cases[] = {
        {"::1", true, false},        {"fe80::1%1", true, false}, {"2001:db8::5", true, false},
        {"10.0.0.1", false, false},  {"localhost", false, true}, {"", false, true},
        {"1.2.3.4.5", false, true},
    };
    for (const Case& c : cases) {
        const uni::Ipv6Check check = uni::isIpv6Address(c.text);
        EXPECT_EQ(check.isIpv6, c.isIpv6) << c.text;
        EXPECT_EQ(check.failed, c.failed) << c.text;
    }
}

TEST(IpAddressPair, PrefixToMaskBytes)
{
    struct Case {
        uint32_t bits;
        size_t length;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {68, 16, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xf0, 0, 0, 0, 0, 0, 0, 0}},
        {200, 16, std::vector<uint8_t>(16, 0xff)},
        {0, 4, {0, 0, 0, 0}},
        {1, 4, {0x80, 0, 0, 0}},
        {20, 4, {0xff, 0xff, 0xf0, 0}},
        {7, 1, {0xfe}},
        {12, 1, {0xff}},
    };
    for (const Case& c : cases) {
        // Guard bytes after the buffer must stay untouched.
        std::vector<uint8_t> buffer(c.length + 4, 0xAA);
        uni::prefixToMaskBytes(c.bits, buffer.data(), c.length);
        std::vector<uint8_t> expected = c.expected;
        expected.insert(expected.end(), 4, 0xAA);
        EXPECT_EQ(buffer, expected) << c.bits;
    }
}

TEST(IpAddressPairXml, Golden)
{
    EXPECT_EQ(uni::ipAddressPairVecToXml({}), "<?xml version=\"1.0\"?><IpAddressPairVec />");
    EXPECT_EQ(uni::ipAddressPairVecToXml({IpAddressPair("10.0.0.5", "255.255.255.0"), IpAddressPair()}),
              "<?xml version=\"1.0\"?><IpAddressPairVec>"
              "<IpAddressPair><Address>10.0.0.5</Address><Netmask>255.255.255.0</Netmask></IpAddressPair>"
              "<IpAddressPair><Address /><Netmask>0.0.0.0</Netmask></IpAddressPair>"
              "</IpAddressPairVec>");
}

TEST(IpAddressPairXml, ReadBack)
{
    const IpAddressPairVec pairs = {IpAddressPair("10.0.0.5", "255.255.255.0"), IpAddressPair("192.168.7.1", 0u),
                                    IpAddressPair("a&b<c", "255.0.0.0")};
    EXPECT_EQ(uni::ipAddressPairVecFromXml(uni::ipAddressPairVecToXml(pairs)), pairs);

    // Any root name; the text is trimmed; a missing netmask reads as all ones; other children
    // are ignored.
    EXPECT_EQ(uni::ipAddressPairVecFromXml("<Other><IpAddressPair><Address> 1.2.3.4 </Address></IpAddressPair>"
                                           "<Junk/><IpAddressPair><Netmask>bad</Netmask></IpAddressPair></Other>"),
              (IpAddressPairVec{IpAddressPair("1.2.3.4", 0xFFFFFFFFu), IpAddressPair("", 0xFFFFFFFFu)}));
    EXPECT_TRUE(uni::ipAddressPairVecFromXml("<IpAddressPairVec><IpAddressPair>").empty());
    EXPECT_TRUE(uni::ipAddressPairVecFromXml("").empty());
}

} // namespace ip_address_pair_test
