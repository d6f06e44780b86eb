// Several models on one bus segment, driven as the simulated master drives them: every byte
// to every chip, the same read byte handed to every chip.

#include "qorin_api/sim/i2c_devices/ad56x7y.h"
#include "qorin_api/sim/i2c_devices/ak4452.h"
#include "qorin_api/sim/i2c_devices/cy22150.h"
#include "qorin_api/sim/i2c_devices/device_xml.h"
#include "qorin_api/sim/i2c_devices/i2c_device_24lcxx.h"
#include "qorin_api/sim/i2c_devices/lm73.h"
#include "qorin_api/sim/i2c_devices/mcp4725.h"
#include "qorin_api/sim/i2c_devices/pca9546.h"
#include "qorin_api/sim/i2c_devices/tca6424.h"
#include "qorin_api/sim/i2c_devices/tca64xx.h"
#include "qorin_api/sim/i2c_devices/tpl0401x.h"

#include "i2c_transfer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace i2c_test::segment_test {

using Segment = std::vector<std::shared_ptr<IfI2CDevice>>;

// The transaction has to change the model's XML dump: the isolation test compares dumps, so
// writing a value that is already there would fail its EXPECT_NE.
struct Chip {
    std::shared_ptr<IfI2CDevice> device;
    std::vector<uint8_t> transaction; // a start with the first byte, a stop with the last
};

// Ten chips with distinct 7-bit addresses. A transaction starts with the address shifted left by
// one and the low bit clear for a write: 0x0C becomes 0x18, 0x2E becomes 0x5C.
std::vector<Chip> populatedSegment()
{
    auto dac = std::make_shared<qorin_api_sim::ad5627r::Device>(false);
    auto audio = std::make_shared<qorin_api_sim::ak4452::Device>(0x10);
    auto clock = std::make_shared<qorin_api_sim::cy22150::Device>(0x69);
    auto eeprom = std::make_shared<I2CDevice_24LCXX>();
    auto sensor = std::make_shared<qorin_api_sim::lm73::Device>(0x48);
    auto expander = std::make_shared<qorin_api_sim::tca6424::Device>(0x22);
    auto smallExpander = std::make_shared<qorin_api_sim::pca9554::Device>(0x20);
    auto singleDac = std::make_shared<qorin_api_sim::mcp4725::Device>(false, false);
    auto potentiometer = std::make_shared<qorin_api_sim::tpl0401x::Device>(0);
    auto mux = std::make_shared<qorin_api_sim::pca9546::Device>(0x70);
    // 0x8000 bytes is 32768, so a memory address takes two bytes: the EEPROM transaction below
    // writes 0x99 at address 0x0010.
    EXPECT_TRUE(eeprom->setMemorySize(0x8000));
    clock->setReferenceFrequency(12800000);
    const std::vector<std::pair<std::shared_ptr<IfI2CDevice>, uint8_t>> addresses = {
        {dac, 0x0C},      {audio, 0x10},         {clock, 0x69},      {eeprom, 0x50},        {sensor, 0x48},
        {expander, 0x22}, {smallExpander, 0x20}, {singleDac, 0x60}, {potentiometer, 0x2E}, {mux, 0x70},
    };
    // Addresses go in before any dump is taken, because setAddress also loads power-on values in
    // models such as the potentiometer, whose wiper goes from 0 to 64.
    for (const auto& [device, address] : addresses)
        EXPECT_TRUE(device->setAddress(address));
    // The data differ from the power-on contents: the small expander gets 0x00 over an output
    // register of 0xFF, and the potentiometer wiper moves from 64 to 16.
    return {
        {dac, {0x18, 0x18, 0xAB, 0xC0}},
        {audio, {0x20, 0x03, 0x80}},
        {clock, {0xD2, 0x09, 0x01}},
        {eeprom, {0xA0, 0x00, 0x10, 0x99}},
        {sensor, {0x90, 0x02, 0x12}},
        {expander, {0x44, 0x84, 0x11}},
        {smallExpander, {0x40, 0x01, 0x00}},
        {singleDac, {0xC0, 0x1A, 0xBC}},
        {potentiometer, {0x5C, 0x00, 0x10}},
        {mux, {0xE0, 0x01}},
    };
}

// The byte loop is the outer one, so all chips have seen byte i before byte i + 1 goes out. A
// one-byte transaction carries start and stop together; an empty one sends nothing.
void write(const Segment& segment, const std::vector<uint8_t>& transaction)
{
    for (std::size_t i = 0; i < transaction.size(); ++i)
        for (const auto& device : segment)
            device->onByte(transaction[i], i == 0, i + 1 == transaction.size());
}

void start(const Segment& segment, uint8_t addressByte)
{
    for (const auto& device : segment)
        device->onByte(addressByte, true, false);
}

uint8_t read(const Segment& segment, bool stop)
{
    // The shared byte starts at 0 and passes through the chips in segment order. A chip that is
    // not addressed must leave it alone; otherwise it would overwrite what an earlier chip
    // delivered.
    uint8_t byte = 0;
    for (const auto& device : segment)
        device->read(&byte, false, stop);
    return byte;
}

TEST(I2CSegment, ATransactionChangesOnlyTheAddressedChip)
{
    const std::vector<Chip> chips = populatedSegment();
    Segment segment;
    for (const Chip& chip : chips)
        segment.push_back(chip.device);

    // The chips are not reset between rounds, so the dumps to compare with are taken anew before
    // each transaction.
    for (const Chip& addressed : chips) {
        SCOPED_TRACE(xmlText(*addressed.device).substr(0, 40));
        std::vector<std::string> before;
        for (const Chip& chip : chips)
            before.push_back(xmlText(*chip.device));
        write(segment, addressed.transaction);
        for (std::size_t i = 0; i < chips.size(); ++i) {
            if (chips[i].device == addressed.device)
                EXPECT_NE(xmlText(*chips[i].device), before[i]);
            else
                EXPECT_EQ(xmlText(*chips[i].device), before[i]);
        }
    }
}

TEST(I2CSegment, AReadDeliversTheAddressedChipsByte)
{
    const std::vector<Chip> chips = populatedSegment();
    Segment segment;
    for (const Chip& chip : chips)
        segment.push_back(chip.device);
    start(segment, 0x91); // the sensor's temperature
    // The chips are fresh here, so this is the power-on register value 0x0C80, high byte first.
    EXPECT_EQ(read(segment, false), 0x0C);
    EXPECT_EQ(read(segment, true), 0x80);
    write(segment, {0xA0, 0x00, 0x00, 0x5A});
    write(segment, {0xA0, 0x00, 0x00}); // back to memory address 0
    start(segment, 0xA1);
    EXPECT_EQ(read(segment, true), 0x5A);
}

TEST(I2CDeviceXml, NullParentWritesNothing)
{
    // A default-constructed xml_node is a null handle; toXml has to hand back a null node as well,
    // which converts to false.
    for (const Chip& chip : populatedSegment())
        EXPECT_FALSE(chip.device->toXml(pugi::xml_node()));
    EXPECT_FALSE(qorin_api_sim::ad5667::Device(false).toXml(pugi::xml_node()));
    EXPECT_FALSE(qorin_api_sim::ad5667r::Device(false).toXml(pugi::xml_node()));
    EXPECT_FALSE(qorin_api_sim::tca6408::Device(0x20).toXml(pugi::xml_node()));
}

TEST(I2CDeviceXml, AddressAndRegisterTexts)
{
    // The second argument is the digit count, so leading zeros are kept and 0x61 in 7 bits has no
    // eighth digit.
    EXPECT_EQ(qorin_api_sim::bitText(0x0C, 8), "00001100");
    EXPECT_EQ(qorin_api_sim::bitText(0x0C80, 16), "0000110010000000");
    EXPECT_EQ(qorin_api_sim::bitText(0x61, 7), "1100001");
    EXPECT_EQ(qorin_api_sim::hexAddressText(0x18), "0x18");
    EXPECT_EQ(qorin_api_sim::hexAddressText(0x08), "0x8");
    EXPECT_EQ(qorin_api_sim::paddedHexAddressText(0x08), "0x08");
    EXPECT_EQ(qorin_api_sim::paddedHexAddressText(0x7F), "0x7f");
    EXPECT_EQ(qorin_api_sim::suffixHexAddressText(0x0C), "0CH");
    EXPECT_EQ(qorin_api_sim::suffixHexAddressText(0x69), "69H");
    // Zero loses the prefix, as with the # flag of printf.
    EXPECT_EQ(qorin_api_sim::alternateHexText(0x14), "0x14");
    EXPECT_EQ(qorin_api_sim::alternateHexText(0), "0");
}

} // namespace i2c_test::segment_test
