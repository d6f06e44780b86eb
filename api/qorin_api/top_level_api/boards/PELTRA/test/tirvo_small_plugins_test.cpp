#include "qorin_api/top_level_api/boards/PELTRA/discret_access_tirvo.h"
#include "qorin_api/top_level_api/boards/PELTRA/param_update_a_ref_tirvo.h"
#include "qorin_api/top_level_api/boards/PELTRA/param_update_can_tirvo.h"
#include "qorin_api/top_level_api/boards/PELTRA/paramupdatedi_tirvo.h"
#include "qorin_api/top_level_api/boards/PELTRA/tedshw_access_tirvo.h"
#include "qorin_api/top_level_api/boards/PELTRA/update_adc_en_tirvo_updater.h"
#include "qorin_api/top_level_api/boards/PELTRA/peltra_board_family.h"
#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_factory.h"

#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/top_level_api/boards/PELTRA/test/tirvo_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/unit_table.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace tirvo_small_plugins_test {

using tirvo_test::TirvoBoard;
using Argv = std::vector<std::string>;

class RecordingRunner final : public uni::IfCommandRunner {
public:
    uni::CommandResult run(const Argv& argv) override
    {
        runs.push_back(argv);
        uni::CommandResult result;
        result.started = true;
        result.exitStatus = exitStatus;
        return result;
    }
    std::vector<Argv> runs;
    int exitStatus = 0;
};

TEST(Tirvo86XX, SwitchesTheChannelsGpioLineWithoutAShell)
{
    TirvoBoard fx;
    auto runner = std::make_shared<RecordingRunner>();
    param_update_can::Tirvo86XX updater(runner);
    fx.record().m_canfd_channels[1].termination = 1;
    fx.record().m_canfd_channels[0].termination = 0x7FFFFC00;
    EXPECT_EQ(updater.updateTermination(0, 1), 0);
    EXPECT_EQ(updater.updateTermination(0, 0), 0);
    EXPECT_EQ(runner->runs, (std::vector<Argv> {{"/usr/bin/gpioset", "8", "5=0"}, {"/usr/bin/gpioset", "7", "15=1"}}));
    runner->runs.clear();
    EXPECT_EQ(updater.updateTermination(0, 2), ERR_INTERNAL_ERROR);
    runner->exitStatus = 1;
    EXPECT_EQ(updater.updateTermination(0, 1), ERR_INTERNAL_ERROR) << "the tool failed";
    EXPECT_EQ(runner->runs.size(), 1U);
    runner->runs.clear();
    simulationActive = true;
    EXPECT_EQ(updater.updateTermination(0, 1), 0);
    simulationActive = false;
    EXPECT_TRUE(runner->runs.empty());
}

TEST(UpdateDiTirvo, TwoGroupsAndTheirFlags)
{
    struct Case {
        std::initializer_list<int> used;
        uint32_t value;
        uint8_t low, high;
        uint32_t count, size;
    };
    const Case cases[] = {{{3}, 1, 1, 0, 1, 1}, {{9}, 2, 0, 1, 1, 1}, {{3, 9}, 3, 1, 1, 2, 1}, {{}, 0, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        TirvoBoard fx;
        for (const int ch : c.used)
            fx.record().m_di_channels[static_cast<size_t>(ch)].used = 1;
        fx.record().m_di_channels[5].used = 2; // not exactly 1: not used
        paramupdatedi::UpdateDI_TIRVO updater;
        EXPECT_EQ(updater.updateHardware(0), 0);
        EXPECT_EQ(fx.registers.writesTo(1, 0x40A0), (std::vector<uint32_t> {c.value}));
        EXPECT_EQ(fx.record().m_di_bus[0].enabled, c.low);
        EXPECT_EQ(fx.record().m_di_bus[1].enabled, c.high);
        const BOARD_CHANNEL_CONFIG state = updater.getChannelConfig(0);
        EXPECT_EQ(state.count, c.count);
        EXPECT_EQ(state.elementSize, c.size);
    }
}

TEST(TEDSHWAccessTirvo, SelectsTheChannelsLineOnTheBridge)
{
    TirvoBoard fx;
    teds::TEDSHWAccess_Tirvo access;
    std::vector<uint8_t> codes;
    for (const int channel : {0, 3, 7, 11}) {
        fx.bus->frames.clear();
        EXPECT_EQ(access.prepareHardware(0, channel), 0);
        ASSERT_EQ(fx.bus->frames.size(), 1U);
        EXPECT_EQ(fx.bus->frames[0].clk, 1U);
        const std::vector<uint8_t>& bytes = fx.bus->frames[0].bytes;
        ASSERT_EQ(bytes.size(), 3U);
        EXPECT_EQ(bytes[0], 0x30);
        EXPECT_EQ(bytes[1], 0xC3);
        codes.push_back(bytes[2]);
    }
    EXPECT_EQ(codes, (std::vector<uint8_t> {0xF0, 0xC3, 0x87, 0xC3}));
    EXPECT_EQ(access.getReadOptions(), 8);
    EXPECT_EQ(access.getI2CChannel(3, 5), 1U);
    fx.bus->frames.clear();
    EXPECT_EQ(access.restoreHardware(0, 1), 0);
    EXPECT_TRUE(fx.bus->frames.empty());
    fx.bus->refused.insert(0x30);
    EXPECT_NE(access.prepareHardware(0, 1), 0) << "a refused Channel Select is returned";
}

TEST(UpdateAdcEnTirvo, WritesTheLow16BitsOfTheMask)
{
    struct Case {
        std::initializer_list<int> used;
        uint32_t resolution;
        uint32_t mask;
    };
    for (const Case& c : {Case {{0, 1}, 24, 0x5}, Case {{0, 1}, 32, 0xF}, Case {{8}, 24, 0x0}}) {
        TirvoBoard fx;
        fx.record().m_channel_counts.ai = 9;
        fx.record().m_sample_rates[0].resolution = c.resolution;
        for (const int ch : c.used)
            fx.record().m_ai_channels[static_cast<size_t>(ch)].Used = 1;
        EXPECT_EQ(paramupdateai::UpdateAdcEnTirvoUpdater(0).updateAdcEn(), 0);
        EXPECT_EQ(fx.registers.writesTo(1, 0x8C), (std::vector<uint32_t> {c.mask}));
    }
    TirvoBoard fx;
    fx.registers.failWrites(1, 0x8C);
    EXPECT_EQ(paramupdateai::UpdateAdcEnTirvoUpdater(0).updateAdcEn(), ERR_INTERNAL_ERROR);
}

class DiscretTirvoTest : public ::testing::Test {
protected:
    DiscretTirvoTest()
    {
        for (const int ch : {3, 8, 9, 11})
            fx.record().m_di_channels[static_cast<size_t>(ch)].Direction = 2; // "output"
        fx.record().m_di_channels[10].Direction = 1;                          // "input"
        fx.registers.preset(1, 0x40AC, 0x80000001);
    }
    uint32_t lastWrite() const { return fx.registers.writesTo(1, 0x40AC).back(); }

    TirvoBoard fx;
    discret::DiscretTirvo outputs {0};
};

TEST_F(DiscretTirvoTest, DrivesOutputsEightToEleven)
{
    EXPECT_EQ(outputs.set(9), 0);
    EXPECT_EQ(lastWrite(), 0x80000201U);
    EXPECT_EQ(outputs.clear(9, false), 0);
    EXPECT_EQ(lastWrite(), 0x80000001U);
    EXPECT_EQ(outputs.set(3), 0) << "an output without a register bit";
    EXPECT_EQ(lastWrite(), 0x80000001U);
    EXPECT_EQ(outputs.set(100000), 0) << "the input line is passed over";
    EXPECT_EQ(lastWrite(), 0x80000B01U);
    EXPECT_EQ(outputs.clear(10, true), 0);
    EXPECT_EQ(outputs.set(10), ERROR_DI_DIRECTION_NOT_VALID);
    EXPECT_EQ(lastWrite(), 0x80000B01U) << "written back unchanged";
    EXPECT_EQ(outputs.set(40), 0) << "no such channel";
    EXPECT_EQ(outputs.setGroup(0, 1), ERR_FUNCTION_NOT_IMPLEMENTED);
}

TEST_F(DiscretTirvoTest, AFailedReadWritesNothing)
{
    fx.registers.failReads(1, 0x40AC);
    EXPECT_EQ(outputs.set(9), ERR_GET_VALUE);
    EXPECT_TRUE(fx.registers.writesTo(1, 0x40AC).empty());
}

class UpdateARefTirvo : public ::testing::Test {
protected:
    UpdateARefTirvo()
    {
        fx.calibrate("<CalMethod><IntRef><ID0>1</ID0><ID1>2</ID1></IntRef></CalMethod>"
                     "<BaseCal><IntRef><ID0>1000</ID0><ID1>3000</ID1></IntRef></BaseCal>");
        fx.registers.preset(1, 0x740, 0xFFFFFFFF);
    }
    int refPos(float value, const char* unit)
    {
        fx.record().m_aref_channel = {11, value, unitCodeFromName(unit)};
        return updater.updateHardware(0, 0);
    }
    uint32_t pwm() const { return fx.registers.writesTo(1, 0x740).back(); }

    TirvoBoard fx;
    param_update_a_ref::UpdateARef_TIRVO updater;
};

TEST_F(UpdateARefTirvo, InterpolatesTheLevelOnTheCalibrationPoints)
{
    struct Case {
        float level;
        const char* unit;
        uint32_t pwm;
    };
    for (const Case c : {Case {1.5F, "V", 2000}, Case {2.5F, "V", 4000}, Case {1.0F, "V", 1000}, Case {1500.0F, "mV", 2000}}) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(refPos(c.level, c.unit), 0);
        EXPECT_EQ(pwm(), 0x100000U | c.pwm) << "bit 20 kept, 21-31 cleared";
    }
    fx.record().m_aref_channel.mode = 10; // "Disable"
    EXPECT_EQ(updater.updateHardware(0, 0), 0);
    EXPECT_EQ(pwm(), 0x100000U);
}

TEST_F(UpdateARefTirvo, RefusesWhatItCannotProgram)
{
    fx.registers.clearLog();
    EXPECT_EQ(updater.updateHardware(0, 1), ERR_AREF_CHANNEL_NOT_VALID);
    EXPECT_TRUE(fx.registers.reads().empty());
    fx.record().m_aref_channel.mode = 3;
    EXPECT_EQ(updater.updateHardware(0, 0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(refPos(1.0F, "A"), ERR_INTERNAL_ERROR) << "no voltage";
    fx.calibrate("<CalMethod><IntRef><ID0>1</ID0></IntRef></CalMethod>");
    EXPECT_EQ(refPos(1.0F, "V"), ERR_INTERNAL_ERROR) << "no BaseCal/IntRef";
    EXPECT_TRUE(fx.registers.writesTo(1, 0x740).empty());
    fx.registers.failReads(1, 0x740);
    EXPECT_EQ(updater.setCalPwm(0, 5), ERR_GET_VALUE);
    EXPECT_TRUE(fx.registers.writesTo(1, 0x740).empty());
}

} // namespace tirvo_small_plugins_test

namespace tirvo_small_plugins_test {

// Each key value of the board document reaches its class through the family's row.
TEST(PeltraBoardFamily, NamesEveryStrategyOfTheBoard)
{
    const board_plugins::BoardFamily family = peltra_board::boardFamily();
    const auto names = [](const auto& choices) {
        std::vector<std::string> all;
        for (const auto& choice : choices)
            all.push_back(choice.key);
        return all;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names(family.channelUpdaters), Names {"AiUpdate_TIRVO"});
    EXPECT_EQ(names(family.adcEnUpdaters), Names {"UpdateAdcEnTirvoUpdater"});
    EXPECT_EQ(names(family.arefUpdaters), Names {"ARefUpdate_TIRVO"});
    EXPECT_EQ(names(family.canUpdaters), Names {"TAT_PELTRA"});
    EXPECT_EQ(names(family.diUpdaters), Names {"DiUpdate_TIRVO"});
    EXPECT_EQ(names(family.discretAccesses), Names {"TAT_PELTRA"});
    EXPECT_EQ(names(family.tedsAccesses), Names {"Teds_Tirvo"});
    EXPECT_EQ(names(family.startStopAcqs), Names {"tirvo"});
    EXPECT_EQ(names(family.timingUpdaters), Names {"TimingUpdate_PELTRA"});
    EXPECT_EQ(names(family.i2cAccesses), Names {"TIRVO"});
    EXPECT_EQ(names(family.scanLayouts), Names {"TAT_PELTRA"});
    ASSERT_EQ(family.initSequences.size(), 1U);
    EXPECT_EQ(family.initSequences[0].name, "initPeltra");
    ASSERT_EQ(family.trimRoutines.size(), 1U);
    EXPECT_EQ(family.trimRoutines[0].name, "ChannelUpdateAI_TIRVO::updateDividerCompResCMR");
}

} // namespace tirvo_small_plugins_test
