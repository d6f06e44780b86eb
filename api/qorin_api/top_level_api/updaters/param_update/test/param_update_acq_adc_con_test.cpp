/*
 * Checks the acquisition registers that hold the ADC control word, start delay, start count and
 * external input filters. The tests set properties of board 0, call an update function and compare
 * what reached the fake device, whose registers can be preset or made to fail. The clock path fake
 * names the control-word bits it owns; those are kept from the register and the rest is composed
 * anew. The start delay is written before the control word, so its failure leaves the word
 * unwritten.
 */
#include "qorin_api/top_level_api/updaters/param_update/param_update_acq.h"

#include "qorin_api/top_level_api/updaters/param_update/test/updater_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace param_update_acq_adc_con_test {

using param_update_test::FakeClockPath;
using param_update_test::UpdaterBoard;
using u32s = std::vector<uint32_t>;


// Fits a float exactly, so a comparison for equality finds it. A start delay or clock filter with
// this value is left out of the update without an error.
static constexpr float kNotUsed = static_cast<float>(0x7FFFFC00);
static constexpr int32_t kMilliseconds = 0x00071003;

class ParamUpdateAdcCon_Test : public ::testing::Test, public UpdaterBoard {
protected:
    ParamUpdateAdcCon_Test()
    {
        describe("TAT_UNKNOWN");
        // With a real delay and no StartDelay property the update fails, so the default is the
        // unused value and the delay test sets up both.
        acq().AcqProp.StartDelay = {kNotUsed, kMilliseconds};
        acq().AcqProp.OperationMode = 0;
        withClockPath(0);
    }
    void withClockPath(uint32_t owned)
    {
        clockPath = std::make_shared<FakeClockPath>(owned);
        BackendFactories factories;
        factories.acqClkPath = [this](int) { return clockPath; };
        installBackends(factories);
    }
    void startDelayProperty(const char* unit, float resolution)
    {
        Prop::Property& delay = *tree->groups["AcqProp"].getProperties()["StartDelay"];
        delay.getAttributes().emplace("Unit", ValueVariant(unit));
        delay.getAttributes().emplace("Resolution", ValueVariant(resolution));
    }
    BOARD_ACQUISITION_PROP& prop() { return acq().AcqProp; }

    std::shared_ptr<FakeClockPath> clockPath;
};


TEST_F(ParamUpdateAdcCon_Test, ControlWordBitsFromModeStartConditionAndClock)
{
    struct Case {
        const char* name;
        uint32_t mode;
        uint32_t startCondition;
        uint32_t extClk;
        uint32_t clockSource;
        uint32_t word;
    };
    // Bit 0 is set in all rows; modes 1 and 3 add 0x1000, a rising start 0x40, a falling one 0x80,
    // ExtClk 0x20000 and clock source 49 0x30000. The last row is 0x30000 + 0x1000 + 0x1 =
    // 0x31001.
    const Case cases[] = {
        {"slave", 0, 0, 0, 13, 0x1},
        {"master, rising start", 1, 1, 0, 13, 0x1041},
        {"timing, falling start", 3, 2, 0, 13, 0x1081},
        {"slave with external clock input", 0, 0, 1, 13, 0x20001},
        {"external acquisition clock", 1, 0, 0, 49, 0x31001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prop().OperationMode = c.mode;
        prop().StartCondition = c.startCondition;
        prop().ExtClk = c.extClk;
        acq().SigRoute[kSigRouteAcqClk].Source = c.clockSource;
        EXPECT_EQ(ParamUpdateAcqAdcCon(0), 0);
        EXPECT_EQ(device.value(1, 0x7C), c.word);
    }
}

TEST_F(ParamUpdateAdcCon_Test, ClockPathBitsSurviveAndFailuresStillWriteTheWord)
{
    withClockPath(0x1C);
    prop().OperationMode = 1;
    // All bits are set beforehand to show which survive: 0xFFFFFFFF & 0x1C keeps 0x1C, and with
    // the composed 0x1001 the word is 0x101D.
    device.preset(1, 0x7C, 0xFFFFFFFF);
    EXPECT_EQ(ParamUpdateAcqAdcCon(0), 0);
    EXPECT_EQ(writesTo(0x7C), u32s {0x0000101D});

    device.clearLog();
    prop().OperationMode = 2;
    EXPECT_EQ(ParamUpdateAcqAdcCon(0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(writesTo(0x7C), u32s {0x1D}) << "bit 12 left clear, the word still written";

    device.clearLog();
    device.failReads(1, 0x7C);
    prop().OperationMode = 1;
    EXPECT_EQ(ParamUpdateAcqAdcCon(0), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(writesTo(0x7C).empty()) << "the owned bits are not guessed";

    installBackends({});
    EXPECT_EQ(ParamUpdateAcqAdcCon(0), ERR_INTERNAL_ERROR) << "no clock path";
}

TEST_F(ParamUpdateAdcCon_Test, Bit20ByBoardTypeAndChannelCount)
{
    struct Case {
        const char* type;
        int32_t channels;
        uint32_t resolution;
        bool bit20;
        int result;
    };
    // TAT_8652_V sets the bit for 8 channels at resolution 16, but not at 24 and not without
    // channels. TAT_73XX_ACC with 16 channels reports an error and leaves the bit clear.
    const Case cases[] = {
        {"TAT_7324_DLV", 32, 24, true, 0},        {"TAT_7324_DLV", 16, 16, false, 0},
        {"TAT_73XX_MULTI", 8, 24, true, 0},       {"TAT_PELTRA", 4, 24, false, 0},
        {"TAT_73XX_ACC", 16, 24, false, ERR_INTERNAL_ERROR},
        {"TAT_73XX_POWER", 8, 16, false, 0},      {"TAT_8652_V", 8, 16, true, 0},
        {"TAT_8652_V", 8, 24, false, 0},          {"TAT_8652_V", 0, 16, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.channels << " " << c.resolution);
        describe(c.type);
        table[0].ai = c.channels;
        record().m_sample_rates[0].resolution = c.resolution;
        EXPECT_EQ(ParamUpdateAcqAdcCon(0), c.result);
        EXPECT_EQ((device.value(1, 0x7C) & (1U << 20)) != 0, c.bit20);
    }
}

TEST_F(ParamUpdateAdcCon_Test, StartDelayInStepsOfItsResolution)
{
    startDelayProperty("ms", 3.0F);
    // 10 ms / 3 ms = 3.3 is rounded up to 4 steps and goes to bits 16-31; the low half 0x1234 is
    // kept.
    prop().StartDelay = {10.0F, kMilliseconds};
    device.preset(1, 0x84, 0xABCD1234);
    EXPECT_EQ(ParamUpdateAcqAdcCon(0), 0);
    EXPECT_EQ(device.value(1, 0x84), 0x00041234U);

    prop().StartDelay = {0.02F, 0x00070000}; // 20 ms in seconds
    EXPECT_EQ(ParamUpdateAcqAdcCon(0), 0);
    EXPECT_EQ(device.value(1, 0x84) >> 16, 7U);

    device.clearLog();
    acq().SigRoute[kSigRouteAcqClk].Source = 48;
    EXPECT_EQ(ParamUpdateAcqAdcCon(0), 0);
    EXPECT_TRUE(writesTo(0x84).empty()) << "an external clock leaves the delay alone";
    // Source 48 would skip the delay register, and the write failure set below would not be met.
    acq().SigRoute[kSigRouteAcqClk].Source = 13;

    device.clearLog();
    device.failWrites(1, 0x84);
    EXPECT_EQ(ParamUpdateAcqAdcCon(0), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(writesTo(0x7C).empty()) << "a failed delay stops before the control word";
}

TEST_F(ParamUpdateAdcCon_Test, StartDelayWithoutItsPropertyFails)
{
    prop().StartDelay = {10.0F, kMilliseconds};
    EXPECT_EQ(ParamUpdateAcqAdcCon(0), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(device.writes().empty());
}

TEST_F(ParamUpdateAdcCon_Test, StartCounterTimesSkipper)
{
    struct Case {
        uint32_t counter;
        uint32_t skipper;
        uint32_t written;
    };
    // The register takes counter x skipper - 1: 5 x 4 - 1 = 19. A skipper of 0 counts as 1, giving
    // 4, and a counter of 0 writes 0 and does not wrap below zero.
    const Case cases[] = {{0, 4, 0}, {5, 4, 19}, {5, 0, 4}, {1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.counter << " x " << c.skipper);
        prop().StartCounter = c.counter;
        record().m_sample_rates[0].factor = c.skipper;
        EXPECT_EQ(ParamUpdateAcqStartCount(0), 0);
        EXPECT_EQ(device.value(1, 0x80), c.written);
    }
    EXPECT_EQ(ParamUpdateAcqStartCount(129), ERR_BOARD_NOT_FOUND);
    device.failWrites(1, 0x80);
    EXPECT_EQ(ParamUpdateAcqStartCount(0), ERR_INTERNAL_ERROR);
}

TEST_F(ParamUpdateAdcCon_Test, ExternalInputFilterCodes)
{
    EXPECT_EQ(ExtInputFilterCodeMap().size(), 8U);
    EXPECT_EQ(ExtInputFilterCodeMap()[3].code, 3U);
    EXPECT_EQ(ExtInputFilterCodeMap()[7].setting, 100.0F);

    // Off differs from unused: it writes code 0 into its field, while an unused clock filter
    // leaves the register alone.
    const float off = static_cast<float>(0x7FFFF200);
    device.preset(1, 0x40B4, 0xFFFFFF00);
    prop().FilterExtClk = 0.5F;
    prop().FilterExtTrg = off;
    EXPECT_EQ(updateExtInputFilters(0), 0);
    EXPECT_EQ(device.value(1, 0x40B4), 0xFFFFFF03U);
    // The clock filter code starts at bit 0 and the trigger code at bit 4: 0.5 has code 3 and 100
    // has code 7, which makes 0x73, with bits 8-31 as read.
    prop().FilterExtTrg = 100.0F;
    EXPECT_EQ(updateExtInputFilters(0), 0);
    EXPECT_EQ(device.value(1, 0x40B4), 0xFFFFFF73U);

    device.clearLog();
    // A setting that is not in the code map is refused and the register is not written.
    prop().FilterExtClk = 0.3F;
    EXPECT_EQ(updateExtInputFilters(0), ERR_INTERNAL_ERROR);
    prop().FilterExtClk = kNotUsed;
    EXPECT_EQ(updateExtInputFilters(0), 0);
    EXPECT_TRUE(device.writes().empty());

    prop().FilterExtClk = 1.0F;
    device.failWrites(1, 0x40B4);
    EXPECT_EQ(updateExtInputFilters(0), ERR_SET_VALUE);
    device.failReads(1, 0x40B4);
    EXPECT_EQ(updateExtInputFilters(0), ERR_GET_VALUE);
    EXPECT_TRUE(device.writes().empty());
}

} // namespace param_update_acq_adc_con_test
