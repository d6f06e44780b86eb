/*
 * Checks how a node announces itself, first through the identity text it builds into a message
 * buffer, then through whole announcement cycles. A fake interface provider and a stub identity
 * builder feed the announcer, so most tests need no network: they read the text back from the
 * buffer and look up values by XPath, or compare the result, the error output and how often the
 * stub was asked. The last test sends real datagrams over a veth pair to a receiver opened
 * beforehand. Both ways rely on one layout, with the text length at byte 8 and the text from byte
 * 12.
 */
#include "qorinet_api/system/src/qorinet_node_announce.h"

#include "testing/fake_net_if_provider.h"
#include "testing/veth_namespace.h"
#include "uni/net/udp_socket.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace qorinet_node_announce_test {

using qorinet_api::QORINetNodeAnnounce;
using qn_testing::FakeNetIfProvider;
using uni::IpAddressPair;

// Stands in for the server daemon's text. A test may change text between calls, and asked shows
// whether and how often the announcer came for it.
class StubIdentity : public qorinet_api::QORINetSysIdentBuilder {
public:
    std::string identityText() override
    {
        ++asked;
        return text;
    }
    std::string text;
    int asked = 0;
};

// Address, mask and version differ from what the tests announce and from the fixture's 1.0.7, so a
// value found later shows which side it came from.
const char* const kNodeInfo =
    "<?xml version=\"1.0\"?><Cmd><NetBase><cmd-version>131586</cmd-version><sw-version>2.4.1</sw-version>"
    "<net-addr>10.1.1.1</net-addr><net-mask>255.0.0.0</net-mask><ctrl_port>9237</ctrl_port>"
    "<data_port>9247</data_port><mode>0</mode><client-addr>10.9.9.9</client-addr></NetBase>"
    "<Node><name>rack-3</name><BoardList><Board><BrdName>AI-8</BrdName></Board></BoardList></Node></Cmd>";

// The identity text that a message buffer carries, checked against its own length field.
std::string announcedText(const std::vector<uint8_t>& buffer)
{
    uint32_t length = 0;
    std::memcpy(&length, buffer.data() + 8, sizeof length);
    // 44 is the 12 bytes before the text plus 32 after it. The sum is made in size_t: in 32 bits a
    // length of 0xFFFFFFFF would wrap round to 43. EXPECT is used because gtest's fatal assertions
    // need a function that returns void.
    EXPECT_EQ(buffer.size(), size_t {length} + 44);
    return std::string(reinterpret_cast<const char*>(buffer.data()) + 12, length);
}

std::string valueAt(const std::string& xml, const char* path)
{
    pugi::xml_document document;
    if (!document.load_string(xml.c_str()))
        return "<not xml>";
    // An element that is present but empty gives an empty string, which the marker keeps apart
    // from an absent one. The text is copied into the result before the document that owns it is
    // destroyed.
    const pugi::xpath_node node = document.select_node(path);
    return node ? node.node().text().get() : "<missing>";
}

// An interface of the fake provider with IPv4 addresses ("address/mask" pairs).
void addInterface(FakeNetIfProvider& provider, const std::string& name, uint32_t index, uint32_t flags,
                  const std::vector<std::pair<std::string, std::string>>& addresses)
{
    uni::net::NetInterface& added = provider.addInterface(name, index, flags);
    for (const auto& [address, mask] : addresses)
        added.addAddress(FakeNetIfProvider::ipv4(address, mask));
}

// Every path of the table holds its value in the text ("<missing>" for an absent element).
void expectValues(const std::string& xml, const std::vector<std::pair<const char*, std::string>>& table)
{
    for (const auto& [path, value] : table)
        EXPECT_EQ(valueAt(xml, path), value) << path;
}

class AnnounceFixture : public ::testing::Test {
protected:
    // The root check reads the member at each call, so a test can flip root after the announcer is
    // built. interfaces and out are declared before announce because its initializer uses both.
    AnnounceFixture()
        : interfaces(std::make_shared<FakeNetIfProvider>())
        , announce({interfaces, [this] { return root; }, &out})
    {
        announce.setVersionText("1.0.7");
        // The other ports follow from this one: the own text is expected to show 9310 as data port
        // and 9305 as log port.
        announce.setPorts(qorinet_api::QORINetPorts(9300));
    }

    std::shared_ptr<FakeNetIfProvider> interfaces;
    bool root = true;
    std::ostringstream out;
    QORINetNodeAnnounce announce;
    StubIdentity identity;
    std::vector<uint8_t> buffer;
};

// The server's text is kept except where the announced address decides: net-addr and net-mask are
// overwritten, client-addr is removed, and the version stays 2.4.1 instead of the fixture's 1.0.7.
TEST_F(AnnounceFixture, ServerTextIsPatchedForTheAnnouncedAddress)
{
    identity.text = kNodeInfo;
    announce.setIdentityBuilder(&identity);
    announce.buildIdentity(IpAddressPair("192.168.1.10", "255.255.255.0"), buffer);
    const std::string text = announcedText(buffer);
    expectValues(text, {{"/Cmd/NetBase/net-addr", "192.168.1.10"},
                        {"/Cmd/NetBase/net-mask", "255.255.255.0"},
                        {"/Cmd/NetBase/client-addr", "<missing>"},
                        {"/Cmd/NetBase/sw-version", "2.4.1"},
                        {"/Cmd/Node/BoardList/Board/BrdName", "AI-8"}});
    // The patched document has to be written out without the line breaks an indenting XML writer
    // puts between elements.
    EXPECT_EQ(text.find('\n'), std::string::npos);
}

TEST_F(AnnounceFixture, OwnNetBaseTextWhenTheServerGivesNoUsableText)
{
    // This flag is what makes mode 4352 in the own text; the end of the test clears it and expects
    // 0 with the builder left as it was.
    announce.setDhcp(true);
    const std::vector<std::pair<bool, std::string>> cases {
        {false, ""},                    // no builder at all
        {true, ""},                     // server daemon down
        {true, "not <xml at all"},      // garbage from the server daemon
    };
    // One buffer serves all rounds. announcedText compares its size with the length field, so
    // bytes left over from an earlier, longer text would fail the test.
    for (const auto& [withBuilder, text] : cases) {
        SCOPED_TRACE(text);
        identity.text = text;
        announce.setIdentityBuilder(withBuilder ? &identity : nullptr);
        announce.buildIdentity(IpAddressPair("10.0.0.5", "255.255.0.0"), buffer);
        expectValues(announcedText(buffer), {{"/Cmd/NetBase/cmd-version", "131586"},
                                             {"/Cmd/NetBase/sw-version", "1.0.7"},
                                             {"/Cmd/NetBase/net-addr", "10.0.0.5"},
                                             {"/Cmd/NetBase/net-mask", "255.255.0.0"},
                                             {"/Cmd/NetBase/ctrl_port", "9300"},
                                             {"/Cmd/NetBase/data_port", "9310"},
                                             {"/Cmd/NetBase/mode", "4352"},
                                             {"/Cmd/NetBase/hw-addr", "<missing>"},
                                             {"/Cmd/NetBase/client-addr", "<missing>"},
                                             {"/Cmd/Log/log_port", "9305"}});
    }
    announce.setDhcp(false);
    announce.buildIdentity(IpAddressPair("10.0.0.5", "255.255.0.0"), buffer);
    EXPECT_EQ(valueAt(announcedText(buffer), "/Cmd/NetBase/mode"), "0");
}

TEST_F(AnnounceFixture, LongTextsLoseTheBoardListOrFallBackToTheOwnText)
{
    // Each entry takes 53 or 54 bytes, so the 60 of them come to 3230 bytes, well past the limit
    // checked below.
    const std::string boards = [] {
        std::string list;
        for (int i = 0; i < 60; ++i)
            list += "<Board><BrdName>AI-8 channel card " + std::to_string(i) + "</BrdName></Board>";
        return list;
    }();
    identity.text = std::string("<Cmd><NetBase><net-addr>1.2.3.4</net-addr></NetBase><Node><name>n</name><BoardList>")
        + boards + "</BoardList></Node></Cmd>";
    // The builder is set once by pointer, so the later change of identity.text reaches the second
    // build without another call.
    announce.setIdentityBuilder(&identity);
    const IpAddressPair address("192.168.1.10", "255.255.255.0");
    ASSERT_GT(identity.text.size(), 1450u) << "the board list must matter";

    // Only the board list is given up: the node name survives and the address is still patched, so
    // shortening and patching both apply to the same text.
    announce.buildIdentity(address, buffer);
    expectValues(announcedText(buffer), {{"/Cmd/Node/name", "n"},
                                         {"/Cmd/Node/BoardList", "<missing>"},
                                         {"/Cmd/NetBase/net-addr", "192.168.1.10"}});

    // Still too long for one datagram without the board list: the own text goes out instead,
    // and the buffer grows with the text rather than being overrun.
    identity.text = "<Cmd><NetBase><net-addr>1.2.3.4</net-addr></NetBase><Node><name>" + std::string(3000, 'x')
        + "</name></Node></Cmd>";
    announce.buildIdentity(address, buffer);
    const std::string own = announcedText(buffer);
    // The stub's text has no cmd-version, so finding one proves that the announcer's own text went
    // into the buffer.
    EXPECT_EQ(valueAt(own, "/Cmd/NetBase/cmd-version"), "131586");
    EXPECT_LE(own.size(), qorinet_api::kMaxAnnounceIdentity);
}

TEST_F(AnnounceFixture, InterfaceIsTheFirstBroadcastOneHoldingTheAddress)
{
    addInterface(*interfaces, "lo", 1, FakeNetIfProvider::kLoopback, {{"127.0.0.1", "255.0.0.0"}});
    addInterface(*interfaces, "tun0", 2, FakeNetIfProvider::kPointToPoint, {{"10.8.0.1", "255.255.255.0"}});
    addInterface(*interfaces, "eth0", 3, FakeNetIfProvider::kBroadcast,
                 {{"192.168.1.10", "255.255.255.0"}, {"192.168.2.10", "255.255.255.0"}});
    addInterface(*interfaces, "eth1", 4, FakeNetIfProvider::kBroadcast, {{"192.168.1.10", "255.255.255.0"}});

    const std::vector<std::pair<std::string, std::string>> cases {
        {"127.0.0.1", ""}, {"10.8.0.1", ""}, {"192.168.1.10", "eth0"}, {"192.168.2.10", "eth0"}, {"172.16.0.1", ""},
    };
    for (const auto& [address, expected] : cases)
        EXPECT_EQ(announce.findInterfaceName(IpAddressPair(address, "255.255.255.0")), expected) << address;
}

TEST_F(AnnounceFixture, CycleOutcomesWithoutALink)
{
    addInterface(*interfaces, "lo", 1, FakeNetIfProvider::kLoopback, {{"127.0.0.1", "255.0.0.0"}});
    // The provider lists this interface but the host is expected to have none of that name, so the
    // lookup finds it and opening the socket fails.
    addInterface(*interfaces, "qn-absent0", 7, FakeNetIfProvider::kBroadcast, {{"192.168.7.1", "255.255.255.0"}});
    announce.setIdentityBuilder(&identity);

    // Without root the cycle fails before an identity is asked for, and it writes no error.
    root = false;
    EXPECT_FALSE(announce.announceNode({IpAddressPair("192.168.7.1", "255.255.255.0")}));
    EXPECT_EQ(identity.asked, 0);
    EXPECT_EQ(out.str(), "");

    // An address that no broadcast interface holds is passed over: nothing is reported and the
    // cycle still succeeds.
    root = true;
    EXPECT_TRUE(announce.announceNode({IpAddressPair("127.0.0.1", "255.0.0.0")}));
    EXPECT_EQ(out.str(), "");

    // The interface holding the address is gone from the host: the cycle stops at it.
    EXPECT_FALSE(announce.announceNode(
        {IpAddressPair("192.168.7.1", "255.255.255.0"), IpAddressPair("127.0.0.1", "255.0.0.0")}));
    EXPECT_EQ(out.str(), "SysServer: openSocket() Error: -9\n");
    // The count runs over all cycles: one question for the loopback address above and one for
    // 192.168.7.1. Going on to the second address of the failed cycle would have made it 3.
    EXPECT_EQ(identity.asked, 2);
}

TEST_F(AnnounceFixture, ServerCycleCarriesItsPortsVersionAndDhcpFlag)
{
    // Without root nothing is sent and the call returns false, yet the values of the info must
    // have been taken over. No builder is set, so the next build shows them in the own text: 3.1.4
    // and 9400 replace the fixture's 1.0.7 and 9300.
    root = false;
    qorinet_api::QORINetAnnounceInfo info {
        {IpAddressPair("10.0.0.5", "255.255.0.0")}, qorinet_api::QORINetPorts(9400), 9402, "3.1.4", true};
    qorinet_api::IfSystemAnnouncer& announcer = announce;
    EXPECT_FALSE(announcer.announceNode(info));
    announce.buildIdentity(info.addresses.front(), buffer);
    expectValues(announcedText(buffer), {{"/Cmd/NetBase/sw-version", "3.1.4"},
                                         {"/Cmd/NetBase/ctrl_port", "9400"},
                                         {"/Cmd/NetBase/mode", "4352"}});
}

// The body of the link test reports through its int result instead of gtest assertions, with 0 for
// success; the reason for a failure goes to stderr.
int announceFail(const char* what, long value)
{
    std::fprintf(stderr, "%s: %ld\n", what, value);
    return 1;
}

TEST(QORINetNodeAnnounceLink, OneDatagramPerAddressOnTheLinkWithItsOwnIdentity)
{
    const int result = qn_testing::runInVethNamespace([] {
        auto interfaces = std::make_shared<FakeNetIfProvider>();
        addInterface(*interfaces, "lo", 1, FakeNetIfProvider::kLoopback, {{"127.0.0.1", "255.0.0.0"}});
        addInterface(*interfaces, "qa", 2, FakeNetIfProvider::kBroadcast,
                     {{"192.168.1.10", "255.255.255.0"}, {"10.20.0.3", "255.255.0.0"}});
        std::ostringstream out;
        QORINetNodeAnnounce announce({interfaces, [] { return true; }, &out});
        StubIdentity identity;
        identity.text = kNodeInfo;
        announce.setIdentityBuilder(&identity);

        // Opened before the announcement, because UDP drops what arrives at a port nobody has
        // bound. The timeout turns a missing datagram into a failure instead of an endless wait.
        uni::UDPSocket receiver(0x110, uni::kFamilyIpv4);
        receiver.setLocalAddress("0.0.0.0", 9239);
        receiver.setReceiveTimeout(2000);
        if (const int opened = receiver.open(); opened != 0)
            return announceFail("receiver open", opened);
        if (!announce.announceNode({IpAddressPair("127.0.0.1", "255.0.0.0"),
                                    IpAddressPair("192.168.1.10", "255.255.255.0"),
                                    IpAddressPair("10.20.0.3", "255.255.0.0")}))
            return announceFail("announce", 0);

        const qorinet_api::QORINetBase framing;
        const std::vector<std::pair<std::string, std::string>> expected {
            {"192.168.1.10", "255.255.255.0"}, {"10.20.0.3", "255.255.0.0"}};
        // The datagrams are matched in the order of the announced list, so a swapped pair fails as
        // well as a missing one.
        for (const auto& [address, mask] : expected) {
            std::vector<uint8_t> datagram(2048);
            uint32_t command = 0;
            uint32_t length = 0;
            const int got = framing.receiveDatagramMessage(receiver, datagram, command, length);
            if (got <= 0 || command != 8)
                return announceFail("datagram", got);
            uint32_t textLength = 0;
            std::memcpy(&textLength, datagram.data() + 8, 4);
            const std::string text(reinterpret_cast<const char*>(datagram.data()) + 12, textLength);
            // The message length covers the 4-byte text length and the text: 300 bytes of text
            // give 304. With 8 bytes in front and 32 behind, that is the 344 announcedText would
            // expect.
            if (textLength + 4 != length || valueAt(text, "/Cmd/NetBase/net-addr") != address
                || valueAt(text, "/Cmd/NetBase/net-mask") != mask)
                return announceFail(text.c_str(), got);
        }
        // The loopback address comes first in the list: had it been sent, it would have
        // arrived first.
        return out.str().empty() ? 0 : announceFail(out.str().c_str(), 0);
    });
    // A host that cannot provide the namespace skips the test, so a pass there says nothing about
    // sending.
    if (result == qn_testing::kNoVethNamespace)
        GTEST_SKIP() << "no user and network namespace with a veth pair can be made here";
    EXPECT_EQ(result, 0);
}

} // namespace qorinet_node_announce_test
