#include "qorin_api/sim/i2c_master/qorin_i2c_sim.h"

#include "qorin_api/sim/i2c_master/test/i2c_master_test_support.h"
#include "qorin_api/sim/one_wire/ds2406.h"
#include "qorin_api/sim/one_wire/ds2431.h"
#include "qorin_api/sim/one_wire/ds2482.h"
#include "qorin_api/sim/teds_sim/one_wire_memories.h"
#include "qorin_api/testing/fake_board_access.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>

namespace qorin_i2c_population_test {

using sim::QorinI2CSim;

// (part number, 7-bit address) of the chips on a bus, in table order.
using Chips = std::vector<std::pair<std::string, int>>;

class Population : public i2c_master_test::UnpacedTest {
protected:
    void populate(QorinBoardType type, int recordAi = 0, int ai = 0)
    {
        boards[0].type = type;
        boards[0].channelCounts[0] = recordAi;
        boards[0].aiChannelCount = ai;
        i2c.bind(0, [this](int board, int channel, const std::string& name) {
            placed.emplace_back(board, channel, name);
        });
        i2c.installBoardDevices();
    }

    Chips chipsOn(uint32_t key)
    {
        Chips chips;
        for (const auto& device : i2c.devicesOnBus(key << 16)) {
            pugi::xml_document doc;
            const pugi::xml_node node = device->toXml(doc);
            chips.emplace_back(node.attribute("PartNumber").as_string(), device->address());
        }
        return chips;
    }

    // Enables multiplexer channel k and asks the bridge at 0x18 behind it for a presence pulse.
    bool presenceBehindMux(uint32_t busWord, uint8_t muxAddress, int k)
    {
        i2c.i2cClockSelect(busWord, 1);
        i2c.i2cWriteByte(true, false, static_cast<uint8_t>(muxAddress << 1), 0);
        i2c.i2cWriteByte(false, true, static_cast<uint8_t>(1 << k), 0);
        const bool presence = presenceOnBus();
        i2c.i2cWriteByte(true, false, static_cast<uint8_t>(muxAddress << 1), 0);
        i2c.i2cWriteByte(false, true, 0, 0);
        return presence;
    }
    bool presenceOnBus()
    {
        i2c.i2cWriteByte(true, false, 0x30, 0);
        i2c.i2cWriteByte(false, true, 0xB4, 0); // 1-Wire reset
        i2c.i2cWriteByte(true, false, 0x31, 0);
        uint8_t status = 0;
        i2c.i2cReadByte(false, true, &status);
        return (status & qorin_api_sim::ds2482::kPresence) != 0;
    }
    // Bytes to a chip on the bus of a selection word: start with its address, the rest, stop.
    void writeChip(uint32_t word, uint8_t address8, const std::vector<uint8_t>& bytes)
    {
        i2c.i2cClockSelect(word, 1);
        i2c.i2cWriteByte(true, false, address8, 0);
        for (size_t i = 0; i < bytes.size(); ++i)
            i2c.i2cWriteByte(false, i + 1 == bytes.size(), bytes[i], 0);
    }
    bool presenceOn(uint32_t word)
    {
        i2c.i2cClockSelect(word, 1);
        return presenceOnBus();
    }
    // Puts a memory on 1-Wire channel c only.
    void onlyChannelHasADevice(int c, int channels)
    {
        for (int channel = 0; channel < channels; ++channel) {
            const auto found = i2c.findOneWireChannel(static_cast<uint32_t>(channel));
            ASSERT_NE(found.bridge, nullptr) << channel;
            found.bridge->setDevice(static_cast<uint8_t>(found.bridgeChannel),
                                    channel == c ? sim::createDS2431({}, false, 0) : nullptr);
        }
    }

    qn_testing::FakeBoardAccess boards;
    QorinI2CSim i2c;
    std::vector<std::tuple<int, int, std::string>> placed;
};

TEST_F(Population, CommonChipsOfEveryBoard)
{
    populate(TAT_DI39);
    EXPECT_EQ(chipsOn(0x100), (Chips {{"CY22150", 0x69}}));
    EXPECT_EQ(chipsOn(0x200), (Chips {{"24LCxx", 0x50}}));
    EXPECT_EQ(chipsOn(0x800), (Chips {{"24LCxx", 0x50}}));
    EXPECT_EQ(chipsOn(0x400), (Chips {{"PCA9554", 0x3A}, {"PCA9554", 0x3C}, {"LM73", 0x49}}));
}

TEST_F(Population, ControllersHaveNoBoardPortExpander)
{
    for (QorinBoardType type : {TAT_CTRL, TAT_CTRL_V2, TAT_CTRL_V2A}) {
        populate(type);
        EXPECT_EQ(chipsOn(0x100).size(), 1u) << type;
        EXPECT_EQ(chipsOn(0x200).size(), 1u) << type;
        EXPECT_EQ(chipsOn(0x800).size(), 1u) << type;
        EXPECT_TRUE(chipsOn(0x400).empty()) << type;
        for (uint32_t key = 1; key <= 0x80; key <<= 1)
            EXPECT_TRUE(chipsOn(key).empty()) << type << "/" << key;
    }
}

TEST_F(Population, PlainChipsByType)
{
    const struct {
        QorinBoardType type;
        uint32_t key;
        Chips chips;
    } cases[] = {
        {TAT_7324_DLV, 1, {{"TCA6424", 0x22}}},
        {TAT_7324_DLV, 2, {{"LM73", 0x48}}},
        {TAT_8652_V, 0x800, {{"24LCxx", 0x50}, {"PCA9554", 0x38}}},
        {TAT_COUNTER, 0x20, {{"AD5627R", 0x0C}}},
        {TAT_COUNTER, 0x40, {}},
        {TAT_TIMING, 0x400, {{"PCA9554", 0x3A}, {"PCA9554", 0x3C}, {"LM73", 0x49}}},
        {TAT_TIMING, 0x800, {{"24LCxx", 0x50}, {"PCA9554", 0x38}}},
        {TAT_5138_LV, 0x800, {{"24LCxx", 0x50}, {"PCA9554", 0x39}, {"PCA9554", 0x3B}, {"DAC7678", 0x4A}, {"DS2482", 0x18}}},
        {TAT_CAN_FD, 0x400, {{"PCA9554", 0x3A}, {"PCA9554", 0x3C}}},
        {TAT_CAN, 0x400, {{"PCA9554", 0x3A}, {"PCA9554", 0x3C}, {"LM73", 0x49}, {"PCA9554", 0x3B}}},
        {TAT_UNKNOWN, 0x400, {{"PCA9554", 0x3A}, {"PCA9554", 0x3C}}},
        {TAT_86XX_LV_ACC, 0x400, {{"PCA9554", 0x3A}, {"PCA9554", 0x3C}, {"TCA6424", 0x23}}},
    };
    for (const auto& c : cases) {
        populate(c.type);
        EXPECT_EQ(chipsOn(c.key), c.chips) << c.type << "/" << c.key;
    }
}

// The chips the 8652 accelerometer board's updaters, reference output, CMR trim and
// initialisation address; the TEDS line reaches a channel while its front end is in its TEDS
// state and the board's line switch (bit 6 of PCA9554A 2) is low.
TEST_F(Population, Accelerometer8652)
{
    populate(TAT_8652_DACC, 8, 8);
    Chips board = {{"PCA9554", 0x3A}, {"PCA9554", 0x3C}, {"LM73", 0x49}, {"AD5627R", 0x0C},
                   {"AD5627R", 0x0F}, {"PCA9554", 0x39}, {"AD5245", 0x2D}};
    for (int channel = 0; channel < 8; ++channel)
        board.emplace_back("PCA9535", 0x20 + channel);
    board.emplace_back("DS2482", 0x18);
    EXPECT_EQ(chipsOn(0x400), board);
    for (uint32_t key : {1u, 0x10u})
        EXPECT_EQ(chipsOn(key), (Chips {{"PCA9554", 0x38}, {"MonitorADC", 0x21}, {"MonitorADC", 0x22}})) << key;

    onlyChannelHasADevice(3, 8);
    EXPECT_FALSE(presenceOn(0x4000000)) << "every front end at power-on";
    writeChip(0x4000000, 0x46, {0x02, 0x92, 0x10}); // AI3's PCA9535 in the TEDS state
    EXPECT_FALSE(presenceOn(0x4000000)) << "line switch high";
    writeChip(0x4000000, 0x74, {0x01, 0xBF});
    EXPECT_TRUE(presenceOn(0x4000000));
    writeChip(0x4000000, 0x46, {0x02, 0x9C, 0x30}); // a differential input
    EXPECT_FALSE(presenceOn(0x4000000));
}

// The strain-gauge board: its front ends and reference output on the board bus, the connector
// panel on channel 11, and the TEDS line on the channel that bits 5-7 of PCA9554 2 select.
TEST_F(Population, StrainGauge8652)
{
    populate(TAT_8652_DSTG, 8, 8);
    Chips board = {{"PCA9554", 0x3A}, {"PCA9554", 0x3C}, {"LM73", 0x49}, {"PCA9554", 0x39}};
    for (int channel = 0; channel < 8; ++channel)
        board.emplace_back("PCA9535", 0x20 + channel);
    board.emplace_back("DS2482", 0x18);
    EXPECT_EQ(chipsOn(0x400), board);
    EXPECT_EQ(chipsOn(0x800), (Chips {{"24LCxx", 0x50}, {"PCA9554", 0x38}, {"PCA9554", 0x39}, {"PCA9554", 0x3A},
                                      {"PCA9554", 0x3B}}));
    onlyChannelHasADevice(5, 8);
    writeChip(0x4000000, 0x74, {0x01, 0xBF});
    EXPECT_TRUE(presenceOn(0x4000000));
    writeChip(0x4000000, 0x74, {0x01, 0x5F});
    EXPECT_FALSE(presenceOn(0x4000000)) << "channel 2";
}

// The 5138 LV board's one TEDS line, switched by bits 6-7 of PCA9554A 1 and 3 on channel 11.
TEST_F(Population, LowVoltage5138TedsLine)
{
    populate(TAT_5138_LV, 8, 8);
    onlyChannelHasADevice(5, 8);
    writeChip(0x8000000, 0x72, {0x01, 0x40});
    writeChip(0x8000000, 0x76, {0x01, 0x80});
    EXPECT_TRUE(presenceOn(0x8000000));
    writeChip(0x8000000, 0x76, {0x01, 0x40});
    EXPECT_FALSE(presenceOn(0x8000000)) << "channel 3";
}

// A board of a TEDS family carries the adapters its description names, and none where it
// names no channel module.
TEST_F(Population, TedsFamiliesCarryOnlyTheAdaptersTheirDescriptionNames)
{
    const QorinBoardType tedsFamilies[] = {TAT_5138_LV, TAT_73XX_MULTI, TAT_73XX_POWER, TAT_95XX_POWER, TAT_8652_DACC,
                                           TAT_8652_DSTG, TAT_8652_MULTI, TAT_73XX_SUB, TAT_86XX_LV_ACC};
    for (QorinBoardType type : tedsFamilies) {
        placed.clear();
        populate(type, 8, 8);
        EXPECT_TRUE(placed.empty()) << type;
    }
    boards[0].simulationInfo.ChannelModules = {{"AI0", "SNX-BR-ACC"}, {"AI3", "SNX-BR-TH-K"}};
    for (QorinBoardType type : tedsFamilies) {
        placed.clear();
        populate(type, 8, 8);
        EXPECT_EQ(placed, (decltype(placed) {{0, 0, "SNX-BR-ACC"}, {0, 3, "SNX-BR-TH-K"}})) << type;
    }
    for (QorinBoardType type : {TAT_7324_DLV, TAT_8652_V, TAT_47XX_AO}) {
        placed.clear();
        populate(type, 8, 8);
        EXPECT_TRUE(placed.empty()) << type << ": no TEDS line";
    }
}

TEST_F(Population, PerChannelChipsOf5138)
{
    populate(TAT_5138_LV, 0, 3);
    for (uint32_t key : {1u, 2u, 4u})
        EXPECT_EQ(chipsOn(key), (Chips {{"TCA6424", 0x22}})) << key;
    EXPECT_TRUE(chipsOn(8).empty());
}

TEST_F(Population, Multi73xxWithEightChannelsInterleavesTheBridges)
{
    populate(TAT_73XX_MULTI, 8, 8);
    EXPECT_EQ(chipsOn(4), (Chips {{"PCA9546", 0x70}}));
    EXPECT_EQ(chipsOn(8), (Chips {{"PCA9546", 0x70}}));
    for (int c = 0; c < 8; ++c) {
        onlyChannelHasADevice(c, 8);
        const uint32_t word = c % 2 == 0 ? 0x40000 : 0x80000;
        const uint32_t otherWord = c % 2 == 0 ? 0x80000 : 0x40000;
        EXPECT_TRUE(presenceBehindMux(word, 0x70, c / 2)) << c;
        for (int k = 0; k < 4; ++k) {
            EXPECT_FALSE(presenceBehindMux(otherWord, 0x70, k)) << c << "/" << k;
            if (k != c / 2) {
                EXPECT_FALSE(presenceBehindMux(word, 0x70, k)) << c << "/" << k;
            }
        }
    }
}

TEST_F(Population, Multi73xxWithFourChannels)
{
    populate(TAT_73XX_MULTI, 4, 4);
    EXPECT_TRUE(chipsOn(8).empty());
    for (int c = 0; c < 4; ++c) {
        onlyChannelHasADevice(c, 4);
        EXPECT_TRUE(presenceBehindMux(0x40000, 0x70, c)) << c;
    }
    EXPECT_EQ(i2c.findOneWireChannel(4).bridge, nullptr);
}

TEST_F(Population, SnxChannelsArePlacedIgnoringCase)
{
    boards[0].simulationInfo.ChannelModules = {{"AI0", "SNX-BR-ACC"}, {"AI1", "QORIN-SUB-5V"},
                                              {"AI2", "snx2-acc"}, {"AI5", "SNX-BR-ACC"}};
    populate(TAT_73XX_ACC, 4, 4);
    EXPECT_EQ(placed, (decltype(placed) {{0, 0, "SNX-BR-ACC"}, {0, 2, "snx2-acc"}}));
    placed.clear();
    populate(TAT_8652_MULTI, 0, 3);
    EXPECT_EQ(placed, (decltype(placed) {{0, 0, "SNX-BR-ACC"}, {0, 2, "snx2-acc"}}));
}

TEST_F(Population, Multi8652RaisesAfterEightChannels)
{
    boards[0].type = TAT_8652_MULTI;
    boards[0].aiChannelCount = 9;
    i2c.bind(0, {});
    try {
        i2c.installBoardDevices();
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "I2C setup error");
    }
    EXPECT_EQ(chipsOn(0x400), (Chips {{"PCA9554", 0x3A}, {"PCA9554", 0x3C}, {"LM73", 0x49}, {"PCA9554", 0x38},
                                      {"PCA9554", 0x39}, {"PCA9554", 0x3B}}))
        << "the ID LED's and the channel LEDs' expanders";
    EXPECT_EQ(chipsOn(1), (Chips {{"PCA9554", 0x38}, {"DS2482", 0x18}})) << "channel 0's routing expander";
    for (uint32_t channel = 1; channel < 8; ++channel) {
        EXPECT_EQ(chipsOn(1u << channel), (Chips {{"DS2482", 0x18}})) << channel;
        EXPECT_NE(i2c.findOneWireChannel(channel).bridge, nullptr) << channel;
    }
    EXPECT_EQ(i2c.findOneWireChannel(8).bridge, nullptr);

    populate(TAT_8652_MULTI, 0, 2);
    EXPECT_EQ(chipsOn(2), (Chips {{"DS2482", 0x18}, {"TCA6424", 0x22}, {"TPL0401A", 0x2E}, {"AD5627R", 0x0F}}));
}

TEST_F(Population, PerChannelInstallersRaiseAboveEight)
{
    boards[0].type = TAT_UNKNOWN;
    i2c.bind(0, {});
    EXPECT_THROW(i2c.installTCA6424PerChannel(9), std::runtime_error);
    EXPECT_EQ(chipsOn(0x80), (Chips {{"TCA6424", 0x22}}));
    EXPECT_THROW(i2c.installTPL0401PerChannel(12), std::runtime_error);
    EXPECT_EQ(chipsOn(0x80), (Chips {{"TCA6424", 0x22}, {"TPL0401A", 0x2E}}));
}

TEST_F(Population, SubModuleBoardLeavesAChannelWithoutModuleEmpty)
{
    boards[0].simulationInfo.ChannelModules = {{"AI0", "QORIN-SUB-5V"}, {"AI1", "QORIN-SUB-CT"},
                                              {"AI2", "QORIN-NOTHING"}};
    populate(TAT_73XX_SUB);
    EXPECT_EQ(chipsOn(1), (Chips {{"DS2482", 0x18}}));
    EXPECT_EQ(chipsOn(2), (Chips {{"LM73", 0x48}}));
    const auto bridge = std::dynamic_pointer_cast<qorin_api_sim::ds2482::Device>(i2c.findOneWireChannel(0).bridge);
    ASSERT_NE(bridge, nullptr);
    for (uint32_t channel = 0; channel < 8; ++channel) {
        EXPECT_EQ(i2c.findOneWireChannel(channel).bridge, bridge) << channel;
        EXPECT_EQ(i2c.findOneWireChannel(channel).bridgeChannel, channel);
    }
    EXPECT_NE(std::dynamic_pointer_cast<qorin_api_sim::ds2431::Device>(bridge->getDevice(0)), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<qorin_api_sim::ds2431::Device>(bridge->getDevice(1)), nullptr);
    EXPECT_EQ(bridge->getDevice(2), nullptr); // unknown module
    EXPECT_EQ(bridge->getDevice(3), nullptr); // no "AI3"
}

TEST_F(Population, PowerBoardsCarryFourModuleChannels)
{
    boards[0].simulationInfo.ChannelModules = {{"AI3", "QORIN-POWER-SUB-CUR-2A-1"}, {"AI4", "QORIN-SUB-5V"}};
    for (QorinBoardType type : {TAT_73XX_POWER, TAT_95XX_POWER}) {
        populate(type);
        const auto bridge = std::dynamic_pointer_cast<qorin_api_sim::ds2482::Device>(i2c.findOneWireChannel(3).bridge);
        ASSERT_NE(bridge, nullptr);
        EXPECT_NE(bridge->getDevice(3), nullptr);
        EXPECT_EQ(bridge->getDevice(4), nullptr); // only channels 0 to 3 carry modules
        EXPECT_EQ(i2c.findOneWireChannel(7).bridge, bridge);
        EXPECT_EQ(chipsOn(4), (Chips {{"PCA9546", 0x70}}));
    }
}

TEST_F(Population, LowVoltageAccBridgesOnEveryMuxChannel)
{
    populate(TAT_86XX_LV_ACC);
    EXPECT_EQ(chipsOn(4), (Chips {{"PCA9546", 0x70}, {"PCA9546", 0x71}}));
    for (int c = 0; c < 8; ++c) {
        onlyChannelHasADevice(c, 8);
        EXPECT_TRUE(presenceBehindMux(0x40000, c < 4 ? 0x70 : 0x71, c % 4)) << c;
    }
    // The port expander answers only on channels 0 and 1 of the second multiplexer.
    for (int k = 0; k < 4; ++k) {
        i2c.i2cClockSelect(0x40000, 1);
        i2c.i2cWriteByte(true, false, 0xE2, 0);
        i2c.i2cWriteByte(false, true, static_cast<uint8_t>(1 << k), 0);
        // TCA6424 at 0x22: configuration port 0, read back
        EXPECT_EQ(i2c.i2cWriteByte(true, false, 0x44, 0), k < 2 ? ApiSuccess : ApiI2CNoAckSeen) << k;
        i2c.i2cWriteByte(false, false, 0x8C, 0);
        i2c.i2cWriteByte(true, false, 0x45, 0);
        uint8_t value = 0xEE;
        i2c.i2cReadByte(false, true, &value);
        EXPECT_EQ(value != 0xEE, k < 2) << k;
        i2c.i2cWriteByte(true, false, 0xE2, 0);
        i2c.i2cWriteByte(false, true, 0, 0);
    }
}

TEST_F(Population, AnalogOutputSecondMuxOnlyWithEightChannels)
{
    populate(TAT_47XX_AO, 4);
    EXPECT_EQ(chipsOn(4), (Chips {{"PCA9546", 0x70}}));
    populate(TAT_47XX_AO, 8);
    EXPECT_EQ(chipsOn(4), (Chips {{"PCA9546", 0x70}, {"PCA9546", 0x71}}));
}

TEST_F(Population, PeltraUsesWholeWordsAndNoBoardPortExpander)
{
    populate(TAT_PELTRA);
    EXPECT_TRUE(chipsOn(0x400).empty());
    const auto bus1 = i2c.devicesOnBus(1);
    ASSERT_EQ(bus1.size(), 4u);
    EXPECT_EQ(bus1[0]->address(), 0x70);
    EXPECT_EQ(bus1[1]->address(), 0x71);
    EXPECT_EQ(bus1[2]->address(), 0x18);
    EXPECT_EQ(bus1[3]->address(), 0x21);
    EXPECT_NE(i2c.findOneWireChannel(7).bridge, nullptr);
}

TEST_F(Population, ReopeningReplacesBoardChipsAndKeepsCommonOnes)
{
    populate(TAT_73XX_SUB);
    const auto eeprom = i2c.devicesOnBus(0x200 << 16);
    const auto lm73 = i2c.devicesOnBus(2 << 16);
    const auto bridge = i2c.findOneWireChannel(0).bridge;
    i2c.installBoardDevices();
    EXPECT_EQ(i2c.devicesOnBus(0x200 << 16), eeprom);
    EXPECT_NE(i2c.devicesOnBus(2 << 16), lm73);
    EXPECT_EQ(i2c.devicesOnBus(2 << 16).size(), 1u);
    EXPECT_NE(i2c.findOneWireChannel(0).bridge, bridge);
    EXPECT_EQ(chipsOn(1).size(), 1u);
}

} // namespace qorin_i2c_population_test
