/*
 * Runs transaction tables against four port expander models and compares the registers left
 * behind. Each case gets a fresh device from a factory function, has its address set and plays its
 * steps; then the whole register table, parsed from the XML dump, is compared, so a stray write to
 * another port shows too. The two one-port models share a table, while the three-port and two-port
 * models have their own because their command bytes also select a port. The remaining tests call
 * the device directly for refusal texts, state kept across setAddress and the exact XML.
 */
#include "qorin_api/sim/i2c_devices/pca9535.h"
#include "qorin_api/sim/i2c_devices/tca6424.h"
#include "qorin_api/sim/i2c_devices/tca64xx.h"

#include "i2c_transfer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace i2c_test::tca64xx_test {

using qorin_api_sim::tca64xx::Device;
using Registers = std::vector<std::vector<uint8_t>>; // [group][port]

// The 7-bit address shifted left, with the low bit set for a read: 0x20 gives 0x40 and 0x41, 0x22
// gives 0x44 and 0x45.
constexpr uint8_t kWrite20 = 0x40;
constexpr uint8_t kRead20 = 0x41;
constexpr uint8_t kWrite22 = 0x44;
constexpr uint8_t kRead22 = 0x45;

// Reads the registers back through toXml, so the dump format is part of what the cases check.
// Groups and ports are filed in document order, which therefore has to match the Device group
// numbering used as index in Change.
Registers dumpedRegisters(const Device& device)
{
    pugi::xml_document document;
    Registers registers;
    for (pugi::xml_node group : device.toXml(document).child("MemoryDump").children("RegisterGroup")) {
        registers.emplace_back();
        // Register texts are binary digits: "00001111" parses to 0x0F. An empty text would make
        // std::stoi throw and fail the test.
        for (pugi::xml_node reg : group.children("Register"))
            registers.back().push_back(static_cast<uint8_t>(std::stoi(reg.text().get(), nullptr, 2)));
    }
    return registers;
}

// In group order Input, Output, PolarityInversion, Configuration. Fresh devices hold 0x00 in
// Input, and setAddress loads the other three groups.
Registers powerOn(int ports)
{
    return {std::vector<uint8_t>(ports, 0x00), std::vector<uint8_t>(ports, 0xFF), std::vector<uint8_t>(ports, 0x00),
            std::vector<uint8_t>(ports, 0xFF)};
}

std::unique_ptr<Device> pca9554() { return std::make_unique<qorin_api_sim::pca9554::Device>(0x20); }
std::unique_ptr<Device> tca6408() { return std::make_unique<qorin_api_sim::tca6408::Device>(0x20); }
std::unique_ptr<Device> tca6424() { return std::make_unique<qorin_api_sim::tca6424::Device>(0x22); }
std::unique_ptr<Device> pca9535() { return std::make_unique<qorin_api_sim::pca9535::Device>(0x20); }

// One register that ends up different from power-on. Group and port index the expected table
// unchecked, so port must be below the model's port count.
struct Change {
    int group;
    int port;
    uint8_t value;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<Change> changes;
};

// Trailing probes show the state reached: a read answers ApiSuccess untouched in Idle,
// ApiFailed in Writing, and delivers in Reading.
void runCases(const std::function<std::unique_ptr<Device>()>& make, int ports, uint8_t address,
              const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device per case keeps an open transaction or a selected group from leaking into
        // the next one.
        const auto device = make();
        // Loads the power-on values; without it the registers of a new device are all zero. A
        // failed ASSERT leaves runCases, so the later cases are skipped.
        ASSERT_TRUE(device->setAddress(address));
        run(*device, c.steps);
        Registers expected = powerOn(ports);
        for (const Change& change : c.changes)
            expected[change.group][change.port] = change.value;
        EXPECT_EQ(dumpedRegisters(*device), expected);
    }
}

// Command bytes 0 to 3 select the group directly and 4 is refused. The start bytes are written for
// device address 0x20, so both callers must pass 0x20.
const std::vector<Case>& eightBitCases()
{
    // Take the case with a stop on a refused byte: 0x04 is no command, its stop does not end the
    // transaction, and the probing read is therefore refused as in Writing. Then 0x01 selects
    // Output and 0x44 is stored there, this time ending the transaction with its stop.
    static const std::vector<Case> cases = {
        {"configuration write", {startByte(kWrite20), dataByte(0x03), stopByte(0x0F), readByte({})},
         {{Device::Configuration, 0, 0x0F}}},
        {"register read ending in Idle",
         {startByte(kWrite20), dataByte(0x03), stopByte(0x0F), startByte(kWrite20), dataByte(0x03),
          startByte(kRead20), readStop(0x0F), readByte({})},
         {{Device::Configuration, 0, 0x0F}}},
        {"power-on values read back",
         {startByte(kWrite20), dataByte(0x01), startByte(kRead20), readByte(0xFF), readStop(0xFF), startByte(kWrite20),
          dataByte(0x02), startByte(kRead20), readStop(0x00), startByte(kWrite20), dataByte(0x00), startByte(kRead20),
          readStop(0x00)},
         {}},
        {"the Input register stores what is written",
         {startByte(kWrite20), dataByte(0x00), stopByte(0x5A), startByte(kWrite20), dataByte(0x00), startByte(kRead20),
          readStop(0x5A)},
         {{Device::Input, 0, 0x5A}}},
        {"further data bytes overwrite the register",
         {startByte(kWrite20), dataByte(0x01), dataByte(0x11), stopByte(0x22)}, {{Device::Output, 0, 0x22}}},
        {"an invalid command byte is refused; the next byte is a command again",
         {startByte(kWrite20), dataByte(0x04).refused(), dataByte(0x01), stopByte(0x33)},
         {{Device::Output, 0, 0x33}}},
        {"a stop on a refused byte keeps the transaction open",
         {startByte(kWrite20), stopByte(0x04).refused(), readByte({}).refused(), dataByte(0x01), stopByte(0x44)},
         {{Device::Output, 0, 0x44}}},
        {"a repeated start to another chip while writing keeps Writing",
         {startByte(kWrite20), dataByte(0x01), startByte(0x42).refused(), stopByte(0x44), readByte({})},
         {{Device::Output, 0, 0x44}}},
        {"a read while writing is refused", {startByte(kWrite20), readByte({}).refused(), dataByte(0x01), stopByte(0x12)},
         {{Device::Output, 0, 0x12}}},
        {"a read address from Idle is refused", {startByte(kRead20).refused(), readByte({}), dataByte(0x01)}, {}},
        {"a read transaction reads the group of the last command, also after a stop",
         {startByte(kWrite20), dataByte(0x03), stopByte(0x0F), startByte(kWrite20), stopByte(0x03), startByte(kRead20),
          readStop(0x0F), startByte(kRead20), readStop(0x0F)},
         {{Device::Configuration, 0, 0x0F}}},
        {"another chip's transfer is ignored", {startByte(0x42), dataByte(0x01), stopByte(0x00), readByte({})}, {}},
        {"start with stop to Idle is ignored", {startByte(kWrite20).withStop(), dataByte(0x01), readByte({})}, {}},
        {"Reading without a command byte refuses reads",
         {startByte(kWrite20), startByte(kRead20), readByte({}).refused(), readStop({}).refused()}, {}},
        {"Reading wants a start",
         {startByte(kWrite20), dataByte(0x01), startByte(kRead20), dataByte(0x00).refused(),
          startByte(0x42).refused(), readByte({}).withStart().refused(), readByte(0xFF)},
         {}},
        {"a repeated read address keeps the group; a write address drops it",
         {startByte(kWrite20), dataByte(0x01), startByte(kRead20), startByte(kRead20), readByte(0xFF),
          startByte(kWrite20), dataByte(0x02), stopByte(0x0F)},
         {{Device::PolarityInversion, 0, 0x0F}}},
    };
    return cases;
}

TEST(Pca9554Device, RegisterTransfers)
{
    runCases(pca9554, 1, 0x20, eightBitCases());
}

TEST(Tca6408Device, RegisterTransfers)
{
    runCases(tca6408, 1, 0x20, eightBitCases());
}

TEST(Tca6424Device, RegisterTransfers)
{
    // The command byte holds the auto-increment flag in bit 7, the group in bits 3 to 2 and the
    // port in bits 1 to 0. 0x85 is thus Output, port 1, incrementing: 0xA1 goes to port 1, 0xA2 to
    // port 2, 0xA3 wraps to port 0, and 0xA4 overwrites port 1. A refused 0x07 still leaves Output
    // selected, so the next bytes are data.
    runCases(tca6424, 3, 0x22,
             {
                 {"auto-increment through the ports",
                  {startByte(kWrite22), dataByte(0x84), dataByte(0x11), dataByte(0x22), stopByte(0x33)},
                  {{Device::Output, 0, 0x11}, {Device::Output, 1, 0x22}, {Device::Output, 2, 0x33}}},
                 {"auto-increment wraps within the group",
                  {startByte(kWrite22), dataByte(0x85), dataByte(0xA1), dataByte(0xA2), dataByte(0xA3), stopByte(0xA4)},
                  {{Device::Output, 1, 0xA4}, {Device::Output, 2, 0xA2}, {Device::Output, 0, 0xA3}}},
                 {"without auto-increment every byte goes to one port",
                  {startByte(kWrite22), dataByte(0x05), dataByte(0x01), stopByte(0x02)}, {{Device::Output, 1, 0x02}}},
                 {"reads follow the port policy",
                  {startByte(kWrite22), dataByte(0x8C), dataByte(0xC0), dataByte(0xC1), stopByte(0xC2),
                   startByte(kWrite22), dataByte(0x8D), startByte(kRead22), readByte(0xC1), readByte(0xC2),
                   readByte(0xC0), readStop(0xC1)},
                  {{Device::Configuration, 0, 0xC0}, {Device::Configuration, 1, 0xC1},
                   {Device::Configuration, 2, 0xC2}}},
                 {"command bits 6 to 4 must be clear",
                  {startByte(kWrite22), dataByte(0x10).refused(), dataByte(0x40).refused(), dataByte(0x04),
                   stopByte(0x55)},
                  {{Device::Output, 0, 0x55}}},
                 {"port 3 is refused after its group was selected",
                  {startByte(kWrite22), dataByte(0x07).refused(), dataByte(0xAA), stopByte(0xBB)},
                  {{Device::Output, 0, 0xAA}, {Device::Output, 1, 0xBB}}},
             });
}

// The 16-bit words of the 8652 front ends: a command names the register and its first port,
// every byte moves to the other port, and the input port reads back what output pins drive.
TEST(Pca9535Device, RegisterTransfers)
{
    // Bits 2 to 1 of the command name the register and bit 0 the port: 0x03 is Output port 1, so
    // 0xA1, 0xA2, 0xA3 go to ports 1, 0, 1. In the read-back case port 1 has configuration 0xF0,
    // so just its low four pins drive; 0x12 on the output reads as 0x12 & 0x0F = 0x02, with the
    // input pins at 0.
    runCases(pca9535, 2, 0x20,
             {
                 {"a word, low port first",
                  {startByte(kWrite20), dataByte(0x02), dataByte(0x9C), stopByte(0x10)},
                  {{Device::Output, 0, 0x9C}, {Device::Output, 1, 0x10}}},
                 {"the port pair toggles",
                  {startByte(kWrite20), dataByte(0x03), dataByte(0xA1), dataByte(0xA2), stopByte(0xA3)},
                  {{Device::Output, 1, 0xA3}, {Device::Output, 0, 0xA2}}},
                 {"outputs read back at the input port; inputs read their own level",
                  {startByte(kWrite20), dataByte(0x06), dataByte(0x00), stopByte(0xF0), startByte(kWrite20),
                   dataByte(0x02), dataByte(0x34), stopByte(0x12), startByte(kWrite20), dataByte(0x00),
                   startByte(kRead20), readByte(0x34), readStop(0x02)},
                  {{Device::Configuration, 0, 0x00}, {Device::Configuration, 1, 0xF0}, {Device::Output, 0, 0x34},
                   {Device::Output, 1, 0x12}, {Device::Input, 0, 0x34}, {Device::Input, 1, 0x02}}},
                 {"the input port takes no write",
                  {startByte(kWrite20), dataByte(0x00), stopByte(0x5A)}, {}},
                 {"commands above 7 are refused",
                  {startByte(kWrite20), dataByte(0x08).refused(), dataByte(0x04), stopByte(0x0F)},
                  {{Device::PolarityInversion, 0, 0x0F}}},
             });
}

TEST(Tca6424Device, PortAndPolicySurviveTheTransaction)
{
    qorin_api_sim::tca6424::Device device(0x22);
    ASSERT_TRUE(device.setAddress(0x22));
    // 0x06 is Output, port 2, without auto-increment; the choice stays with the register group
    // after the stop.
    run(device, {startByte(kWrite22), dataByte(0x06), stopByte(0x77)});
    // The reference stays in use across the setAddress below, so the group object must not be
    // replaced there.
    auto& output = device.registerGroup(Device::Output);
    EXPECT_EQ(output.get(), 0x77);
    // A second get returns the same port, since without auto-increment an access does not move on.
    EXPECT_EQ(output.get(), 0x77);
    // setAddress reloads the values but not the port choice.
    ASSERT_TRUE(device.setAddress(0x22));
    EXPECT_EQ(output.get(), 0xFF);
    output.set(0x12);
    EXPECT_EQ(dumpedRegisters(device)[Device::Output], (std::vector<uint8_t>{0xFF, 0xFF, 0x12}));
}

// Returns the message of a std::runtime_error, or a fixed text when nothing is thrown, so a
// missing refusal appears as a plain text mismatch. Exceptions of other types pass through and
// fail the test.
std::string thrownText(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no exception";
}

TEST(Tca64xxDevice, RegisterGroupTable)
{
    ASSERT_EQ(Device::kGroupSemantics.size(), 4u);
    EXPECT_STREQ(Device::kGroupSemantics[Device::Input], "Input");
    EXPECT_STREQ(Device::kGroupSemantics[Device::PolarityInversion], "PolarityInversion");
    EXPECT_STREQ(Device::kGroupSemantics[Device::Configuration], "Configuration");
}

TEST(Tca64xxDevice, RefusalTexts)
{
    qorin_api_sim::pca9554::Device pca(0x20);
    qorin_api_sim::tca6424::Device tca(0x22);
    EXPECT_EQ(thrownText([&] { pca.selectRegister(0x04); }), "Invalid command byte 0x4");
    EXPECT_EQ(thrownText([&] { tca.selectRegister(0x10); }), "Invalid command byte 0x10");
    // 0x07 has port bits 3, one past the last port of the three-port model.
    EXPECT_EQ(thrownText([&] { tca.registerGroup(Device::Output).select(0x07); }), "Invalid register port");
    // The valid group numbers are 0 to 3; 4 and -1 lie just outside at either end.
    EXPECT_EQ(thrownText([&] { pca.registerGroup(4); }), "Internal error");
    EXPECT_EQ(thrownText([&] { tca.registerGroup(-1); }), "Internal error");
    // Compares addresses: selectRegister hands out the group object itself, not a copy. 0x8C has
    // group bits 3, which is Configuration.
    EXPECT_EQ(&tca.selectRegister(0x8C), &tca.registerGroup(Device::Configuration));
}

TEST(Tca64xxDevice, ConstructionLeavesRegistersZeroUntilSetAddress)
{
    qorin_api_sim::tca6408::Device device(0x21);
    EXPECT_EQ(device.address(), 0x21);
    // Four groups of one port; the inner braces make a single element of value 0.
    EXPECT_EQ(dumpedRegisters(device), Registers(4, std::vector<uint8_t>{0}));
    // The device answers at its constructor address before setAddress is called: 0x42 is 0x21
    // shifted left. Command 0x00 puts 0x3C into Input.
    run(device, {startByte(0x42), dataByte(0x00), stopByte(0x3C)});
    ASSERT_TRUE(device.setAddress(0x21));
    Registers expected = powerOn(1);
    expected[Device::Input][0] = 0x3C; // Input keeps its value
    EXPECT_EQ(dumpedRegisters(device), expected);
}

TEST(Tca64xxDevice, WritesRegisterGroups)
{
    qorin_api_sim::pca9554::Device pca(0x07);
    ASSERT_TRUE(pca.setAddress(0x07));
    EXPECT_EQ(xmlText(pca), "<Device PartNumber=\"PCA9554\" Address=\"0x07\"><MemoryDump>"
                            "<RegisterGroup Semantic=\"Input\"><Register Port=\"0\">00000000</Register></RegisterGroup>"
                            "<RegisterGroup Semantic=\"Output\"><Register Port=\"0\">11111111</Register></RegisterGroup>"
                            "<RegisterGroup Semantic=\"PolarityInversion\"><Register Port=\"0\">00000000</Register>"
                            "</RegisterGroup><RegisterGroup Semantic=\"Configuration\"><Register Port=\"0\">11111111"
                            "</Register></RegisterGroup></MemoryDump></Device>");
    EXPECT_NE(xmlText(qorin_api_sim::tca6408::Device(0x20)).find("PartNumber=\"TCA6408\" Address=\"0x20\""),
              std::string::npos);

    qorin_api_sim::tca6424::Device tca(0x22);
    ASSERT_TRUE(tca.setAddress(0x22));
    // 0x81 is Input, port 1, with auto-increment, so 0x0C appears as 00001100 in the second Input
    // register. The transfer has no stop; the dump is taken with it still open.
    run(tca, {startByte(kWrite22), dataByte(0x81), dataByte(0x0C)});
    EXPECT_EQ(xmlText(tca),
              "<Device PartNumber=\"TCA6424\" Address=\"0x22\"><MemoryDump><RegisterGroup Semantic=\"Input\">"
              "<Register Port=\"0\">00000000</Register><Register Port=\"1\">00001100</Register>"
              "<Register Port=\"2\">00000000</Register></RegisterGroup><RegisterGroup Semantic=\"Output\">"
              "<Register Port=\"0\">11111111</Register><Register Port=\"1\">11111111</Register>"
              "<Register Port=\"2\">11111111</Register></RegisterGroup><RegisterGroup Semantic=\"PolarityInversion\">"
              "<Register Port=\"0\">00000000</Register><Register Port=\"1\">00000000</Register>"
              "<Register Port=\"2\">00000000</Register></RegisterGroup><RegisterGroup Semantic=\"Configuration\">"
              "<Register Port=\"0\">11111111</Register><Register Port=\"1\">11111111</Register>"
              "<Register Port=\"2\">11111111</Register></RegisterGroup></MemoryDump></Device>");
}

} // namespace i2c_test::tca64xx_test
