/*
 * Checks the plain helpers behind the panel records: a 16-bit checksum, the bounded title field of
 * the system info record, and the text and number conversions. No device or shared state is
 * involved, so the expected values can be worked out from the input alone.
 */
#include "qorinet_srv/src/node_firmware_records.h"
#include "qorinet_srv/src/node_firmware_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace node_firmware_records_test {

using namespace qorinet_srv;

TEST(PanelRecordsChecksum, KnownVectors)
{
    const uint8_t abc[] = {'a', 'b', 'c'};
    // Words are read little-endian and an odd last byte is padded with zero: 0x6261 + 0x0063 =
    // 0x62C4, whose complement is 0x9D3B.
    EXPECT_EQ(panelChecksum(abc, 3), 0x9D3B);
    const std::vector<uint8_t> zeros(512, 0);
    EXPECT_EQ(panelChecksum(zeros.data(), zeros.size()), 0xFFFF);
    EXPECT_EQ(panelChecksum(zeros.data(), 0), 0xFFFF);
    // The example of RFC 1071, read as little-endian words: the byte swap of its 0x220D.
    const uint8_t rfc[] = {0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7};
    EXPECT_EQ(panelChecksum(rfc, sizeof(rfc)), 0x0D22);
    // Carries fold back in more than once.
    const std::vector<uint8_t> ones(512, 0xFF);
    EXPECT_EQ(panelChecksum(ones.data(), ones.size()), 0x0000);
}

TEST(PanelRecordsSystemInfo, TitleIsBoundedOnBothWays)
{
    const auto record = buildSystemInfoRecord("abcdefghijklmnopqrstuvwxy");
    // Byte 7 is the length and the title starts at byte 8 with room for 20 bytes, so the 25
    // letters end at t and byte 28 stays zero.
    EXPECT_EQ(record[7], 20);
    EXPECT_EQ(systemInfoTitle(record), "abcdefghijklmnopqrst");
    for (size_t i : {0u, 6u, 28u, 31u})
        EXPECT_EQ(record[i], 0) << i;

    const auto empty = buildSystemInfoRecord("");
    EXPECT_EQ(empty, SystemInfoImage {});
    EXPECT_EQ(panelChecksum(empty.data(), empty.size()), 0xFFFF);

    // A damaged length byte never reaches past the title bytes.
    SystemInfoImage damaged = buildSystemInfoRecord("abc");
    damaged[7] = 250;
    damaged[28] = 'Z';
    // The length 250 is taken as 20: three letters plus 17 zero bytes, with the Z at byte 28 left
    // out.
    EXPECT_EQ(systemInfoTitle(damaged), std::string("abc") + std::string(17, '\0'));
}

TEST(PanelText, VersionsAndFields)
{
    struct Case {
        const char* in;
        const char* version;
    };
    // The text is cut at the third dot, and adjacent dots count singly, so 1..2.3 becomes 1..2.
    for (const Case c : {Case {"6.3.1.45", "6.3.1"}, Case {"6.3.1", "6.3.1"}, Case {"6", "6"}, Case {"6.3", "6.3"},
                         Case {"", ""}, Case {"1..2.3", "1..2"}})
        EXPECT_EQ(shortServerVersion(c.in), c.version) << c.in;

    EXPECT_EQ(panelFieldText("Node 7 (lab)"), "Node 7 (lab)");
    EXPECT_EQ(panelFieldText("x;\r#SW:0;\r"), "xSW:0");
    // The explicit length 9 keeps the text from ending at its embedded zero byte. Control bytes
    // and 0x7F are dropped, while the two bytes of the UTF-8 letter stay.
    EXPECT_EQ(panelFieldText(std::string("a\0b\tc\x1f\x7f\xc3\xa4", 9)), "abc\xc3\xa4");

    EXPECT_EQ(panelInt("-12"), -12);
    EXPECT_EQ(panelInt("300"), 300);
    // The whole text has to be one number that fits an int; leading blanks and trailing letters
    // are refused rather than skipped.
    for (const char* bad : {"", "x", "12x", " 1", "99999999999", "RUN:5"})
        EXPECT_FALSE(panelInt(bad).has_value()) << bad;
    EXPECT_FALSE(panelUnsigned("-1").has_value());
}

} // namespace node_firmware_records_test
