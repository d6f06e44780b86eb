/*
 * Measures node-info texts against the byte bounds of the discovery datagram. A text is built into
 * a document by the real builders and printed by nodeInfoToString, and the computed lengths are
 * compared with that output, so the arithmetic cannot drift from the writer. Cut texts are fed
 * back into fitsBound and the XML check, and a last case prints a whole worst-case document and
 * adds the message overhead.
 */
#include "qorinet_api/common/src/node_info_bounds.h"

#include "qorinet_api/common/src/node_info_xml.h"
#include "qorinet_api/common/src/qorinet_base.h"
#include "qorinet_api/common/src/qorinet_scan_request.h"
#include "xml_wrapper/xml_text.h"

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
    // An empty text is printed as the short form <sw-version/>, where neither tag is found; the
    // empty result then has the right length, 0.
    if (begin == std::string::npos || end == std::string::npos)
        return {};
    return printed.substr(begin + open.size(), end - begin - open.size());
}

TEST(NodeInfoBounds, EscapedLengthIsWhatTheWriterPrints)
{
    // The builder strips what XML forbids, so the length is taken of xmlText(text). For c = 1 both
    // sides see "ab", 2 bytes; for '&' both see "a&amp;b", 7 bytes.
    for (int c = 1; c < 256; ++c) {
        SCOPED_TRACE(c);
        const std::string text = std::string("a") + static_cast<char>(c) + "b";
        EXPECT_EQ(escapedLength(xmlText(text)), printedText(text).size());
    }
    // 1 + 5 + 1 + 4 + 1 + 4: "&amp;" takes five bytes, "&lt;" and "&gt;" four each.
    EXPECT_EQ(escapedLength("A&B<C>"), 16u);
    // Bytes count, not characters: one two-byte and one four-byte character.
    EXPECT_EQ(escapedLength("\xC3\xA9\xF0\x9F\x98\x80"), 6u);
    EXPECT_EQ(escapedLength(""), 0u);
}

TEST(NodeInfoBounds, ATextFitsItsBoundAsEscaped)
{
    // The bound is inclusive and applies to the escaped form: 51 ampersands make 51 * 5 = 255
    // bytes and fit, 52 make 260 and do not.
    EXPECT_TRUE(fitsBound(std::string(255, 'n'), kMaxNodeNameLength));
    EXPECT_FALSE(fitsBound(std::string(256, 'n'), kMaxNodeNameLength));
    EXPECT_TRUE(fitsBound(std::string(51, '&'), kMaxNodeNameLength));
    EXPECT_FALSE(fitsBound(std::string(52, '&'), kMaxNodeNameLength));
    EXPECT_FALSE(fitsBound(std::string(70'000, 'n'), kMaxNodeNameLength));
}

TEST(NodeInfoBounds, CutKeepsWholeCharactersThatXmlAllowsWithinTheBound)
{
    // The bound counts escaped bytes, while the kept text is unescaped.
    struct Case {
        std::string text;
        size_t bound;
        std::string kept;
    };
    // Leaves one byte free below 255, so a two-byte character after it would need 256.
    const std::string a254(254, 'a');
    // Literals are split after "\x01" because a following b would be read as another hex digit. In
    // "n\xC3\x28m" only the lead byte goes, as "(" does not continue it. Surrogates, overlong
    // forms, U+FFFE and U+FFFF go as well, while U+FFFD stays.
    const std::vector<Case> cases = {
        {"short", 32, "short"},
        {"abcdef", 4, "abcd"},
        {"a&b", 5, "a"},           // "a&amp;" would take six
        {"a&b", 6, "a&"},
        {"x\xC3\xA9y", 2, "x"},    // no half of the two-byte "\xC3\xA9"
        {"x\xC3\xA9y", 3, "x\xC3\xA9"},
        {"\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC"},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 7, "\xF0\x9F\x98\x80"},
        {a254 + "\xC3\xA9", 255, a254},  // the character across the bound goes whole
        {"abc", 0, ""},
        // What XML does not allow goes, and takes no room.
        {"a\x01" "b", 255, "ab"},
        {"a\x1F" "b\x02\x03", 3, "ab"},
        {"x\xFF\xFEy", 255, "xy"},
        {a254 + "\xC3", 255, a254},
        {"n\xC3\x28m", 255, "n(m"},
        {"\t\n\r\xEF\xBF\xBD\xEF\xBF\xBE\xEF\xBF\xBFz", 255, "\t\n\r\xEF\xBF\xBDz"},
        {"\xED\xA0\x80\xC0\xAFok", 255, "ok"},
        {std::string("a\0b", 3), 255, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string cut = cutToBound(c.text, c.bound);
        EXPECT_EQ(cut, c.kept);
        EXPECT_TRUE(fitsBound(cut, c.bound));
        EXPECT_TRUE(xpugi::isXmlText(cut));
    }
    // xmlText only filters: it has no bound, so all 70,000 ampersands remain.
    EXPECT_EQ(xmlText(std::string(70'000, '&') + "\x01"), std::string(70'000, '&'));
}

// Every text at its bound (in the characters that escape widest), every number at its widest,
// every list at its longest: the discovery datagram of that text still fits.
TEST(NodeInfoBounds, TheLargestNodeInfoFitsOneDatagram)
{
    // Escapes to exactly the bound: 255 gives 51 ampersands, and a bound of 32 would give six plus
    // two 'x', 30 + 2.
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
    // INT32_MIN prints as eleven characters with its sign, one more than INT32_MAX.
    const NodeBoardInfo board {atBound(kMaxBoardNameLength), atBound(kMaxSerialNumberLength),
                               atBound(kMaxBoardFirmwareLength), INT32_MIN, INT32_MIN};
    buildBoardListXml(node, std::vector<NodeBoardInfo>(kMaxBoardRecords, board));
    const NodeEnclosureInfo enclosure {atBound(kMaxEnclosureNameLength), atBound(kMaxSerialNumberLength), INT32_MIN};
    buildEnclosureListXml(node, std::vector<NodeEnclosureInfo>(kMaxEnclosureRecords, enclosure));

    const std::string text = nodeInfoToString(document);
    std::vector<uint8_t> buffer;
    // The overhead is the 8-byte header and the 32-byte digest around each payload.
    const size_t datagram = kMessageOverhead + placeScanText(buffer, text);
    EXPECT_LE(datagram, kMaxDatagramPayload);
}

} // namespace node_info_bounds_test
