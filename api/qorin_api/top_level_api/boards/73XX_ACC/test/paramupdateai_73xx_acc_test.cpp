/*
 * Drives the accelerometer channel updater on a simulated board and compares the expander images,
 * DAC codes and register fields it leaves. The fixture installs a fake calibration access,
 * calibrates the excitation current, presets the hardware info register and then lets the updater
 * read it. Tests change the channel records, call updateChannel, finalizeUpdate or a single fill
 * method, and read the chips back. Chips and images often start as all ones, so that bits the
 * updater has to clear show up as well as bits it sets.
 */
#include "qorin_api/top_level_api/boards/73XX_ACC/input_mode_bits.h"
#include "qorin_api/top_level_api/boards/73XX_ACC/paramupdateai_73xx_acc.h"

#include "qorin_api/testing/fake_board_backends.h"
#include "qorin_api/testing/front_end_updater_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace paramupdateai_73xx_acc_test {

using paramupdateai::ChannelUpdateAI_73XX_ACC;
using qn_testing::kAutoValue;

// Modes and input types are separate number ranges that overlap: 0 is kCalibration as a Mode but
// kShort as an InputType, and 1 is kVoltage or kCalSource.
constexpr uint32_t kCalibration = 0;
constexpr uint32_t kVoltage = 1;
constexpr uint32_t kIepe = 4;
constexpr uint32_t kShort = 0;
constexpr uint32_t kCalSource = 1;
constexpr uint32_t kInput = 2;
constexpr uint32_t kExtRef = 33;
constexpr uint32_t kIepeCurrent = 39;

// Channel 2's IEPE current calibrated at 8 and 2 mA (words 3200 and 800): 4 mA is word 1600.
constexpr const char* kIepeCalMethod =
    "<AI_IEPEExcCur Unit='mA' Tag='1'><ID0>8</ID0><ID1>2</ID1></AI_IEPEExcCur>";
constexpr const char* kIepeBaseCal = "<AI2><IEPEExcCur Tag='1'><ID0>3200</ID0><ID1>800</ID1></IEPEExcCur></AI2>";

class Acc73xxUpdater : public ::testing::Test {
protected:
    Acc73xxUpdater()
    {
        // The range request answers index 2 unless a test puts another range here.
        cal->hwRange = {2, 10.0F};
        // The backend hands out this same object, so a later change to cal reaches the updater.
        board.installBackend(&BackendFactories::calAccess, [this](int) { return cal; });
        board.calibrate(kIepeBaseCal, kIepeCalMethod);
        // Has to be in place before initHardwareInfo. Split as readHardwareInfo does it, the word
        // holds 5 low-pass stages with layout 0 and 1 high-pass stage with layout 1.
        board.bus.preset(1, 0x248, 0x01010005);
        updater.initHardwareInfo();
    }
    tagBOARD_AI_CHANNEL_PROP& channel(int c) { return board.channel(c); }
    // Finds the chip group through the channel map with layout 0, so tests can speak of channels
    // instead of clock words and mux ports.
    qn_testing::FrontEndI2cBus::ChipGroup& chips(int c)
    {
        ChannelI2CLocation at;
        kAccelerometerChannelMap.locateChannelI2C(0, c, at);
        return board.bus.group(at.channelClockWord, at.muxChannel);
    }
    // Each hardware channel has four bits, so hardware channel 5 is read from bits 20 to 23.
    uint32_t inputModeField(int hwChannel) const { return (board.bus.value(1, 0x40C0) >> (4 * hwChannel)) & 0xF; }
    void makeIepe(int c, uint32_t inputType)
    {
        channel(c).Mode = kIepe;
        channel(c).InputType = inputType;
        channel(c).Excitation = 4.0F;
        channel(c).ExcitationUnit = 0x21003; // mA
    }

    // The order of these members matters: board is built before updater and destroyed after it.
    // The updater in turn exists before the constructor's body runs, so it can take in the
    // register preset only through the later initHardwareInfo call.
    qn_testing::FrontEndUpdaterBoard board;
    std::shared_ptr<qn_testing::FakeCalAccess> cal = std::make_shared<qn_testing::FakeCalAccess>();
    ChannelUpdateAI_73XX_ACC updater {0};
};

TEST_F(Acc73xxUpdater, UnplacedChannelsTouchNoHardware)
{
    // The board has channels 0 to 7, so 8 is the first index past the end; 31 lies well past it
    // and -1 before the start.
    for (const int c : {-1, 8, 31}) {
        EXPECT_EQ(updater.updateChannel(c), ERR_AI_CHANNEL_NOT_VALID) << c;
    }
    EXPECT_TRUE(board.bus.transfers().empty());
    EXPECT_TRUE(board.bus.writes().empty());
}

TEST_F(Acc73xxUpdater, VoltageChannelImages)
{
    // Starting values differ from the expected ones, so a chip that was not written would fail the
    // comparison.
    chips(3).tca6424 = 0xFFFFFF;
    chips(3).tca6408[1] = 0xFF;
    chips(3).mcp4725 = 0x123;
    EXPECT_EQ(updater.updateChannel(3), 0);
    EXPECT_EQ(inputModeField(5), 4u) << "channel 3 is the expansion board's channel B";
    EXPECT_EQ(chips(3).mcp4725, 0) << "no excitation: code 0";
    // Use 2, range 2 (6, 7, 12, 13), DIFF through (16, 17), DC (20), 100 kHz low-pass (5).
    EXPECT_EQ(chips(3).tca6424, 0x1330E4u);
    EXPECT_EQ(chips(3).tca6408[1], 0x0F) << "bits 4-7 cleared off channel 0, the trim kept";
    // Both range nodes take the index that the calibration access answered.
    EXPECT_EQ(channel(3).HWRangeNode0.ID, 2);
    EXPECT_EQ(channel(3).HWRangeNode1.ID, 2);
}

TEST_F(Acc73xxUpdater, IepeChannelGetsItsExcitationCurrent)
{
    makeIepe(2, kInput);
    chips(2).tca6424 = 0xFFFFFF;
    EXPECT_EQ(updater.updateChannel(2), 0);
    EXPECT_EQ(inputModeField(1), 8u);
    // The two calibration points are 2400 words and 6 mA apart, which is 400 words per mA: 800 +
    // (4 - 2) * 400 = 1600.
    EXPECT_EQ(chips(2).mcp4725, 1600);
    const std::bitset<24> image(chips(2).tca6424);
    EXPECT_TRUE(image[3]);
    EXPECT_TRUE(image[15]) << "1 MOhm";
    EXPECT_FALSE(image[16]);

    makeIepe(2, kIepeCurrent);
    // A nonzero code beforehand proves that the 0 below was written despite the error.
    chips(2).mcp4725 = 0x123;
    EXPECT_EQ(updater.updateChannel(2), ERR_INTERNAL_ERROR) << "no excitation path";
    EXPECT_EQ(chips(2).mcp4725, 0) << "the DAC still written, with 0";

    channel(2).Mode = kCalibration;
    channel(2).InputType = kShort;
    channel(2).Excitation = 0.0F;
    channel(2).ExcitationUnit = 0xFFFF0000; // no excitation set: the calculation fails
    EXPECT_EQ(updater.updateChannel(2), ERR_INTERNAL_ERROR);
    EXPECT_EQ(inputModeField(1), 8u) << "calibration counts as IEPE in the mode field";
}

TEST_F(Acc73xxUpdater, InputModeFieldByModeAndUse)
{
    // Field 4 stands for voltage and 8 for IEPE and calibration. An unused channel gets 0 whatever
    // its mode, and so do the modes 55 and 20. Channel 6 is hardware channel 3.
    const struct {
        uint32_t used, mode, field;
    } cases[] = {{1, kVoltage, 4}, {1, kIepe, 8}, {1, kCalibration, 8}, {0, kIepe, 0}, {1, 55, 0}, {1, 20, 0}};
    for (const auto& c : cases) {
        channel(6).Used = c.used;
        channel(6).Mode = c.mode;
        updater.updateChannel(6);
        EXPECT_EQ(inputModeField(3), c.field) << c.used << "/" << c.mode;
    }
}

TEST(UpdateInputModeBits, OnlyTheChannelsFieldChanges)
{
    qn_testing::FrontEndBoard front;
    const struct {
        int mode;
        uint32_t word;
    } cases[] = {{4, 0xFF8FFFFF}, {55, 0xFF0FFFFF}, {1, 0xFF4FFFFF}};
    for (const auto& c : cases) {
        // Preset again for each case, so a bit cleared outside the field would show and nothing
        // carries over from the case before.
        front.bus.preset(1, 0x40C0, 0xFFFFFFFF);
        // Hardware channel 5 owns bits 20 to 23: mode 4 puts 8 there, mode 1 puts 4, and 55 gives
        // 0.
        EXPECT_EQ(updateInputModeBits({0}, {Expansion, 5}, c.mode), 0);
        EXPECT_EQ(front.bus.value(1, 0x40C0), c.word) << c.mode;
    }
    front.bus.failWrites(1, 0x40C0);
    EXPECT_EQ(updateInputModeBits({0}, {Base, 0}, 4), ERR_INTERNAL_ERROR);
    front.bus.allowWrites(1, 0x40C0);
    // Drops the writes logged so far; otherwise the check for an empty log would see those of the
    // cases above.
    front.bus.clearLog();
    front.bus.failReads(1, 0x40C0);
    EXPECT_EQ(updateInputModeBits({0}, {Base, 0}, 4), ERR_GET_VALUE);
    EXPECT_TRUE(front.bus.writes().empty()) << "a failed read writes nothing";
}

TEST_F(Acc73xxUpdater, TheBoardSharesOneCalibrationSourceInChannelZero)
{
    // The source is chosen by channel 5's record but appears in the expander of channel 0.
    // Updating channel 3 just clears its own upper bits.
    channel(5).InputType = kCalSource;
    chips(3).tca6408[1] = 0xFF;
    chips(0).tca6408[1] = 0x0F;
    EXPECT_EQ(updater.updateChannel(3), 0);
    EXPECT_EQ(chips(3).tca6408[1], 0x0F);
    EXPECT_EQ(updater.updateChannel(0), 0);
    EXPECT_EQ(chips(0).tca6408[1], 0x2F) << "CalSource in bit 5";
    // Takes the select bit away again, so that finalizeUpdate has to set it without help from
    // updateChannel.
    chips(0).tca6408[1] = 0x0F;
    EXPECT_EQ(updater.finalizeUpdate(), 0);
    EXPECT_EQ(chips(0).tca6408[1], 0x2F);

    channel(5).InputType = kExtRef;
    EXPECT_EQ(updater.finalizeUpdate(), 0);
    EXPECT_EQ(chips(0).tca6408[1], 0x1F) << "ExtRef in bit 4";

    // Channel 5 still asks for ExtRef, so the board now has two sources that exclude each other.
    channel(1).InputType = kShort;
    chips(0).tca6408[1] = 0xFF;
    EXPECT_EQ(updater.updateChannel(0), ERR_INTERNAL_ERROR) << "Short and ExtRef on one board";
    EXPECT_EQ(chips(0).tca6408[1], 0x3F) << "written with only bits 6 and 7 cleared";
    EXPECT_EQ(updater.finalizeUpdate(), ERR_INTERNAL_ERROR);
}

TEST_F(Acc73xxUpdater, ChannelNotInUse)
{
    for (const int c : {0, 4}) {
        channel(c).Used = 0;
        channel(c).InputType = kInput; // its own select bit would be 0
        std::bitset<24> image(0xFFFFFF);
        EXPECT_EQ(updater.fillTCA6424(c, channel(c), c == 0, false, false, cal.get(), image), 0);
        EXPECT_EQ(image.to_ulong(), 0x18A0B0u) << c;
        // Filled with ones again, since the first call has already cleared bits in it.
        image = 0xFFFFFF;
        EXPECT_EQ(updater.fillTCA6424(c, channel(c), c == 0, true, false, cal.get(), image), 0);
        // Bit 16 follows the board-wide select on channel 0 only; on channel 4 the image equals
        // the one before.
        EXPECT_EQ(image.to_ulong(), 0x18A0B0u | (c == 0 ? 1u << 16 : 0)) << "the board-wide input select on " << c;
    }
    channel(4).InputType = kCalSource;
    chips(0).tca6408[1] = 0xFF;
    chips(0).tca6424 = 0;
    EXPECT_EQ(updater.finalizeUpdate(), 0);
    EXPECT_EQ(chips(0).tca6408[1], 0x2F) << "cleared by the unused channel, then the board's selection";
    // Bits 16, 13 and 7. Started from all ones, the image above also kept bits 4, 5, 15, 19 and
    // 20, so the unused path leaves those five as it finds them.
    EXPECT_EQ(chips(0).tca6424, 0x012080u) << "the not-in-use image with the input select";
    EXPECT_EQ(channel(0).HWRangeNode0.ID, -1);
}

TEST_F(Acc73xxUpdater, RangeBits)
{
    // Bits 14, 13, 12, 7, 6 by range index; another index gets index 0's bits and 121212.
    const struct {
        int32_t index;
        uint32_t bits;
        int result;
    } cases[] = {
        {0, 0x2080, 0}, {1, 0x2040, 0}, {2, 0x30C0, 0}, {3, 0x3080, 0}, {4, 0x3040, 0},
        {5, 0x5000, 0}, {6, 0x2080, ERROR_AI_RANGE_NOT_VALID}, {-1, 0x2080, ERROR_AI_RANGE_NOT_VALID},
    };
    for (const auto& c : cases) {
        channel(1).HWRangeNode0.ID = c.index;
        std::bitset<24> image(0xFFFFFF);
        EXPECT_EQ(updater.fillRange(0, 1, channel(1), image), c.result) << c.index;
        // 0x70C0 is the mask of the five range bits. Index 5 sets 14 and 12 and clears 13, 7 and
        // 6, while the bits outside the mask must stay one.
        EXPECT_EQ(image.to_ulong(), (0xFFFFFFu & ~0x70C0u) | c.bits) << c.index;
    }
    channel(1).Used = 2; // in use, but no range
    std::bitset<24> image(0xFFFFFF);
    EXPECT_EQ(updater.fillRange(0, 1, channel(1), image), 0);
    EXPECT_EQ(image.to_ulong(), (0xFFFFFFu & ~0x70C0u) | 0x80u);
}

TEST_F(Acc73xxUpdater, OneMegohmInputAndCoupling)
{
    // Range 3 does not call for the 1 MOhm input by itself, so in these cases the impedance and
    // the coupling decide.
    cal->hwRange = {3, 1.0F};
    channel(1).HWRangeNode0 = {3, 1.0F};
    const struct {
        uint32_t impedance;
        float hp;
        bool oneMOhm;
        uint32_t coupling; // bits 20, 19
    } cases[] = {
        {2, 0.0F, true, 0b10},  // "1M", DC
        {1, 0.0F, false, 0b10}, // high impedance, DC
        {1, 0.16F, true, 0b01}, // AC
        {1, 3.5F, true, 0b11},  // AC, the higher corner
    };
    for (const auto& c : cases) {
        channel(1).inputimpedance = c.impedance;
        channel(1).hpfilter_val = c.hp;
        std::bitset<24> image;
        EXPECT_EQ(updater.fillTCA6424(1, channel(1), false, false, false, cal.get(), image), 0);
        EXPECT_EQ(image[15], c.oneMOhm) << c.impedance << " " << c.hp;
        // After the shift, bit 20 is the left digit and bit 19 the right one, so DC's 0b10 means
        // bit 20 alone.
        EXPECT_EQ((image.to_ulong() >> 19) & 3u, c.coupling) << c.impedance << " " << c.hp;
    }
    // High impedance with DC gave no 1 MOhm above; with range 1 the same settings do.
    cal->hwRange = {1, 1.0F};
    channel(1).inputimpedance = 1;
    channel(1).hpfilter_val = 0.0F;
    std::bitset<24> image;
    updater.fill1MOhmInputResistance(0, 1, channel(1), cal.get(), image);
    EXPECT_TRUE(image[15]) << "ranges 0 and 1 take the 1 MOhm input";
    channel(1).Mode = 7; // Charge: no such mode here
    // The image still has bit 15 set from the call before, so this also shows that the error path
    // clears it.
    EXPECT_EQ(updater.fill1MOhmInputResistance(0, 1, channel(1), cal.get(), image), ERR_INTERNAL_ERROR);
    EXPECT_FALSE(image[15]);
}

TEST_F(Acc73xxUpdater, AcCoupledChannelsPassOverTheSmallestRange)
{
    // With the analog filter on automatic, the 5 Hz of the IIR filter is what makes the channel AC
    // coupled.
    channel(1).hpfilter_val = kAutoValue;
    channel(1).hpiirfilter_val = 5.0F;
    // Leaves only the requests of the update below in the list. There are two, and each passes
    // over the 0.1 range.
    cal->excludedRanges.clear();
    EXPECT_EQ(updater.updateChannel(1), 0);
    ASSERT_EQ(cal->excludedRanges.size(), 2u);
    EXPECT_EQ(cal->excludedRanges[0], (std::vector<float> {0.1F}));
    EXPECT_EQ(cal->excludedRanges[1], (std::vector<float> {0.1F}));
    const std::bitset<24> image(chips(1).tca6424);
    EXPECT_TRUE(image[19] && image[20] && image[15]) << "coupling 2 at 5 Hz";

    cal->hwRangeResult = ERR_INTERNAL_ERROR;
    EXPECT_EQ(updater.updateChannel(1), ERR_INTERNAL_ERROR);
    EXPECT_EQ(channel(1).HWRangeNode0.ID, -1) << "a failed range request leaves no range";
}

TEST_F(Acc73xxUpdater, LinearisationTableOfTheHardwareChannel)
{
    // The bit number is the hardware channel: channel 4 is 2, while channels 1 and 5 are 4 and 6.
    // Only that bit of 0x250 is cleared.
    for (const auto& [c, slot] : {std::pair {5, 6}, {4, 2}, {1, 4}}) {
        board.bus.preset(1, 0x250, 0xFF);
        EXPECT_EQ(updater.updateChannel(c), 0);
        EXPECT_EQ(board.bus.value(1, 0x250), 0xFFu & ~(1u << slot)) << c;
    }
}

TEST_F(Acc73xxUpdater, FixedAnswers)
{
    // A value other than 1, so the reset to 1 can be seen.
    channel(0).SpecialGain = 5.0F;
    EXPECT_EQ(updater.updateSpecialGain(0), 0);
    EXPECT_EQ(channel(0).SpecialGain, 1.0F);
    EXPECT_TRUE(updater.updateWhenDisabled(0));
    EXPECT_EQ(updater.postUpdateChannel(0), 0);
    EXPECT_EQ(updater.updateDataPathDependencies(0), 0);
    EXPECT_EQ(updater.getBoardNo(), 0);
    EXPECT_TRUE(updater.areChannelIndicesValid({0, 7}));
    EXPECT_FALSE(updater.areChannelIndicesValid({0, 8}));
}

} // namespace paramupdateai_73xx_acc_test
