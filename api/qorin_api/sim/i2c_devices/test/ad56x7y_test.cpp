#include "qorin_api/sim/i2c_devices/ad56x7y.h"

#include "i2c_transfer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace i2c_test::ad56x7y_test {

using qorin_api_sim::ad56x7y::Device;
using qorin_api_sim::ad56x7y::RegisterBank;
using Mode = RegisterBank::OperatingMode;
using Ldac = RegisterBank::LdacMode;

constexpr uint8_t kWrite0C = 0x18;
constexpr uint8_t kWrite0F = 0x1E;

struct Channel {
    uint16_t input;
    uint16_t dac;
    Mode mode = Mode::Normal;
    Ldac ldac = Ldac::FollowPin;
};

void expectChannel(const Device& device, Device::Channel which, const Channel& expected)
{
    const RegisterBank bank = device.registers(which);
    EXPECT_EQ(bank.inputRegister, expected.input);
    EXPECT_EQ(bank.dacRegister, expected.dac);
    EXPECT_EQ(bank.operatingMode, expected.mode);
    EXPECT_EQ(bank.ldacMode, expected.ldac);
}

struct Case {
    const char* name;
    std::function<std::unique_ptr<Device>()> make;
    uint8_t address;
    std::vector<Step> steps;
    Channel a;
    Channel b;
    int finalState;
};

std::unique_ptr<Device> ad5627rPinLow() { return std::make_unique<qorin_api_sim::ad5627r::Device>(false); }
std::unique_ptr<Device> ad5667rPinHigh() { return std::make_unique<qorin_api_sim::ad5667r::Device>(true); }

TEST(Ad56x7yDevice, ExecutesCommandSequences)
{
    const Case cases[] = {
        {"command 3 to A, 12 bits: input and DAC at once", ad5627rPinLow, 0x0C,
         {startByte(kWrite0C), dataByte(0x18), dataByte(0xAB), stopByte(0xC0)}, {0x0ABC, 0x0ABC}, {0, 0}, 0},
        {"pin high holds the DAC register until command 1", ad5667rPinHigh, 0x0F,
         {startByte(kWrite0F), dataByte(0x01), dataByte(0x12), stopByte(0x34)}, {0, 0}, {0x1234, 0}, 0},
        {"command 1 copies input to DAC", ad5667rPinHigh, 0x0F,
         {startByte(kWrite0F), dataByte(0x01), dataByte(0x12), stopByte(0x34), startByte(kWrite0F), dataByte(0x09),
          dataByte(0x00), stopByte(0x00)},
         {0, 0}, {0x1234, 0x1234}, 0},
        {"channel field 7 writes both", ad5627rPinLow, 0x0C,
         {startByte(kWrite0C), dataByte(0x07), dataByte(0x55), stopByte(0x50)}, {0x555, 0x555}, {0x555, 0x555}, 0},
        {"two commands in one transfer", ad5627rPinLow, 0x0C,
         {startByte(kWrite0C), dataByte(0x18), dataByte(0x12), dataByte(0x30), dataByte(0x19), dataByte(0x45),
          stopByte(0x60)},
         {0x123, 0x123}, {0x456, 0x456}, 0},
        {"without stop the transfer waits for the next command", ad5627rPinLow, 0x0C,
         {startByte(kWrite0C), dataByte(0x18), dataByte(0x12), dataByte(0x30)}, {0x123, 0x123}, {0, 0}, 1},
        {"command 2 updates both DAC registers", ad5667rPinHigh, 0x0F,
         {startByte(kWrite0F), dataByte(0x01), dataByte(0x56), dataByte(0x78), dataByte(0x10), dataByte(0x11),
          stopByte(0x11)},
         {0x1111, 0x1111}, {0x5678, 0x5678}, 0},
        {"LDAC mode 1 makes a channel transparent despite the pin", ad5667rPinHigh, 0x0F,
         {startByte(kWrite0F), dataByte(0x30), dataByte(0x00), dataByte(0x01), dataByte(0x00), dataByte(0xBE),
          stopByte(0xEF)},
         {0xBEEF, 0xBEEF, Mode::Normal, Ldac::Transparent}, {0, 0}, 0},
        {"power-down mode to both channels", ad5627rPinLow, 0x0C,
         {startByte(kWrite0C), dataByte(0x20), dataByte(0x00), stopByte(0x23)}, {0, 0, Mode::PowerDown100k},
         {0, 0, Mode::PowerDown100k}, 0},
        {"power-down mode to channel A only", ad5627rPinLow, 0x0C,
         {startByte(kWrite0C), dataByte(0x20), dataByte(0x00), stopByte(0x31)}, {0, 0, Mode::ThreeState}, {0, 0},
         0},
        {"reset clears the registers but keeps the modes", ad5627rPinLow, 0x0C,
         {startByte(kWrite0C), dataByte(0x07), dataByte(0xFF), dataByte(0xF0), dataByte(0x20), dataByte(0x00),
          dataByte(0x13), dataByte(0x28), dataByte(0x00), stopByte(0x00)},
         {0, 0, Mode::PowerDown1k}, {0, 0, Mode::PowerDown1k}, 0},
        {"full reset also clears modes", ad5667rPinHigh, 0x0F,
         {startByte(kWrite0F), dataByte(0x20), dataByte(0x00), dataByte(0x13), dataByte(0x30), dataByte(0x00),
          dataByte(0x03), dataByte(0x28), dataByte(0x00), stopByte(0x01)},
         {0, 0}, {0, 0}, 0},
        {"command byte with bit 7 refused", ad5627rPinLow, 0x0C,
         {startByte(kWrite0C), dataByte(0x80).refused(), dataByte(0xAB), stopByte(0xC0)}, {0, 0}, {0, 0}, 0},
        {"command byte with bit 6 refused", ad5627rPinLow, 0x0C,
         {startByte(kWrite0C), dataByte(0x40).refused(), dataByte(0x18)}, {0, 0}, {0, 0}, 0},
        {"start inside a command refused", ad5627rPinLow, 0x0C,
         {startByte(kWrite0C), dataByte(0x18), startByte(0xAB).refused(), dataByte(0xC0)}, {0, 0}, {0, 0}, 0},
        {"read address refused: write-only chip", ad5627rPinLow, 0x0C,
         {startByte(0x19).refused(), dataByte(0x18), dataByte(0xAB), stopByte(0xC0)}, {0, 0}, {0, 0}, 0},
        {"broadcast address refused", ad5627rPinLow, 0x0C,
         {startByte(0x10).refused(), startByte(0x11).refused()}, {0, 0}, {0, 0}, 0},
        {"another chip's transfer ignored", ad5627rPinLow, 0x0C,
         {startByte(0x1E), dataByte(0x18), dataByte(0xAB), stopByte(0xC0)}, {0, 0}, {0, 0}, 0},
        {"start with stop to an idle chip ignored", ad5627rPinLow, 0x0C,
         {startByte(kWrite0C).withStop(), dataByte(0x18)}, {0, 0}, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto device = c.make();
        ASSERT_TRUE(device->setAddress(c.address));
        run(*device, c.steps);
        expectChannel(*device, Device::Channel::A, c.a);
        expectChannel(*device, Device::Channel::B, c.b);
        EXPECT_EQ(device->transferState(), c.finalState);
    }
}

TEST(Ad56x7yDevice, InvalidChannelFieldLeavesOnByteAsExceptionUntilTheNextStart)
{
    qorin_api_sim::ad5627r::Device device(false);
    ASSERT_TRUE(device.setAddress(0x0C));
    run(device, {startByte(kWrite0C), dataByte(0x03), dataByte(0xAB)});
    try {
        device.onByte(0xC0, false, true);
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Invalid command byte (DAC Address)");
    }
    EXPECT_EQ(device.transferState(), 3);
    expectChannel(device, Device::Channel::A, {0, 0});
    // The next start is refused and returns to idle; then transfers work again.
    run(device, {startByte(kWrite0C).refused()});
    EXPECT_EQ(device.transferState(), 0);
    run(device, {startByte(kWrite0C), dataByte(0x18), dataByte(0xAB), stopByte(0xC0)});
    expectChannel(device, Device::Channel::A, {0x0ABC, 0x0ABC});
}

TEST(Ad56x7yDevice, AcceptsOnlyPinSelectableAddressesButAlwaysResets)
{
    qorin_api_sim::ad5667r::Device device(false);
    ASSERT_TRUE(device.setAddress(0x0E));
    for (uint8_t address : {0x0D, 0x0C + 0x80, 0x08, 0x1C, 0x00}) {
        SCOPED_TRACE(address);
        run(device, {startByte(0x1C), dataByte(0x07), dataByte(0x12), stopByte(0x34), startByte(0x1C),
                     dataByte(0x20), dataByte(0x00)});
        EXPECT_FALSE(device.setAddress(address));
        EXPECT_EQ(device.address(), 0x0E);
        EXPECT_EQ(device.transferState(), 0);
        expectChannel(device, Device::Channel::A, {0, 0});
        expectChannel(device, Device::Channel::B, {0, 0});
    }
    for (uint8_t address : {0x0C, 0x0E, 0x0F}) {
        EXPECT_TRUE(device.setAddress(address));
        EXPECT_EQ(device.address(), address);
    }
}

TEST(Ad56x7yDevice, ConstructionStateAndResolution)
{
    qorin_api_sim::ad5667::Device device(true);
    EXPECT_EQ(device.address(), 0);
    expectChannel(device, Device::Channel::A, {0, 0, Mode::ThreeState});
    EXPECT_EQ(device.registers(Device::Channel::B).resolution, 16);
    EXPECT_EQ(qorin_api_sim::ad5627r::Device(false).registers(Device::Channel::A).resolution, 12);
    EXPECT_THROW(Device(14, false), std::invalid_argument);
}

TEST(Ad56x7yDevice, ReadsDeliverNothing)
{
    qorin_api_sim::ad5627r::Device device(false);
    ASSERT_TRUE(device.setAddress(0x0C));
    run(device, {readByte({}), startByte(kWrite0C), dataByte(0x18), readStop({})});
    EXPECT_EQ(device.transferState(), 2);
}

TEST(Ad56x7yDevice, WritesItsStateAsDeviceElement)
{
    qorin_api_sim::ad5667r::Device withReference(false);
    ASSERT_TRUE(withReference.setAddress(0x0F));
    run(withReference, {startByte(kWrite0F), dataByte(0x38), dataByte(0x00), stopByte(0x01), startByte(kWrite0F),
                        dataByte(0x19), dataByte(0x01), dataByte(0x02), dataByte(0x30), dataByte(0x00),
                        stopByte(0x02)});
    EXPECT_EQ(xmlText(withReference),
              "<Device PartNumber=\"AD5667R\" Address=\"0FH\"><ExternalReference>0</ExternalReference>"
              "<Registers DAC=\"A\"><LDACMode>0</LDACMode><D>0</D><OperatingMode>0</OperatingMode></Registers>"
              "<Registers DAC=\"B\"><LDACMode>1</LDACMode><D>258</D><OperatingMode>0</OperatingMode></Registers>"
              "</Device>");

    qorin_api_sim::ad5627r::Device referenceOff(false);
    ASSERT_TRUE(referenceOff.setAddress(0x0C));
    EXPECT_EQ(xmlText(referenceOff),
              "<Device PartNumber=\"AD5627R\" Address=\"0CH\"><ExternalReference>1</ExternalReference>"
              "<Registers DAC=\"A\"><LDACMode>0</LDACMode><D>0</D><OperatingMode>0</OperatingMode></Registers>"
              "<Registers DAC=\"B\"><LDACMode>0</LDACMode><D>0</D><OperatingMode>0</OperatingMode></Registers>"
              "</Device>");

    // Without an internal reference the reference command changes nothing.
    qorin_api_sim::ad5667::Device noReference(true);
    ASSERT_TRUE(noReference.setAddress(0x0E));
    run(noReference, {startByte(0x1C), dataByte(0x38), dataByte(0x00), stopByte(0x01)});
    const std::string xml = xmlText(noReference);
    EXPECT_NE(xml.find("PartNumber=\"AD5667\" Address=\"0EH\"><ExternalReference>1<"), std::string::npos) << xml;
}

} // namespace i2c_test::ad56x7y_test
