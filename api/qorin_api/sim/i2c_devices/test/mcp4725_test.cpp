/*
 * Plays write transfers to the MCP4725 model and checks the DAC value and operating mode through
 * its XML report, and the transfer state through state(). A transfer starts with the address byte,
 * and the byte after it selects the command and so how many bytes make up one value. A complete
 * value takes effect at its last byte, without waiting for a stop, and the next value may follow
 * in the same transfer. A second test covers which addresses a device takes and what setAddress
 * resets.
 */
#include "qorin_api/sim/i2c_devices/mcp4725.h"

#include "i2c_transfer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace i2c_test::mcp4725_test {

using qorin_api_sim::mcp4725::Device;
using State = Device::State;

// 0x61 << 1 = 0xC2, and the set direction bit makes it 0xC3. The model refuses the read form as
// the opening of a transfer.
constexpr uint8_t kWrite = 0xC2; // 0x61
constexpr uint8_t kRead = 0xC3;

// Builds just the register part of the report, with the DAC value in decimal, so that the transfer
// cases can look for it without spelling out the device element around it.
std::string registersXml(uint16_t dac, int mode)
{
    return "<Registers><D>" + std::to_string(dac) + "</D><OperatingMode>" + std::to_string(mode) +
           "</OperatingMode></Registers>";
}

TEST(Mcp4725Device, Transfers)
{
    // The DAC value has 12 bits, and 0x800 with mode 0 is the state after setAddress. Cases
    // expecting that pair show that the steps changed nothing or that a reset took place.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        uint16_t dac;
        int mode;
        State finalState;
    };
    // In fast mode the first byte holds the mode in bits 5 and 4 and the top four value bits below
    // them: 0x1A, 0xBC gives mode 1 and 0xABC. The DAC register command takes three bytes with the
    // value left-aligned, so 0xAB, 0xC0 is 0xABC0 >> 4 = 0xABC, and its mode sits in bits 2 and 1,
    // so 0x46 gives 3. After two bytes of that command a repeated start is judged by its direction
    // bit: even 0x01, which is not this chip's address, leads to ReadRequested.
    const Case cases[] = {
        {"fast mode", {startByte(kWrite), dataByte(0x1A), stopByte(0xBC)}, 0xABC, 1, State::Idle},
        {"two fast-mode values in one transfer", {startByte(kWrite), dataByte(0x1A), dataByte(0xBC), dataByte(0x21),
                                                  dataByte(0x23)},
         0x123, 2, State::FirstByte},
        {"write DAC register", {startByte(kWrite), dataByte(0x40), dataByte(0xAB), dataByte(0xC0)}, 0xABC, 0,
         State::FirstByte},
        {"write DAC register with power-down bits", {startByte(kWrite), dataByte(0x46), dataByte(0x12), stopByte(0x30)},
         0x123, 3, State::Idle},
        {"write DAC and EEPROM changes nothing", {startByte(kWrite), dataByte(0x60), dataByte(0xAB), stopByte(0xC0)},
         0x800, 0, State::Idle},
        {"commands from 0x80 change nothing", {startByte(kWrite), dataByte(0x80), dataByte(0xAB), stopByte(0xC0)},
         0x800, 0, State::Idle},
        {"general call resets to mid-scale",
         {startByte(kWrite), dataByte(0x1A), stopByte(0xBC), startByte(0x00), dataByte(0x06)}, 0x800, 0, State::Idle},
        {"a read address is refused", {startByte(kRead).refused(), dataByte(0x1A), dataByte(0xBC)}, 0x800, 0,
         State::Idle},
        {"a start in place of the first byte is refused",
         {startByte(kWrite), startByte(kWrite).refused(), dataByte(0x1A), dataByte(0xBC)}, 0x800, 0, State::Idle},
        {"a start in place of the second byte is refused",
         {startByte(kWrite), dataByte(0x1A), startByte(kWrite).refused(), dataByte(0xBC)}, 0x800, 0, State::Idle},
        {"a repeated read address after two bytes asks for a read",
         {startByte(kWrite), dataByte(0x40), dataByte(0xAB), startByte(0x01), readByte({})}, 0x800, 0,
         State::ReadRequested},
        {"the read request takes a third byte like the write",
         {startByte(kWrite), dataByte(0x40), dataByte(0xAB), startByte(kRead), stopByte(0xC0)}, 0xABC, 0, State::Idle},
        {"a repeated write address after two bytes is refused",
         {startByte(kWrite), dataByte(0x40), dataByte(0xAB), startByte(kWrite).refused(), dataByte(0xC0)}, 0x800, 0,
         State::Idle},
        {"a repeated read address with stop is refused",
         {startByte(kWrite), dataByte(0x40), dataByte(0xAB), startByte(kRead).withStop().refused()}, 0x800, 0,
         State::Idle},
        {"reads deliver nothing, a stop ends the transfer",
         {readByte({}), startByte(kWrite), readByte({}), readStop({}), dataByte(0x1A), dataByte(0xBC)}, 0x800, 0,
         State::Idle},
        {"another chip's transfer is ignored", {startByte(0xC4), dataByte(0x1A), stopByte(0xBC)}, 0x800, 0,
         State::Idle},
        {"start with stop to an idle chip is ignored", {startByte(kWrite).withStop(), dataByte(0x1A), dataByte(0xBC)},
         0x800, 0, State::Idle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Device device(false, false);
        ASSERT_TRUE(device.setAddress(0x61));
        run(device, c.steps);
        // The search covers only the register fragment; on a mismatch the full report is printed
        // to show the actual values.
        EXPECT_NE(xmlText(device).find(registersXml(c.dac, c.mode)), std::string::npos) << xmlText(device);
        EXPECT_EQ(device.state(), c.finalState);
    }
}

// The two constructor flags fix address bits 2 and 1, and bit 0 stays free. With both false the
// device takes 0x60 and 0x61; with the first true it takes 0x64 and 0x65. Until an address is
// accepted, address() is 0.
TEST(Mcp4725Device, AcceptsOnlyAddressesWithItsFactoryBits)
{
    Device device(false, false);
    EXPECT_EQ(device.address(), 0);
    EXPECT_FALSE(device.setAddress(0x62));
    EXPECT_TRUE(device.setAddress(0x61));
    EXPECT_EQ(xmlText(device), "<Device PartNumber=\"MCP4725\" Address=\"0b1100001\">" + registersXml(2048, 0) +
                                   "</Device>");
    EXPECT_TRUE(device.setAddress(0x60));

    // A refused address still resets the DAC and the transfer.
    run(device, {startByte(0xC0), dataByte(0x1A), dataByte(0xBC), dataByte(0x00)});
    // The transfer before this loop set the DAC to 0xABC in mode 1 and left a further value half
    // sent, so there is something to reset. 0xE0 equals 0x60 in its low seven bits and is still
    // refused, so the top bit counts too.
    for (uint8_t address : {0x64, 0x68, 0xE0, 0x40}) {
        EXPECT_FALSE(device.setAddress(address)) << int(address);
        EXPECT_EQ(device.address(), 0x60);
    }
    EXPECT_EQ(device.state(), State::Idle);
    EXPECT_NE(xmlText(device).find(registersXml(2048, 0)), std::string::npos);

    Device otherBits(true, false);
    EXPECT_FALSE(otherBits.setAddress(0x60));
    EXPECT_FALSE(otherBits.setAddress(0x66));
    EXPECT_TRUE(otherBits.setAddress(0x64));
    EXPECT_TRUE(otherBits.setAddress(0x65));
}

} // namespace i2c_test::mcp4725_test
