#include "qorin_api/low_level_api/enclosure_ident/enc_ident_codec.h"
#include "qorin_api/low_level_api/enclosure_ident/enc_ident_xml.h"

#include "qorin_api/low_level_api/enclosure_ident/enc_ident.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <array>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace enc_ident_codec_test {

TEST(EncIdentCrc, MatchesCrc16ModbusVectors)
{
    const std::string_view check = "123456789";
    EXPECT_EQ(crc16Modbus({reinterpret_cast<const uint8_t*>(check.data()), check.size()}), 0x4B37);
    const uint8_t bytes[] = {0x31, 0x32, 0x33};
    EXPECT_EQ(crc16Modbus(bytes), 0x7A75);
    // Only the low byte of each word counts.
    const uint16_t words[] = {0xA531, 0x0032, 0xFF33};
    EXPECT_EQ(encIdentCrc(words), 0x7A75);
}

EncIdentData recordOf(int32_t type, int32_t version)
{
    EncIdentData record;
    record.type = type;
    record.version = version;
    record.identityCode = 0x0104A880;
    record.serialNumber = 0x12345678;
    record.imageSize = 256;
    // As read from an image: without options word 3 is written from here, not from the version.
    record.secondIdentityWord = type != 0 ? static_cast<uint32_t>(version) << 16 : 0;
    return record;
}

TEST(EncIdentEncoding, PlacesTheFieldsOfEachLayout)
{
    EncIdentImage image;
    EncIdentData v1 = recordOf(2, 1);
    v1.userData = "ABCD";
    ASSERT_EQ(encodeEncIdentImage(&v1, &image), 0);
    EXPECT_EQ(image.words[1], 0x0104);
    EXPECT_EQ(image.words[2], 0xA882); // identity bits 15..4 and the type nibble
    EXPECT_EQ(image.words[3], 1);
    EXPECT_EQ(image.words[5], 0x1234);
    EXPECT_EQ(image.words[6], 0x5678);
    EXPECT_EQ(image.words[7], 0);
    EXPECT_EQ(image.words[8], 2); // two bytes of user data
    EXPECT_EQ(image.words[9], 0xCDAB);
    EXPECT_EQ(image.words[127], encIdentCrc(std::span(image.words).first(127)));

    EncIdentData type0 = recordOf(0, 7);
    type0.secondIdentityWord = 0x00AB00CD;
    type0.userData = "ABC"; // the odd last character is dropped
    ASSERT_EQ(encodeEncIdentImage(&type0, &image), 0);
    EXPECT_EQ(image.words[3], 0x00AB);
    EXPECT_EQ(image.words[4], 0x00CD);
    EXPECT_EQ(image.words[7], 0);
    EXPECT_EQ(image.words[8], 1);
    EXPECT_EQ(image.words[9], 0x00AB);

    EncIdentData v2 = recordOf(1, 2);
    v2.options = {{5, 0, {3}}}; // Fiber
    ASSERT_EQ(encodeEncIdentImage(&v2, &image), 0);
    EXPECT_EQ(image.words[5] >> 12, 0x3);
    EXPECT_EQ(image.words[6], 0x1234); // serial number after the options in this layout
}

TEST(EncIdentEncoding, RejectsWhatCannotBeWritten)
{
    EncIdentImage image;
    EncIdentData record = recordOf(0, 0);
    record.userData = "A1Z2";
    EXPECT_EQ(encodeEncIdentImage(&record, &image), 6);
    record.userData = "A11Z"; // half a pair that is not hexadecimal does not read either
    EXPECT_EQ(encodeEncIdentImage(&record, &image), 6);
    record.userData = std::string(470, 'A');
    EXPECT_EQ(encodeEncIdentImage(&record, &image), 3);

    EncIdentData noLayout = recordOf(3, 9);
    EXPECT_EQ(encodeEncIdentImage(&noLayout, &image), 2);
    EXPECT_EQ(encodeEncIdentImage(nullptr, &image), 2);

    EncIdentData tooWide = recordOf(0, 0);
    tooWide.options = {{0, 0, {1, 2}}};
    EXPECT_THROW(encodeEncIdentImage(&tooWide, &image), std::out_of_range);

    EncIdentData sizes = recordOf(0, 0);
    for (const uint32_t size : {0u, 1u, 258u}) {
        sizes.imageSize = size;
        EXPECT_EQ(encodeEncIdentImage(&sizes, &image), 1) << size;
    }
    sizes.imageSize = 2;
    EXPECT_EQ(encodeEncIdentImage(&sizes, &image), 0);
    EXPECT_EQ(image.words[0], 0xFFFF);
}

// The bound of an area holds in both places where the layouts start their user data, for the
// decoder and for every encoder: what reaches it is written and read back whole, before the
// CRC word; a byte more is refused by each encoder and not read by the decoder.
TEST(EncIdentUserData, OneBoundOfTheAreaForTheDecoderAndEveryEncoder)
{
    struct Case {
        int32_t type;
        int32_t version;
        uint32_t area;
        uint32_t bound;
    };
    for (const Case c : {Case {2, 1, 256, 234}, Case {1, 0, 256, 234}, Case {2, 1, 152, 130}, Case {1, 2, 152, 130}}) {
        SCOPED_TRACE(::testing::Message() << "version " << c.version << ", area " << c.area);
        ASSERT_EQ(encIdentMaxUserDataBytes(c.area), c.bound);
        EncIdentData record = recordOf(c.type, c.version);
        record.imageSize = c.area;
        record.userData = std::string(2 * c.bound, 'E');
        EncIdentImage image;
        ASSERT_EQ(encodeEncIdentImage(&record, &image), 0);
        EncIdentData read;
        read.imageSize = c.area;
        ASSERT_EQ(decodeEncIdentImage(&image, &read), 0);
        EXPECT_EQ(read.userData, record.userData);
        std::array<uint8_t, 256> bytes {};
        EXPECT_EQ(EncIdentEncode(record, bytes.data(), bytes.size()), 0);
        pugi::xml_document document;
        EXPECT_TRUE(encIdentDataToXml(record, document));

        // The length words claim one byte more, the CRC still holding.
        const EncIdentLayout* layout = encIdentLayoutFor(c.type, c.version);
        ASSERT_NE(layout, nullptr);
        image.words[layout->userDataWord + 1] = static_cast<uint16_t>(c.bound + 1);
        const size_t crcWord = c.area / 2 - 1;
        image.words[crcWord] = encIdentCrc(std::span(image.words).first(crcWord));
        EncIdentData longer;
        longer.imageSize = c.area;
        ASSERT_EQ(decodeEncIdentImage(&image, &longer), 0);
        EXPECT_EQ(longer.userData, "");

        record.userData += "EE";
        EXPECT_EQ(encIdentUserDataStatus(record.userData, c.area), 3);
        EXPECT_EQ(encodeEncIdentImage(&record, &image), 3);
        EXPECT_EQ(EncIdentEncode(record, bytes.data(), bytes.size()), 3);
        pugi::xml_document kept;
        kept.append_child("Kept");
        EXPECT_FALSE(encIdentDataToXml(record, kept));
        EXPECT_STREQ(kept.document_element().name(), "Kept");
    }
    EXPECT_EQ(encIdentMaxUserDataBytes(20), 0u) << "no room before the CRC word";
    EXPECT_EQ(encIdentMaxUserDataBytes(258), 0u) << "no CRC word inside the image";
}

struct LayoutCase {
    int32_t type;
    int32_t version;
    std::vector<EncOption> options;
};

class EncIdentRoundTrip : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(EncIdentRoundTrip, DecodesWhatWasEncoded)
{
    EncIdentData written = recordOf(GetParam().type, GetParam().version);
    written.options = GetParam().options;
    written.userData = "00FF7A";
    EncIdentImage image;
    image.locationBus = 4;
    image.locationDev = 1;
    ASSERT_EQ(encodeEncIdentImage(&written, &image), 0);

    EncIdentData read;
    read.imageSize = 256;
    ASSERT_EQ(decodeEncIdentImage(&image, &read), 0);
    EXPECT_EQ(read.identityCode, written.identityCode);
    EXPECT_EQ(read.type, written.type);
    EXPECT_EQ(read.version, written.type == 0 ? 0 : written.version);
    EXPECT_EQ(read.serialNumber, written.serialNumber);
    EXPECT_EQ(read.userData, "00FF7A");
    EXPECT_EQ(read.locationBus, 4);
    EXPECT_EQ(read.locationDev, 1);
    for (const EncOption& option : written.options) {
        bool found = false;
        for (const EncOption& decoded : read.options)
            found = found || (decoded.id == option.id && decoded.array == option.array);
        EXPECT_TRUE(found) << "option " << option.id;
    }
}

// Option ids: 0 Interface, 1 Sync, 2 CPU, 3 Supply, 4 SupplyOpt, 5 Fiber.
INSTANTIATE_TEST_SUITE_P(Layouts, EncIdentRoundTrip,
                         ::testing::Values(LayoutCase {0, 0, {{0, 0, {0xA}}, {1, 0, {0x5}}, {2, 0, {0xC3}}, {3, 0, {0x81}}, {4, 0, {0x9}}}},
                                           LayoutCase {1, 0, {{1, 0, {0x7}}, {3, 0, {0xEE}}, {4, 0, {0x1}}}},
                                           LayoutCase {2, 1, {{0, 0, {0x2}}, {1, 0, {0x3}}, {2, 0, {0x44}}}},
                                           LayoutCase {1, 2, {{1, 0, {0x6}}, {3, 0, {0x12}}, {4, 0, {0xF}}, {5, 0, {0x3}}}}));

TEST(EncIdentDecoding, InvalidImageOnlyTakesTheLocation)
{
    EncIdentData written = recordOf(0, 0);
    EncIdentImage image;
    ASSERT_EQ(encodeEncIdentImage(&written, &image), 0);
    image.words[127] ^= 1;
    image.locationBus = 7;
    image.locationDev = 2;
    EncIdentData read;
    EXPECT_EQ(decodeEncIdentImage(&image, &read), 5);
    EXPECT_EQ(read.identityCode, EncIdentData::kUnrecognisedIdentity);
    EXPECT_EQ(read.locationBus, 7);
    EXPECT_EQ(read.locationDev, 2);

    // A valid CRC over a version that has no layout.
    image = {};
    image.words[2] = 0x0001;
    image.words[3] = 9;
    image.words[127] = encIdentCrc(std::span(image.words).first(127));
    EncIdentData unknownVersion;
    EXPECT_EQ(decodeEncIdentImage(&image, &unknownVersion), 5);
    EXPECT_EQ(unknownVersion.identityCode, EncIdentData::kUnrecognisedIdentity);
}

TEST(EncIdentDecode, FindsTheSmallAreaFirstThenTheWholeImage)
{
    for (const uint32_t size : {152u, 256u}) {
        EncIdentData written = recordOf(2, 1);
        written.imageSize = size;
        EncIdentImage image;
        ASSERT_EQ(encodeEncIdentImage(&written, &image), 0);
        EncIdentData read;
        read.locationBus = 9;
        ASSERT_EQ(EncIdentDecode(image.words.data(), 128, read), 0) << size;
        EXPECT_EQ(read.imageSize, size);
        EXPECT_EQ(read.physByteOffset, size == 152 ? 104u : 0u);
        EXPECT_EQ(read.identityCode, 0x0104A880u);
        EXPECT_EQ(read.locationBus, 0);
    }
    const uint16_t blank[4] = {};
    EncIdentData nothing;
    EXPECT_EQ(EncIdentDecode(blank, 4, nothing), 5);
}

} // namespace enc_ident_codec_test
