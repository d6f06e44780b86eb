#include "qorin_api/top_level_api/boards/86XX_LV_ACC/paramupdateai_86xx_lv_acc.h"

#include "qorin_api/top_level_api/boards/86XX_LV_ACC/test/lv_acc_86xx_board.h"
#include "qorin_api/top_level_api/fir_filter/fir_filter_calculation.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <bitset>
#include <cmath>

namespace paramupdateai_86xx_lv_acc_test {

using lv_acc_86xx_test::kSymbolOn;
using paramupdateai::ChannelUpdateAI_86XX_LV_ACC;
using qn_testing::kAutoValue;
using qn_testing::kNotUsedValue;
using qn_testing::kOffValue;

constexpr uint32_t kModeBits = 0x40C0;
constexpr uint32_t kFirEnable = 0x78C;

class Updater86xx : public ::testing::Test {
protected:
    explicit Updater86xx(float sampleRate = 1000000.0F) : board(sampleRate)
    {
        board.bus.preset(1, 0x248, 0x00010004); // four low-pass sections, one high-pass, compact
        updater.initHardwareInfo();
    }
    tagBOARD_AI_CHANNEL_PROP& channel(int c) { return board.channel(c); }
    uint32_t modeField(int c) const { return (board.bus.value(1, kModeBits) >> (4 * c)) & 0xF; }

    lv_acc_86xx_test::LvAcc86xxBoard board;
    ChannelUpdateAI_86XX_LV_ACC updater {0};
};

TEST_F(Updater86xx, ReadsTheIIRInformation)
{
    EXPECT_EQ(updater.lowPassSections(), 4u);
    EXPECT_EQ(updater.highPassSections(), 1u);
    const IIRRegisterLayout low = updater.makeIIRRegisterSet(0, 0);
    EXPECT_EQ(low.selectRegister, 0x2F0u);
    EXPECT_EQ(low.stageBaseAddresses, (std::vector<uint32_t> {0x200, 0x210, 0x220, 0x230}));
    EXPECT_EQ(low.decimationRegister, 0x240u);
    EXPECT_EQ(updater.makeIIRRegisterSet(1, 1).stageBaseAddresses, (std::vector<uint32_t> {0x1200}));
    EXPECT_EQ(updater.makeIIRRegisterSet(1, 1).selectRegister, 0x2F4u);
    EXPECT_TRUE(updater.makeIIRRegisterSet(2, 0).stageBaseAddresses.empty());
}

TEST_F(Updater86xx, ChannelsWithoutARouteTouchNothing)
{
    for (const int c : {-1, 6, 7}) {
        EXPECT_EQ(updater.updateChannel(c), ERR_AI_CHANNEL_NOT_VALID) << c;
    }
    EXPECT_TRUE(board.bus.transfers().empty());
    EXPECT_TRUE(board.bus.writes().empty());
}

TEST_F(Updater86xx, UnusedChannelGoesToPowerSave)
{
    channel(4).Used = 0;
    board.chips(4).tca6424 = 0xFFFFFF;
    board.bus.preset(1, kModeBits, 0xFFFFFFFF);
    board.bus.preset(1, kFirEnable, 0xFFFFFFFF);
    board.bus.preset(1, 0x790 + 16, 0x030904);
    EXPECT_EQ(updater.updateChannel(4), 0);
    EXPECT_EQ(board.image(4), 0xDE0FFDu);
    EXPECT_EQ(modeField(4), 0u);
    EXPECT_EQ(board.bus.value(1, 0x790 + 16), 0u);
    EXPECT_EQ(board.bus.value(1, kFirEnable), 0xFFFFFFFFu & ~(1u << 4 | 1u << 10 | 1u << 16));
}

TEST_F(Updater86xx, VoltageInputImage)
{
    // Range 3, DC (hpfilter_val 0 is ID1), analog low-pass 333 kHz (ID1: bits 22, 23 clear).
    EXPECT_EQ(updater.updateChannel(1), 0);
    EXPECT_EQ(board.image(1), 0x200007u);
    EXPECT_EQ(modeField(1), 4u);
    EXPECT_EQ(channel(1).HWRangeNode0.ID, 3);
    EXPECT_EQ(board.chips(1).mcp4725, 0) << "no excitation: code 0";
    EXPECT_EQ(channel(1).SpecialGain, 0.0F) << "not the channel update's";
}

TEST_F(Updater86xx, RangeBitsByHardwareRange)
{
    const struct {
        int32_t id;
        uint32_t bits;
        int result;
    } cases[] = {{0, 0x00000, 0},       {1, 0x01000, 0},       {2, 0x10000, 0},      {3, 0x00002, 0},
                 {4, 0x01002, 0},       {5, 0x10002, 0},       {6, 0x02002, 0},      {7, 0x02002, 0},
                 {8, 0x12002, 0},       {9, 0x12002, 0},       {10, 0, 121212},      {-1, 0, 121212}};
    for (const auto& c : cases) {
        board.cal->hwRange = {c.id, 1.0F};
        board.chips(0).tca6424 = 0x013002;
        EXPECT_EQ(updater.updateChannel(0), c.result) << c.id;
        EXPECT_EQ(board.image(0) & 0x013002u, c.bits) << c.id;
    }
    channel(0).Used = 2;
    board.cal->hwRange = {3, 1.0F};
    EXPECT_EQ(updater.updateChannel(0), 0) << "Used 2: no range, and no error";
    EXPECT_EQ(channel(0).HWRangeNode0.ID, -1);
    EXPECT_TRUE(std::isnan(channel(0).HWRangeNode1.fVal));
    EXPECT_EQ(board.image(0) & 0x013002u, 0u);
}

TEST_F(Updater86xx, InputConfigurations)
{
    const struct {
        uint32_t mode;
        uint32_t inputType;
        uint32_t bits; // 0, 2, 3, 14, 15, 21
    } cases[] = {{1, 2, 0x200005},  {1, 0, 0x20400D}, {1, 33, 0x20400D}, {4, 2, 0x200001}, {4, 38, 0x200001},
                 {4, 40, 0x200000}, {0, 2, 0x20000D}, {0, 0, 0x20000D},  {0, 1, 0x20800D}, {0, 33, 0x204009}};
    constexpr uint32_t kConfigurationBits = 0x20C00D;
    for (const auto& c : cases) {
        channel(2).Mode = c.mode;
        channel(2).InputType = c.inputType;
        channel(2).Excitation = 4.0F;
        channel(2).ExcitationUnit = 0x21003;
        for (const uint32_t before : {0x000000u, 0xFFFFFFu}) {
            board.chips(2).tca6424 = before;
            updater.updateChannel(2);
            EXPECT_EQ(board.image(2) & kConfigurationBits, c.bits) << c.mode << "/" << c.inputType;
            EXPECT_EQ(board.image(2) & 0x1C00E0u, 0u) << "bits 5-7 and 18-20 always cleared";
        }
    }
}

TEST_F(Updater86xx, IepeCurrentIsRefusedButTheRestIsWritten)
{
    channel(3).Mode = 4;
    channel(3).InputType = 39; // IEPECurrent
    channel(3).Excitation = 4.0F;
    channel(3).ExcitationUnit = 0x21003;
    board.chips(3).tca6424 = 0x00C00D;
    board.chips(3).mcp4725 = 0x123;
    EXPECT_EQ(updater.updateChannel(3), ERR_INTERNAL_ERROR);
    EXPECT_EQ(board.chips(3).mcp4725, 0);
    EXPECT_EQ(board.image(3) & 0x20C00Du, 0x00C00Du) << "no configuration row: kept as read";
    EXPECT_EQ(board.image(3) & 0x013002u, 0x00002u) << "range 3 written";
    EXPECT_EQ(modeField(3), 8u);

    channel(3).InputType = 2;
    EXPECT_EQ(updater.updateChannel(3), 0);
    EXPECT_EQ(board.chips(3).mcp4725, 1600) << "4 mA between 8 mA (3200) and 2 mA (800)";
    channel(3).InputType = 40; // IEPETEDSScan: the excitation stays on
    EXPECT_EQ(updater.updateChannel(3), 0);
    EXPECT_EQ(board.chips(3).mcp4725, 1600);
}

TEST_F(Updater86xx, Coupling)
{
    const struct {
        float hpfilter;
        float hpiir;
        uint32_t mode;
        bool ac;
        int result;
    } cases[] = {
        {kAutoValue, 0.05F, 1, true, 0},       {kAutoValue, kOffValue, 1, false, 0},
        {kAutoValue, kNotUsedValue, 1, false, 0}, {kNotUsedValue, 5.0F, 1, false, 0},
        {0.0F, kOffValue, 1, false, 0},        {0.1F, kOffValue, 1, true, 0},
        {0.7F, kOffValue, 1, false, 121712},   {0.1F, kOffValue, 20, false, 0},
    };
    for (const auto& c : cases) {
        tagBOARD_AI_CHANNEL_PROP rec = channel(0);
        rec.hpfilter_val = c.hpfilter;
        rec.hpiirfilter_val = c.hpiir;
        rec.Mode = c.mode;
        channel(0) = rec;
        EXPECT_EQ(updater.determineCoupling(0, 0, rec), (std::pair<bool, int32_t> {c.ac, c.result}))
            << c.hpfilter << " " << c.hpiir << " " << c.mode;
    }
}

TEST_F(Updater86xx, LowPassDelay)
{
    const struct {
        float value;
        uint32_t type;
        uint32_t order;
        uint32_t delay;
    } cases[] = {{20000.0F, 0, 4, 17815},      {20000.0F, 1, 4, 21790}, {20000.0F, 2, 4, 1000},
                 {20000.0F, 0, 3, 1000},       {kOffValue, 0, 4, 0x7FFFFC00},
                 {kNotUsedValue, 0, 4, 0x7FFFFC00}};
    for (const auto& c : cases) {
        channel(0).iirfilter_val = c.value;
        channel(0).iirfilter_type = c.type;
        channel(0).iirfilter_order = c.order;
        EXPECT_EQ(updater.updateEffectiveDelayCompensation(0, channel(0)), 0);
        EXPECT_EQ(channel(0).iirfilter_delay, c.delay) << c.value << " " << c.type << " " << c.order;
    }
}

TEST_F(Updater86xx, AutomaticAnalogLowPassFollowsTheDigitalOne)
{
    const struct {
        float iir;
        uint32_t bits; // 22, 23
    } cases[] = {{25000.0F, 0x800000}, {50000.0F, 0x000000}, {kOffValue, 0x400000}};
    for (const auto& c : cases) {
        channel(0).lpfilter_val = kAutoValue;
        channel(0).iirfilter_val = c.iir;
        channel(0).iirfilter_order = 2;
        EXPECT_EQ(updater.updateChannel(0), 0) << c.iir;
        EXPECT_EQ(board.image(0) & 0xC00000u, c.bits) << c.iir;
        EXPECT_EQ(channel(0).lpfilter_val, kAutoValue) << "the setting stays automatic";
    }
    channel(0).lpfilter_val = kNotUsedValue;
    EXPECT_EQ(updater.updateChannel(0), 0);
    EXPECT_EQ(board.image(0) & 0xC00000u, 0x400000u);
    channel(0).lpfilter_val = 12345.0F;
    EXPECT_EQ(updater.updateChannel(0), ERROR_AI_LPFILTER_VAL_NOT_VALID);
    EXPECT_EQ(board.image(0) & 0xC00000u, 0x800000u);
}

TEST_F(Updater86xx, HighPassBypassedForIepeBiasAndCurrent)
{
    channel(0).hpfilter_val = kAutoValue;
    channel(0).hpiirfilter_val = 3.5F;
    IIRFilterSetup setup;
    EXPECT_EQ(updater.getIIRSetup(0, 1, setup), 0);
    EXPECT_TRUE(setup.valid && !setup.bypass);
    EXPECT_FLOAT_EQ(static_cast<float>(setup.freq.f_low), 0.05F);
    for (const uint32_t type : {38u, 39u}) {
        channel(0).InputType = type;
        IIRFilterSetup bypassed;
        EXPECT_EQ(updater.getIIRSetup(0, 1, bypassed), 0);
        EXPECT_TRUE(bypassed.bypass);
        EXPECT_FALSE(bypassed.valid);
    }
}

TEST_F(Updater86xx, UnchangedIIRIsNotWrittenAgainUntilCleared)
{
    channel(0).iirfilter_val = 20000.0F;
    channel(0).iirfilter_order = 4;
    EXPECT_EQ(updater.updateChannel(0), 0);
    const auto iirWrites = [&] {
        size_t n = 0;
        for (const auto& w : board.bus.writes())
            n += w.bar == 1 && w.offset >= 0x200 && w.offset < 0x240 ? 1 : 0;
        return n;
    };
    EXPECT_GT(iirWrites(), 0u);
    board.bus.clearLog();
    EXPECT_EQ(updater.updateChannel(0), 0);
    EXPECT_EQ(iirWrites(), 0u);
    EXPECT_EQ(updater.clearPendingUpdates(), 0);
    EXPECT_EQ(updater.updateChannel(0), 0);
    EXPECT_GT(iirWrites(), 0u) << "the emptied cache writes again";
}

TEST(FirPresets86xx, TableAndNearestRow)
{
    using namespace boards_86xx_lv_acc;
    ASSERT_EQ(FirAntiAliasingPresetTable.size(), 15u);
    EXPECT_EQ(FirAntiAliasingPresetTable.front().rate, 2000000.0);
    EXPECT_EQ(FirAntiAliasingPresetTable[7].stages[2].cutoff, 8900.0);
    EXPECT_EQ(FirAntiAliasingPresetTable.back().stages[2].skip, 19);
    const struct {
        double rate;
        double row;
    } cases[] = {{150000, 200000}, {3000, 2000}, {1e9, 2000000}, {0, 100}, {10000, 10000}};
    for (const auto& c : cases)
        EXPECT_EQ(lookupFirAntiAliasingPreset(c.rate).rate, c.row) << c.rate;
}

// A 10 kHz board whose converters run at the family's 2 MHz filter input rate.
class Updater86xxAt10k : public Updater86xx {
protected:
    Updater86xxAt10k() : Updater86xx(10000.0F) { board.board().setAnalogRate(0, 2000000.0); }
};

TEST_F(Updater86xxAt10k, AntiAliasingPresetProgramsTheStages)
{
    channel(5).firfilter_advantialiasing = kSymbolOn;
    channel(5).firfilter_delaycompensation = 1;
    channel(5).firfilter_length = 300;
    channel(5).firfilter_window = 12;
    channel(5).firfilter_type = 5;
    EXPECT_EQ(updater.updateChannel(5), 0);
    EXPECT_EQ(channel(5).firfilter_lowcutofffreq[0], 70000.0F);
    EXPECT_EQ(channel(5).firfilter_lowcutofffreq[1], 10000.0F);
    EXPECT_EQ(channel(5).firfilter_lowcutofffreq[2], 4400.0F);
    EXPECT_EQ(channel(5).firfilter_skipper[0], 4u);
    EXPECT_EQ(channel(5).firfilter_skipper[1], 9u);
    EXPECT_EQ(channel(5).firfilter_skipper[2], 3u);
    EXPECT_EQ(channel(5).firfilter_highcutofffreq[1], kOffValue);
    EXPECT_FLOAT_EQ(channel(5).firfilter_delay, 3570.0F);
    EXPECT_EQ(channel(5).firfilter_passfreq, 4000.0F);
    EXPECT_EQ(board.bus.value(1, 0x790 + 4 * 5), 0x030904u);
    const uint32_t enable = board.bus.value(1, kFirEnable);
    EXPECT_EQ(enable & (1u << 5 | 1u << 11 | 1u << 17), 1u << 5 | 1u << 11 | 1u << 17);

    channel(5).firfilter_advantialiasing = 0x7FFFF200; // "Off"
    EXPECT_EQ(updater.updateChannel(5), 0);
    EXPECT_EQ(channel(5).firfilter_lowcutofffreq[0], kOffValue);
    EXPECT_EQ(channel(5).firfilter_skipper[1], 0u);
    EXPECT_EQ(board.bus.value(1, 0x790 + 4 * 5), 0u);
}

// Stage 0 of the 10 kHz preset: 70 kHz, Kaiser 8.96, 255 taps at the filter input rate of
// 2 MHz, against the window-method reference of data/firwin_kaiser_reference.py.
TEST_F(Updater86xxAt10k, FirstPresetStageMatchesTheWindowMethodReference)
{
    const std::vector<double> reference {
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/test/data/firwin_kaiser_70k_half.inc"
    };
    ASSERT_EQ(reference.size(), 128u);
    channel(0).firfilter_advantialiasing = kSymbolOn;
    channel(0).firfilter_type = 0;
    channel(0).firfilter_window = 7;
    channel(0).firfilter_length = 255;
    EXPECT_EQ(updater.updateDigitalFilter_FIR(0), 0);
    std::vector<int32_t> written;
    for (const auto& w : board.bus.writes())
        if (w.bar == 1 && w.offset >= 0x700 && w.offset < 0x780 && written.size() < 128)
            written.push_back(static_cast<int32_t>(w.value));
    EXPECT_EQ(written, quantizeFIRCoefficients(reference, 128));
}

TEST_F(Updater86xx, FirStageWithoutADesignRateIsBypassed)
{
    // The fixture's board has no filter input rate: no stage gets coefficients.
    channel(0).firfilter_advantialiasing = 0;
    channel(0).firfilter_lowcutofffreq = {70000.0F, kOffValue, kOffValue, 0.0F};
    channel(0).firfilter_highcutofffreq = {kOffValue, kOffValue, kOffValue, 0.0F};
    channel(0).firfilter_skipper = {4, 0, 0, 0};
    channel(0).firfilter_length = 255;
    EXPECT_EQ(updater.updateDigitalFilter_FIR(0), 0);
    EXPECT_EQ(board.bus.value(1, 0x790), 0u);
    EXPECT_EQ(board.bus.value(1, kFirEnable) & 1u, 0u);
}

TEST_F(Updater86xx, FoldKeepsTheLastError)
{
    board.cal->hwRange = {10, 1.0F};     // 121212 from the image
    channel(0).lpfilter_val = 12345.0F; // 121412 from the low-pass selection, later
    EXPECT_EQ(updater.updateChannel(0), ERROR_AI_LPFILTER_VAL_NOT_VALID);
    EXPECT_EQ(channel(0).iirfilter_delay, 0x7FFFFC00u) << "the filter update still ran";
}

} // namespace paramupdateai_86xx_lv_acc_test
