#include "qorin_api/sim/i2c_devices/ad5245.h"

#include "i2c_transfer.h"

#include <gtest/gtest.h>

#include <vector>

namespace i2c_test::ad5245_test {

using qorin_api_sim::ad5245::Device;
using State = Device::State;

constexpr uint8_t kWrite = 0x5A; // 0x2D, address pin high
constexpr uint8_t kRead = 0x5B;

TEST(Ad5245Device, Transfers)
{
    struct Case {
        const char* name;
        std::vector<Step> steps;
        uint8_t wiper;
        State finalState;
    };
    const Case cases[] = {
        {"instruction, then the wiper", {startByte(kWrite), dataByte(0x00), stopByte(0xC3)}, 0xC3, State::Idle},
        {"the wiper reads back", {startByte(kWrite), dataByte(0x00), stopByte(0x21), startByte(kRead), readStop(0x21)},
         0x21, State::Idle},
        {"the reset bit centres the wiper first",
         {startByte(kWrite), dataByte(0x00), stopByte(0x10), startByte(kWrite), stopByte(0x40)}, 0x80, State::Idle},
        {"a byte after the wiper changes nothing", {startByte(kWrite), dataByte(0x00), dataByte(0x11), dataByte(0x22)},
         0x11, State::Idle},
        {"a read while writing is refused", {startByte(kWrite), readByte({}).refused(), dataByte(0x00)}, 0x80, State::Idle},
        {"another chip's transfer is ignored", {startByte(0x58), dataByte(0x00), stopByte(0x10)}, 0x80, State::Idle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Device device(0x2D);
        ASSERT_TRUE(device.setAddress(0x2D));
        run(device, c.steps);
        EXPECT_EQ(device.wiper(), c.wiper);
        EXPECT_EQ(device.state(), c.finalState);
    }
}

TEST(Ad5245Device, TakesOnlyItsTwoAddresses)
{
    Device device(0x2C);
    EXPECT_TRUE(device.setAddress(0x2C));
    EXPECT_FALSE(device.setAddress(0x2E));
    EXPECT_EQ(device.address(), 0x2C);
}

} // namespace i2c_test::ad5245_test
