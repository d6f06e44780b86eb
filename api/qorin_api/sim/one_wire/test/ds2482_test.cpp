#include "qorin_api/sim/one_wire/ds2431.h"
#include "qorin_api/sim/one_wire/ds2482.h"

#include "qorin_api/sim/i2c_devices/test/i2c_transfer.h"
#include "uni/gcc12_false_positive.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ow_test::ds2482_test {

using i2c_test::dataByte;
using i2c_test::readByte;
using i2c_test::readStop;
using i2c_test::startByte;
using i2c_test::Step;
using i2c_test::stopByte;
using qorin_api_sim::ds2482::Device;
using qorin_api_sim::ds2482::State;

constexpr uint8_t kWrite = 0x30; // 0x18
constexpr uint8_t kRead = 0x31;

// Records what reaches the 1-Wire side; reads deliver a fixed byte and fixed search bits.
class RecordingChip final : public IfOWDevice {
public:
    bool reset() override
    {
        log += "R";
        return true;
    }
    _drv_return_code writeByte(uint8_t byte) override
    {
        QN_GCC12_FALSE_POSITIVE("-Wrestrict") // a literal prepended cannot overlap the new string
        log += "W" + std::to_string(byte);
        QN_GCC12_FALSE_POSITIVE_END
        return answer;
    }
    _drv_return_code readByte(uint8_t* out) override
    {
        log += "B";
        *out &= byteValue;
        return answer;
    }
    _drv_return_code readBit(uint8_t* out) override
    {
        *out &= bits[bitIndex++ % 2];
        return answer;
    }
    _drv_return_code writeBit(uint8_t bit) override
    {
        QN_GCC12_FALSE_POSITIVE("-Wrestrict") // a literal prepended cannot overlap the new string
        log += "D" + std::to_string(bit);
        QN_GCC12_FALSE_POSITIVE_END
        return answer;
    }

    std::string log;
    uint8_t byteValue = 0x3C;
    uint8_t bits[2] = {1, 1};
    int bitIndex = 0;
    _drv_return_code answer = ApiSuccess;
};

std::vector<Step> commandWithStop(uint8_t command) { return {startByte(kWrite), stopByte(command)}; }
std::vector<Step> commandWithArgument(uint8_t command, uint8_t argument)
{
    return {startByte(kWrite), dataByte(command), stopByte(argument)};
}
std::vector<Step> join(std::initializer_list<std::vector<Step>> parts)
{
    std::vector<Step> steps;
    for (const auto& part : parts)
        steps.insert(steps.end(), part.begin(), part.end());
    return steps;
}

struct BridgeWithChip {
    explicit BridgeWithChip(bool withChip, int channels = 1) : bridge(0x18, static_cast<uint8_t>(channels))
    {
        bridge.setAddress(0x18);
        if (withChip)
            bridge.addDevice(0, chip);
    }
    Device bridge;
    std::shared_ptr<RecordingChip> chip = std::make_shared<RecordingChip>();
};

TEST(Ds2482Device, CommandSequences)
{
    struct Case {
        const char* name;
        bool withChip;
        std::vector<Step> steps;
        std::string wire; // what the chip saw
        uint8_t status;
        State state = State::Idle;
    };
    const Case cases[] = {
        {"1-wire reset: busy and presence, then busy clears after one status read", true,
         join({commandWithStop(0xB4), {startByte(kRead), readByte(0x13), readStop(0x12)}}), "R", 0x12},
        {"1-wire reset on an empty channel: no presence", false,
         join({commandWithStop(0xB4), {startByte(kRead), readStop(0x11)}}), "", 0x10},
        {"write byte without its stop is unsupported and reaches no chip", true,
         {startByte(kWrite), dataByte(0xA5), dataByte(0x33).answering(ApiUnsupportedFunction)}, "", 0x10},
        {"write byte reaches the chip", true, commandWithArgument(0xA5, 0x33), "W51", 0x11},
        {"read byte on an empty channel reads 0xFF",
         false, join({commandWithStop(0x96), commandWithArgument(0xE1, 0xE1), {startByte(kRead), readStop(0xFF)}}), "",
         0x11},
        {"read byte ANDs the chip's byte; after the read-data read the pointer is back on status", true,
         join({commandWithStop(0x96), commandWithArgument(0xE1, 0xE1),
               {startByte(kRead), readByte(0x3C), readByte(0x11), readStop(0x10)}}),
         "B", 0x10},
        {"channel select with a wrong code fails; the read-back shows channel 0", true,
         join({{startByte(kWrite), dataByte(0xC3), stopByte(0xE1).refused()}, {startByte(kRead), readStop(0xB8)}}), "",
         0x10},
        {"the single-bit command is refused", true, {startByte(kWrite), stopByte(0x87).refused()}, "", 0x10},
        {"read pointer code without stop is refused", true,
         {startByte(kWrite), dataByte(0xE1), dataByte(0xE1).refused()}, "", 0x10},
        {"a command that needs its stop is refused without it", true,
         {startByte(kWrite), dataByte(0xB4).refused()}, "", 0x10},
        {"a command with a stop where an argument follows is refused", true,
         {startByte(kWrite), stopByte(0xA5).refused()}, "", 0x10},
        {"a repeated start where a command is expected is refused", true,
         {startByte(kWrite), startByte(kWrite).refused()}, "", 0x10},
        {"write configuration sets the pointer on configuration", true,
         join({commandWithArgument(0xD2, 0xE1), {startByte(kRead), readStop(0x01)}}), "", 0x10},
        {"a byte written while reading is refused", true,
         {startByte(kRead), dataByte(0x00).refused()}, "", 0x10},
        {"another address is ignored", true,
         {startByte(0x32), dataByte(0xB4), stopByte(0x00)}, "", 0x10},
        {"device reset clears the registers", true,
         join({commandWithStop(0xB4), commandWithArgument(0xD2, 0xE1), commandWithStop(0xF0),
               {startByte(kRead), readStop(0x10)}}),
         "R", 0x10},
        {"reading stays in the read state until the stop", true,
         {startByte(kRead), readByte(0x10)}, "", 0x10, State::Reading},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BridgeWithChip setup(c.withChip);
        i2c_test::run(setup.bridge, c.steps);
        EXPECT_EQ(setup.chip->log, c.wire);
        EXPECT_EQ(setup.bridge.status(), c.status);
        EXPECT_EQ(setup.bridge.state(), c.state);
    }
}

TEST(Ds2482Device, ChannelReadBackCodes)
{
    BridgeWithChip setup(false, 8);
    const uint8_t codes[] = {0xB8, 0xB1, 0xAA, 0xA3, 0x9C, 0x95, 0x8E, 0x87};
    for (int channel = 0; channel < 8; ++channel) {
        SCOPED_TRACE(channel);
        const uint8_t select = static_cast<uint8_t>(((~channel & 0x0F) << 4) | channel);
        i2c_test::run(setup.bridge, join({commandWithArgument(0xC3, select), {startByte(kRead), readStop(codes[channel])}}));
    }
}

TEST(Ds2482Device, TripletResults)
{
    struct Case {
        uint8_t id, complement, directionByte;
        uint8_t statusBits; // bits 5 to 7
        const char* wire;
    };
    const Case cases[] = {
        {1, 1, 0x00, 0xE0, "D1"},
        {1, 0, 0x00, 0xA0, "D1"},
        {0, 1, 0x80, 0x40, "D0"},
        {0, 0, 0x80, 0x80, "D1"},
        {0, 0, 0x00, 0x00, "D0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wire + std::to_string(c.directionByte));
        BridgeWithChip setup(true);
        setup.chip->bits[0] = c.id;
        setup.chip->bits[1] = c.complement;
        i2c_test::run(setup.bridge, commandWithArgument(0x78, c.directionByte));
        EXPECT_EQ(setup.bridge.status(), 0x11 | c.statusBits);
        EXPECT_EQ(setup.chip->log, c.wire);
    }
    BridgeWithChip empty(false);
    i2c_test::run(empty.bridge, commandWithArgument(0x78, 0x00));
    EXPECT_EQ(empty.bridge.status(), 0x11 | 0xE0);
}

TEST(Ds2482Device, ChipRefusalIsTheBridgeAnswer)
{
    BridgeWithChip setup(true);
    auto second = std::make_shared<RecordingChip>();
    setup.bridge.addDevice(0, second);
    setup.chip->answer = ApiFailed;
    i2c_test::run(setup.bridge, {startByte(kWrite), dataByte(0xA5), stopByte(0x33).refused()});
    EXPECT_EQ(second->log, "");               // the operation stopped at the first refusal
    EXPECT_EQ(setup.bridge.status(), 0x10);   // and set no busy bit
}

TEST(Ds2482Device, ChannelsOfTheSimulator)
{
    Device bridge(0x18, 2);
    auto first = std::make_shared<RecordingChip>();
    auto second = std::make_shared<RecordingChip>();
    bridge.addDevice(1, first);
    bridge.addDevice(1, second);
    EXPECT_EQ(bridge.getDevice(1), first);
    bridge.setDevice(1, second);
    EXPECT_EQ(bridge.getDevice(1), second);
    bridge.setDevice(1, nullptr);
    EXPECT_EQ(bridge.getDevice(1), nullptr);
    bridge.setDevice(2, first);
    bridge.addDevice(2, first);
    bridge.setDevices(2, {first, second});
    EXPECT_EQ(bridge.getDevice(2), nullptr);
    EXPECT_EQ(bridge.getDevice(0), nullptr);

    // A list replaces the whole chain, in its order.
    bridge.addDevice(1, first);
    bridge.setDevices(1, {second, first});
    EXPECT_EQ(bridge.getDevices(1), (std::vector<std::shared_ptr<IfOWDevice>> {second, first}));
    bridge.setDevices(1, {});
    EXPECT_TRUE(bridge.getDevices(1).empty());
}

TEST(Ds2482Device, StateReport)
{
    BridgeWithChip setup(true, 8);
    i2c_test::run(setup.bridge, join({commandWithStop(0xB4), commandWithArgument(0xC3, 0xD2)}));
    pugi::xml_document document;
    const pugi::xml_node device = setup.bridge.toXml(document);
    std::ostringstream text;
    document.print(text, "", pugi::format_raw);
    EXPECT_EQ(text.str(),
              "<Device PartNumber=\"DS2482\" Address=\"0x18\" NumChannels=\"8\"/>"
              "<Register Name=\"Status\">00010011</Register>"
              "<Register Name=\"ReadData\">00000000</Register>"
              "<Register Name=\"ChannelSelection\">00000010</Register>"
              "<Register Name=\"Configuration\">00000000</Register>");
    EXPECT_EQ(std::string(device.name()), "Device");
    EXPECT_FALSE(setup.bridge.toXml(pugi::xml_node()));
}

} // namespace ow_test::ds2482_test
