/*
 * Writes registers of the ADC model over the bus and checks them with registerValue, and in one
 * case by reading them back through a transfer. After the address byte comes the pointer byte,
 * then one or two data bytes depending on the register.
 */
#include "qorin_api/sim/i2c_devices/monitor_adc.h"

#include "i2c_transfer.h"

#include <gtest/gtest.h>

#include <vector>

namespace i2c_test::monitor_adc_test {

using qorin_api_sim::monitor_adc::Device;

// 0x21 << 1 = 0x42, with bit 0 set for reading.
constexpr uint8_t kWrite = 0x42; // 0x21
constexpr uint8_t kRead = 0x43;

// The transfers of the limit window and of the board initialisation, and what reads back.
TEST(MonitorAdcDevice, Transfers)
{
    struct Case {
        const char* name;
        std::vector<Step> steps;
        uint8_t pointer;
        uint16_t value;
    };
    // Limits take two bytes and keep 12 bits: 0x0B, 0x6D is stored as 0x0B6D, and 0xFF, 0xFF as
    // 0x0FFF. Register 0x03 is full after 0x07, so the following 0x01 is accepted but dropped. The
    // address byte 0x44 belongs to 0x22, so register 0x05 stays at 0.
    const Case cases[] = {
        {"a 12-bit limit, high bits first", {startByte(kWrite), dataByte(0x05), dataByte(0x0B), stopByte(0x6D)}, 0x05,
         0x0B6D},
        {"the byte above the 12 bits is dropped", {startByte(kWrite), dataByte(0x0A), dataByte(0xFF), stopByte(0xFF)},
         0x0A, 0x0FFF},
        {"configuration takes one byte", {startByte(kWrite), dataByte(0x02), stopByte(0xFC)}, 0x02, 0x00FC},
        {"further bytes change nothing", {startByte(kWrite), dataByte(0x03), dataByte(0x07), stopByte(0x01)}, 0x03,
         0x0007},
        {"a limit reads back",
         {startByte(kWrite), dataByte(0x06), dataByte(0x00), stopByte(0x02), startByte(kWrite), dataByte(0x06),
          startByte(kRead), readByte(0x00), readStop(0x02)},
         0x06, 0x0002},
        {"another chip's transfer is ignored", {startByte(0x44), dataByte(0x05), stopByte(0x11)}, 0x05, 0x0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Device device(0x21);
        ASSERT_TRUE(device.setAddress(0x21));
        run(device, c.steps);
        EXPECT_EQ(device.registerValue(c.pointer), c.value);
        // Each case ends with a stop, so Idle is expected throughout, also for the transfer meant
        // for another chip.
        EXPECT_EQ(device.state(), Device::State::Idle);
    }
}

} // namespace i2c_test::monitor_adc_test
