/*
 * Checks the accelerometer board's DI update on simulated registers: Used flags go into the
 * record, updateHardware runs, and the register write, the bus flags and the channel configuration
 * are compared.
 */
#include "qorin_api/top_level_api/boards/73XX_ACC/paramupdatedi_73xx_acc.h"

#include "qorin_api/testing/register_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <vector>

namespace paramupdatedi_73xx_acc_test {

using paramupdatedi::UpdateDI_73xx_ACC;

TEST(UpdateDI_73xx_ACC, AnyUsedChannelSwitchesAllThreeBuses)
{
    struct Case {
        std::vector<int> used; // channel numbers with Used 1
        std::vector<int> other; // channel numbers with Used 2
        uint32_t value;
        BOARD_CHANNEL_CONFIG config;
    };
    // Channels 1, 9 and 17 lie in three different banks of eight, hence the count 3; channel 9
    // alone gives 1. The register value is 7 or 0 in each case.
    const Case cases[] = {
        {{9}, {}, 7, {1, 1}},
        {{1, 9, 17}, {}, 7, {3, 1}},
        {{}, {3}, 7, {0, 0}}, // Used 2 switches the buses but is not counted
        {{}, {}, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        qn_testing::RegisterBoard<> fx;
        fx.record().m_channel_counts.dio = 24;
        // Set beforehand to show that the update clears the flags after entry 0.
        fx.record().m_di_bus[1].enabled = 1;
        for (int channel : c.used)
            fx.record().m_di_channels[static_cast<size_t>(channel)].used = 1;
        for (int channel : c.other)
            fx.record().m_di_channels[static_cast<size_t>(channel)].used = 2;
        UpdateDI_73xx_ACC updater;
        EXPECT_EQ(updater.updateHardware(0), 0);
        EXPECT_EQ(fx.registers.writesTo(1, 0x40A0), std::vector<uint32_t> {c.value});
        EXPECT_EQ(fx.record().m_di_bus[0].enabled, c.value != 0 ? 1 : 0);
        EXPECT_EQ(fx.record().m_di_bus[1].enabled, 0);
        EXPECT_EQ(updater.getChannelConfig(0), c.config);
    }
}

TEST(UpdateDI_73xx_ACC, RefusedWriteIsAnswered)
{
    qn_testing::RegisterBoard<> fx;
    fx.record().m_channel_counts.dio = 4;
    fx.record().m_di_channels[0].used = 1;
    // The record's flag is set before the register write, so it stays 1 although the write fails.
    fx.registers.failWrites(1, 0x40A0);
    EXPECT_EQ(UpdateDI_73xx_ACC().updateHardware(0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(fx.record().m_di_bus[0].enabled, 1) << "the flag keeps what was computed";
}

} // namespace paramupdatedi_73xx_acc_test
