/*
 * Plays scripted I2C byte sequences into a simulated AK4452 and compares its registers, transfer
 * state and XML report with expected values. The main test is a table: a case lists the bus steps,
 * the registers they should change and the state they should end in. run() feeds the steps to a
 * new Device, and the full register dump is then compared with the power-on values plus those
 * changes. setAddress() has to come first there, because it is the call that loads the power-on
 * values.
 */
#include "qorin_api/sim/i2c_devices/ak4452.h"

#include "i2c_transfer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace i2c_test::ak4452_test {

using qorin_api_sim::ak4452::Device;
using qorin_api_sim::ak4452::kRegisters;

// The 7-bit address 0x10 shifted left by one; the low bit is 0 for a write and 1 for a read.
constexpr uint8_t kWrite = 0x20;
constexpr uint8_t kRead = 0x21;

TEST(Ak4452Device, RegisterTable)
{
    // ASSERT rather than EXPECT, because the lines below index the table up to 0x10, its last
    // entry.
    ASSERT_EQ(kRegisters.size(), 17u);
    EXPECT_STREQ(kRegisters[0x00].name, "Control_1");
    EXPECT_EQ(kRegisters[0x00].powerOnValue, 0x0C);
    EXPECT_STREQ(kRegisters[0x03].name, "L1ch_ATT");
    EXPECT_EQ(kRegisters[0x03].powerOnValue, 0xFF);
    EXPECT_STREQ(kRegisters[0x08].name, "Sound_Control");
    EXPECT_STREQ(kRegisters[0x0E].name, "Reserved_2");
    EXPECT_EQ(kRegisters[0x0E].powerOnValue, 0x50);
    EXPECT_STREQ(kRegisters[0x10].name, "Reserved_4");
    EXPECT_EQ(kRegisters[0x10].powerOnValue, 0xFF);
}

TEST(Ak4452Device, WritesAndReadsThroughTheRegisterPointer)
{
    // changed lists only the registers that differ from their power-on values, so an empty map
    // means that the steps must leave the registers alone.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::map<int, uint8_t> changed;
        int finalState;
    };
    // Register address examples: 0x25 keeps its low five bits and becomes 0x05, while 0x1F is 31,
    // above the last register 16, and becomes 0. A burst from 0x10 fills 0x10, 0x00, 0x01. After a
    // refused step the chip is Idle, so the bytes that follow it are ignored and change nothing.
    const Case cases[] = {
        {"two registers from 0x03", {startByte(kWrite), dataByte(0x03), dataByte(0x80), stopByte(0x81)},
         {{0x03, 0x80}, {0x04, 0x81}}, Device::Idle},
        {"the stop resets the pointer to 0",
         {startByte(kWrite), dataByte(0x03), stopByte(0x80), startByte(kRead), readStop(0x0C)}, {{0x03, 0x80}},
         Device::Idle},
        {"register address keeps its low five bits", {startByte(kWrite), dataByte(0x25), stopByte(0x77)},
         {{0x05, 0x77}}, Device::Idle},
        {"register address above 16 becomes 0", {startByte(kWrite), dataByte(0x1F), stopByte(0x11)}, {{0x00, 0x11}},
         Device::Idle},
        {"the pointer wraps past 16",
         {startByte(kWrite), dataByte(0x10), dataByte(0xA1), dataByte(0xA2), stopByte(0xA3)},
         {{0x10, 0xA1}, {0x00, 0xA2}, {0x01, 0xA3}}, Device::Idle},
        {"combined read",
         {startByte(kWrite), dataByte(0x0A), startByte(kRead), readByte(0x0D), readByte(0x0C), readStop(0x00)}, {},
         Device::Idle},
        {"reads wrap past 16", {startByte(kWrite), dataByte(0x10), startByte(kRead), readByte(0xFF), readByte(0x0C)},
         {}, Device::Reading},
        {"a read from idle starts at register 0", {startByte(kRead), readByte(0x0C), readStop(0x22)}, {}, Device::Idle},
        {"a register address without data", {startByte(kWrite), dataByte(0x07)}, {}, Device::Data},
        {"a repeated start with the write bit after data takes a new register address",
         {startByte(kWrite), dataByte(0x07), startByte(kWrite), dataByte(0x08), stopByte(0x99)}, {{0x08, 0x99}},
         Device::Idle},
        {"a repeated start with the write bit goes into state 1 before any register address",
         {startByte(kWrite), startByte(kWrite), readByte(0x0C)}, {}, Device::Reading},
        {"a data byte while reading is refused",
         {startByte(kRead), dataByte(0x55).refused(), dataByte(0x66), readByte({})}, {}, Device::Idle},
        {"a repeated start to another chip in state 2 is refused",
         {startByte(kWrite), startByte(0x40).refused(), dataByte(0x03)}, {}, Device::Idle},
        {"a repeated start to another chip in state 4 is refused",
         {startByte(kWrite), dataByte(0x03), startByte(0x40).refused(), dataByte(0x55)}, {}, Device::Idle},
        {"a read while writing is refused", {startByte(kWrite), dataByte(0x03), readByte({}).refused(), dataByte(0x55)},
         {}, Device::Idle},
        {"another chip's transfer is ignored", {startByte(0x40), dataByte(0x03), stopByte(0x55)}, {}, Device::Idle},
        {"start with stop to an idle chip is ignored", {startByte(kWrite).withStop(), dataByte(0x03)}, {},
         Device::Idle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Device device(0x10);
        ASSERT_TRUE(device.setAddress(0x10));
        run(device, c.steps);
        std::vector<uint32_t> expected = powerOnValues(kRegisters);
        // Lays the case's changes over the power-on image. Comparing whole dumps also catches a
        // write that lands in a register the case does not name.
        for (const auto& [index, value] : c.changed)
            expected[index] = value;
        EXPECT_EQ(dumpedRegisters(device), expected);
        EXPECT_EQ(device.transferState(), c.finalState);
    }
}

TEST(Ak4452Device, NullReadTargetEndsTheRead)
{
    Device device(0x10);
    ASSERT_TRUE(device.setAddress(0x10));
    run(device, {startByte(kRead)});
    // A null target is not an error: the call succeeds but drops the chip to Idle, although no
    // stop was given.
    EXPECT_EQ(device.read(nullptr, false, false), ApiSuccess);
    EXPECT_EQ(device.transferState(), Device::Idle);
}

TEST(Ak4452Device, StartsWithZeroRegistersUntilSetAddress)
{
    Device device(0x10);
    EXPECT_EQ(device.address(), 0x10);
    EXPECT_EQ(dumpedRegisters(device), std::vector<uint32_t>(17, 0));
    // The constructor's address already answers on the bus, so this write works before
    // setAddress().
    run(device, {startByte(kWrite), dataByte(0x02), stopByte(0x42)});
    EXPECT_EQ(dumpedRegisters(device)[2], 0x42);
    // Moving to another address also reloads the power-on values, which replaces the 0x42 written
    // above.
    ASSERT_TRUE(device.setAddress(0x11));
    EXPECT_EQ(dumpedRegisters(device), powerOnValues(kRegisters));
    EXPECT_EQ(device.address(), 0x11);
}

TEST(Ak4452Device, WritesItsRegistersByName)
{
    Device device(0x10);
    ASSERT_TRUE(device.setAddress(0x10));
    const std::string xml = xmlText(device);
    // rfind() with position 0 can match only at the very start, so a result of 0 means that the
    // text begins with this prefix. Values appear as eight binary digits: 0x0C becomes 00001100.
    EXPECT_EQ(xml.rfind("<Device PartNumber=\"AK4452\" Address=\"0x10\"><MemoryDump>"
                        "<Register Name=\"Control_1\">00001100</Register>"
                        "<Register Name=\"Control_2\">00100010</Register>",
                        0),
              0u)
        << xml;
    EXPECT_NE(xml.find("<Register Name=\"Reserved_4\">11111111</Register></MemoryDump></Device>"), std::string::npos)
        << xml;
}

} // namespace i2c_test::ak4452_test
