/*
 * Plays byte sequences against the potentiometer model and checks two results: the wiper position,
 * searched as text in the XML dump, and the transfer state. Every table case starts from a fresh
 * device whose address has been set, which puts the wiper at 64. A second test covers which
 * addresses each variant accepts and what a refused one leaves untouched.
 */
#include "qorin_api/sim/i2c_devices/tpl0401x.h"

#include "i2c_transfer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace i2c_test::tpl0401x_test {

using qorin_api_sim::tpl0401x::Device;
using State = Device::State;

constexpr uint8_t kWrite = 0x5C; // 0x2E
constexpr uint8_t kRead = 0x5D;

std::string wiperXml(int wiper)
{
    return "<Registers><WiperResistance>" + std::to_string(wiper) + "</WiperResistance></Registers>";
}

TEST(Tpl0401xDevice, Transfers)
{
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int wiper;
        State finalState;
    };
    // A wiper of 64 means no data byte reached it. The bytes 0x00, 0x10 after a refused or ignored
    // start are a probe: had the transfer still been open, the wiper would read 16. In the first
    // case 0xFF & 0x7F leaves 127.
    const Case cases[] = {
        {"wiper write keeps seven bits", {startByte(kWrite), dataByte(0x00), stopByte(0xFF)}, 127, State::Idle},
        {"other registers ignore their data", {startByte(kWrite), dataByte(0x10), dataByte(0x22)}, 64,
         State::DataExpected},
        {"further data bytes rewrite the wiper",
         {startByte(kWrite), dataByte(0x00), dataByte(0x10), dataByte(0x20)}, 0x20, State::DataExpected},
        {"a read address is refused", {startByte(kRead).refused(), dataByte(0x00), dataByte(0x10)}, 64, State::Idle},
        {"a start in place of the command is refused",
         {startByte(kWrite), startByte(kWrite).refused(), dataByte(0x00), dataByte(0x10)}, 64, State::Idle},
        {"a start among the data is refused",
         {startByte(kWrite), dataByte(0x00), startByte(kWrite).refused(), dataByte(0x10)}, 64, State::Idle},
        {"reads deliver nothing, a stop ends the transfer",
         {readByte({}), startByte(kWrite), readStop({}), dataByte(0x00), dataByte(0x10)}, 64, State::Idle},
        {"another chip's transfer is ignored", {startByte(0x7C), dataByte(0x00), stopByte(0x10)}, 64, State::Idle},
        {"start with stop to an idle chip is ignored", {startByte(kWrite).withStop(), dataByte(0x00), dataByte(0x10)},
         64, State::Idle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Device device(0);
        ASSERT_TRUE(device.setAddress(0x2E));
        run(device, c.steps);
        EXPECT_NE(xmlText(device).find(wiperXml(c.wiper)), std::string::npos) << xmlText(device);
        EXPECT_EQ(device.state(), c.finalState);
    }
}

TEST(Tpl0401xDevice, AcceptsOnlyTheVariantsAddress)
{
    // Until setAddress succeeds, both address and wiper are 0.
    Device a(0);
    EXPECT_EQ(a.address(), 0);
    EXPECT_EQ(xmlText(a), "<Device PartNumber=\"TPL0401A\" Address=\"0x00\">" + wiperXml(0) + "</Device>");
    EXPECT_FALSE(a.setAddress(0x3E));
    EXPECT_TRUE(a.setAddress(0x2E));
    EXPECT_EQ(xmlText(a), "<Device PartNumber=\"TPL0401A\" Address=\"0x2e\">" + wiperXml(64) + "</Device>");

    // A refused address changes nothing, also not an open transfer.
    run(a, {startByte(kWrite), dataByte(0x00), dataByte(0x05)});
    // 0xAE is 0x2E with the top bit set, which is not a 7-bit address.
    EXPECT_FALSE(a.setAddress(0xAE));
    EXPECT_EQ(a.address(), 0x2E);
    EXPECT_EQ(a.state(), State::DataExpected);
    // The wiper keeps 5 instead of going back to 64.
    EXPECT_NE(xmlText(a).find(wiperXml(5)), std::string::npos);

    Device b(1);
    EXPECT_FALSE(b.setAddress(0x2E));
    EXPECT_TRUE(b.setAddress(0x3E));
    EXPECT_EQ(xmlText(b), "<Device PartNumber=\"TPL0401B\" Address=\"0x3e\">" + wiperXml(64) + "</Device>");
}

} // namespace i2c_test::tpl0401x_test
