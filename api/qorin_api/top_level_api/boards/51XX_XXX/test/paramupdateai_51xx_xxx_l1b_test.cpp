/*
 * Tests the L1B updater through the I2C frames it puts on a simulated bus. A case writes the
 * excitation or shunt settings into the channel record, runs updateChannel, and compares the bytes
 * sent to the DAC (0x94), the enable expander (0x72) and the shunt expander (0x76). Calibration
 * comes from small EEPROM documents, and some cases make the bus answer with set bits or refuse
 * frames to show which bits are kept and when the voltage stays off.
 */
#include "qorin_api/top_level_api/boards/51XX_XXX/paramupdateai_51xx_xxx_l1b.h"

#include "lv51xx_board.h"

#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace lv51xx_test::paramupdateai_51xx_xxx_l1b_test {

using paramupdateai::ChannelUpdateAI_51xx_xxx_l1b;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kBoardWord = 0x8000000;

struct L1bBoard : Lv51xxBoard<ChannelUpdateAI_51xx_xxx_l1b> {
    L1bBoard() : Lv51xxBoard(6) {}
    // The byte frames written to that 8-bit address on the board channel.
    std::vector<Bytes> writesTo(uint8_t address) const
    {
        std::vector<Bytes> frames;
        // Frames of two bytes or fewer are left out: reading an expander register first sends the
        // address and register number, which is not a write of data.
        for (const auto& frame : board.bus.frames())
            if (frame.channel == kBoardWord && !frame.bytes.empty() && frame.bytes[0] == address &&
                frame.bytes.size() > 2)
                frames.push_back(frame.bytes);
        return frames;
    }
    void excite(int channel, float value, int32_t unit)
    {
        board.channel(channel).Excitation = value;
        board.channel(channel).ExcitationUnit = static_cast<uint32_t>(unit);
    }
};

// Channel 2's points {2.5 V: 1000, 10 V: 4000} in one table covering 0..20 V.
const std::string kOneTable = "<BaseEEPROM><CalMethod><AI_ExcVoltage Unit='V' Min='-1' Max='20' Tag='3'>"
                              "<ID0>2.5</ID0><ID1>10</ID1></AI_ExcVoltage></CalMethod>"
                              "<BaseCal><AI2><ExcVoltage Tag='3'><ID0>1000</ID0><ID1>4000</ID1></ExcVoltage></AI2>"
                              "</BaseCal></BaseEEPROM>";

// The slope of the table is 3000 / 7.5 = 400 per volt. 5 V gives 2000, 12 V would give 4800 and
// stops at 4095, and 0 V gives 1000 - 1000 = 0, where the DAC is still written but the enable
// stays off.
TEST(ChannelUpdateAI_51xx_xxx_l1b, VoltageExcitationSetsTheDacAndTheEnable)
{
    struct Case {
        float volts;
        uint16_t code;
        uint8_t enable;
    };
    const Case cases[] = {{5.0F, 2000, 0x04}, {12.0F, 4095, 0x04}, {0.0F, 0, 0x00}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volts);
        L1bBoard b;
        b.board.setBaseEeprom(kOneTable);
        b.excite(2, c.volts, kVolt);
        EXPECT_EQ(b.updater->updateChannel(2), 0);
        // The low digit of 0x32 is the channel, and the 12-bit code is left-aligned in the last
        // two bytes: 2000 is 0x7D0 and goes out as 0x7D 0x00, 4095 as 0xFF 0xF0.
        EXPECT_EQ(b.writesTo(0x94), (std::vector<Bytes> {{0x94, 0x32, static_cast<uint8_t>(c.code >> 4),
                                                            static_cast<uint8_t>(c.code << 4)}}));
        EXPECT_EQ(b.writesTo(0x72), (std::vector<Bytes> {{0x72, 0x01, c.enable}}));
        EXPECT_EQ(b.images(2).back() & 0xC, 0U) << "no current bits";
    }
}

// The first table would cover all three voltages up to 20 V but has a Min that is no number, so it
// must be passed over.
TEST(ChannelUpdateAI_51xx_xxx_l1b, TableChosenByItsRange)
{
    const std::string tables =
        "<BaseEEPROM><CalMethod>"
        "<AI_ExcVoltage Unit='V' Min='x' Max='20' Tag='9'><ID0>0</ID0><ID1>20</ID1></AI_ExcVoltage>"
        "<AI_ExcVoltage Unit='V' Min='0' Max='5' Tag='1'><ID0>0</ID0><ID1>5</ID1></AI_ExcVoltage>"
        "<AI_ExcVoltage Unit='V' Min='5' Max='10' Tag='2'><ID0>5</ID0><ID1>10</ID1></AI_ExcVoltage></CalMethod>"
        "<BaseCal><AI0><ExcVoltage Tag='1'><ID0>0</ID0><ID1>500</ID1></ExcVoltage>"
        "<ExcVoltage Tag='2'><ID0>1000</ID0><ID1>2000</ID1></ExcVoltage></AI0></BaseCal></BaseEEPROM>";
    struct Case {
        float volts;
        int result;
        uint32_t code;
        int tag;
    };
    // 5.0 V is the included upper end of the first usable range and gives 500. 5.5 V falls in the
    // next and gives 1000 + 0.5 / 5 * 1000 = 1100. 0.0 V equals the excluded Min, so there is no
    // table and the code keeps its initial 0.
    const Case cases[] = {{5.0F, 0, 500, 1}, {5.5F, 0, 1100, 2}, {0.0F, ERR_INTERNAL_ERROR, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volts);
        L1bBoard b;
        b.board.setBaseEeprom(tables);
        paramupdateai::ExcVals dac;
        EXPECT_EQ(b.updater->GetExcitationDACValues_Volt(0, {c.volts, kVolt}, &dac), c.result);
        EXPECT_EQ(dac.dac, c.code);
    }
}

// Three ways to end without a DAC code in place: too few points, a refused DAC write and a channel
// without a table. The update reports the error each time, and the first two also check that the
// enable bit was cleared.
TEST(ChannelUpdateAI_51xx_xxx_l1b, WithoutItsDacCodeTheVoltageStaysOff)
{
    {
        L1bBoard b;
        b.board.setBaseEeprom("<BaseEEPROM><CalMethod><AI_ExcVoltage Unit='V' Tag='3'><ID0>2.5</ID0></AI_ExcVoltage>"
                              "</CalMethod><BaseCal><AI2><ExcVoltage Tag='3'><ID0>1000</ID0></ExcVoltage></AI2>"
                              "</BaseCal></BaseEEPROM>");
        b.excite(2, 5.0F, kVolt);
        // The expander answers with all bits set, so 0xFB shows that channel 2's bit is cleared
        // and the other seven are kept.
        b.board.bus.answerReads({0xFF});
        EXPECT_EQ(b.updater->updateChannel(2), ERR_INTERNAL_ERROR) << "one point only";
        EXPECT_TRUE(b.writesTo(0x94).empty());
        EXPECT_EQ(b.writesTo(0x72), (std::vector<Bytes> {{0x72, 0x01, 0xFB}})) << "enable cleared";
    }
    {
        L1bBoard refused;
        refused.board.setBaseEeprom(kOneTable);
        refused.excite(2, 5.0F, kVolt);
        refused.board.bus.failNext(11); // every attempt of the DAC frame, the first I2C traffic
        EXPECT_EQ(refused.updater->updateChannel(2), ERR_SET_VALUE);
        EXPECT_EQ(refused.writesTo(0x72), (std::vector<Bytes> {{0x72, 0x01, 0x00}})) << "enable cleared";
    }
    L1bBoard high;
    high.board.setBaseEeprom(kOneTable);
    high.excite(5, 5.0F, kVolt);
    EXPECT_EQ(high.updater->updateChannel(5), ERR_INTERNAL_ERROR) << "channel 5 has no table";
}

// A current sets bit 2 of the front-end image and sends nothing to the DAC or the enable expander.
// With no excitation at all, the enable is cleared: 0xFF becomes 0xFD for channel 1.
TEST(ChannelUpdateAI_51xx_xxx_l1b, CurrentExcitationKeepsTheVoltageEnable)
{
    {
        L1bBoard b;
        b.excite(1, 8.0F, kMilliampere);
        EXPECT_EQ(b.updater->updateChannel(1), 0);
        EXPECT_EQ(b.images(1).back() & 0xC, 0x4U);
        EXPECT_TRUE(b.writesTo(0x72).empty());
        EXPECT_TRUE(b.writesTo(0x94).empty());
    }
    L1bBoard off;
    off.board.bus.answerReads({0xFF, 0xFF});
    EXPECT_EQ(off.updater->updateChannel(1), 0);
    EXPECT_EQ(off.writesTo(0x72), (std::vector<Bytes> {{0x72, 0x01, 0xFD}})) << "no excitation: enable off";
}

// Channel 4 has bit 0x10. Type 0 sets it, 1 and the off value clear it, and 7 is refused without a
// write.
TEST(ChannelUpdateAI_51xx_xxx_l1b, ShuntSwitchFollowsTheShuntType)
{
    struct Case {
        uint32_t type;
        int result;
        std::vector<Bytes> writes;
    };
    const Case cases[] = {{0, 0, {{0x76, 0x01, 0x10}}},
                          {1, 0, {{0x76, 0x01, 0x00}}},
                          {0x7FFFF200, 0, {{0x76, 0x01, 0x00}}},
                          {7, ERR_INTERNAL_ERROR, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        L1bBoard b;
        b.board.channel(4).shunttype = c.type;
        EXPECT_EQ(b.updater->updateChannel(4), c.result);
        EXPECT_EQ(b.writesTo(0x76), c.writes);
        const auto sleeps = b.board.sleeps.sleeps();
        // The wait of 10 belongs to the shunt write, so it appears once per write and is absent
        // for the refused type.
        EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 10U), c.writes.empty() ? 0 : 1);
    }
}

} // namespace lv51xx_test::paramupdateai_51xx_xxx_l1b_test
