/*
 * Checks SetCalData on a fake board that records each calibration write, and the register
 * functions on their own. The board tests prepare the record, the group list or the answers of the
 * fake, make the call, then compare both the result and the writes. The conversion tests are plain
 * functions of their arguments and use no fixture.
 */
#include "qorin_api/top_level_api/updaters/fpga_linear_scaling/cal_registers.h"
#include "qorin_api/top_level_api/updaters/fpga_linear_scaling/fpga_linear_scaling.h"

#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"
#include "qorin_api/top_level_api/updaters/fpga_linear_scaling/test/linear_scaling_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace fpga_linear_scaling_test {

using fpga_linear_scaling_test::FpgaLinearScaling_Test;
using fpga_linear_scaling_test::Writes;

TEST_F(FpgaLinearScaling_Test, OneChannelIsWrittenOnlyWhenItNeedsCalibration)
{
    struct Case {
        const char* name;
        uint32_t used;
        uint32_t mode;
        bool written;
    };
    // Each row after the first changes one condition, so a failure shows which check is at fault.
    const Case cases[] = {
        {"used, voltage mode", 1, 0, true},
        {"not used", 0, 0, false},
        {"mode CAN", 1, 12, false},
        {"mode ModeOff", 1, 55, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cal->writes.clear();
        channel(3).Used = c.used;
        channel(3).Mode = c.mode;
        EXPECT_EQ(SetCalData(0, 3), 0);
        EXPECT_EQ(cal->writes, (c.written ? Writes {{0, 3}} : Writes {}));
    }
}

TEST_F(FpgaLinearScaling_Test, ChannelOutsideTheBoardIsRefusedWithoutWriting)
{
    // 8 is the first index past the board's inputs; 99999 and 100002 border the two special values
    // and must be treated as ordinary channel numbers.
    for (const int c : {-1, 8, 31, 32, 99999, 100002}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(SetCalData(0, c), ERR_AI_CHANNEL_NOT_VALID);
    }
    EXPECT_TRUE(cal->writes.empty());
}

TEST_F(FpgaLinearScaling_Test, AllChannelsFoldToTheLastErrorElseTheFirstWarning)
{
    channel(6).Used = 0;
    // The error of channel 2 outranks the warnings before and after it, and the later channels are
    // still written. Channel 6 is absent because it is unused.
    cal->results = {{1, -5}, {2, ERR_INTERNAL_ERROR}, {5, -7}};
    EXPECT_EQ(SetCalData(0, 100000), ERR_INTERNAL_ERROR);
    EXPECT_EQ(cal->writes, (Writes {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 7}}));

    // With warnings alone the first in channel order, -5, is kept; of the two errors further down,
    // the later one wins.
    cal->results = {{4, -5}, {7, -7}};
    EXPECT_EQ(SetCalData(0, 100000), -5);
    cal->results = {{0, ERR_SET_VALUE}, {7, ERR_INTERNAL_ERROR}};
    EXPECT_EQ(SetCalData(0, 100000), ERR_INTERNAL_ERROR);

    table[0].ai = 0;
    cal->writes.clear();
    EXPECT_EQ(SetCalData(0, 100000), 0);
    EXPECT_TRUE(cal->writes.empty());
}

TEST_F(FpgaLinearScaling_Test, GroupWritesItsChannelsInListOrder)
{
    EXPECT_EQ(SetCalData(0, 100001), 0);
    EXPECT_TRUE(cal->writes.empty());

    aiGroupList(0) = {5, 1, 3};
    cal->results = {{1, -3}};
    EXPECT_EQ(SetCalData(0, 100001), -3);
    EXPECT_EQ(cal->writes, (Writes {{0, 5}, {0, 1}, {0, 3}}));
}

TEST_F(FpgaLinearScaling_Test, ExponentFieldFollowsTheFirmwareRevisionOfTheRecord)
{
    describe("TAT_5138_LV", "QORIN-5138-LV");
    // The table's minimum for this board is 0x17. The name is given in capitals, so the lookup
    // must also ignore case.
    for (const auto& [revision, exponent] : {std::pair {0x16u, false}, std::pair {0x17u, true}, std::pair {0x100u, true}}) {
        record().BoardFWRevision = revision;
        EXPECT_EQ(cal::supportsGainExponent(0), exponent) << revision;
        uint32_t reg = 0;
        // 30 is the smallest gain that gets halved, yet it fits the mantissa unhalved too, so both
        // layouts answer 0 and the exponent bits tell them apart.
        EXPECT_EQ(cal::determineGainRegisterVal(0, 30.0F, &reg), 0);
        EXPECT_EQ(reg >> 24, exponent ? 1u : 0u) << revision;
    }
    describe("TAT_7324_DLV", "qorin-7324-dlv");
    record().BoardFWRevision = 0;
    EXPECT_TRUE(cal::supportsGainExponent(0)) << "a board the table does not name";
}

TEST_F(FpgaLinearScaling_Test, FailedGainWriteLeavesTheOffsetAlone)
{
    device.failWrites(1, 0x104);
    EXPECT_EQ(cal::writeFPGAGainOffsetRegister(0, 0, 1, 2), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(writesTo(0x100).empty());

    // Channel 2 has its offset at 0x110 and its gain at 0x114; the gain is written before the
    // offset fails.
    device.failWrites(1, 0x110);
    EXPECT_EQ(cal::writeFPGAGainOffsetRegister(0, 2, 1, 2), ERR_INTERNAL_ERROR);
    EXPECT_EQ(writesTo(0x114), std::vector<uint32_t> {1});
}

TEST(FpgaLinearScalingRegisters_Test, OffsetRegisterFormat)
{
    struct Case {
        float value;
        uint32_t reg;
    };
    // 8388606 and -8388606 lie just inside the clamps, 9e6 and -9e6 beyond them.
    const Case cases[] = {
        {100.7F, 0x64},     {0.0F, 0},           {-0.0F, 0},          {-0.2F, 0xFFFFFF},
        {-0.5F, 0xFFFFFF},  {-1.0F, 0xFFFFFE},   {-100.9F, 0xFFFF9B}, {9e6F, 0x7FFFFF},
        {-9e6F, 0x800000},  {8388606.0F, 0x7FFFFE}, {-8388606.0F, 0x800001}, {NAN, 0},
        {INFINITY, 0x7FFFFF}, {-INFINITY, 0x800000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(cal::floatToReg24(c.value), c.reg);
    }
}

TEST(FpgaLinearScalingRegisters_Test, GainRegisterFormat)
{
    struct Case {
        bool exponent;
        float gain;
        uint32_t reg;
        int result;
    };
    // 30 * 16384 is still 30 after 14 halvings; the fifteenth gives 15 and the range error.
    // Without the exponent, 40 * 524287 = 20971480 exceeds 0xFFFFFF and is clipped.
    const Case cases[] = {
        {true, 1.0F, 0x0007FFFF, 0},
        {false, 1.0F, 0x0007FFFF, 0},
        {true, 30.0F, (1U << 24) | static_cast<uint32_t>(15.0F * 524287.0F), 0},
        {false, 30.0F, static_cast<uint32_t>(30.0F * 524287.0F), 0},
        {false, 40.0F, 0x00FFFFFF, ERROR_AI_RANGE_NOT_VALID},
        {true, 29.0F, static_cast<uint32_t>(29.0F * 524287.0F), 0},
        {true, 30.0F * 16384.0F, (15U << 24) | static_cast<uint32_t>(15.0F * 524287.0F), ERROR_AI_RANGE_NOT_VALID},
        {true, 0.0F, 0, 0},
        {false, -1.0F, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gain);
        // Preset to a value no row expects, so the rows with 0 prove that the function stored it.
        uint32_t reg = 0xDEAD;
        EXPECT_EQ(cal::determineGainRegisterVal(c.exponent, c.gain, &reg), c.result);
        EXPECT_EQ(reg, c.reg);
    }
    EXPECT_EQ(cal::determineGainRegisterVal(true, 1.0F, nullptr), ERR_INTERNAL_ERROR);
}

TEST(FpgaLinearScalingRegisters_Test, ExponentFieldByNameAndRevision)
{
    // 0x16 and, below, 0x1008 are one less than the minimum of their boards.
    EXPECT_FALSE(cal::supportsGainExponent("QORIN-5138-LV", 0x16));
    EXPECT_TRUE(cal::supportsGainExponent("qorin-5138-lv", 0x17));
    EXPECT_FALSE(cal::supportsGainExponent("qorin-8652-v", 0x1008));
    EXPECT_TRUE(cal::supportsGainExponent("qorin-8652-multi", 0x29));
    EXPECT_TRUE(cal::supportsGainExponent("qorin-7324-dlv", 0));
    EXPECT_TRUE(cal::supportsGainExponent("", 0));
}

} // namespace fpga_linear_scaling_test
