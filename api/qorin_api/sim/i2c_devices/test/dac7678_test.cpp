/*
 * Sends command frames to a simulated DAC7678 and checks its registers, transfer state and the
 * start of its XML report. frame() turns a command and a 16-bit data word into bus steps, and
 * run() plays them into the device. The registers are read as a copy, so they have to be fetched
 * again after more frames.
 */
#include "qorin_api/sim/i2c_devices/dac7678.h"

#include "i2c_transfer.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace i2c_test::dac7678_test {

using qorin_api_sim::dac7678::Device;
using qorin_api_sim::dac7678::State;

constexpr uint8_t kWrite = 0x94; // 0x4A
constexpr uint8_t kRead = 0x95;

// With stop false the transfer stays open and a further frame can follow without a new start.
std::vector<Step> frame(uint8_t command, uint16_t data, bool stop = true)
{
    const Step last = stop ? stopByte(static_cast<uint8_t>(data)) : dataByte(static_cast<uint8_t>(data));
    return {startByte(kWrite), dataByte(command), dataByte(static_cast<uint8_t>(data >> 8)), last};
}

TEST(Dac7678Device, FramesOfTheLibraryDriver)
{
    Device device(0x4A);
    // The low half of the command selects the channel, and the 12-bit value sits at the top of the
    // data word: 0xABC0 stores 0xABC.
    run(device, frame(0x32, 0xABC0));                   // channel C written and updated
    run(device, frame(0x05, 0x1230));                   // channel F input only
    run(device, frame(0x40, 0x6000 | 0x0020 | 0x0100)); // power down A and D
    run(device, frame(0x80, 0x0010));                   // internal reference on
    auto registers = device.registers();
    EXPECT_EQ(registers.output[2], 0xABC);
    EXPECT_EQ(registers.input[5], 0x123);
    EXPECT_EQ(registers.output[5], 0) << "not updated yet";
    // Data bits 5 to 12 stand for channels A to H, so 0x0120 selects bits 0 and 3 of the mask,
    // which is 0x09.
    EXPECT_EQ(registers.poweredDown, 0x09);
    EXPECT_TRUE(registers.internalReference);

    run(device, frame(0x15, 0));            // update F
    run(device, frame(0x40, 0x1FE0));       // power all up
    run(device, frame(0x3F, 0x0400, false)); // all channels, two frames in one transfer
    // Second frame of the open transfer: command 0x80 with data 0 switches the internal reference
    // off again.
    run(device, {dataByte(0x80), dataByte(0x00), stopByte(0x00)});
    registers = device.registers();
    EXPECT_EQ(registers.output[5], 0x040) << "the write to all channels came after the update";
    EXPECT_EQ(registers.output[0], 0x040);
    EXPECT_EQ(registers.poweredDown, 0);
    EXPECT_FALSE(registers.internalReference);
    EXPECT_EQ(device.state(), State::Idle);
}

TEST(Dac7678Device, RefusalsAndOtherChips)
{
    Device device(0x4A);
    run(device, {startByte(kRead).refused(), dataByte(0x30), dataByte(0x12), stopByte(0x30)});
    run(device, {startByte(0x96), dataByte(0x30), dataByte(0x12), stopByte(0x30)});
    // The bytes after the refused start would complete a write of 0x123 to channel A if the frame
    // survived it.
    run(device, {startByte(kWrite), dataByte(0x30), startByte(kWrite).refused(), dataByte(0x12), stopByte(0x30)});
    EXPECT_EQ(device.registers().output[0], 0) << "nothing reached the registers";
    EXPECT_EQ(device.state(), State::Idle);
    EXPECT_TRUE(device.setAddress(0x48));
    EXPECT_EQ(xmlText(device).rfind("<Device PartNumber=\"DAC7678\" Address=\"0x48\"><Registers><DAC0>0</DAC0>", 0), 0u)
        << xmlText(device);
}

} // namespace i2c_test::dac7678_test
