#include "qorin_api/top_level_api/param_update_channels/counter_code_maps.h"

#include "qorin_api/testing/board_plugin_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace counter_code_maps_test {

using namespace param_update_cnt;

constexpr uint32_t kNotUsed = 0x7FFFFC00;

// The selector byte the counter register update forms from the two maps.
uint8_t selectorByte(IfChannelUpdateCnt& maps, int channel, uint32_t source, uint32_t inversion)
{
    const SourceCodeMap sources = maps.getSourceCodeMap(channel);
    const auto entry = sources.find(source);
    // A source without an entry gives 0 before the inversion is looked at.
    if (entry == sources.end())
        return 0;
    // A final code skips the inversion bits: the not-used source with inversion 1 stays 0x40.
    if (entry->second.final)
        return entry->second.code;
    const InversionCodeMap inversions = maps.getInversionCodeMap();
    const auto bits = inversions.find(inversion);
    // An unknown inversion makes the whole byte 0, not just its inversion bits.
    return bits == inversions.end() ? 0 : static_cast<uint8_t>(entry->second.code | bits->second);
}

TEST(CounterCodeMaps, LowVoltageAccelerometerCounterZeroOnly)
{
    ChannelUpdateCnt_86XX_LV_ACC maps;
    // Inversion 0 adds 0x80 and inversion 1 adds 0xC0. Source 31 has code 0x13, so inversion 1
    // gives 0xD3; source 20 is known to the standard map only and gives 0.
    const struct {
        int channel;
        uint32_t source, inversion;
        uint8_t byte;
    } cases[] = {{0, 43, 1, 0xC0},       {0, 43, 0, 0x80}, {0, 20, 0, 0x00}, {0, 14, 0, 0x8E}, {0, 31, 1, 0xD3},
                 {0, kNotUsed, 1, 0x40}, {0, 240, 0, 0x00}, {1, 43, 0, 0x00}, {1, 12, 0, 0x00}};
    for (const auto& c : cases)
        EXPECT_EQ(selectorByte(maps, c.channel, c.source, c.inversion), c.byte)
            << c.channel << " " << c.source << " " << c.inversion;
    EXPECT_TRUE(maps.getSourceCodeMap(1).empty());
}

TEST(CounterCodeMaps, ChassisControllerDigitalInputs)
{
    ChannelUpdateCntCC2 maps;
    // Several counters are tried because this map ignores the channel. Source 36 is 32 + 4, so
    // with inversion 0 it gives 0x04 | 0x80 = 0x84.
    for (const int channel : {0, 3, 15}) {
        EXPECT_EQ(selectorByte(maps, channel, 36, 0), 0x84) << "DI5 on counter " << channel;
        EXPECT_EQ(selectorByte(maps, channel, 32, 1), 0xC0) << "DI1";
        EXPECT_EQ(selectorByte(maps, channel, 39, 0), 0x87) << "DI8";
        EXPECT_EQ(selectorByte(maps, channel, 10, 0), 0x8A) << "AUX";
        EXPECT_EQ(selectorByte(maps, channel, 12, 0), 0x40);
        EXPECT_EQ(selectorByte(maps, channel, 40, 0), 0x00) << "no PPS";
    }
    // Three constant sources, three named signals and eight digital inputs; a key that collided
    // with another would lower the count.
    EXPECT_EQ(maps.getSourceCodeMap(0).size(), 14u);
}

TEST(CounterCodeMaps, UpdaterByTheBoardsKey)
{
    std::vector<std::string> asked;
    board_plugins::BoardFamily family {.name = "counters"};
    family.cntUpdaters = {
        qn_testing::recordingChoice<IfChannelUpdateCnt, ChannelUpdateCntNone>("ChannelUpdateCnt7324dLV", asked),
        qn_testing::recordingChoice<IfChannelUpdateCnt, ChannelUpdateCntNone>("ChannelUpdateCntHSMulti", asked)};
    const qn_testing::ScopedBoardPlugins plugins({family});
    EXPECT_NE(createChannelUpdateCnt("cntupdate_7324_dlv", 3), nullptr);
    EXPECT_NE(createChannelUpdateCnt("CntUpdate_73xx_MULTI", 5), nullptr);
    // The two texts differ in case from one another, yet each reaches its class name, together
    // with the board number it was called with.
    EXPECT_EQ(asked, (std::vector<std::string> {"ChannelUpdateCnt7324dLV 3", "ChannelUpdateCntHSMulti 5"}));
    EXPECT_NE(std::dynamic_pointer_cast<ChannelUpdateCnt_86XX_LV_ACC>(createChannelUpdateCnt("CntUpdate_86XX_LV_ACC", 0)),
              nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<ChannelUpdateCntCC2>(createChannelUpdateCnt("CNTUPDATE_CC2", 0)), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<ChannelUpdateCntStd>(createChannelUpdateCnt("CntUpdate_DACC", 0)), nullptr);
    // The beginning of a known key is not enough.
    EXPECT_EQ(createChannelUpdateCnt("CntUpdate_7324", 0), nullptr);
}

} // namespace counter_code_maps_test
