#include "qorinet_api/common/src/node_info_bounds.h"

#include "qorinet_api/common/src/node_info_xml.h"
#include "qorinet_api/common/src/qorinet_base.h"
#include "qorinet_api/common/src/qorinet_scan_request.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace node_info_bounds_test {

using namespace qorinet_api;

// The character data of one element as the node-info writer prints it.
std::string printedText(const std::string& text)
{
    pugi::xml_document document;
    buildNetBaseScanXml(document, 0, text, "", 0, 0);
    const std::string printed = nodeInfoToString(document);
    const std::string open = "<sw-version>";
    const size_t begin = printed.find(open);
    const size_t end = printed.find("</sw-version>");
    if (begin == std::string::npos || end == std::string::npos)
        return {};
    return printed.substr(begin + open.size(), end - begin - open.size());
}

TEST(NodeInfoBounds, EscapedLengthIsWhatTheWriterPrints)
{
    for (int c = 1; c < 256; ++c) {
        SCOPED_TRACE(c);
        const std::string text = std::string("a") + static_cast<char>(c) + "b";
        EXPECT_EQ(escapedLength(text), printedText(text).size());
    }
    EXPECT_EQ(escapedLength("A&B<C>"), 16u);
    EXPECT_EQ(escapedLength(""), 0u);
}

TEST(NodeInfoBounds, ATextFitsItsBoundAsEscaped)
{
    EXPECT_TRUE(fitsBound(std::string(255, 'n'), kMaxNodeNameLength));
    EXPECT_FALSE(fitsBound(std::string(256, 'n'), kMaxNodeNameLength));
    EXPECT_TRUE(fitsBound(std::string(51, '&'), kMaxNodeNameLength));
    EXPECT_FALSE(fitsBound(std::string(52, '&'), kMaxNodeNameLength));
    EXPECT_FALSE(fitsBound(std::string(70'000, 'n'), kMaxNodeNameLength));
}

TEST(NodeInfoBounds, CutKeepsWholeCharactersWithinTheBound)
{
    struct Case {
        std::string text;
        size_t bound;
        std::string kept;
    };
    const std::vector<Case> cases = {
        {"short", 32, "short"},
        {"abcdef", 4, "abcd"},
        {"a&b", 5, "a"},           // "a&amp;" would take six
        {"a&b", 6, "a&"},
        {"\x01\x02", 7, "\x01"},   // "&#01;"
        {"x\xC3\xA9y", 2, "x"},    // no half of the two-byte "é"
        {"x\xC3\xA9y", 3, "x\xC3\xA9"},
        {"\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC"},
        {"abc", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cutToBound(c.text, c.bound), c.kept);
        EXPECT_TRUE(fitsBound(cutToBound(c.text, c.bound), c.bound));
    }
}

// Every text at its bound (in the characters that escape widest), every number at its widest,
// every list at its longest: the discovery datagram of that text still fits.
TEST(NodeInfoBounds, TheLargestNodeInfoFitsOneDatagram)
{
    const auto atBound = [](size_t bound) { return std::string(bound / 5, '&') + std::string(bound % 5, 'x'); };
    const std::string version = atBound(kMaxVersionTextLength);
    const std::string address = atBound(kMaxAddressTextLength);
    const std::string mask = "255.255.255.255";

    pugi::xml_document document;
    const pugi::xml_node netBase =
        buildNetBaseXml(document, UINT32_MAX, version, address, UINT32_MAX, QORINetPorts(UINT32_MAX, UINT32_MAX,
                                                                                        UINT32_MAX),
                        address, UINT32_MAX, address);
    ASSERT_TRUE(netBase);
    buildNetClientXml(netBase.parent(), UINT32_MAX, version, address, mask, UINT32_MAX);
    const pugi::xml_node node =
        buildNodeXml(netBase.parent(), UINT32_MAX, true, UINT32_MAX, atBound(kMaxNodeNameLength), UINT32_MAX,
                     version, version, version, version, {"realtime"});
    ASSERT_TRUE(node);
    const NodeBoardInfo board {atBound(kMaxBoardNameLength), atBound(kMaxSerialNumberLength),
                               atBound(kMaxBoardFirmwareLength), INT32_MIN, INT32_MIN};
    buildBoardListXml(node, std::vector<NodeBoardInfo>(kMaxBoardRecords, board));
    const NodeEnclosureInfo enclosure {atBound(kMaxEnclosureNameLength), atBound(kMaxSerialNumberLength), INT32_MIN};
    buildEnclosureListXml(node, std::vector<NodeEnclosureInfo>(kMaxEnclosureRecords, enclosure));

    const std::string text = nodeInfoToString(document);
    std::vector<uint8_t> buffer;
    const size_t datagram = kMessageOverhead + placeScanText(buffer, text);
    EXPECT_LE(datagram, kMaxDatagramPayload);
}

} // namespace node_info_bounds_test
