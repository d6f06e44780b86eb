#include "qorin_api/top_level_api/cal/cal_points.h"

#include "cal_board.h"

#include "qorin_api/testing/recording_prop_handlers.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <string>

namespace cal_points_test {

using cal::CalPointInfo;

class CalPoints_Test : public ::testing::Test, public cal_test::CalBoard {};

TEST_F(CalPoints_Test, SampleRateBracketAroundTheAdcRate)
{
    struct Case {
        float rate;
        int lower;
        int upper;
        int result;
    };
    const char* method = "<BaseEEPROM><CalMethod><AI_ADC><SampleRate><ID0>1000</ID0><ID1>10000</ID1>"
                         "<Other>5</Other><ID2>100000</ID2></SampleRate></AI_ADC></CalMethod></BaseEEPROM>";
    setBaseEeprom(method);
    const Case cases[] = {
        {1000.0F, 0, 1, 0},       {10000.0F, 0, 1, 0},   {50000.0F, 1, 2, 0},
        {100000.0F, 1, 2, 0},     {200000.0F, 2, -1, ERR_INTERNAL_ERROR}, {500.0F, -1, 0, ERR_INTERNAL_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        record().m_sample_rates[0].rate = c.rate;
        _sValNode bracket[2];
        EXPECT_EQ(cal::GetSampleRateBracket(0, 3, bracket), c.result);
        EXPECT_EQ(bracket[0].ID, c.lower);
        EXPECT_EQ(bracket[1].ID, c.upper);
    }
}

TEST_F(CalPoints_Test, DefaultPointsAndCoefficients)
{
    _sValNode defaults[2];
    ASSERT_EQ(cal::GetDefaultCalPoints(0, 3, defaults), 0);
    EXPECT_EQ(defaults[0].ID, 2);
    EXPECT_EQ(defaults[0].fVal, 10.0F);
    EXPECT_EQ(defaults[1].ID, 0);
    EXPECT_EQ(defaults[1].fVal, 1000.0F);

    cal::PolCoefficients c {9, 9, 9};
    ASSERT_EQ(cal::GetPolCoefficients(0, 3, 1, &c), 0);
    EXPECT_EQ(c.c0, 0.0);
    EXPECT_EQ(cal::GetPolCoefficients(0, 3, 5, &c), ERR_INTERNAL_ERROR) << "no CoeffSR_ID5";

    setBaseEeprom("<BaseEEPROM><CalMethod><AI_ADC><Range Default='4'><ID0>1</ID0></Range></AI_ADC></CalMethod>"
                  "</BaseEEPROM>");
    EXPECT_EQ(cal::GetDefaultCalPoints(0, 3, defaults), ERR_INTERNAL_ERROR) << "the default names no entry";
    EXPECT_EQ(defaults[0].ID, -1);
    EXPECT_EQ(cal::GetDefaultCalPoints(5, 3, defaults), ERR_INTERNAL_ERROR) << "not a board";
}

TEST_F(CalPoints_Test, RangeAndRatePointsReadTheChannelsOwnEntries)
{
    CalPointInfo range;
    ASSERT_EQ(cal::GetCalPointInfoRange(0, 3, 2, &range), 0);
    EXPECT_TRUE(range.bValid);
    EXPECT_EQ(range.nID, 2);
    EXPECT_EQ(range.fVal, 10.0F);
    EXPECT_EQ(range.fGain, 1.001);
    EXPECT_DOUBLE_EQ(range.fOffset, 0.5);
    EXPECT_EQ(range.fOffsetAC, 0.0) << "no OffsetAC";

    CalPointInfo rate;
    ASSERT_EQ(cal::GetCalPointInfoSR(0, 3, 1, &rate), 0);
    EXPECT_TRUE(rate.bValid);
    EXPECT_EQ(rate.fVal, 10000.0F);

    CalPointInfo other;
    EXPECT_EQ(cal::GetCalPointInfoRange(0, 4, 2, &other), 0) << "channel 4 has no entries";
    EXPECT_FALSE(other.bValid);
    EXPECT_EQ(other.fVal, 10.0F);
    EXPECT_EQ(cal::GetCalPointInfoSR(0, 4, 1, &other), ERR_INTERNAL_ERROR) << "no BaseCal/AI4 at all";
    EXPECT_EQ(cal::GetCalPointInfoRange(0, 3, 7, &other), ERR_INTERNAL_ERROR) << "the method lists no ID7";

    setBaseEeprom("<BaseEEPROM>" + cal_test::calibrationMethod() +
                  "<BaseCal><AI3><ADC><Range><ID1><Gain>2</Gain><OffsetAC>1</OffsetAC></ID1>"
                  "<ID2><Gain>1</Gain><Offset>0.001</Offset><OffsetAC>-0.002</OffsetAC></ID2></Range></ADC></AI3>"
                  "</BaseCal></BaseEEPROM>");
    EXPECT_EQ(cal::GetCalPointInfoRange(0, 3, 1, &other), ERR_INTERNAL_ERROR) << "Offset missing";
    ASSERT_EQ(cal::GetCalPointInfoRange(0, 3, 2, &other), 0);
    EXPECT_DOUBLE_EQ(other.fOffsetAC, -2.0);
}

TEST_F(CalPoints_Test, ConnectorEntryMatchingMostPropertiesWins)
{
    deviceTable().records[0].m_acq_prop_used = 1;
    qn_testing::RecordingPropHandlers handlers({2});
    handlers.setAnswer("Mode", "Voltage");
    handlers.setAnswer("Range", "10 V");
    handlers.setResult("Broken", ERR_GET_VALUE);
    setConnector("<ConEEPROM><ConCal><AI3>"
                 "<Range Mode='voltage'><IDALL><Gain>2</Gain><Offset>1.5</Offset></IDALL></Range>"
                 "<Range Mode='Voltage' Range='10 V' Unit='V'><idaill><Offset>2.5</Offset></idaill></Range>"
                 "<Range Mode='Current'><IDALL><Offset>9</Offset></IDALL></Range>"
                 "</AI3></ConCal></ConEEPROM>");
    CalPointInfo entry;
    ASSERT_EQ(cal::GetCalPointInfoConnector(0, 3, &entry), 0);
    EXPECT_TRUE(entry.bValid);
    EXPECT_EQ(entry.fGain, 1.0) << "no Gain";
    EXPECT_EQ(entry.fOffset, 2.5) << "two attributes match";

    setConnector("<ConEEPROM><ConCal><AI3><Range Mode='Voltage' Broken='x'><IDALL><Offset>1</Offset></IDALL></Range>"
                 "<Range Mode='Current'><IDALL><Offset>9</Offset></IDALL></Range></AI3></ConCal></ConEEPROM>");
    ASSERT_EQ(cal::GetCalPointInfoConnector(0, 3, &entry), 0);
    EXPECT_EQ(entry.fOffset, 1.0) << "an attribute whose read fails is passed over";

    setConnector("<ConEEPROM><ConCal><AI3><Range Mode='Voltage'><ID0/></Range></AI3></ConCal></ConEEPROM>");
    ASSERT_EQ(cal::GetCalPointInfoConnector(0, 3, &entry), 0);
    EXPECT_FALSE(entry.bValid) << "no IDALL";
    ASSERT_EQ(cal::GetCalPointInfoConnector(0, 5, &entry), 0);
    EXPECT_FALSE(entry.bValid) << "no ConCal/AI5";

    handlers.setResult("Mode", ERR_AI_CHANNEL_NOT_VALID);
    EXPECT_EQ(cal::GetCalPointInfoConnector(0, 3, &entry), ERR_AI_CHANNEL_NOT_VALID);
}

TEST(CalPointsModeOffset, ByTheChannelsMode)
{
    struct Case {
        uint32_t mode;
        float excitation;
        uint32_t unit;
        int result;
        double voltage;
    };
    const Case cases[] = {
        {0, 0.0F, 0, 0, 2.0},       {1, 0.0F, 0, 0, 2.0},         {4, 0.0F, 0, 0, 2.0},
        {2, 1.0F, 0x21003, 0, 2.0}, {2, 1.0F, 0x10000, ERROR_AI_RANGE_NOT_VALID, 0.0},
        {3, 0.0F, 0, 0, 0.0},       {9, 0.0F, 0, 0, 0.0},         {10, 0.0F, 0, ERR_INTERNAL_ERROR, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        tagBOARD_AI_CHANNEL_PROP record;
        record.Mode = c.mode;
        record.Excitation = c.excitation;
        record.ExcitationUnit = c.unit;
        double out = 7.0;
        EXPECT_EQ(cal::ModeOffsetToVoltage(record, &out, 2.0), c.result);
        EXPECT_NEAR(out, c.voltage, 1e-6) << "1 mA as a float";
    }
}

} // namespace cal_points_test
