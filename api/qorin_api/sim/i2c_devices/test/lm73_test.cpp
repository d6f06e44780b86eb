/*
 * Checks the LM73 model from the bus side: transfers go in byte by byte through run, and the
 * outcome is read back from the register dump and the state. The transfer cases are tables of
 * steps, each played on a device of its own, so no case depends on the one before. A device has to
 * go through setAddress first, because that call loads the power-on values the cases compare with.
 * The register pointer outlives a transaction, so some cases set it in one transfer and use it in
 * the next.
 */
#include "qorin_api/sim/i2c_devices/lm73.h"

#include "i2c_transfer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace i2c_test::lm73_test {

using qorin_api_sim::lm73::Device;
using qorin_api_sim::lm73::kRegisters;
using State = Device::State;

// The address byte is the 7-bit address shifted left by one with the direction in bit 0: 0x48 << 1
// = 0x90 writes, 0x91 reads.
constexpr uint8_t kWrite = 0x90; // 0x48
constexpr uint8_t kRead = 0x91;

TEST(Lm73Device, RegisterTable)
{
    // Indices 0 to 4 are also the pointer values that select these registers. Index 5 appears in
    // the table and in the dump, but the pointer byte 0x05 does not select it.
    ASSERT_EQ(kRegisters.size(), 6u);
    EXPECT_STREQ(kRegisters[0].name, "Temperature");
    EXPECT_EQ(kRegisters[0].powerOnValue, 0x0C80);
    EXPECT_EQ(kRegisters[0].powerOnValue / 128, 25); // 1/128 degree per unit
    EXPECT_EQ(kRegisters[1].width, 8);
    EXPECT_STREQ(kRegisters[3].name, "T_Low");
    EXPECT_EQ(kRegisters[3].powerOnValue, 0x8000);
    EXPECT_EQ(kRegisters[4].width, 8);
    EXPECT_STREQ(kRegisters[5].name, "ShouldNeverOccur");
    EXPECT_EQ(kRegisters[5].powerOnValue, 0x0190);
}

TEST(Lm73Device, Transfers)
{
    // The key in changed is a register index and the value is what that register must hold after
    // the steps. Registers left out must still have their power-on value, so an empty map means
    // that nothing was written.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::map<int, uint32_t> changed;
        State finalState;
    };
    // The pointer byte is masked before its range is checked: 0x21 & 0x1F = 0x01 selects
    // Configuration, while 0x07 stays above 4 and leaves the earlier pointer 3, so the next read
    // starts T_Low with 0x80. Reads deliver a 16-bit register high byte first, 0x0C then 0x80 for
    // 0x0C80, but a single written byte replaces the whole register, so 0x12 gives 0x0012. Without
    // a stop, the final state shows whether a byte is still due: ReadingSecond after half of
    // T_Low, Idle after the only byte of an 8-bit register.
    const Case cases[] = {
        {"temperature read", {startByte(kRead), readByte(0x0C), readStop(0x80)}, {}, State::Idle},
        {"configuration read after a pointer", {startByte(kWrite), dataByte(0x01), startByte(kRead), readStop(0x40)},
         {}, State::Idle},
        {"an 8-bit register delivers one byte", {startByte(kWrite), dataByte(0x04), startByte(kRead), readByte(0x08)},
         {}, State::Idle},
        {"one data byte replaces a 16-bit register; the next is ignored",
         {startByte(kWrite), dataByte(0x02), dataByte(0x12), stopByte(0x34)}, {{2, 0x0012}}, State::Idle},
        {"the pointer survives the transaction",
         {startByte(kWrite), stopByte(0x02), startByte(kRead), readByte(0x7F), readStop(0xE0)}, {}, State::Idle},
        {"a pointer above 4 leaves the pointer",
         {startByte(kWrite), stopByte(0x03), startByte(kWrite), dataByte(0x07), startByte(kRead), readByte(0x80),
          readByte(0x00)},
         {}, State::Idle},
        {"the identification register is out of the pointer's reach",
         {startByte(kWrite), stopByte(0x03), startByte(kWrite), dataByte(0x05), startByte(kRead), readByte(0x80)}, {},
         State::ReadingSecond},
        {"the pointer keeps the low five bits", {startByte(kWrite), dataByte(0x21), stopByte(0x55)}, {{1, 0x0055}},
         State::Idle},
        {"a third read delivers nothing",
         {startByte(kRead), readByte(0x0C), readByte(0x80), readByte({}), readStop({})}, {}, State::Idle},
        {"a read while the pointer is expected is refused", {startByte(kWrite), readByte({}).refused(), dataByte(0x01)},
         {}, State::Idle},
        {"a read while data are expected is refused",
         {startByte(kWrite), dataByte(0x01), readByte({}).refused(), dataByte(0x01)}, {}, State::Idle},
        {"a data byte while reading is refused", {startByte(kRead), dataByte(0x00).refused(), readByte({})}, {},
         State::Idle},
        {"a repeated start while reading is refused", {startByte(kRead), readByte(0x0C), startByte(kRead).refused()},
         {}, State::Idle},
        {"a repeated start instead of the pointer reads, whatever the direction bit",
         {startByte(kWrite), dataByte(0x04), stopByte(0x0A), startByte(kWrite), startByte(kWrite), readByte(0x0A)},
         {{4, 0x000A}}, State::Idle},
        {"another address instead of the pointer is refused", {startByte(kWrite), startByte(0x92).refused()}, {},
         State::Idle},
        {"a repeated write address after the pointer expects a new pointer",
         {startByte(kWrite), dataByte(0x01), startByte(kWrite), dataByte(0x03), stopByte(0x66)}, {{3, 0x0066}},
         State::Idle},
        {"a repeated read address after the pointer reads",
         {startByte(kWrite), dataByte(0x03), startByte(kRead), readByte(0x80)}, {}, State::ReadingSecond},
        {"another address after the pointer is refused",
         {startByte(kWrite), dataByte(0x03), startByte(0x92).refused(), dataByte(0x66)}, {}, State::Idle},
        {"a start with stop ends the transaction after acting like a start",
         {startByte(kWrite), startByte(kRead).withStop(), readByte({})}, {}, State::Idle},
        {"start with stop to an idle chip is ignored", {startByte(kWrite).withStop(), dataByte(0x02)}, {},
         State::Idle},
        {"another chip's transfer is ignored", {startByte(0x92), dataByte(0x02), stopByte(0x12)}, {}, State::Idle},
        {"a pointer without data waits", {startByte(kWrite), dataByte(0x02)}, {}, State::DataExpected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Device device(0x48);
        ASSERT_TRUE(device.setAddress(0x48));
        run(device, c.steps);
        // Start from the power-on column and overlay the expected writes. Comparing the whole dump
        // also catches a byte that landed in the wrong register.
        std::vector<uint32_t> expected = powerOnValues(kRegisters);
        for (const auto& [index, value] : c.changed)
            expected[index] = value;
        EXPECT_EQ(dumpedRegisters(device), expected);
        EXPECT_EQ(device.state(), c.finalState);
    }
}

// The first read of the 16-bit temperature register would normally leave the second byte due. With
// a null target the call still succeeds, but the state falls back to Idle although no stop was
// sent.
TEST(Lm73Device, NullReadTargetEndsTheRead)
{
    Device device(0x48);
    ASSERT_TRUE(device.setAddress(0x48));
    run(device, {startByte(kRead)});
    EXPECT_EQ(device.read(nullptr, false, false), ApiSuccess);
    EXPECT_EQ(device.state(), State::Idle);
}

// The constructor leaves all six registers at zero; only setAddress fills them. The pointer is not
// part of that reset.
TEST(Lm73Device, ZeroRegistersUntilSetAddressWhichKeepsThePointer)
{
    Device device(0x48);
    EXPECT_EQ(dumpedRegisters(device), std::vector<uint32_t>(6, 0));
    // The first transfer sets the pointer to T_High. The second start leaves a transfer open, so
    // the Idle state checked below must come from setAddress.
    run(device, {startByte(kWrite), stopByte(0x02), startByte(kWrite)});
    ASSERT_TRUE(device.setAddress(0x49));
    EXPECT_EQ(device.state(), State::Idle);
    EXPECT_EQ(device.address(), 0x49);
    // 0x93 is the read address of 0x49, (0x49 << 1) | 1. The bytes 0x7F and 0xE0 are T_High's
    // power-on value 0x7FE0, which shows both the kept pointer and the loaded registers.
    run(device, {startByte(0x93), readByte(0x7F), readStop(0xE0)});
}

// The 8-bit registers are padded to sixteen digits as well, for example Configuration 0x40 as
// 0000000001000000. The dump helper parses these same texts in base 2, so the other tests rely on
// this format.
TEST(Lm73Device, WritesItsRegistersAsSixteenBits)
{
    Device device(0x48);
    ASSERT_TRUE(device.setAddress(0x48));
    EXPECT_EQ(xmlText(device), "<Device PartNumber=\"LM73\" Address=\"0x48\"><MemoryDump>"
                               "<Register Name=\"Temperature\">0000110010000000</Register>"
                               "<Register Name=\"Configuration\">0000000001000000</Register>"
                               "<Register Name=\"T_High\">0111111111100000</Register>"
                               "<Register Name=\"T_Low\">1000000000000000</Register>"
                               "<Register Name=\"Control_Status\">0000000000001000</Register>"
                               "<Register Name=\"ShouldNeverOccur\">0000000110010000</Register>"
                               "</MemoryDump></Device>");
}

} // namespace i2c_test::lm73_test
