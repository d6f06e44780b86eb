/*
 * Reads systemd network files into a list of sections with key and value pairs, edits them, and
 * renders them back as text. Parsing keeps the pairs as found, while rendering applies the normal
 * form: fixed sections are added, forced values set and sections sorted. The central rule is that
 * a rendered file, read and rendered again, stays identical; renderedTwice() checks this for the
 * harder inputs.
 */
#include "qorinet_api/common/src/sysd_network_config.h"

#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace sysd_network_config_test {

using qorinet_api::SysDNetworkConfig;
using Section = SysDNetworkConfig::Section;
using Key = SysDNetworkConfig::Key;

// What rendering makes of a model without sections: the three sections the normal form demands,
// with their default pairs.
const char kDefaultFile[] =
    "[Match]\nName=eth0\n\n[Network]\nDHCP=ipv4\nLinkLocalAddressing=fallback\n\n"
    "[Route]\nDestination=224.1.1.1/4\nType=multicast\n\n";

// Returns the model as read, not normalised, so tests can look at the parser's own result.
SysDNetworkConfig parsed(const std::string& text)
{
    SysDNetworkConfig config;
    std::istringstream input(text);
    config.parse(input);
    return config;
}

// Normalised, rendered, read back and rendered again: the text must not change any more.
std::string renderedTwice(const std::string& text)
{
    SysDNetworkConfig first = parsed(text);
    const std::string once = first.toString();
    SysDNetworkConfig second = parsed(once);
    // The copy is normalised and compared before second is rendered, so the comparison is with the
    // model exactly as it was read.
    SysDNetworkConfig copy = second;
    copy.normalize();
    EXPECT_EQ(copy, second) << "normalising a normalised file changed it:\n" << once;
    EXPECT_EQ(second.toString(), once);
    return once;
}

TEST(SysDNetworkConfig, NamesOfSectionsAndKeys)
{
    EXPECT_EQ(SysDNetworkConfig::sectionFromName("Network"), Section::Network);
    // Names match exactly, including case; anything unknown becomes Other, which has no name of
    // its own to give back.
    EXPECT_EQ(SysDNetworkConfig::sectionFromName("network"), Section::Other);
    EXPECT_EQ(SysDNetworkConfig::sectionName(Section::Link), "Link");
    EXPECT_EQ(SysDNetworkConfig::sectionName(Section::Other), "");
    EXPECT_EQ(SysDNetworkConfig::keyFromName("MACAddress"), Key::MACAddress);
    EXPECT_EQ(SysDNetworkConfig::keyFromName("DHCP "), Key::Other);
    EXPECT_EQ(SysDNetworkConfig::keyName(Key::LinkLocalAddressing), "LinkLocalAddressing");
    EXPECT_EQ(SysDNetworkConfig::keyName(Key::Other), "");
}

TEST(SysDNetworkConfig, EmptyOrMissingFileRendersTheDefault)
{
    EXPECT_TRUE(parsed("").sections().empty());
    EXPECT_EQ(parsed("").toString(), kDefaultFile);

    qn_testing::TempDir temp;
    // A path that cannot be found behaves like an empty file instead of failing.
    SysDNetworkConfig missing((temp / "absent.network").string());
    EXPECT_TRUE(missing.sections().empty());
    EXPECT_EQ(missing.toString(), kDefaultFile);
}

TEST(SysDNetworkConfig, ReadingGrammar)
{
    const SysDNetworkConfig config = parsed(
        "  orphan=dropped\n"
        "[Network]  \r\n"
        "DHCP = ipv4\n"
        "Address=10.0.0.1/8=extra\n"
        "Gateway=\n"
        "=value\n"
        "# just a comment\n"
        "#DNS=1.1.1.1\n"
        "[Odd=Name]\n"
        "[only opening\n"
        "[Link]tail\n"
        "MACAddress=00:11:22:33:44:55");
    ASSERT_EQ(config.sections().size(), 3u);
    const auto& network = config.sections()[0];
    EXPECT_EQ(network.kind, Section::Network);
    // Each entry holds key, value and the name as written, the last filled in only for Other.
    // Blanks around the equals sign are not trimmed, so "DHCP " is not the DHCP key, which is why
    // isDhcp() is false below.
    const SysDNetworkConfig::KeyList expectedNetwork = {
        {Key::Other, " ipv4", "DHCP "},
        {Key::Address, "10.0.0.1/8", ""},
        {Key::Other, "", "Gateway"},
        {Key::Other, "value", ""},
        {Key::Other, "1.1.1.1", "#DNS"},
    };
    EXPECT_EQ(network.keys, expectedNetwork);
    // Header and key tests are independent.
    EXPECT_EQ(config.sections()[1].kind, Section::Other);
    EXPECT_EQ(config.sections()[1].name, "Odd=Name");
    // The header line is also split at its equals sign, and the resulting pair lands in the
    // section that the same line opened.
    EXPECT_EQ(config.sections()[1].keys, (SysDNetworkConfig::KeyList {{Key::Other, "Name]", "[Odd"}}));
    EXPECT_EQ(config.sections()[2].kind, Section::Link);
    EXPECT_EQ(config.sections()[2].keys, (SysDNetworkConfig::KeyList {{Key::MACAddress, "00:11:22:33:44:55", ""}}));
    EXPECT_FALSE(config.isDhcp());
}

TEST(SysDNetworkConfig, OnlyDhcpIpv4CountsAsDhcp)
{
    for (const char* value : {"yes", "true", "both", "ipv6", "IPV4", "ipv4x"}) {
        SCOPED_TRACE(value);
        EXPECT_FALSE(parsed(std::string("[Network]\nDHCP=") + value + "\n").isDhcp());
    }
    // The kind of section is not considered: a DHCP pair under Link counts too.
    EXPECT_TRUE(parsed("[Link]\nDHCP=ipv4\n").isDhcp());
}

TEST(SysDNetworkConfig, CosmeticDifferencesGiveEqualModels)
{
    const SysDNetworkConfig plain = parsed("[Match]\nName=eth0\n[Network]\nDHCP=ipv4\n");
    // Comments without an equals sign, indentation, blank lines, carriage returns and a missing
    // last newline leave no trace in the model.
    const SysDNetworkConfig noisy = parsed("\n# comment\r\n  [Match]  \r\n\tName=eth0\r\n\n\n[Network]\nDHCP=ipv4");
    EXPECT_EQ(plain, noisy);
    EXPECT_NE(plain, parsed("[Match]\nName=eth1\n[Network]\nDHCP=ipv4\n"));
    // Commenting a pair out is a real difference, because the line survives as a pair named
    // "#Name".
    EXPECT_NE(plain, parsed("[Match]\n#Name=eth0\n[Network]\nDHCP=ipv4\n"));
}

TEST(SysDNetworkConfig, EditsReachEverySectionOfTheirKind)
{
    SysDNetworkConfig config = parsed("[Network]\nDHCP=yes\nDNS=1.1.1.1\n[Network]\nAddress=1.2.3.4/8\n");
    // Replaces the whole addressing setup: DHCP and DNS disappear from the first section, and both
    // Network sections end up with the same single pair.
    config.setAddress("192.168.0.150/24");
    for (const auto& section : config.sections())
        EXPECT_EQ(section.keys, (SysDNetworkConfig::KeyList {{Key::Address, "192.168.0.150/24", ""}}));
    // The reverse switch removes Address and, for ipv4, adds the link-local fallback.
    config.setDhcp("ipv4");
    for (const auto& section : config.sections()) {
        EXPECT_EQ(section.keys, (SysDNetworkConfig::KeyList {{Key::DHCP, "ipv4", ""},
                                                             {Key::LinkLocalAddressing, "fallback", ""}}));
    }

    // Both helpers act on the first match only: Type a becomes c, then that same pair is erased,
    // leaving Name x and Type b.
    SysDNetworkConfig::KeyList keys = {{Key::Type, "a", ""}, {Key::Name, "x", ""}, {Key::Type, "b", ""}};
    SysDNetworkConfig::setKey(keys, Key::Type, "c");
    SysDNetworkConfig::eraseKey(keys, Key::Type);
    EXPECT_EQ(keys, (SysDNetworkConfig::KeyList {{Key::Name, "x", ""}, {Key::Type, "b", ""}}));

    SysDNetworkConfig noNetwork = parsed("[Link]\nMACAddress=1\n");
    // No Network section is created for the address, so without one the edit has no effect.
    noNetwork.setAddress("1.2.3.4/8");
    EXPECT_EQ(noNetwork, parsed("[Link]\nMACAddress=1\n"));
}

TEST(SysDNetworkConfig, NormalisationShapesAndSorts)
{
    // Covers several rules at once: Name is forced to eth0, the Route section loses its own
    // Gateway to the fixed pairs, and both LinkLocalAddressing pairs go because DHCP is yes and
    // not ipv4. Gateway and the commented DNS stay in Network, and Link moves to the end.
    const std::string text = renderedTwice(
        "[Link]\nMACAddress=00:11:22:33:44:55\n"
        "[Network]\nDHCP=yes\nLinkLocalAddressing=ipv6\nLinkLocalAddressing=no\nGateway=10.0.0.1\n#DNS=8.8.8.8\n"
        "[Route]\nGateway=10.0.0.254\n"
        "[Match]\nDriver=e1000\nName=eth7\n");
    EXPECT_EQ(text,
              "[Match]\nDriver=e1000\nName=eth0\n\n"
              "[Network]\nDHCP=yes\nGateway=10.0.0.1\n#DNS=8.8.8.8\n\n"
              "[Route]\nDestination=224.1.1.1/4\nType=multicast\n\n"
              "[Link]\nMACAddress=00:11:22:33:44:55\n\n");
}

TEST(SysDNetworkConfig, StaticAddressKeepsOnlyItsPair)
{
    SysDNetworkConfig config = parsed("");
    // Needed before the edit: an empty model has no Network section for setAddress() to reach.
    config.normalize();
    config.setAddress("192.168.0.150/24");
    EXPECT_EQ(config.toString(),
              "[Match]\nName=eth0\n\n[Network]\nAddress=192.168.0.150/24\n\n"
              "[Route]\nDestination=224.1.1.1/4\nType=multicast\n\n");
}

// With several Route, Match or Network sections a second pass must still change nothing, so
// the file is written (and the network restarted) once, not at every start.
TEST(SysDNetworkConfig, NormalisingTwiceChangesNothingWithSeveralSectionsOfAKind)
{
    const std::string text = renderedTwice(
        "[Route]\nGateway=10.0.0.254\nMetric=5\n"
        "[Route]\nDestination=1.0.0.0/8\nDestination=10.0.0.0/8\nType=unicast\n"
        "[Network]\nAddress=10.0.0.2/8\n[Network]\nAddress=10.0.0.1/8\n"
        "[Match]\nName=zzz\n[Match]\nType=ether\n");
    EXPECT_EQ(text,
              "[Match]\nName=eth0\n\n[Match]\nType=ether\n\n"
              "[Network]\nAddress=10.0.0.1/8\n\n[Network]\nAddress=10.0.0.2/8\n\n"
              "[Route]\nDestination=224.1.1.1/4\nDestination=10.0.0.0/8\nType=multicast\n\n"
              "[Route]\nDestination=224.1.1.1/4\nType=multicast\n\n");

    // Another Route section keeps its pairs, gets the destination and one Type, once.
    const std::string kept = renderedTwice("[Route]\nDestination=5.5.5.0/24\n[Route]\nGateway=1.1.1.1\n");
    EXPECT_EQ(kept,
              "[Match]\nName=eth0\n\n[Network]\nDHCP=ipv4\nLinkLocalAddressing=fallback\n\n"
              "[Route]\nDestination=224.1.1.1/4\nType=multicast\n\n"
              "[Route]\nGateway=1.1.1.1\nDestination=224.1.1.1/4\nType=multicast\n\n");
}

// A DHCP pair in the first Route section, which normalisation clears, does not count for the
// Network section: the second pass, which no longer finds it, would remove the link-local
// pair the first one set.
TEST(SysDNetworkConfig, ADhcpPairOfTheClearedRouteSectionDoesNotCount)
{
    // Read as it stands, this text contains a DHCP=ipv4 pair outside Network, the kind isDhcp()
    // would accept.
    const std::string text = renderedTwice("[Network]\nDHCP=ipv6\nLinkLocalAddressing=fallback\n"
                                           "[Route]\nDHCP=ipv4\n");
    EXPECT_EQ(text, "[Match]\nName=eth0\n\n[Network]\nDHCP=ipv6\n\n"
                    "[Route]\nDestination=224.1.1.1/4\nType=multicast\n\n");
}

// A header line is read as a pair of its section as well; rendered, neither the header nor
// its pair may open or add anything more at the next rewrite.
TEST(SysDNetworkConfig, HeadersHoldingEqualsSignsSettleAtTheFirstRewrite)
{
    // "x[a=b=]" opens section "a=b=" and also gives the pair "x[a" with value "b"; rendered as
    // "x[a=b" it has no closing bracket, so it reads back as a mere pair. The pair from "a[b]=c"
    // would open section b again, and pairs starting with a bracket would look like headers, so
    // those are left out.
    const struct {
        const char* line;
        const char* section; // as rendered, with its pairs
    } cases[] = {
        {"[a=b=]", "[a=b=]\n\n"},
        {"[a=b]", "[a=b]\n\n"},
        {"[a==]", "[a==]\n\n"},
        {"[=x=y]", "[=x=y]\n\n"},
        {"x[a=b=]", "[a=b=]\nx[a=b\n\n"},
        {"a[b]=c", "[b]\n\n"},
    };
    // Comes first in the output despite its name: sections of unknown kind are sorted behind these
    // three.
    const std::string tail = "[Match]\nName=eth0\n\n[Network]\nDHCP=ipv4\nLinkLocalAddressing=fallback\n\n"
                             "[Route]\nDestination=224.1.1.1/4\nType=multicast\n\n";
    for (const auto& c : cases) {
        const std::string once = renderedTwice(std::string(c.line) + "\n");
        EXPECT_EQ(once, tail + c.section) << c.line;
        EXPECT_EQ(parsed(parsed(once).toString()).toString(), once) << c.line;
    }
}

TEST(SysDNetworkConfig, AddRouteTypeAppendsEveryTime)
{
    SysDNetworkConfig config = parsed("[Route]\nType=multicast\n");
    // Existing pairs are not checked, so the section now holds Type=multicast twice; a caller
    // wanting one has to look first.
    config.addRouteType("multicast");
    EXPECT_EQ(config.sections()[0].keys.size(), 2u);
}

} // namespace sysd_network_config_test
