// The operations both 73XX analog-input updaters share, run with each family's row of
// differences: the accelerometer's and the high-speed multi-input board's.

#include "qorin_api/top_level_api/boards/73XX_FRONT_END/ai_updater_73xx.h"

#include "qorin_api/testing/front_end_updater_board.h"
#include "qorin_api/top_level_api/iir_filter/iir_filter_calculation.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_ai/ai_update_computations.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <limits>
#include <string>
#include <vector>

namespace ai_updater_73xx_test {

using paramupdateai::Ai73xxVariant;
using paramupdateai::ChannelUpdateAI_73xx;
using paramupdateai::HighPassCoupling;
using qn_testing::kAutoValue;
using qn_testing::kNotUsedValue;
using qn_testing::kOffValue;

// One entry per layout, the number of channels it holds: the accelerometer has layout 0 with 8
// channels, while the multi-input row below has 4 in layout 0 and 8 in layout 1. The channel range
// test depends on these limits.
constexpr int kAccChannels[] = {8};
constexpr HighPassCoupling kAccCouplings[] = {{1, 0}, {2, 1}, {3, 2}};
constexpr float kAccReplaced[] = {3.5F, 0.16F};
// Under an automatic analog high-pass, 3.4 is the highest digital cut-off that still takes
// coupling 1; anything above takes 2. The list before the closing flag holds the digital cut-offs
// that are replaced by 0.05 Hz in that case.
const Ai73xxVariant kAcc {kAccelerometerChannelMap, kAccChannels, kAccCouplings, 3.4F, kAccReplaced, false};

constexpr int kMultiChannels[] = {4, 8};
constexpr HighPassCoupling kMultiCouplings[] = {{1, 0}, {2, 1}};
constexpr float kMultiReplaced[] = {0.16F};
// No cut-off exceeds infinity, so the automatic choice never leaves coupling 1. It has to be so,
// because this family's coupling list has no entry for 2.
const Ai73xxVariant kMulti {kHighSpeedMultiChannelMap, kMultiChannels, kMultiCouplings,
                            std::numeric_limits<float>::infinity(), kMultiReplaced, true};

// The shared operations alone; the family's own ones do nothing.
class VariantUpdater : public ChannelUpdateAI_73xx {
public:
    VariantUpdater(int board, uint32_t layout, const Ai73xxVariant& variant) : ChannelUpdateAI_73xx(board, layout, variant) {}
    // Returns 0 whatever the read gave, so a failed read shows only in the construction defaults
    // that stay in place.
    int initHardwareInfo() override
    {
        readHardwareInfo();
        return 0;
    }
    int updateChannel(int) override { return 0; }
    int postUpdateChannel(int) override { return 0; }
    int finalizeUpdate() override { return 0; }
    int updateDataPathDependencies(int) override { return 0; }
    bool updateWhenDisabled(int) override { return true; }
};

// Runs two updaters on one simulated board, both as board 0 but with different layouts and variant
// rows. The board is declared first because members are constructed in order and destroyed in
// reverse, so it exists for the whole life of both updaters. As they share the channel records, a
// setting made through channel() is seen by both, and what one updater writes back is visible to
// the other.
class Updater73xx : public ::testing::Test {
protected:
    tagBOARD_AI_CHANNEL_PROP& channel(int c) { return board.channel(c); }
    // A chip group is found by clock word and multiplexer port. On the accelerometer's layout even
    // channels are on word 0x40000 and odd ones on 0x80000, two channels to a port: channel 0 is
    // (0x40000, 0), channel 1 (0x80000, 0) and channel 2 (0x40000, 1).
    qn_testing::FrontEndI2cBus::ChipGroup& chips(uint32_t word, uint32_t port) { return board.bus.group(word, port); }
    size_t writesTo(uint32_t offset) const { return board.bus.writesTo(1, offset).size(); }

    qn_testing::FrontEndUpdaterBoard board;
    VariantUpdater acc {0, 0, kAcc};
    VariantUpdater multi {0, 1, kMulti};
};

// Runs each pair of analog and digital high-pass settings through both rows. The digital value
// matters only under the automatic analog setting: 5.0 Hz then gives 2 on the accelerometer and 1
// on the multi-input board, while with a listed analog value the ID alone decides. An unlisted
// value gives coupling 0 together with an error code.
TEST_F(Updater73xx, CouplingByTheFamilysRowOfDifferences)
{
    const struct {
        float hp;
        float hpiir;
        int32_t accCoupling, accCode, multiCoupling, multiCode;
    } cases[] = {
        {kAutoValue, 2.0F, 1, 0, 1, 0},
        {kAutoValue, 3.4F, 1, 0, 1, 0},
        {kAutoValue, 5.0F, 2, 0, 1, 0},
        {kAutoValue, kOffValue, 0, 0, 0, 0},
        {kAutoValue, kNotUsedValue, 0, 0, 0, 0},
        {kNotUsedValue, 5.0F, 0, 0, 0, 0},
        {0.0F, 5.0F, 0, 0, 0, 0},                                          // ID1
        {0.16F, 5.0F, 1, 0, 1, 0},                                         // ID2
        {3.5F, 5.0F, 2, 0, 0, ERROR_AI_HPFILTER_VAL_NOT_VALID},            // ID3
        {7.0F, 5.0F, 0, ERROR_AI_HPFILTER_VAL_NOT_VALID, 0, ERROR_AI_HPFILTER_VAL_NOT_VALID}, // unlisted
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hp << " / " << c.hpiir);
        channel(1).hpfilter_val = c.hp;
        channel(1).hpiirfilter_val = c.hpiir;
        EXPECT_EQ(acc.determineCoupling(0, 1, channel(1)), std::make_pair(c.accCoupling, c.accCode));
        EXPECT_EQ(multi.determineCoupling(0, 1, channel(1)), std::make_pair(c.multiCoupling, c.multiCode));
        // The one-argument overload takes the settings from the stored channel and tells only
        // whether it is AC coupled; couplings 1 and 2 are both true, and so is neither of the
        // refused values.
        EXPECT_EQ(acc.determineCoupling(1), c.accCoupling != 0);
        EXPECT_EQ(multi.determineCoupling(1), c.multiCoupling != 0);
    }
    // 0.16 gave coupling 1 in the table above, so the 0 expected here can come only from the mode.
    channel(1).hpfilter_val = 0.16F;
    channel(1).Mode = 20; // a sensor-adapter mode is DC coupled
    EXPECT_EQ(acc.determineCoupling(0, 1, channel(1)), std::make_pair(0, 0));
}

TEST_F(Updater73xx, DigitalHighPassUnderAnAutomaticAnalogOne)
{
    channel(2).hpfilter_val = kAutoValue;
    channel(2).hpiirfilter_order = 2;
    const struct {
        float hpiir;
        double acc, multi;
    } cases[] = {{3.5F, 0.05, 3.5}, {0.16F, 0.05, 0.05}, {1.0F, 1.0, 1.0}};
    for (const auto& c : cases) {
        channel(2).hpiirfilter_val = c.hpiir;
        IIRFilterSetup setup;
        ASSERT_EQ(acc.determineIIRSetup(2, kIIRHighPass, setup), 0);
        EXPECT_FLOAT_EQ(setup.freq.f_low, c.acc) << c.hpiir;
        // Cleared so that a cut-off left by the accelerometer's call cannot pass as the
        // multi-input board's result.
        setup = {};
        ASSERT_EQ(multi.determineIIRSetup(2, kIIRHighPass, setup), 0);
        EXPECT_FLOAT_EQ(setup.freq.f_low, c.multi) << c.hpiir;
    }
    // With a fixed analog high-pass the same 3.5 Hz that was replaced above has to come through
    // unchanged.
    channel(2).hpfilter_val = 0.16F;
    channel(2).hpiirfilter_val = 3.5F;
    IIRFilterSetup setup;
    ASSERT_EQ(acc.determineIIRSetup(2, kIIRHighPass, setup), 0);
    EXPECT_FLOAT_EQ(setup.freq.f_low, 3.5) << "only under an automatic analog high-pass";

    // These input types bypass the digital high-pass although a valid cut-off and order are still
    // set. The call succeeds, and bypass without valid tells the caller that there are no
    // coefficients to program.
    for (const uint32_t iepe : {38u, 39u}) {
        channel(2).InputType = iepe;
        IIRFilterSetup bypassed;
        EXPECT_EQ(acc.determineIIRSetup(2, kIIRHighPass, bypassed), 0);
        EXPECT_TRUE(bypassed.bypass);
        EXPECT_FALSE(bypassed.valid);
    }
}

// Programming the digital low-pass also rewrites the analog filter selection in the channel's
// TCA6424 when the analog setting is automatic. The cases sit on both sides of each switch-over:
// 30000 Hz still takes the 100 kHz corner and 30001 Hz the next one, likewise 167000 and 167001
// Hz.
TEST_F(Updater73xx, AutomaticAnalogLowPassFollowsTheDigitalOne)
{
    // A digital low-pass cut-off, the analog corner "Auto" picks and its selection bits 5, 4.
    const struct {
        float iir;
        uint32_t bits;
    } cases[] = {
        {20000.0F, 1u << 5},                 // 100 kHz, ID1
        {30000.0F, 1u << 5},                 // still 100 kHz
        {30001.0F, 1u << 4},                 // 500 kHz, ID2
        {167000.0F, 1u << 4},                // still 500 kHz
        {167001.0F, (1u << 5) | (1u << 4)},  // 2 MHz, ID3
        {kOffValue, (1u << 5) | (1u << 4)},  // bypassed: 2 MHz
    };
    channel(2).lpfilter_val = kAutoValue;
    channel(2).iirfilter_order = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iir);
        channel(2).iirfilter_val = c.iir;
        // Every bit is set except the two selection bits, 0xFFFFFF less 0x30. A write that clears
        // a foreign bit therefore shows, and the selection of the previous case cannot carry over.
        board.bus.group(0x40000, 1).tca6424 = 0xFFFFCF;
        EXPECT_EQ(acc.updateDigitalFilter(2, kIIRLowPass), 0);
        EXPECT_EQ(chips(0x40000, 1).tca6424, 0xFFFFCFu | c.bits) << "only bits 4 and 5 change";
        EXPECT_EQ(channel(2).lpfilter_val, kAutoValue) << "the setting stays automatic";
    }
}

// The two selection bits hold the filter's ID in swapped order: the ID's low bit goes to image bit
// 5 and its high bit to bit 4. ID1 (100 kHz) is thus 0x20, ID2 (500 kHz) 0x10 and ID3 (2 MHz)
// 0x30.
TEST_F(Updater73xx, LowPassSelectionBits)
{
    const struct {
        float lp;
        uint32_t bits;
        int result;
    } cases[] = {
        {20000.0F, 0, 0},
        {100000.0F, 1u << 5, 0},
        {500000.0F, 1u << 4, 0},
        {2000000.0F, (1u << 5) | (1u << 4), 0},
        {kNotUsedValue, 0, 0},
        {7.0F, 0, ERROR_AI_LPFILTER_VAL_NOT_VALID}, // not listed
    };
    for (const auto& c : cases) {
        channel(3).lpfilter_val = c.lp;
        // Starting from all ones proves that both selection bits are cleared first, even for the
        // value that is refused: 0xFFFFFF becomes 0xFFFFCF before any bit is set.
        std::bitset<24> image(0xFFFFFF);
        EXPECT_EQ(acc.fillLPFSelection(0, 3, channel(3), image), c.result) << c.lp;
        EXPECT_EQ(image.to_ulong(), 0xFFFFCFu | c.bits) << c.lp;
    }
}

// Checks how the hardware information word is split up and how its stage counts shape the filter
// register layouts. A layout that cannot be built comes back empty with select register 0, not as
// an error code, so callers have to look at the layout itself.
TEST_F(Updater73xx, RegisterLayoutsFromTheHardwareInformation)
{
    // The index picks a 16-bit half of the word, the nibble being its lowest four bits and the
    // byte its upper eight. The low half 0x0005 gives 5 and 0, the high half 0x0101 gives 1 and 1;
    // index 2 lies beyond the word and gives 0.
    board.bus.preset(1, 0x248, 0x01010005);
    acc.initHardwareInfo();
    EXPECT_EQ(acc.hardwareInfoNibble(0), 5u);
    EXPECT_EQ(acc.hardwareInfoByte(0), 0u);
    EXPECT_EQ(acc.hardwareInfoNibble(1), 1u);
    EXPECT_EQ(acc.hardwareInfoByte(1), 1u);
    EXPECT_EQ(acc.hardwareInfoNibble(2), 0u);

    const IIRRegisterLayout lowPass = acc.buildIIRRegisterLayout(kIIRLowPass, 0);
    EXPECT_EQ(lowPass.selectRegister, 0x2F0u);
    // Five stages, as the low half's nibble says. The fifth is at 0x280 and not at 0x240, where
    // the even spacing would put it, because that address is the decimation register.
    EXPECT_EQ(lowPass.stageBaseAddresses, (std::vector<uint32_t> {0x200, 0x210, 0x220, 0x230, 0x280}));
    EXPECT_EQ(lowPass.decimationRegister, 0x240u);
    const IIRRegisterLayout highPass = acc.buildIIRRegisterLayout(kIIRHighPass, 1);
    EXPECT_EQ(highPass.selectRegister, 0x2F4u);
    EXPECT_EQ(highPass.stageBaseAddresses, (std::vector<uint32_t> {0x1200}));
    EXPECT_EQ(acc.buildIIRRegisterLayout(2, 0).selectRegister, 0u);

    // Six stages exceed the five fixed addresses of register layout 0, so nothing is returned for
    // it, while layout 1 has room for all six.
    board.bus.preset(1, 0x248, 0x00000006);
    acc.initHardwareInfo();
    const IIRRegisterLayout tooMany = acc.buildIIRRegisterLayout(kIIRLowPass, 0);
    EXPECT_EQ(tooMany.selectRegister, 0u) << "six stages do not fit five";
    EXPECT_TRUE(tooMany.stageBaseAddresses.empty());
    EXPECT_EQ(acc.buildIIRRegisterLayout(kIIRLowPass, 1).stageBaseAddresses.size(), 6u);

    board.bus.failReads(1, 0x248);
    // A new updater is needed here, since the existing one still holds the counts of its last
    // successful read and would hide the defaults.
    VariantUpdater unread {0, 0, kAcc};
    unread.initHardwareInfo();
    EXPECT_EQ(unread.hardwareInfoNibble(0), 4u) << "the construction defaults stay";
    EXPECT_EQ(unread.hardwareInfoNibble(1), 1u);
    EXPECT_EQ(unread.hardwareInfoByte(0), 0u);
    EXPECT_EQ(unread.hardwareInfoByte(1), 0u);
}

// The stored delay is the filter's own delay plus a fixed 1000 ns. The Bessel case is 336300 +
// 1000 = 337300, and the Chebyshev case gets the fixed part alone.
TEST_F(Updater73xx, DelayOfTheDigitalLowPass)
{
    channel(0).iirfilter_val = 1000.0F;
    channel(0).iirfilter_order = 4;
    const struct {
        uint32_t type;
        uint32_t delay;
    } cases[] = {
        {kIIRBessel, 337300},
        {kIIRButterworth, static_cast<uint32_t>(butterworthFilterDelayNs(4, 1000.0) + 1000.0)},
        {kIIRChebyshev, 1000},
    };
    for (const auto& c : cases) {
        channel(0).iirfilter_type = c.type;
        EXPECT_EQ(acc.updateEffectiveDelayCompensation(0, channel(0)), 0);
        EXPECT_EQ(channel(0).iirfilter_delay, c.delay) << c.type;
    }
    // Ties the literal of the Bessel case to the helper function, so that a change in either is
    // noticed.
    EXPECT_DOUBLE_EQ(besselFilterDelayNs(4, 1000.0) + 1000.0, 337300.0);
    channel(0).iirfilter_val = kOffValue;
    EXPECT_EQ(acc.updateEffectiveDelayCompensation(0, channel(0)), 0);
    EXPECT_EQ(channel(0).iirfilter_delay, 0x7FFFFC00u);
    channel(0).iirfilter_type = kIIRBessel;
    // Filter delay grows as the cut-off falls. From 1000 Hz down to 0.0001 Hz is a factor of ten
    // million, which turns 336300 ns into about 3.4e12 ns, far above the int32 maximum of
    // 2147483647.
    channel(0).iirfilter_val = 0.0001F;
    EXPECT_EQ(acc.updateEffectiveDelayCompensation(0, channel(0)), 0);
    EXPECT_EQ(channel(0).iirfilter_delay, 0x7FFFFFFFu) << "cut to the int32 range";
}

// Follows the filter cache through three calls with the same settings: the first writes both
// filters, the second writes nothing, and the third, after clearPendingUpdates, writes the full
// sequence once more. Writes to the two select registers, 0x2F0 for the low-pass and 0x2F4 for the
// high-pass, serve as the measure.
TEST_F(Updater73xx, UnchangedFiltersAreWrittenOnlyAfterTheCacheWasCleared)
{
    board.bus.preset(1, 0x248, 0x01010005);
    acc.initHardwareInfo();
    channel(1).iirfilter_val = 1000.0F;
    channel(1).iirfilter_order = 2;
    channel(1).iirfilter_type = kIIRButterworth;
    channel(1).hpiirfilter_val = 1.0F;
    channel(1).hpiirfilter_order = 2;
    ASSERT_EQ(acc.updateDigitalFilters(1), 0);
    const size_t lowPass = writesTo(0x2F0);
    const size_t highPass = writesTo(0x2F4);
    // Without these two checks the later comparisons would also hold if nothing were ever written,
    // as twice zero is zero.
    EXPECT_GT(lowPass, 0u);
    EXPECT_GT(highPass, 0u);
    EXPECT_EQ(channel(1).iirfilter_delay, static_cast<uint32_t>(butterworthFilterDelayNs(2, 1000.0) + 1000.0));

    ASSERT_EQ(acc.updateDigitalFilters(1), 0);
    EXPECT_EQ(writesTo(0x2F0), lowPass) << "nothing written again";
    EXPECT_EQ(writesTo(0x2F4), highPass);

    EXPECT_EQ(acc.clearPendingUpdates(), 0);
    ASSERT_EQ(acc.updateDigitalFilters(1), 0);
    EXPECT_EQ(writesTo(0x2F0), 2 * lowPass);
    EXPECT_EQ(writesTo(0x2F4), 2 * highPass);
    // The expansion board's channel 1 is hardware channel 4.
    const std::vector<uint32_t> selects = board.bus.writesTo(1, 0x2F0);
    EXPECT_NE(std::find(selects.begin(), selects.end(), 1u << 4), selects.end());
}

// Two limits apply, with different codes: a channel beyond the board's own count is
// ERR_INVALID_CHANNEL_NO, one that the layout does not place is ERR_AI_CHANNEL_NOT_VALID. In both
// cases the call has to return before it touches a filter register or a chip.
TEST(Updater73xxChannels, ChannelsOutsideTheBoardOrTheLayoutAreNotProgrammed)
{
    // Sixteen channels, twice what the layouts hold, so that channel 9 exists on the board but not
    // in the layout; with eight, the two limits could not be told apart.
    qn_testing::FrontEndUpdaterBoard sixteen(16);
    VariantUpdater acc {0, 0, kAcc};
    IIRFilterSetup setup;
    EXPECT_EQ(acc.updateAiQorinIIR(9, setup, kIIRLowPass, 0), ERR_AI_CHANNEL_NOT_VALID);
    EXPECT_EQ(acc.updateAiQorinIIR(16, setup, kIIRLowPass, 0), ERR_INVALID_CHANNEL_NO);
    EXPECT_EQ(acc.updateAiQorinIIR(-1, setup, kIIRLowPass, 0), ERR_AI_CHANNEL_NOT_VALID);
    VariantUpdater baseOnly {0, 0, kMulti};
    EXPECT_EQ(baseOnly.updateAiQorinIIR(4, setup, kIIRLowPass, 0), ERR_AI_CHANNEL_NOT_VALID);
    VariantUpdater interleaved {0, 1, kMulti};
    EXPECT_EQ(interleaved.updateAiQorinIIR(8, setup, kIIRLowPass, 0), ERR_AI_CHANNEL_NOT_VALID);
    EXPECT_EQ(sixteen.bus.writesTo(1, 0x2F0).size(), 0u);
    EXPECT_EQ(sixteen.bus.chipTransfers(), 0u);
}

// Scaling is written into the channel record. The accelerometer always gets gain 1 and offset 0,
// even in a temperature mode, whereas the multi-input board follows mode and wiring: three-wire
// RTD gives gain 2 and differential gives 1.
TEST_F(Updater73xx, ScalingIsNeutralOnTheAccelerometerAndFollowsTheModeOnTheMulti)
{
    // 7 is neither a neutral value nor an expected result, so it shows whether the updater really
    // wrote the field.
    channel(0).SpecialGain = 7.0F;
    channel(0).SpecialOffset = 7.0F;
    channel(0).Mode = 3; // RTD-Temperature
    channel(0).InputType = 35; // 3Wire
    EXPECT_EQ(acc.updateSpecialGain(0), 0);
    EXPECT_EQ(acc.updateSpecialOffset(0), 0);
    EXPECT_EQ(channel(0).SpecialGain, 1.0F);
    EXPECT_EQ(channel(0).SpecialOffset, 0.0F);
    EXPECT_EQ(multi.updateSpecialGain(0), 0);
    EXPECT_EQ(channel(0).SpecialGain, 2.0F);
    channel(0).InputType = 4; // DIFF
    multi.updateSpecialGain(0);
    EXPECT_EQ(channel(0).SpecialGain, 1.0F);
    channel(0).Mode = 1;
    channel(0).SpecialOffset = 7.0F;
    multi.updateSpecialOffset(0);
    EXPECT_EQ(channel(0).SpecialOffset, 0.0F);

    // A record of its own, not one of the board's channels: updateShuntResistance works on the
    // structure it is given, changing both the resistance and, if need be, the target in place.
    tagBOARD_AI_CHANNEL_PROP bridge;
    bridge.Mode = 5;
    bridge.InputType = 5; // BRFULL
    bridge.Excitation = 5.0F;
    bridge.ExcitationUnit = 0x10000;
    bridge.bridgeres = 350.0F;
    bridge.ShuntTarget = {1.0F, 0x50000}; // 1 mV/V, within reach
    const tagBOARD_AI_CHANNEL_PROP untouched = bridge;
    EXPECT_EQ(acc.updateShuntResistance(bridge), 0);
    EXPECT_EQ(bridge.shuntresistance.unit, untouched.shuntresistance.unit) << "the accelerometer leaves it";

    EXPECT_EQ(multi.updateShuntResistance(bridge), 0);
    EXPECT_EQ(bridge.shuntresistance.unit, 0x30000);
    EXPECT_GT(bridge.shuntresistance.value, 0.0F);

    // A target out of reach is no failure. The call lowers the target in the caller's record to
    // what can be achieved and reports that with a warning.
    bridge.ShuntTarget = {100.0F, 0x50000};
    EXPECT_EQ(multi.updateShuntResistance(bridge), WARNING_AI_SHUNTRESISTANCE_ADJUSTED);
    EXPECT_LT(bridge.ShuntTarget.value, 100.0F) << "moved into reach";

    bridge.bridgeres = kNotUsedValue;
    EXPECT_EQ(multi.updateShuntResistance(bridge), 0);
    EXPECT_EQ(bridge.shuntresistance.value, kNotUsedValue);
    EXPECT_EQ(bridge.shuntresistance.unit, static_cast<int32_t>(0xFFFF0001u));

    bridge.bridgeres = 350.0F;
    bridge.InputType = 0; // Short
    // Cleared because the previous step left exactly the not-used value and unit that are expected
    // again here.
    bridge.shuntresistance = {};
    EXPECT_EQ(multi.updateShuntResistance(bridge), 0);
    EXPECT_EQ(bridge.shuntresistance.value, kNotUsedValue);
    EXPECT_EQ(bridge.shuntresistance.unit, static_cast<int32_t>(0xFFFF0001u));
}

// A trim is a whole number from 0 to 15 with optional blanks and one sign. Empty text means the
// middle value 7, a number outside the range is moved to the nearer end with a warning, even one
// too long for 64 bits, and anything else gives 0 with an error.
TEST(ReadTuningValue, TextsOfTheCapacitanceTrims)
{
    const struct {
        const char* text;
        int value, code;
    } cases[] = {
        {"", 7, 0},       {"   ", 7, 0},   {"3", 3, 0},    {" 12 ", 12, 0},  {"+5", 5, 0},
        {"15", 15, 0},    {"16", 15, WARNING_AI_CAL_HF_TUNE_ADJUSTED},   {"-1", 0, WARNING_AI_CAL_HF_TUNE_ADJUSTED},
        {"99999999999999999999", 15, WARNING_AI_CAL_HF_TUNE_ADJUSTED}, {"abc", 0, ERR_INVALID_VALUE},
        {"3.5", 0, ERR_INVALID_VALUE}, {"+-5", 0, ERR_INVALID_VALUE},  {"+", 0, ERR_INVALID_VALUE},
    };
    for (const auto& c : cases) {
        pugi::xml_document document;
        document.append_child("ID0").text().set(c.text);
        // Preset to a value that no case expects, so a 0 afterwards proves that the function sets
        // the code on success too.
        int code = 1;
        EXPECT_EQ(ChannelUpdateAI_73xx::readTuningValue(document.first_child(), &code), c.value) << c.text;
        EXPECT_EQ(code, c.code) << c.text;
    }
    EXPECT_EQ(ChannelUpdateAI_73xx::readTuningValue(pugi::xml_node(), nullptr), 7) << "no node, no code";
}

// A channel's trims as the factory calibration gives them.
std::string trims(int channel, const char* negative, const char* positive, const char* divider, const char* gain)
{
    // The texts are inserted as they are, blanks and non-numbers included, and the channel number
    // becomes part of the element name, AI0 for channel 0.
    return "<AI" + std::to_string(channel) + "><DividerCapTuningNeg><ID0>" + negative +
           "</ID0></DividerCapTuningNeg><DividerCapTuningPos><ID0>" + positive +
           "</ID0></DividerCapTuningPos><DividerResTuning><ID0>" + divider + "</ID0></DividerResTuning><GainResTuning><ID0>" +
           gain + "</ID0></GainResTuning></AI" + std::to_string(channel) + ">";
}

// Each trim goes to a different place: the two capacitances share the first TCA6408, the divider
// resistance goes to the TPL0401, and the gain resistance to the low half of the second TCA6408.
// The chips are preset where it matters whether old bits survive.
TEST_F(Updater73xx, TrimsIntoTheChannelsChips)
{
    board.calibrate(trims(0, "3", "12", " 42 ", "9") + trims(1, "-2", "20", "200", "abc") + trims(2, "1", "1", "+5", "16"));
    chips(0x40000, 0).tca6408[0] = 0xFF;
    chips(0x80000, 0).tca6408[1] = 0x2A;
    chips(0x40000, 1).tca6408[1] = 0x30;

    EXPECT_EQ(acc.updateDividerCompCapCMR(0), 0);
    // The negative trim is the upper nibble and the positive one the lower: 3 and 12 make 0x3C.
    // For channel 1, -2 and 20 are moved to 0 and 15, which makes 0x0F and a warning.
    EXPECT_EQ(chips(0x40000, 0).tca6408[0], 0x3C) << "nothing of the old image survives";
    EXPECT_EQ(acc.updateDividerCompCapCMR(1), WARNING_AI_CAL_HF_TUNE_ADJUSTED);
    EXPECT_EQ(chips(0x80000, 0).tca6408[0], 0x0F);

    EXPECT_EQ(acc.updateDividerCompResCMR(0), 0);
    EXPECT_EQ(chips(0x40000, 0).tpl0401, 42);
    // The divider has its own range, up to 127, so 200 ends there.
    EXPECT_EQ(acc.updateDividerCompResCMR(1), WARNING_AI_CAL_CMR_ADJUSTED);
    EXPECT_EQ(chips(0x80000, 0).tpl0401, 127);
    EXPECT_EQ(acc.updateDividerCompResCMR(2), 0);
    EXPECT_EQ(chips(0x40000, 1).tpl0401, 5);

    // Unreadable text is an error, yet the chip is still written: 0x2A keeps its upper 0x20 and
    // gets 0 below. For channel 2 the 16 is moved to 15, so 0x30 becomes 0x3F.
    EXPECT_EQ(acc.updateGainCompResCMR(1), ERR_INVALID_VALUE);
    EXPECT_EQ(chips(0x80000, 0).tca6408[1], 0x20) << "written with 0, the upper bits kept";
    EXPECT_EQ(acc.updateGainCompResCMR(2), WARNING_AI_CAL_CMR_ADJUSTED);
    EXPECT_EQ(chips(0x40000, 1).tca6408[1], 0x3F);
}

// Covers a target of several channels. The channel list is checked against the layout before the
// first write, so one unplaced channel stops them all; a chip that fails later costs only its own
// channel, and its error becomes the result.
TEST_F(Updater73xx, TrimsOfAllChannelsAndTheirFailures)
{
    // Without calibration every trim takes its empty-text value.
    EXPECT_EQ(acc.updateDividerCompCapCMR(TARGET_INDEX_ALL), 0);
    EXPECT_EQ(acc.updateDividerCompResCMR(TARGET_INDEX_ALL), 0);
    EXPECT_EQ(acc.updateGainCompResCMR(TARGET_INDEX_ALL), 0);
    // Two words with four ports each are the eight channels. Missing calibration gives 7 in both
    // capacitance nibbles (0x77), 64 for the divider and 5 for the gain.
    for (const uint32_t word : {0x40000u, 0x80000u}) {
        for (uint32_t port = 0; port < 4; ++port) {
            EXPECT_EQ(chips(word, port).tca6408[0], 0x77);
            EXPECT_EQ(chips(word, port).tpl0401, 64);
            EXPECT_EQ(chips(word, port).tca6408[1], 0x05);
        }
    }

    board.bus.clearTransfers();
    // Layout 0 of the multi-input row holds four channels while the board has eight, so the full
    // list runs into channel 4.
    VariantUpdater baseOnly {0, 0, kMulti};
    EXPECT_EQ(baseOnly.updateDividerCompCapCMR(TARGET_INDEX_ALL), ERR_AI_CHANNEL_NOT_VALID) << "channel 4 is not on it";
    EXPECT_EQ(board.bus.transfers().size(), 0u) << "nothing written, not even the valid channels";
    EXPECT_EQ(acc.updateDividerCompResCMR(8), 0) << "a channel the board does not have: an empty list";

    board.record().m_ai_group = {0, 1};
    board.bus.refuse(0x5C, 0x40000u, 0);
    // The pass over all channels above left 64 here. Zeroing it makes the final check prove a new
    // write.
    chips(0x80000, 0).tpl0401 = 0;
    EXPECT_EQ(acc.updateDividerCompResCMR(TARGET_INDEX_GROUP), ERR_SET_VALUE);
    EXPECT_EQ(chips(0x80000, 0).tpl0401, 64) << "the second channel still trimmed";
}

} // namespace ai_updater_73xx_test
