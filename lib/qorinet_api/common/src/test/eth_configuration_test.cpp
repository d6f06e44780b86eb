/*
 * Runs the systemd and the sysv Ethernet back ends against a scratch directory, with scripted
 * command answers and a made-up interface list in place of the machine's own. A typical test puts
 * a configuration file in place or leaves it out, calls a back end, then compares the file text,
 * the commands run and the returned flag. The fixture and the back ends share the runner and the
 * interface list, so a test can change an answer or read the calls after the back end is built.
 * The setting checks come first and need none of this, being static functions.
 */
#include "qorinet_api/common/src/eth_configuration_systemd.h"
#include "qorinet_api/common/src/eth_configuration_sysv.h"

#include "testing/fake_command_runner.h"
#include "testing/fake_net_if_provider.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace eth_configuration_test {

using namespace qorinet_api;
using qn_testing::FakeCommandRunner;
using qn_testing::FakeNetIfProvider;
using qn_testing::TempDir;
namespace fs = std::filesystem;

// The whole text expected for a DHCP node with nothing else configured. Tests compare it byte for
// byte, so the order of the sections and the blank line after each one count as part of the
// result.
const char kDefaultUnit[] =
    "[Match]\nName=eth0\n\n[Network]\nDHCP=ipv4\nLinkLocalAddressing=fallback\n\n"
    "[Route]\nDestination=224.1.1.1/4\nType=multicast\n\n";

// A backend over a scratch root with a fake runner and a fake interface list.
class EthConfigurationTest : public ::testing::Test {
protected:
    // Back ends built from this in one test share a root and a runner, so their commands land in
    // one common call list.
    EthConfigurationHost host()
    {
        EthConfigurationHost host;
        host.runner = runner;
        host.interfaces = interfaces;
        // The back ends look for their etc/ paths below this root, which keeps the tests away from
        // the machine's real network files.
        host.root = root.path().string();
        return host;
    }
    fs::path unitFile() const { return root / "etc/systemd/network/10-eth.network"; }
    fs::path interfaceFile(const std::string& name) const { return root / ("etc/network/interfaces.d/" + name); }
    void writeUnit(const std::string& text) const { root.write("etc/systemd/network/10-eth.network", text); }
    std::string unit() const { return TempDir::read(unitFile()); }

    TempDir root;
    // Shared because host() hands the same object to the back end. GoogleTest builds a new fixture
    // for each test, so no calls or answers carry over.
    std::shared_ptr<FakeCommandRunner> runner = std::make_shared<FakeCommandRunner>();
    std::shared_ptr<FakeNetIfProvider> interfaces = std::make_shared<FakeNetIfProvider>();
};

TEST(IfEthConfiguration, SettingChecks)
{
    // The last name has 15 characters, the most Linux allows for an interface, since its 16-byte
    // field includes the closing null. The 16-character name in the next list is one too long.
    for (const char* name : {"eth0", "enp3s0", "br-lan.10", "eth0:1", "a_b", "123456789012345"})
        EXPECT_TRUE(IfEthConfiguration::isValidInterfaceName(name)) << name;
    // A name can become a file name and a command argument, so path parts, blanks, separators and
    // line breaks are refused along with the empty name.
    for (const char* name : {"", ".", "..", "../x", "eth 0", "eth0;reboot", "1234567890123456", "a/b", "e\nx"})
        EXPECT_FALSE(IfEthConfiguration::isValidInterfaceName(name)) << name;

    for (const char* mask : {"255.255.255.0", "255.0.0.0", "0.0.0.0", "255.255.255.255", "255.255.255.252"})
        EXPECT_TRUE(IfEthConfiguration::isValidNetmask(mask)) << mask;
    for (const char* mask : {"255.0.255.0", "0.255.255.255", "", "24", "255.255.255", "255.255.255.0\n", "abc"})
        EXPECT_FALSE(IfEthConfiguration::isValidNetmask(mask)) << mask;
    // The prefix length is the number of one bits: three full octets of 8 give 24.
    EXPECT_EQ(IfEthConfiguration::prefixLength("255.255.255.0"), 24);
    EXPECT_EQ(IfEthConfiguration::prefixLength("0.0.0.0"), 0);
    EXPECT_EQ(IfEthConfiguration::prefixLength("255.255.255.255"), 32);

    // Gateway and DNS servers may be empty, but the address may not, as the last check of this
    // test shows.
    EXPECT_TRUE(IfEthConfiguration::isValidStaticSetting("10.0.0.5", "255.0.0.0", "", ""));
    EXPECT_TRUE(IfEthConfiguration::isValidStaticSetting("10.0.0.5", "255.0.0.0", "10.0.0.1", "1.1.1.1, 8.8.8.8"));
    // The line break would let the rest of the value stand as a line of its own in the interface
    // file, so the whole setting is refused.
    EXPECT_FALSE(IfEthConfiguration::isValidStaticSetting("10.0.0.5\n  up reboot", "255.0.0.0", "", ""));
    EXPECT_FALSE(IfEthConfiguration::isValidStaticSetting("10.0.0.5", "255.0.0.0", "gw", ""));
    EXPECT_FALSE(IfEthConfiguration::isValidStaticSetting("10.0.0.5", "255.0.0.0", "", "1.1.1.1 evil"));
    EXPECT_FALSE(IfEthConfiguration::isValidStaticSetting("", "255.0.0.0", "", ""));
}

// The interfaces are added so that each one ahead of eth1 fails the search for an IPv4 address for
// a different reason: lo is loopback, ppp0 lacks the broadcast flag, eth0 has only IPv6. Asking
// for lo by name still finds it, while ppp0 is refused even then.
TEST_F(EthConfigurationTest, CurrentAddressPicksTheFirstQualifyingInterface)
{
    interfaces->addInterface("lo", 1, FakeNetIfProvider::kLoopback)
        .addAddress(FakeNetIfProvider::ipv4("127.0.0.1", "255.0.0.0"));
    interfaces->addInterface("ppp0", 2, FakeNetIfProvider::kPointToPoint)
        .addAddress(FakeNetIfProvider::ipv4("10.64.0.1", "255.255.255.255"));
    interfaces->addInterface("eth0", 3, FakeNetIfProvider::kBroadcast)
        .addAddress(FakeNetIfProvider::ipv6("fe80::1"));
    auto& eth1 = interfaces->addInterface("eth1", 4, FakeNetIfProvider::kBroadcast);
    eth1.addAddress(FakeNetIfProvider::ipv4("192.168.1.10", "255.255.255.0"));
    eth1.setHwAddress({0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e});
    EthConfigurationSystemD config(host());

    // An empty name asks for the first match and is replaced by the name found. The ipv6 value
    // picks the family, 0 for IPv4 and 1 for IPv6; 2 finds nothing.
    const struct {
        const char* asked;
        int ipv6;
        bool found;
        const char* name;
        const char* address;
    } cases[] = {
        {"", 0, true, "eth1", "192.168.1.10"},  // eth0 has no IPv4 address: the walk goes on
        {"", 1, true, "eth0", "fe80::1"},
        {"lo", 0, true, "lo", "127.0.0.1"},
        {"eth1", 0, true, "eth1", "192.168.1.10"},
        {"eth0", 0, false, "", ""},
        {"ppp0", 0, false, "", ""},  // never without the broadcast flag
        {"", 2, false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.asked) + "/" + std::to_string(c.ipv6));
        std::string name = c.asked;
        // These markers show whether the call wrote to its outputs: a failed lookup has to leave
        // the caller's values as they were.
        std::string address = "old";
        std::string mask = "old";
        std::string hw = "old";
        EXPECT_EQ(config.getCurrentAddress(name, address, mask, c.ipv6, hw), c.found);
        if (c.found) {
            EXPECT_EQ(name, c.name);
            EXPECT_EQ(address, c.address);
        } else {
            EXPECT_EQ(name, c.asked);
            EXPECT_EQ(address, "old");
            EXPECT_EQ(hw, "old");
        }
    }
    // The table leaves out the mask and the hardware address, so one more search that ends at eth1
    // checks them. Each byte becomes two lower-case hex digits, so 0x00 gives 00.
    std::string name;
    std::string address, mask, hw;
    config.getCurrentAddress(name, address, mask, 0, hw);
    EXPECT_EQ(mask, "255.255.255.0");
    EXPECT_EQ(hw, "00:1a:2b:3c:4d:5e");
}

TEST_F(EthConfigurationTest, SystemDApplyStaticWritesTheAddressBetweenStopAndStart)
{
    // The unit starts out on DHCP and without a Route section, so the result shows both the edit
    // and the normalising.
    writeUnit("[Match]\nName=eth0\n[Network]\nDHCP=ipv4\nLinkLocalAddressing=fallback\n");
    EthConfigurationSystemD config(host());
    EXPECT_TRUE(config.applyIpSettings("", "10.0.0.5", "255.0.0.0", false));
    // The reset-failed step clears systemd's count of recent starts, so that repeated changes of
    // the settings do not run into its start limit and have the final start refused.
    EXPECT_EQ(runner->commandLines(),
              (std::vector<std::string> {"systemctl stop systemd-networkd.service",
                                         "systemctl reset-failed systemd-networkd.service",
                                         "systemctl start systemd-networkd.service"}));
    EXPECT_EQ(unit(), "[Match]\nName=eth0\n\n[Network]\nAddress=10.0.0.5/8\n\n"
                      "[Route]\nDestination=224.1.1.1/4\nType=multicast\n\n");
    // systemd-networkd runs under a user of its own, so the unit has to be readable by more than
    // its owner.
    EXPECT_EQ(TempDir::modeOf(unitFile()), 0644u);
    EXPECT_FALSE(config.isDhcp("eth0"));
}

TEST_F(EthConfigurationTest, SystemDApplyDhcpIgnoresAddressAndReportsTheStart)
{
    writeUnit("[Network]\nAddress=10.0.0.5/8\n");
    EthConfigurationSystemD config(host());
    // Only the start is scripted to fail, so the false below comes from that command and not from
    // the file, which is still written in full.
    runner->answer("systemctl start systemd-networkd.service", FakeCommandRunner::exited(1));
    // The same address and mask would be refused for a static setting; with DHCP they are not
    // looked at.
    EXPECT_FALSE(config.applyIpSettings("eth0", "garbage", "garbage", true));
    // The old Address line is gone: a unit on DHCP keeps no static address beside it.
    EXPECT_EQ(unit(), kDefaultUnit);
    EXPECT_TRUE(config.isDhcp(""));
}

// Every check runs before the service is stopped: a refusal changes nothing at all.
TEST_F(EthConfigurationTest, RefusedSettingsStopNothingAndWriteNothing)
{
    writeUnit("[Network]\nDHCP=ipv4\n");
    // Both back ends record into the same runner, so one check for an empty call list covers them
    // both.
    EthConfigurationSystemD systemd(host());
    EthConfigurationSysV sysv(host());
    const struct {
        const char* name;
        const char* address;
        const char* netmask;
    } cases[] = {
        {"", "10.0.0.5", ""},
        {"", "10.0.0.5", "255.0.255.0"},
        {"", "10.0.0.5\n[Network]", "255.0.0.0"},
        {"", "", "255.0.0.0"},
        {"../../etc/passwd", "10.0.0.5", "255.0.0.0"},
        {"eth0 ; reboot", "10.0.0.5", "255.0.0.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "|" + c.address + "|" + c.netmask);
        EXPECT_FALSE(systemd.applyIpSettings(c.name, c.address, c.netmask, false));
        EXPECT_FALSE(sysv.applyIpSettings(c.name, c.address, c.netmask, false));
        // The cases with an empty name are repeated under eth0, so that only the address or the
        // mask can cause the refusal. A bad name goes to the sysv back end, whose file is named
        // after the interface.
        if (std::string(c.name).empty()) {
            EXPECT_FALSE(systemd.setStaticAddress("eth0", c.address, c.netmask, "", ""));
            EXPECT_FALSE(sysv.setStaticAddress("eth0", c.address, c.netmask, "", ""));
        } else {
            EXPECT_FALSE(sysv.setStaticAddress(c.name, c.address, c.netmask, "", ""));
        }
    }
    EXPECT_TRUE(runner->calls().empty());
    EXPECT_EQ(unit(), "[Network]\nDHCP=ipv4\n");
    // Even the directory is absent, so the sysv back end created nothing on its way to the
    // refusal.
    EXPECT_FALSE(fs::exists(root / "etc/network"));
    // DHCP skips the address checks but not the name check.
    EXPECT_FALSE(sysv.applyIpSettings("..", "", "", true));
    // The empty name is refused here, while applyIpSettings takes it to mean eth0.
    EXPECT_FALSE(sysv.setDhcp(""));
    EXPECT_TRUE(runner->calls().empty());
}

TEST_F(EthConfigurationTest, SystemDStaticAddressOnAFileWithoutNetworkSectionAddsOne)
{
    writeUnit("[Link]\nMACAddress=00:11:22:33:44:55\n");
    EthConfigurationSystemD config(host());
    EXPECT_TRUE(config.setStaticAddress("eth0", "192.168.0.150", "255.255.255.0", "192.168.0.1", "1.1.1.1"));
    // The missing sections are put ahead of Link, which keeps its key and moves to the end. The
    // gateway and the DNS server passed in do not appear in the expected text.
    EXPECT_EQ(unit(), "[Match]\nName=eth0\n\n[Network]\nAddress=192.168.0.150/24\n\n"
                      "[Route]\nDestination=224.1.1.1/4\nType=multicast\n\n[Link]\nMACAddress=00:11:22:33:44:55\n\n");
    // setStaticAddress only writes the file; stopping and starting the service belongs to
    // applyIpSettings.
    EXPECT_TRUE(runner->calls().empty());
}

// The answer of fixSettings says whether it wrote the file, not whether the file is in order: true
// after a rewrite, false when there was nothing to do or the write failed.
TEST_F(EthConfigurationTest, SystemDFixSettingsWritesOnlyWhenTheShapeIsWrong)
{
    fs::create_directories(unitFile().parent_path());
    EthConfigurationSystemD config(host());
    EXPECT_TRUE(config.fixSettings());  // missing file: the default is written
    EXPECT_EQ(unit(), kDefaultUnit);
    EXPECT_FALSE(config.fixSettings());

    // A file as a person might leave it: a comment, mixed line endings and a second Route section
    // with a key the model has no name for.
    writeUnit("# node settings\r\n[Match]\r\nName=eth0\r\n[Network]\nDHCP=ipv4\nLinkLocalAddressing=fallback\n\n"
              "[Route]\nDestination=224.1.1.1/4\nType=multicast\n[Route]\nGateway=10.0.0.1\n");
    EXPECT_TRUE(config.fixSettings());
    const std::string fixed = unit();
    // Normalising has to settle after one pass. If its own output still looked wrong, each call
    // would write the file again.
    EXPECT_FALSE(config.fixSettings());
    EXPECT_EQ(unit(), fixed);
    // Settings the model does not know have to survive the rewrite, or fixing the shape would lose
    // a route someone added.
    EXPECT_NE(fixed.find("Gateway=10.0.0.1"), std::string::npos);

    // Cosmetic differences alone are not rewritten.
    writeUnit(std::string("# comment\n") + kDefaultUnit + "\n\n");
    EXPECT_FALSE(config.fixSettings());
    // The comment is still in place, so the file was left alone.
    EXPECT_EQ(unit(), std::string("# comment\n") + kDefaultUnit + "\n\n");

    EXPECT_TRUE(config.restartNetwork());
    EXPECT_EQ(runner->commandLines().back(), "systemctl restart systemd-networkd.service");
}

TEST_F(EthConfigurationTest, SystemDWriteFailureAnswersFalseAndStillStartsTheService)
{
    // A directory where the unit file should be: nothing can be renamed over it.
    fs::create_directories(unitFile());
    EthConfigurationSystemD config(host());
    // The directory in the way makes the write fail, and without a service command in play that
    // alone decides the answer.
    EXPECT_FALSE(config.setDhcp("eth0"));
    EXPECT_FALSE(config.fixSettings());
    EXPECT_FALSE(config.applyIpSettings("", "10.0.0.5", "255.0.0.0", false));
    // The service was stopped before the failed write. Leaving early at that point would keep the
    // node's network down, so the start has to run whatever became of the file.
    EXPECT_EQ(runner->commandLines().back(), "systemctl start systemd-networkd.service");
}

TEST_F(EthConfigurationTest, SysVApplyStaticWritesThreeLinesBetweenIfdownAndIfup)
{
    fs::create_directories(root / "etc/network/interfaces.d");
    // The old stanza carries an extra hostname line, which is gone from the expected text: the
    // file is written anew, not edited.
    root.write("etc/network/interfaces.d/eth0", "iface eth0 inet dhcp\n  hostname old\n");
    EthConfigurationSysV config(host());
    EXPECT_TRUE(config.applyIpSettings("", "192.168.0.150", "255.255.255.0", false));
    // ifdown works from the stanza in this file, so it has to run while the old settings are still
    // there, and ifup after the new ones are written. The calls are compared as argument lists, so
    // the name must be an argument of its own.
    EXPECT_EQ(runner->calls(), (std::vector<std::vector<std::string>> {{"ifdown", "eth0"}, {"ifup", "eth0"}}));
    EXPECT_EQ(TempDir::read(interfaceFile("eth0")),
              "iface eth0 inet static\n  address 192.168.0.150\n  netmask 255.255.255.0\n");
    EXPECT_EQ(TempDir::modeOf(interfaceFile("eth0")), 0644u);
    EXPECT_FALSE(config.isDhcp("eth0"));
}

TEST_F(EthConfigurationTest, SysVStanzas)
{
    fs::create_directories(root / "etc/network/interfaces.d");
    EthConfigurationSysV config(host());
    // Gateway and DNS servers each add one line when given and none when empty. The two calls also
    // show that the second replaces the first, as its text has no gateway left.
    EXPECT_TRUE(config.setStaticAddress("eth0", "10.0.0.5", "255.0.0.0", "10.0.0.1", ""));
    EXPECT_EQ(TempDir::read(interfaceFile("eth0")),
              "iface eth0 inet static\n  address 10.0.0.5\n  netmask 255.0.0.0\n  gateway 10.0.0.1\n");
    EXPECT_TRUE(config.setStaticAddress("eth0", "10.0.0.5", "255.0.0.0", "", "1.1.1.1 8.8.8.8"));
    EXPECT_EQ(TempDir::read(interfaceFile("eth0")),
              "iface eth0 inet static\n  address 10.0.0.5\n  netmask 255.0.0.0\n  dns-nameservers 1.1.1.1 8.8.8.8\n");

    // Empty address and mask are no reason for a refusal when DHCP is asked for.
    EXPECT_TRUE(config.applyIpSettings("eth1", "", "", true));
    EXPECT_EQ(TempDir::read(interfaceFile("eth1")), "iface eth0 inet dhcp\n");
    EXPECT_EQ(runner->commandLines(), (std::vector<std::string> {"ifdown eth1", "ifup eth1"}));
    EXPECT_TRUE(config.isDhcp("eth1"));
    EXPECT_FALSE(config.isDhcp("eth2"));  // no file
    // The sysv back end reports no rewrite here, although stanza files exist.
    EXPECT_FALSE(config.fixSettings());
}

TEST_F(EthConfigurationTest, SysVReportsIfupAndWriteFailures)
{
    EthConfigurationSysV config(host());
    // No interfaces.d directory: nothing can be written.
    EXPECT_FALSE(config.setDhcp("eth0"));
    // The write fails between the two commands, yet ifup still runs, so that the interface is not
    // left down.
    EXPECT_FALSE(config.applyIpSettings("", "", "", true));
    EXPECT_EQ(runner->commandLines(), (std::vector<std::string> {"ifdown eth0", "ifup eth0"}));

    fs::create_directories(root / "etc/network/interfaces.d");
    // The directory exists by now, so the write succeeds and the false below can only come from
    // ifup.
    runner->answer("ifup eth0", FakeCommandRunner::exited(1));
    EXPECT_FALSE(config.applyIpSettings("", "", "", true));
    EXPECT_FALSE(config.restartNetwork());
    runner->answer("ifup eth0", FakeCommandRunner::exited(0));
    // A failing ifdown does not count, since the interface may already be down; the result of ifup
    // decides.
    runner->answer("ifdown eth0", FakeCommandRunner::exited(1));
    EXPECT_TRUE(config.restartNetwork());
}

} // namespace eth_configuration_test
