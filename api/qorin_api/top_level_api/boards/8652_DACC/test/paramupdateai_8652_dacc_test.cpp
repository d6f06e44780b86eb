/*
 * Runs the channel updater on a simulated board and checks the port words and DAC codes it sends.
 * The fixture gives eight channels the same plain IEPE settings, and each test changes the record,
 * the hardware range or the EEPROM table before it calls the updater. Tests that expect a single
 * port write first preset the stored control word to the same range group, since a group change
 * would split the write in two.
 */
#include "qorin_api/top_level_api/boards/8652_DACC/paramupdateai_8652_dacc.h"

#include "qorin_api/top_level_api/boards/test/plugin_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dacc8652_updater_test {

using paramupdateai::ChannelUpdateAI_8652_dACC;

// Floats of this size are 128 apart and both markers are multiples of 128, so they are held
// exactly and can be compared with ==.
constexpr float kNotUsed = 2147482624.0F;
constexpr float kAuto = 2147480576.0F;
constexpr uint32_t kMilliampere = 0x21003;

constexpr const char* kProperties =
    "<Variable><LPF><ID0>0</ID0><ID1>1000</ID1><ID2>5000</ID2><ID3>20000</ID3><ID4>58000</ID4></LPF>"
    "<HPF><ID0>0</ID0><ID1>0.1</ID1><ID2>0.5</ID2><ID3>1</ID3><ID4>10</ID4><ID5>100</ID5></HPF></Variable>";

// The high range reaches 10 mA, the low one 4 mA; the table falls from 10 to 0.5 mA, channel
// 1's codes 1000 a milliampere in the high range and 2000 in the low one.
std::string baseEeprom(const std::string& table = "<ID0>10</ID0><ID1>6</ID1><ID2>5</ID2><ID3>3</ID3><ID4>1</ID4>")
{
    return "<BaseEEPROM><CalMethod><AI_ExcCur><Range><ID0>10</ID0><ID1>4</ID1></Range><Table>" + table +
           "</Table></AI_ExcCur></CalMethod><BaseCal><AI1><ExcCur><Table>"
           "<ID0>10000</ID0><ID1>6000</ID1><ID2>5000</ID2><ID3>6000</ID3><ID4>2000</ID4></Table></ExcCur></AI1>"
           "</BaseCal></BaseEEPROM>";
}

class Dacc8652 : public ::testing::Test {
protected:
    // The board and the updater are members with their own initializers, so both exist by the time
    // this body registers the updater.
    Dacc8652() : board(8, kProperties)
    {
        board.setBaseEeprom(baseEeprom());
        board.cal->hwRange = {4, 10.0F};
        board.record().m_sample_rates[0].rate = 10000.0F;
        board.useUpdater(updater);
        for (int c = 0; c < 8; ++c) {
            tagBOARD_AI_CHANNEL_PROP& record = board.channel(c);
            record.Mode = 4; // IEPE
            record.Used = 1;
            record.InputType = 4; // DIFF
            record.lpfilter_val = 0.0F;
            record.hpfilter_val = 0.0F;
            record.Excitation = 0.0F;
            record.ExcitationUnit = kMilliampere;
        }
    }
    tagBOARD_AI_CHANNEL_PROP& channel(int c) { return board.channel(c); }
    // The words written to the channel's PCA9535 output port (device = channel, 0x4000000).
    std::vector<uint32_t> ports(int c) const
    {
        std::vector<uint32_t> words;
        // A port write is four bytes: address, register 2, low byte, high byte. For channel 1,
        // 0x42 0x02 0x9C 0x10 reads as 0x109C.
        for (const auto& frame : board.bus.frames())
            if (frame.channel == 0x4000000 && frame.bytes.size() == 4 && frame.bytes[0] == 0x40 + 2 * c &&
                frame.bytes[1] == 2)
                words.push_back(frame.bytes[2] | static_cast<uint32_t>(frame.bytes[3]) << 8);
        return words;
    }
    // The DAC8568 codes of a channel in register 144.
    std::vector<uint32_t> dacCodes(int c) const
    {
        std::vector<uint32_t> codes;
        // Bits 20-23 of a DAC word hold the channel and bits 4-19 the code: 0x11F400 is code
        // 0x1F40 = 8000 for channel 1.
        for (const uint32_t word : board.bus.writesTo(1, 144))
            if ((word >> 20 & 0xF) == static_cast<uint32_t>(c))
                codes.push_back(word >> 4 & 0xFFFF);
        return codes;
    }

    plugin_test::PluginBoard board;
    std::shared_ptr<ChannelUpdateAI_8652_dACC> updater = std::make_shared<ChannelUpdateAI_8652_dACC>(0);
};

TEST_F(Dacc8652, FirstUpdateSwitchesInTwoSteps)
{
    updater->updateChannel(0);
    EXPECT_EQ(ports(0), std::vector<uint32_t> {0x109C}) << "range 4, DIFF, current off, low switching bit";
    EXPECT_EQ(board.record().m_ai_update[0].PostUpdateNeeded, 1);
    EXPECT_EQ(board.record().m_ai_update[0].postUpdateWait, 5u);
    EXPECT_EQ(dacCodes(0), std::vector<uint32_t> {0}) << "0 mA";
    EXPECT_EQ(updater->postUpdateChannel(0), 0);
    EXPECT_EQ(ports(0).back(), 0x309Cu) << "both switching bits in IEPE";

    board.bus.clearTrace();
    // Resetting the update state by hand makes the later check for 0 show that this second update
    // asked for no post-update.
    board.record().m_ai_update[0] = {};
    updater->updateChannel(0);
    EXPECT_EQ(ports(0), std::vector<uint32_t> {0x309C}) << "same range group: the final word at once";
    EXPECT_EQ(board.record().m_ai_update[0].PostUpdateNeeded, 0);

    board.bus.clearTrace();
    channel(0).Mode = 2;
    board.cal->hwRange = {0, 0.1F};
    updater->updateChannel(0);
    // The word is 0x100DE; without bit 16 and with the high switching bit it goes out as 0x20DE.
    // The post-update then sends 0x00DE.
    EXPECT_EQ(ports(0), std::vector<uint32_t> {((0x100C2u | 0xC | 0x10) & 0xFFFF) | 0x2000}) << "into range group 0-2";
    EXPECT_EQ(updater->postUpdateChannel(0), 0);
    EXPECT_EQ(ports(0).back(), 0x00DEu) << "no switching bits in mode 2";
}

// Indices 9 and -1 lie just outside the valid 0..8 and must yield the word of range 0 along with
// the error.
TEST_F(Dacc8652, RangeWords)
{
    struct Case {
        int32_t index;
        uint32_t word;
        int result;
    };
    for (const Case& c : {Case {0, 0x100C2, 0}, Case {2, 0x101C2, 0}, Case {5, 0x00182, 0}, Case {8, 0x00280, 0},
                          Case {9, 0x100C2, ERROR_AI_RANGE_NOT_VALID}, Case {-1, 0x100C2, ERROR_AI_RANGE_NOT_VALID}}) {
        int result = 0;
        EXPECT_EQ(ChannelUpdateAI_8652_dACC::rangeWord(c.index, result), c.word) << c.index;
        EXPECT_EQ(result, c.result) << c.index;
    }
}

TEST_F(Dacc8652, FiltersAndInputTypes)
{
    struct Case {
        float lowPass;
        float highPass;
        uint32_t inputType;
        uint32_t bits; // beyond the range word 0x0080 and the excitation-off bit
    };
    // The second case, for example, adds up to 0x0080 | 0xC000 | 0x0401 | 0xC | 0x10 | 0x3000 =
    // 0xF49D.
    for (const Case& c : {Case {1000.0F, 0.0F, 4, 0x4000 | 0xC}, Case {20000.0F, 0.5F, 4, 0xC000 | 0x0401 | 0xC},
                          Case {kNotUsed, kNotUsed, 3, 0x8}, Case {0.0F, 10.0F, 0, 0x0C01 & ~0xC0u},
                          Case {0.0F, 0.0F, 1, 0x0040}}) {
        board.bus.clearTrace();
        board.record().m_ai_control_words[2] = 0x0080; // the same range group: one write
        channel(2).lpfilter_val = c.lowPass;
        channel(2).hpfilter_val = c.highPass;
        channel(2).InputType = c.inputType;
        updater->updateChannel(2);
        // Input types 0 and 1 lose the range bits 6-7; type 1 then sets bit 6 itself, which its
        // expected bits contain.
        const uint32_t range = c.inputType == 0 || c.inputType == 1 ? 0 : 0x0080;
        EXPECT_EQ(ports(2), std::vector<uint32_t> {range | c.bits | 0x10 | 0x3000}) << c.lowPass << " " << c.highPass;
    }
}

// The update must leave the marker in the record rather than replace it with a frequency it worked
// out, or a later update would no longer see an automatic filter.
TEST_F(Dacc8652, AutoLowPassStaysAuto)
{
    channel(3).lpfilter_val = kAuto;
    updater->updateChannel(3);
    EXPECT_EQ(channel(3).lpfilter_val, kAuto);
}

// Currents of channel 1 over the falling table 10, 6, 5, 3, 1 mA (low range up to 4 mA).
TEST_F(Dacc8652, ExcitationCodesFromTheTable)
{
    struct Case {
        float current;
        uint32_t code;
    };
    // The two ranges have separate code scales, so a pair of points must not straddle the 4 mA
    // limit. 4.5 mA extends the 6/5 pair to 4500, where 5/3 would give 5250; 3.5 mA extends the
    // 3/1 pair to 7000. The 0 listed for 12 mA is not compared.
    for (const Case& c : {Case {10.0F, 10000}, Case {8.0F, 8000}, Case {12.0F, 0}, Case {5.5F, 5500},
                          Case {4.5F, 4500}, Case {3.5F, 7000}, Case {2.0F, 4000}, Case {0.5F, 1000}}) {
        int result = 0;
        const auto code = updater->excitationCode(1, c.current, 4.0F, result);
        if (c.current > 10.0F) {
            ASSERT_TRUE(code);
            EXPECT_EQ(*code, 12000u) << "above the top the top pair extrapolates";
            continue;
        }
        ASSERT_TRUE(code) << c.current;
        EXPECT_EQ(*code, c.code) << c.current;
        EXPECT_EQ(result, 0) << c.current;
    }
}

TEST_F(Dacc8652, ExcitationRangesAndLimits)
{
    const auto update = [&](float current) {
        board.bus.clearTrace();
        // Trace and log are both emptied, so port words and DAC codes belong to this update alone.
        board.bus.clearLog();
        board.record().m_ai_control_words[1] = 0x0080;
        channel(1).Excitation = current;
        updater->updateChannel(1);
        return ports(1).empty() ? 0u : ports(1).back();
    };
    EXPECT_EQ(update(4.0F) & 0x30u, 0x20u) << "at the low range's limit";
    // 4 mA still counts as low range: the 3/1 pair extends to 6000 + 2000 = 8000.
    EXPECT_EQ(dacCodes(1), std::vector<uint32_t> {8000});
    EXPECT_EQ(update(4.01F) & 0x30u, 0u) << "just above it";
    EXPECT_EQ(update(11.0F) & 0x30u, 0u) << "beyond the high range";
    // 11 mA exceeds the 10 mA of the high range, so no DAC code may be sent.
    EXPECT_TRUE(dacCodes(1).empty());
    channel(1).Excitation = kNotUsed;
    EXPECT_EQ(update(kNotUsed) & 0x30u, 0x10u) << "no excitation: off";
    EXPECT_TRUE(dacCodes(1).empty());
}

TEST_F(Dacc8652, TablesTheCodeCannotComeFrom)
{
    int result = 0;
    board.setBaseEeprom(baseEeprom("<ID0>10</ID0>"));
    EXPECT_FALSE(updater->excitationCode(1, 5.0F, 4.0F, result));
    EXPECT_EQ(result, ERR_TARGET_UNKNOWN);
    board.setBaseEeprom(baseEeprom("<ID0>10</ID0><ID1>ten</ID1>"));
    EXPECT_FALSE(updater->excitationCode(1, 5.0F, 4.0F, result));
    EXPECT_EQ(result, ERR_INTERNAL_ERROR);
    // Two points 0.1 mA apart with codes 10000 and 6000 make 40000 a milliampere; at 0.5 mA the
    // line reaches 6000 - 9.4 * 40000 = -370000, which is cut to 0. The result still holds the
    // earlier error, so the warning must overwrite it.
    board.setBaseEeprom(baseEeprom("<ID0>10</ID0><ID1>9.9</ID1>"));
    const auto code = updater->excitationCode(1, 0.5F, 4.0F, result);
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 0u) << "the extrapolation below 0 is cut";
    EXPECT_EQ(result, WARNING_AI_EXCITATION_ADJUSTED);
}

TEST_F(Dacc8652, CouplingAndCorrections)
{
    // An automatic high-pass counts as AC although no frequency is set yet.
    for (const auto& [value, ac] : {std::pair {0.0F, false}, std::pair {2147480064.0F, false}, std::pair {kNotUsed, false},
                                    std::pair {0.5F, true}, std::pair {kAuto, true}}) {
        channel(0).hpfilter_val = value;
        EXPECT_EQ(updater->determineCoupling(0), ac) << value;
    }
    EXPECT_EQ(updater->updateSpecialGain(0), 0);
    EXPECT_EQ(channel(0).SpecialGain, 1.0F);
    // 32 is the first channel number past the valid 0-31.
    EXPECT_EQ(updater->updateSpecialOffset(32), ERR_AI_CHANNEL_NOT_VALID);
    EXPECT_FALSE(updater->updateWhenDisabled(0));
}

} // namespace dacc8652_updater_test
