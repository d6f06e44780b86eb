/*
 * Checks how the power board's updater turns channel settings into register writes and expander
 * bits, using a simulated front end instead of hardware. Tests change a channel record, call
 * update methods and compare the result code with the simulated registers, expander values or
 * logs. Channels 0 to 3 are driven through registers at bus offsets, while channels 4 to 7 keep
 * their analog switches and trims in expanders behind a multiplexer. The bus and its logs live for
 * a whole test, so logs are cleared before a check that nothing was sent. The trim tests first
 * load a calibration document, because the trims come from there.
 */
#include "qorin_api/top_level_api/boards/73XX_POWER/paramupdateai_73xx_power.h"

#include "qorin_api/testing/front_end_board.h"
#include "qorin_api/top_level_api/cal/cal_access_base.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/unit_registry.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace power_updater_test {

using paramupdateai::ChannelUpdateAI_73xx_Power;

constexpr uint32_t kPowerWord = 0x40000;
constexpr float kAuto = static_cast<float>(SYMBOL_AUTO);
constexpr float kOff = static_cast<float>(SYMBOL_OFF);
constexpr float kNotUsed = static_cast<float>(SYMBOL_PARAM_NOT_USED);
constexpr uint32_t kOn = 0x7FFFF100;

// Hardware ranges {kind, 2.5} for the kinds that answer.
class RangeCal : public cal::CalAccessBase {
public:
    // Lets kind 1 succeed and kind 2 fail within one refresh, to show what becomes of the first
    // answer.
    bool secondFails = false;
    int getHWRange(int, int, int kind, _sValNode& out) override
    {
        if (kind == 2 && secondFails)
            return ERR_INTERNAL_ERROR;
        out = {kind, 2.5F};
        return 0;
    }
};

// Members are built in the order cal, front, updater, so the simulated board exists before the
// updater does. The constructor body then fills in the records, after the updater has been built.
class PowerUpdater : public ::testing::Test {
protected:
    PowerUpdater()
    {
        // The backend hands out the fixture's own object, so a flag set on cal in a test reaches
        // the updater's next range query.
        front.installBackend(&BackendFactories::calAccess, [this](int) { return cal; });
        front.record().m_sample_rates[0].rate = 200000.0F;
        // Everything optional starts as off or not used, so a test sees only the effect of the
        // setting it turns on.
        for (int c = 0; c < 8; ++c) {
            channel(c).adcmode = SYMBOL_PARAM_NOT_USED;
            channel(c).adcmaxsamplerate = SYMBOL_PARAM_NOT_USED;
            channel(c).adcphasecompensation = kNotUsed;
            channel(c).zeropaddingmode = SYMBOL_OFF;
            channel(c).upsampling = SYMBOL_OFF;
            channel(c).iirfilter_val = kOff;
            channel(c).lpfilter_val = 2000000.0F;
        }
    }
    tagBOARD_AI_CHANNEL_PROP& channel(int c) { return front.channel(c); }
    uint32_t reg(uint32_t offset) const { return front.bus.value(1, offset); }
    // The ports run against the channel numbers: channel 4 is on port 3 and channel 7 on port 0.
    uint32_t expander(int channel) { return front.bus.group(kPowerWord, static_cast<uint32_t>(7 - channel)).tca6424; }
    // Rates for the conversion divider: oversampling 1, a 1 MHz ADC at the given clock.
    void clockAt(double adcClock)
    {
        // Both values belong together: with oversampling 1, a 10 MHz clock and a 1 MHz ADC give
        // the divider 10. A clock of 0 leaves no divider, which the tests use to force an error.
        front.record().m_acq.AcqProp.OverSampling = 1;
        front.board().setAnalogRate(0, adcClock);
    }

    std::shared_ptr<RangeCal> cal = std::make_shared<RangeCal>();
    qn_testing::FrontEndBoard front;
    ChannelUpdateAI_73xx_Power updater {0};
};

// Channel 2 owns bit 2 of 0x0F4 and byte 2 of 0x310. The first two cases differ only in range, so
// there the range alone decides the bit: set for 5, clear for 10.
TEST_F(PowerUpdater, RangeBitAndAdcModeOfChannelsZeroToThree)
{
    const struct {
        uint32_t adcmode;
        float range;
        bool bit;
    } cases[] = {
        {SYMBOL_PARAM_NOT_USED, 5.0F, true},
        {SYMBOL_PARAM_NOT_USED, 10.0F, false},
        {0, 5.0F, true},
        {3, 1.0F, false},
    };
    for (const auto& c : cases) {
        channel(2).adcmode = c.adcmode;
        channel(2).AmplRange = c.range;
        EXPECT_EQ(updater.updateRange(2), 0);
        EXPECT_EQ((reg(0x0F4) >> 2) & 1, c.bit ? 1u : 0u) << c.adcmode << " " << c.range;
    }
    // The mode of channel 2 is still 3 from the last case, so only 0x22 in byte 2 turns into 0x03.
    // The other three bytes belong to other channels and must survive the update.
    front.bus.preset(1, 0x310, 0x11223344);
    EXPECT_EQ(updater.updateAdcMode(2), 0);
    EXPECT_EQ(reg(0x310), 0x11033344u) << "byte 2 only";
    EXPECT_EQ(updater.updateAdcMode(5), 0);
    EXPECT_EQ(reg(0x310), 0x11033344u) << "no byte for a power channel";
}

// The range bit shares its register with other channels, so the old value must be read first.
// Without it a write would overwrite the neighbours' bits, hence the error and the empty write
// log.
TEST_F(PowerUpdater, RangeRegisterThatCannotBeReadIsNotWritten)
{
    channel(1).AmplRange = 1.0F;
    front.bus.failReads(1, 0x0F4);
    EXPECT_EQ(updater.updateRange(1), ERR_GET_VALUE);
    EXPECT_TRUE(front.bus.writesTo(1, 0x0F4).empty());
    front.bus.failWrites(1, 0x310);
    channel(1).adcmode = 2;
    EXPECT_EQ(updater.updateAdcMode(1), ERR_INTERNAL_ERROR);
}

TEST_F(PowerUpdater, PowerChannelsOnlyRefreshTheirHardwareRanges)
{
    EXPECT_EQ(updater.updateRange(6), 0);
    EXPECT_TRUE(front.bus.writesTo(1, 0x0F4).empty());
    EXPECT_EQ(channel(6).HWRangeNode0.ID, 1);
    EXPECT_EQ(channel(6).HWRangeNode1.ID, 2);
    EXPECT_EQ(channel(6).HWRangeNode1.fVal, 2.5F);
    // The failure of kind 2 also discards the good answer for kind 1: both nodes fall back to ID
    // -1, so no half-updated pair remains. The method still returns 0.
    cal->secondFails = true;
    EXPECT_EQ(updater.updateRange(6), 0);
    EXPECT_EQ(channel(6).HWRangeNode0.ID, -1);
    EXPECT_TRUE(std::isnan(channel(6).HWRangeNode0.fVal));
    EXPECT_EQ(channel(6).HWRangeNode1.ID, -1);
}

// The skip value is the divider minus one, placed in the byte of the channel: 10 MHz / 1 MHz = 10,
// so 9 goes to bits 8 to 15 for channel 1. The ADC mode picks the register, 0x304 for mode 2 and
// 0x308 for mode 0.
TEST_F(PowerUpdater, ConvertSkipByteAndRegister)
{
    clockAt(10000000.0);
    channel(1).adcmaxsamplerate = 1000000;
    channel(1).adcmode = 2;
    EXPECT_EQ(updater.updateAdcConvertSkip(1), 0);
    EXPECT_EQ(reg(0x304), 9u << 8) << "divider 10, skip 9 in byte 1";
    channel(1).adcmode = 0;
    EXPECT_EQ(updater.updateAdcConvertSkip(1), 0);
    EXPECT_EQ(reg(0x308), 9u << 8);
    // Clearing here makes the final check cover three calls: the power channel that succeeds
    // without a write, the invalid channel and the missing clock.
    front.bus.clearLog();
    EXPECT_EQ(updater.updateAdcConvertSkip(5), 0);
    EXPECT_EQ(updater.updateAdcConvertSkip(9), ERR_INVALID_CHANNEL_NO);
    front.board().setAnalogRate(0, 0.0);
    EXPECT_EQ(updater.updateAdcConvertSkip(1), ERR_INTERNAL_ERROR) << "no clock, no divider";
    EXPECT_TRUE(front.bus.writes().empty());
}

// On "Auto", type 1 with order 6 switches padding on, while order 4 or type 0 leaves it off. The
// first case sets bit 3, so the second also proves that the bit is cleared again.
TEST_F(PowerUpdater, ZeroPaddingOnAutoNeedsAHighButterworth)
{
    channel(3).zeropaddingmode = SYMBOL_AUTO;
    channel(3).adcmaxsamplerate = 1000000;
    const struct {
        int type;
        uint32_t order;
        bool on;
    } cases[] = {{1, 6, true}, {1, 4, false}, {0, 6, false}};
    for (const auto& c : cases) {
        // A fresh setup per case keeps the gain factor of one case out of the next. The factor
        // passed in, 4.0, is taken over only when padding is on; otherwise the gain becomes 1.0.
        IIRFilterSetup setup;
        setup.type = c.type;
        setup.order = c.order;
        setup.freq.f_low = 200000.0;
        EXPECT_EQ(updater.updateZeroPadding(3, setup, 4.0), 0);
        EXPECT_EQ((reg(0x094) >> 3) & 1, c.on ? 1u : 0u) << c.type << " " << c.order;
        EXPECT_EQ(setup.gainFactor, c.on ? 4.0 : 1.0);
    }
    // Not used differs from off: the register is left alone instead of having its bit cleared.
    channel(3).zeropaddingmode = SYMBOL_PARAM_NOT_USED;
    front.bus.clearLog();
    IIRFilterSetup setup;
    EXPECT_EQ(updater.updateZeroPadding(3, setup, 4.0), 0);
    EXPECT_TRUE(front.bus.writes().empty());
    EXPECT_EQ(updater.updateZeroPadding(8, setup, 4.0), ERR_AI_CHANNEL_NOT_VALID);
}

// The channel's own IIR filter is off, so the order 8 filter comes from upsampling alone. The
// factor starts at 1.0 and must come back as the divider 10, and the cutoff is the smaller of 3
// MHz and 300 kHz.
TEST_F(PowerUpdater, UpsamplingFollowsTheAdcClock)
{
    clockAt(10000000.0);
    channel(0).upsampling = kOn;
    channel(0).adcmaxsamplerate = 1000000;
    IIRFilterSetup setup;
    double factor = 1.0;
    EXPECT_EQ(updater.determineIIRFilterSetup(0, setup, factor), 0);
    EXPECT_TRUE(setup.valid);
    EXPECT_FALSE(setup.bypass);
    EXPECT_EQ(setup.type, 1);
    EXPECT_EQ(setup.order, 8u);
    EXPECT_DOUBLE_EQ(setup.freq.f_low, 300000.0) << "min(0.3 x 10 MHz, 0.3 x 10 MHz / 10)";
    EXPECT_EQ(factor, 10.0);
    front.board().setAnalogRate(0, 0.0);
    EXPECT_EQ(updater.determineIIRFilterSetup(0, setup, factor), ERR_INTERNAL_ERROR) << "no divider without clock";
}

// Bit 16 is set for 2 MHz and clear for 1 MHz. On "Auto" the cutoff of the active digital filter
// decides: 500 kHz clears the bit and 700 kHz sets it.
TEST_F(PowerUpdater, AnalogLowPassBitOfAPowerChannel)
{
    IIRFilterSetup active;
    active.valid = true;
    active.bypass = false;
    const struct {
        float value;
        double cutoff;
        bool bit;
    } cases[] = {
        {2000000.0F, 0, true},
        {1000000.0F, 0, false},
        {kAuto, 500000.0, false},
        {kAuto, 700000.0, true},
    };
    for (const auto& c : cases) {
        channel(5).lpfilter_val = c.value;
        active.freq.f_low = c.cutoff;
        EXPECT_EQ(updater.updateLowPassFilter(0, 5, active), 0);
        EXPECT_EQ((expander(5) >> 16) & 1, c.bit ? 1u : 0u) << c.value << " " << c.cutoff;
    }
    // The multiplexer still points at port 2 of channel 5 after the update; this updater does not
    // deselect it.
    EXPECT_EQ(front.bus.muxControl(kPowerWord), 1u << 2) << "left selected";
    front.bus.clearTransfers();
    EXPECT_EQ(updater.updateLowPassFilter(0, 3, active), 0);
    EXPECT_TRUE(front.bus.transfers().empty());
}

TEST_F(PowerUpdater, AFailedExpanderReadWritesNothing)
{
    // A recognisable start value shows that nothing was written: without the old bits, an update
    // would destroy the trims held in the same expander.
    front.bus.group(kPowerWord, 2).tca6424 = 0x1234;
    front.bus.refuse(0x44, kPowerWord, 2, true);
    IIRFilterSetup setup;
    EXPECT_EQ(updater.updateLowPassFilter(0, 5, setup), ERR_SET_VALUE);
    EXPECT_EQ(expander(5), 0x1234u);
}

TEST_F(PowerUpdater, AnUnchangedFilterIsNotWrittenAgain)
{
    clockAt(1000000.0);
    channel(0).iirfilter_val = 1000.0F;
    channel(0).iirfilter_order = 4;
    channel(0).iirfilter_type = 1;
    // Counts only the writes to offsets 0x200 to 0x2F0, both ends included, so other registers
    // written by the same update don't disturb the comparison.
    const auto iirWrites = [&] {
        size_t count = 0;
        for (const auto& w : front.bus.writes())
            count += w.offset >= 0x200 && w.offset <= 0x2F0 ? 1 : 0;
        return count;
    };
    EXPECT_EQ(updater.updateDigitalFilters(0), 0);
    // Must be taken before the log is cleared, as the last check compares against it.
    const size_t written = iirWrites();
    EXPECT_FALSE(front.bus.writesTo(1, 0x200).empty());
    front.bus.clearLog();
    EXPECT_EQ(updater.updateDigitalFilters(0), 0);
    EXPECT_EQ(iirWrites(), 0u);
    // Makes the updater forget what it last wrote, so the same settings are sent again in full.
    // The log needs no clearing here, because the second call added no counted writes.
    EXPECT_EQ(updater.clearPendingUpdates(), 0);
    EXPECT_EQ(updater.updateDigitalFilters(0), 0);
    EXPECT_EQ(iirWrites(), written);
}

// Channel 5 exists by number, but with an analog input count of 4 it is refused before any
// register or expander access.
TEST_F(PowerUpdater, TheIIRUpdateStopsAtTheAnalogChannelCount)
{
    front.record().m_channel_counts.ai = 4;
    IIRFilterSetup setup;
    EXPECT_EQ(updater.updateAiQorinIIR(5, 1.0, setup), ERR_INVALID_CHANNEL_NO);
    EXPECT_TRUE(front.bus.writes().empty());
    EXPECT_TRUE(front.bus.transfers().empty());
}

// Each channel has one byte for its delay: channel 6 uses byte 2 of 0x324 and channel 1 uses byte
// 1 of 0x320. Raising the cutoff from 100 kHz to 700 kHz changes the delay from 200 to 202
// samples.
TEST_F(PowerUpdater, SampleDelayBytes)
{
    clockAt(10000000.0);
    channel(6).iirfilter_val = 100000.0F;
    channel(6).iirfilter_order = 2;
    channel(6).iirfilter_type = 1;
    EXPECT_EQ(updater.calculateSampleDelay(6).delaySamples, 200);
    EXPECT_EQ(updater.updateSampleDelay(6), 0);
    EXPECT_EQ((reg(0x324) >> 16) & 0xFF, 200u);
    channel(6).iirfilter_val = 700000.0F;
    EXPECT_EQ(updater.calculateSampleDelay(6).delaySamples, 202) << "the analog low-pass out of use";

    // All ones beforehand show both that byte 1 is really set to 0 and that the other three bytes
    // are kept.
    front.bus.preset(1, 0x320, 0xFFFFFFFF);
    EXPECT_EQ(updater.updateSampleDelay(1), 0);
    EXPECT_EQ(reg(0x320), 0xFFFF00FFu) << "no phase compensation: 0 periods";
    const auto empty = updater.calculateSampleDelay(1);
    EXPECT_FALSE(empty.adjustedDelay.isValid());
    EXPECT_FALSE(empty.effectiveCompensation.isValid());

    channel(6).delaycompensation = {5.0F, 0x00071006};
    // Works on a copy: the result goes into the record passed in. A delay of 5.0 in the given unit
    // comes back as 5000.
    tagBOARD_AI_CHANNEL_PROP record = channel(6);
    EXPECT_EQ(updater.updateEffectiveDelayCompensation(6, record), 0);
    EXPECT_NEAR(record.effectivedelaycompensation.value, 5000.0F, 0.01);
    // The record still holds 5000 from the call before, so this shows that an empty request
    // replaces an old result with an invalid value.
    record.delaycompensation = {};
    EXPECT_EQ(updater.updateEffectiveDelayCompensation(6, record), 0);
    EXPECT_FALSE(record.effectivedelaycompensation.isValid());
}

// Zero, off and not used all mean no AC coupling; a real corner value such as 0.5 turns it on.
// Power channels get the neutral corrections, gain 1 and offset 0.
TEST_F(PowerUpdater, CouplingAndSpecialCorrections)
{
    for (const auto& [value, ac] : {std::pair {0.0F, false}, std::pair {kOff, false}, std::pair {kNotUsed, false},
                                    std::pair {0.5F, true}}) {
        channel(0).hpfilter_val = value;
        EXPECT_EQ(updater.determineCoupling(0), ac) << value;
    }
    EXPECT_FALSE(updater.updateWhenDisabled(0));
    EXPECT_EQ(updater.updateSpecialGain(4), 0);
    EXPECT_EQ(updater.updateSpecialOffset(4), 0);
    EXPECT_EQ(channel(4).SpecialGain, 1.0F);
    EXPECT_EQ(channel(4).SpecialOffset, 0.0F);
}

// The trims, from the factory calibration of the channel's "AI" node.
class PowerTrims : public PowerUpdater {
protected:
    // A failed ASSERT leaves only this helper, not the calling test, which would go on without
    // calibration nodes. The document is set before the nodes are selected from it.
    void calibrate(const std::string& channels)
    {
        auto document = std::make_shared<pugi::xml_document>();
        ASSERT_TRUE(document->load_string(("<BaseEEPROM><BaseCal>" + channels + "</BaseCal></BaseEEPROM>").c_str()));
        front.board().setBaseEepromXml(document, 2);
        front.board().selectCalNodes();
    }
    static std::string ai(int c, const std::string& body)
    {
        return "<AI" + std::to_string(c) + ">" + body + "</AI" + std::to_string(c) + ">";
    }
    // The text goes in unchecked, so tests can pass out-of-range or malformed numbers. For example
    // "CMR_Lo" and "3" give <CMR_Lo><ID0>3</ID0></CMR_Lo>.
    static std::string value(const char* name, const char* text)
    {
        return std::string("<") + name + "><ID0>" + text + "</ID0></" + name + ">";
    }
};

// The low value sits in bits 4 to 7 and the high value in bits 12 to 15, so 3 and 9 turn 0xFFFFFF
// into 0xFF9F3F. The bad text of channel 6 decides the overall result over the clamping warning of
// channel 5, and channel 7 is still written.
TEST_F(PowerTrims, CmrOfAllPowerChannelsInOrder)
{
    calibrate(ai(4, value("CMR_Lo", "3") + value("CMR_Hi", "9")) + ai(5, value("CMR_Lo", "20")) +
              ai(6, value("CMR_Hi", "x7")));
    for (uint32_t port = 0; port < 4; ++port)
        front.bus.group(kPowerWord, port).tca6424 = 0xFFFFFF;
    EXPECT_EQ(updater.updateCMR(TARGET_INDEX_ALL), ERR_INVALID_VALUE);
    EXPECT_EQ(expander(4), 0xFF9F3Fu);
    EXPECT_EQ(expander(5), 0xFF7FFFu) << "20 clamped to 15, the missing high value 7";
    EXPECT_EQ(expander(6), 0xFF0F7Fu) << "a bad text writes 0";
    EXPECT_EQ(expander(7), 0xFF7F7Fu) << "no elements: both 7";
    // Collects the multiplexer selections. Exactly one per channel is expected, from port 3 down
    // to port 0, with no deselection in between.
    std::vector<int> ports;
    for (const auto& t : front.bus.transfers())
        if (t.address == 0xE0 && !t.read)
            ports.push_back(t.bytes.back());
    EXPECT_EQ(ports, (std::vector<int> {1 << 3, 1 << 2, 1 << 1, 1 << 0}));
}

// Clamping is reported as a warning but the clamped value is still written: -3 ends up as 0 in
// bits 8 to 11.
TEST_F(PowerTrims, WarningsAndChannelsWithoutTrims)
{
    calibrate(ai(5, value("CMR_Lo", "20")) + ai(6, value("HfTune_Hi", "-3")));
    EXPECT_EQ(updater.updateCMR(5), WARNING_AI_CAL_CMR_ADJUSTED);
    EXPECT_EQ(updater.updateCTrimm(6), WARNING_AI_CAL_HF_TUNE_ADJUSTED);
    EXPECT_EQ((expander(6) >> 8) & 0xF, 0u);
    front.bus.clearTransfers();
    EXPECT_EQ(updater.updateCMR(2), 0);
    EXPECT_TRUE(front.bus.transfers().empty());
}

TEST_F(PowerTrims, AReadFailureSkipsOnlyItsChannel)
{
    calibrate("");
    // Port 2 belongs to channel 5, which keeps its 0. The later channels still receive the default
    // 7 in both fields, 0x7070, while the error is returned.
    front.bus.refuse(0x44, kPowerWord, 2, true);
    EXPECT_EQ(updater.updateCMR(TARGET_INDEX_ALL), ERR_SET_VALUE);
    EXPECT_EQ(expander(5), 0u);
    EXPECT_EQ(expander(6), 0x7070u);
    EXPECT_EQ(expander(7), 0x7070u);
}

// The low value uses bits 0 to 3 and the high value bits 8 to 11: 10 and 3 turn 0x1FFFF into
// 0x1F3FA. The CMR fields and the low-pass bit 16 lie in the same expander and must stay.
TEST_F(PowerTrims, HfTuneKeepsEveryOtherBit)
{
    calibrate(ai(4, value("HfTune_Lo", "10") + value("HfTune_Hi", "3")));
    front.bus.group(kPowerWord, 3).tca6424 = 0x1FFFF;
    EXPECT_EQ(updater.updateCTrimm(4), 0);
    EXPECT_EQ(expander(4), 0x1F3FAu);
}

} // namespace power_updater_test
