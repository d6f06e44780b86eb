#include "qorin_api/sim/connection_box/km43_identity.h"
#include "qorin_api/sim/connection_box/km43_teds.h"
#include "qorin_api/top_level_api/teds/teds_text_packing.h"

#include "box_link.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace box_test::km43_teds_test {

using teds::hexToBytes;
using qorin_api_sim::uart::createKM43TedsChip;
using qorin_api_sim::uart::kKm43TedsImages;

// The DS2482 at 0x18 or 0x19 and the 1-Wire chips behind it, driven through the box's I2C
// commands as the library's connection-box TEDS access does.
class TedsOverTheBox {
public:
    TedsOverTheBox(BoxLink& link, int channel)
        : link_(link), bridge_(static_cast<uint8_t>((channel < 8 ? 0x18 : 0x19) << 1))
    {
        const uint8_t n = static_cast<uint8_t>(channel % 8);
        command({0xC3, static_cast<uint8_t>(((~n & 0x0F) << 4) | n)});
        command({0xB4});
    }
    void write(uint8_t byte) { command({0xA5, byte}); }
    uint8_t read()
    {
        command({0x96});
        command({0xE1, 0xE1});
        const Bytes replies = link_.exchange(text("S") + Bytes{static_cast<uint8_t>(bridge_ | 1), 0x01} + text("P"));
        EXPECT_EQ(replies.size(), 1U);
        return replies.empty() ? 0 : replies[0];
    }
    Bytes read(int count)
    {
        Bytes bytes;
        for (int i = 0; i < count; ++i)
            bytes.push_back(read());
        return bytes;
    }

private:
    void command(const Bytes& bytes)
    {
        link_.send(text("S") + Bytes{bridge_, static_cast<uint8_t>(bytes.size())} + bytes + text("P"));
    }

    BoxLink& link_;
    uint8_t bridge_;
};

// Basic TEDS fields, least significant bit first.
struct BasicTeds {
    explicit BasicTeds(const Bytes& image)
    {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= static_cast<uint64_t>(image[i]) << (8 * i);
        manufacturer = bits & 0x3FFF;
        model = (bits >> 14) & 0x7FFF;
        versionLetter = static_cast<char>('A' - 1 + ((bits >> 29) & 0x1F));
        versionNumber = (bits >> 34) & 0x3F;
        serial = (bits >> 40) & 0xFFFFFF;
    }
    uint64_t manufacturer, model;
    char versionLetter;
    uint64_t versionNumber, serial;
};

float floatAt(const Bytes& image, std::size_t offset)
{
    float value = 0;
    std::memcpy(&value, image.data() + offset, sizeof value); // little-endian host
    return value;
}

TEST(KM43Teds, ImageTable)
{
    EXPECT_EQ(kKm43TedsImages.size(), 10U);
    for (const auto& image : kKm43TedsImages)
        EXPECT_EQ(image.size(), 58U);
    EXPECT_THROW(createKM43TedsChip(1, Bytes(123)), std::invalid_argument);
}

TEST(KM43Teds, ChipsCarryTheDecodedImagesInCheckedPages)
{
    struct Expected {
        uint64_t model, version;
        float low, high;
    };
    const Expected expected[] = {
        {4, 1, -10.0F, 10.0F},     {6, 2, -5.0F, 5.0F},  {54, 1, -4.5F, 4.5F},          {55, 1, -4.5F, 4.5F},
        {1, 2, -0.29455F, 2.74095F}, {53, 1, -2.8F, 2.8F}, {53, 2, -2.8F, 2.8F},       {51, 1, -2.987F, 3.0234F},
        {52, 1, -5.0F, 5.0F},      {7, 1, 0.0F, 7.5F},
    };
    BoxLink link;
    for (int channel = 0; channel < 10; ++channel) {
        SCOPED_TRACE(channel);
        TedsOverTheBox wire(link, channel);
        wire.write(0x33);
        const Bytes rom = wire.read(8);
        EXPECT_EQ(rom[0], 0x2D);
        EXPECT_EQ(rom[1] | rom[2] << 8 | rom[3] << 16, 0xE74300 + channel);
        EXPECT_EQ(rom[4] | rom[5] | rom[6], 0);
        EXPECT_EQ(qorin_api_sim::onewire::crc8(rom.data(), 7), rom[7]);
        for (uint8_t byte : {0xF0, 0x00, 0x00})
            wire.write(byte);
        const Bytes memory = wire.read(128);
        Bytes image;
        for (int page = 0; page < 4; ++page) {
            uint8_t sum = 0;
            for (int i = 0; i < 32; ++i)
                sum = static_cast<uint8_t>(sum + memory[32 * page + i]);
            EXPECT_EQ(sum, 0) << "page " << page;
            image.insert(image.end(), memory.begin() + 32 * page + 1, memory.begin() + 32 * page + 32);
        }
        const BasicTeds basic(image);
        EXPECT_EQ(basic.manufacturer, 83U);
        EXPECT_EQ(basic.model, expected[channel].model);
        EXPECT_EQ(basic.versionLetter, 'A');
        EXPECT_EQ(basic.versionNumber, expected[channel].version);
        EXPECT_EQ(basic.serial, 123456U);
        EXPECT_NEAR(floatAt(image, 10), expected[channel].low, 1e-4);
        EXPECT_NEAR(floatAt(image, 14), expected[channel].high, 1e-4);
        EXPECT_EQ(Bytes(image.begin() + 18, image.begin() + 29),
                  (Bytes{0x09, 0x80, 0x40, 0xA3, 0x07, 0x29, 0x57, 0x5B, 0x02, 0x70, 0x00}));
        EXPECT_EQ(Bytes(image.begin() + 29, image.end()), Bytes(image.size() - 29, 0)); // zero padding
    }
    EXPECT_EQ(floatAt(hexToBytes(kKm43TedsImages[0]), 10), -10.0F);
}

TEST(KM43Teds, EmptyChannelsAnswerNoPresence)
{
    BoxLink link;
    TedsOverTheBox wire(link, 10);
    const Bytes status =
        link.exchange(text("S") + Bytes{0x32, 0x02, 0xE1, 0xF0} + text("S") + Bytes{0x33, 0x01} + text("P"));
    ASSERT_EQ(status.size(), 1U);
    EXPECT_EQ(status[0] & 0x02, 0);
}

TEST(KM43Identity, ImageOfEachVariant)
{
    struct Case {
        int32_t variant;
        std::string names;
    };
    const Case cases[] = {
        {0, "<DisplayName>QORIN-X-DLV-KM43-D9</DisplayName><Model>00E743D0</Model>"},
        {1, "<DisplayName>FENRA-X-DLV-KM43-D9</DisplayName><Model>00D943D0</Model>"},
        {2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        const std::string xml = qorin_api_sim::uart::km43IdentityXml(c.variant);
        EXPECT_NE(xml.find("<EEPROM>" + c.names +
                           "<SerialNumber>12345678</SerialNumber><Version>1</Version><Source>Simulation</Source>"
                           "<Cal><Date>19.02.2018</Date><Time>12:00:00</Time></Cal></EEPROM>"),
                  std::string::npos)
            << xml;
        // The box's EEPROM holds the image from offset 0.
        BoxLink link(c.variant);
        const uint16_t length = static_cast<uint16_t>(xml.size() + 6);
        Bytes read;
        for (uint16_t offset = 0; offset < length; offset += 200) {
            const uint8_t count = static_cast<uint8_t>(std::min<int>(200, length - offset));
            read = read + link.exchange(text("S") + Bytes{0xA0, 0x02, static_cast<uint8_t>(offset >> 8),
                                                          static_cast<uint8_t>(offset)} +
                                        text("S") + Bytes{0xA1, count} + text("P"));
        }
        EXPECT_EQ(read, qorin_api_sim::uart::km43IdentityImage(c.variant));
        EXPECT_EQ(read[4] | read[5] << 8, static_cast<int>(xml.size()));
        EXPECT_EQ(std::string(read.begin() + 6, read.end()), xml);
    }
}

} // namespace box_test::km43_teds_test
