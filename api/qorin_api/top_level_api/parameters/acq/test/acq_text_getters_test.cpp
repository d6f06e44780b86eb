#include "qorin_api/top_level_api/parameters/acq/acq_getters.h"

#include "acq_row_test_support.h"
#include "acq_test_fixture.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/unit_table.h"

#include <boost/lexical_cast/bad_lexical_cast.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace acq_text_getters_test {

using namespace acq_test;

using BoardGetter = int (*)(int, int, std::string&);

class AcqTextGetters : public ::testing::Test {
protected:
    BOARD_ACQUISITION_PROP& settings() { return board.acq().AcqProp; }
    std::string read(BoardGetter getter)
    {
        std::string text = "before";
        EXPECT_EQ(getter(0, 7, text), ERR_NONE);
        return text;
    }

    AcqBoardTree board;
};

struct WordCase {
    BoardGetter getter;
    uint32_t BOARD_ACQUISITION_PROP::*field;
    uint32_t stored;
    const char* expected;
};

// Stored codes read as the word of their own kind; special codes in every kind.
TEST_F(AcqTextGetters, StoredCodesReadAsTheWordsOfTheirKind)
{
    const std::vector<WordCase> cases {
        {acq_rows::getter(AcqPropTable, "OperationMode"), &BOARD_ACQUISITION_PROP::OperationMode, 1, "Master"},
        {acq_rows::getter(AcqPropTable, "OperationMode"), &BOARD_ACQUISITION_PROP::OperationMode, 0, "Slave"},
        {acq_rows::getter(AcqPropTable, "OperationMode"), &BOARD_ACQUISITION_PROP::OperationMode, 3, "Timing"},
        {acq_rows::getter(AcqPropTable, "OperationMode"), &BOARD_ACQUISITION_PROP::OperationMode, 2, ""},
        {acq_rows::getter(AcqPropTable, "OperationMode"), &BOARD_ACQUISITION_PROP::OperationMode, 0x10001, "Master"},
        {acq_rows::getter(AcqPropTable, "ExtTrigger"), &BOARD_ACQUISITION_PROP::ExtTrigger, 15, "False"},
        {acq_rows::getter(AcqPropTable, "ExtTrigger"), &BOARD_ACQUISITION_PROP::ExtTrigger, 0, ""},
        {acq_rows::getter(AcqPropTable, "ExtTrigger"), &BOARD_ACQUISITION_PROP::ExtTrigger, 2, "NegEdge"},
        {acq_rows::getter(AcqPropTable, "ExtClk"), &BOARD_ACQUISITION_PROP::ExtClk, 0, "False"},
        {acq_rows::getter(AcqPropTable, "StartCondition"), &BOARD_ACQUISITION_PROP::StartCondition, 3, "Auto"},
        {acq_rows::getter(AcqPropTable, "ClockSelect"), &BOARD_ACQUISITION_PROP::ClockSelect, 2, "ClkPXIStar"},
        {acq_rows::getter(AcqPropTable, "OverSampling"), &BOARD_ACQUISITION_PROP::OverSampling, 0, "Off"},
        {acq_rows::getter(AcqPropTable, "OverSampling"), &BOARD_ACQUISITION_PROP::OverSampling, 1, "Auto"},
        {acq_rows::getter(AcqPropTable, "DMABuffer0Enabled"), &BOARD_ACQUISITION_PROP::DMABuffer0Enabled, 1, "True"},
        {acq_rows::getter(AcqPropTable, "ClockSelect"), &BOARD_ACQUISITION_PROP::ClockSelect, kNotUsedCode, "PARAM_NOT_USED"},
        {acq_rows::getter(AcqPropTable, "StartCondition"), &BOARD_ACQUISITION_PROP::StartCondition, 0x7FFFF200, "Off"},
        {acq_rows::getter(AcqPropTable, "ExtClk"), &BOARD_ACQUISITION_PROP::ExtClk, 0x7FFFF800, ""},
        {acq_rows::getter(AcqTimingPropTable, "TimeSource"), &BOARD_ACQUISITION_PROP::TimeSource, 0, "IRIG"},
        {acq_rows::getter(AcqTimingPropTable, "TimeSource"), &BOARD_ACQUISITION_PROP::TimeSource, 3, "PPS"},
        {acq_rows::getter(AcqTimingPropTable, "TimeSource"), &BOARD_ACQUISITION_PROP::TimeSource, 4, ""},
        {acq_rows::getter(AcqTimingPropTable, "OptionIrig"), &BOARD_ACQUISITION_PROP::OptionIrig, 4, "CodeA_TTL"},
        {acq_rows::getter(AcqTimingPropTable, "OptionIrig"), &BOARD_ACQUISITION_PROP::OptionIrig, 2, "CodeB_AC"},
        {acq_rows::getter(AcqTimingPropTable, "OptionIrig"), &BOARD_ACQUISITION_PROP::OptionIrig, 5, "CodeB_TTL"},
        {acq_rows::getter(AcqTimingPropTable, "OptionIrig"), &BOARD_ACQUISITION_PROP::OptionIrig, 6, ""},
        {acq_rows::getter(AcqTimingPropTable, "OptionGPS"), &BOARD_ACQUISITION_PROP::OptionGPS, 1, ""},
        {acq_rows::getter(AcqTimingPropTable, "OptionGPS"), &BOARD_ACQUISITION_PROP::OptionGPS, 0x7FFFF200, "Off"},
        {acq_rows::getter(AcqTimingPropTable, "OptionExtClkSrc"), &BOARD_ACQUISITION_PROP::OptionExtClkSrc, 0, "ExtSync01"},
        {acq_rows::getter(AcqTimingPropTable, "OptionExtClkSrc"), &BOARD_ACQUISITION_PROP::OptionExtClkSrc, 1, ""},
        {acq_rows::getter(AcqTimingPropTable, "IrigOut"), &BOARD_ACQUISITION_PROP::IrigOut, 0, "False"},
        {acq_rows::getter(AcqTimingPropTable, "Enable"), &BOARD_ACQUISITION_PROP::Enable, 1, "True"},
    };
    for (const WordCase& c : cases) {
        settings().*c.field = c.stored;
        EXPECT_EQ(read(c.getter), c.expected) << c.stored;
    }
}

// Below 1 two significant digits, from 1 on the nearest integer; special values by name.
TEST_F(AcqTextGetters, FilterValuesByMagnitude)
{
    const std::vector<std::pair<float, const char*>> cases {
        {0.5F, "0.5"},          {0.123F, "0.12"},      {0.001F, "0.001"},      {0.00001F, "1e-05"},
        {0.999F, "1"},          {1.0F, "1"},           {1.4F, "1"},            {2.5F, "3"},
        {1000.7F, "1001"},      {2147482624.0F, "PARAM_NOT_USED"},             {2147480064.0F, "Off"},
        {2147481600.0F, "2.147482E+09"},
    };
    for (const auto& [stored, expected] : cases) {
        settings().FilterExtTrg = stored;
        settings().FilterExtClk = stored;
        EXPECT_EQ(read(acq_rows::getter(AcqPropTable, "FilterExtTrg")), expected) << stored;
        EXPECT_EQ(read(acq_rows::getter(AcqPropTable, "FilterExtClk")), expected) << stored;
    }
}

TEST_F(AcqTextGetters, TimingFloatsInSevenDigitsOrByName)
{
    const std::vector<std::pair<float, const char*>> cases {
        {2024.0F, "2024"},         {86400.0F, "86400"},           {0.5F, "0.5"},
        {12345678.0F, "1.234568E+07"}, {0.00000015F, "1.5E-07"},  {2147482624.0F, "PARAM_NOT_USED"},
        {2147480064.0F, "Off"},    {2147481600.0F, "2.147482E+09"},
    };
    const std::vector<std::pair<BoardGetter, float BOARD_ACQUISITION_PROP::*>> getters {
        {acq_rows::getter(AcqSysTimePropTable, "Year"), &BOARD_ACQUISITION_PROP::SystemTimeYear},
        {acq_rows::getter(AcqSysTimePropTable, "Day"), &BOARD_ACQUISITION_PROP::SystemTimeDay},
        {acq_rows::getter(AcqSysTimePropTable, "Sec"), &BOARD_ACQUISITION_PROP::SystemTimeSec},
        {acq_rows::getter(AcqSysTimePropTable, "SubSec"), &BOARD_ACQUISITION_PROP::SystemTimeSubSec},
        {acq_rows::getter(AcqTimingPropTable, "PropCoeff"), &BOARD_ACQUISITION_PROP::PropCoeff},
        {acq_rows::getter(AcqTimingPropTable, "IntCoeff"), &BOARD_ACQUISITION_PROP::IntCoeff},
        {acq_rows::getter(AcqTimingPropTable, "ControlValue"), &BOARD_ACQUISITION_PROP::ControlValue},
        {acq_rows::getter(AcqTimingPropTable, "DelayComp"), &BOARD_ACQUISITION_PROP::DelayComp},
        {acq_rows::getter(AcqTimingPropTable, "OptionGPSUart"), &BOARD_ACQUISITION_PROP::OptionGPSUart},
        {acq_rows::getter(AcqTimingPropTable, "OptionExtClkDiv"), &BOARD_ACQUISITION_PROP::OptionExtClkDiv},
    };
    for (const auto& [getter, field] : getters)
        for (const auto& [stored, expected] : cases) {
            settings().*field = stored;
            EXPECT_EQ(read(getter), expected) << stored;
        }
}

TEST_F(AcqTextGetters, ResolutionsReadSpecialWordsOrUnsignedNumbers)
{
    const std::vector<std::pair<uint32_t, const char*>> cases {
        {24, "24"}, {kNotUsedCode, "PARAM_NOT_USED"}, {0x7FFFF800, "2147481600"}, {0xFFFFFFFF, "4294967295"}};
    for (const auto& [stored, expected] : cases) {
        board.record().m_sample_rates[0].resolution = stored;
        board.record().m_sample_rates[1].resolution = 16;
        EXPECT_EQ(read(acq_rows::getter(AcqPropTable, "ResolutionAI")), expected);
        EXPECT_EQ(read(acq_rows::getter(AcqPropTable, "ResolutionAO")), "16");
    }
}

// A value with unit: its name and the number without trailing zeros; special values by name
// whatever the unit.
TEST_F(AcqTextGetters, ValuesWithUnitReadNumberAndUnitName)
{
    const int32_t seconds = unitCodeFromName("sec");
    ASSERT_NE(seconds, UNIT_INVALID);
    const std::vector<std::pair<float, const char*>> cases {{0.5F, "0.5 sec"}, {10.0F, "10 sec"}, {0.0F, "0 sec"}};
    for (const auto& [value, expected] : cases) {
        settings().StartDelay = {value, seconds};
        settings().CorrLimit = {value, seconds};
        EXPECT_EQ(read(acq_rows::getter(AcqPropTable, "StartDelay")), expected);
        EXPECT_EQ(read(acq_rows::getter(AcqTimingPropTable, "CorrLimit")), expected);
    }
    settings().CorrLimit = {kNotUsedFloat, seconds};
    EXPECT_EQ(read(acq_rows::getter(AcqTimingPropTable, "CorrLimit")), "PARAM_NOT_USED");
    settings().CorrLimit = {kNotUsedFloat, UNIT_INVALID};
    EXPECT_EQ(read(acq_rows::getter(AcqTimingPropTable, "CorrLimit")), "PARAM_NOT_USED");
}

// The not-used start delay carries no unit: the conversion fails as an exception that the
// exported frame answers.
TEST_F(AcqTextGetters, StartDelayWithoutUnitNameThrows)
{
    settings().StartDelay = {kNotUsedFloat, static_cast<int32_t>(0xFFFF0000)};
    std::string text = "kept";
    EXPECT_THROW(acq_rows::getter(AcqPropTable, "StartDelay")(0, 0, text), boost::bad_lexical_cast);
    EXPECT_EQ(text, "kept");
}

TEST_F(AcqTextGetters, ClockChainPadsTheClockToElevenCharacters)
{
    board.record().m_clk_chain = {1, 2, 3, 1000000.0, 4, 0};
    EXPECT_EQ(read(GetACQCLKChainInfo_Str), "PllClk: 1000000.0000 [P: 1; Q: 2; PDiv: 3]; ACQ_SRC_DIV: 4; Skipper: 0");
    board.record().m_clk_chain = {7, 8, 9, 12.5, 0xFFFFFFFF, -1};
    EXPECT_EQ(read(GetACQCLKChainInfo_Str),
              "PllClk:     12.5000 [P: 7; Q: 8; PDiv: 9]; ACQ_SRC_DIV: 4294967295; Skipper: 4294967295");
}

TEST_F(AcqTextGetters, CountersReadUnsigned)
{
    settings().StartCounter = 4294967295u;
    settings().SampleRateDivider = 16777217u;
    EXPECT_EQ(read(acq_rows::getter(AcqPropTable, "StartCounter")), "4294967295");
    EXPECT_EQ(read(acq_rows::getter(AcqPropTable, "SampleRateDivider")), "16777217");
}

TEST_F(AcqTextGetters, TimestampsDropTrailingZerosButKeepOneDecimal)
{
    struct Case {
        int32_t seconds;
        int32_t nanoseconds;
        const char* expected;
    };
    const std::vector<Case> cases {
        {1700000000, 500000000, "1700000000.5"}, {1700000000, 0, "1700000000.0"}, {10, 0, "10.0"},
        {12, 1000, "12.000001"},                 {0, 0, "0.0"},                   {-1, 999999999, "4294967295.999999999"},
    };
    for (const Case& c : cases) {
        settings().SystemTimeUnix = {c.seconds, c.nanoseconds};
        settings().AcqStartTimeUnix = {c.seconds, c.nanoseconds};
        EXPECT_EQ(read(acq_rows::getter(AcqSysTimePropTable, "UnixTimestamp")), c.expected);
        EXPECT_EQ(read(acq_rows::getter(AcqStartTimePropTable, "UnixTimestamp")), c.expected);
    }
}

// Every board-form getter refuses board numbers outside 0..128 and keeps the caller's text;
// 128 itself reads.
TEST_F(AcqTextGetters, BoardsOutsideTheTableAreRefusedWithTheTextKept)
{
    const std::vector<BoardGetter> getters {
        acq_rows::getter(AcqPropTable, "OperationMode"),  acq_rows::getter(AcqPropTable, "ExtTrigger"),        acq_rows::getter(AcqPropTable, "ExtClk"),
        acq_rows::getter(AcqPropTable, "StartCondition"),      acq_rows::getter(AcqPropTable, "DMABuffer0Enabled"),  acq_rows::getter(AcqPropTable, "ClockSelect"),
        acq_rows::getter(AcqPropTable, "OverSampling"),        acq_rows::getter(AcqPropTable, "ResolutionAI"),   acq_rows::getter(AcqPropTable, "ResolutionAO"),
        acq_rows::getter(AcqPropTable, "FilterExtTrg"),        acq_rows::getter(AcqPropTable, "FilterExtClk"),        acq_rows::getter(AcqTimingPropTable, "TimeSource"),
        acq_rows::getter(AcqTimingPropTable, "OptionIrig"),    acq_rows::getter(AcqTimingPropTable, "OptionGPS"),     acq_rows::getter(AcqTimingPropTable, "OptionGPSUart"),
        acq_rows::getter(AcqTimingPropTable, "OptionExtClkDiv"),     acq_rows::getter(AcqTimingPropTable, "OptionExtClkSrc"),     acq_rows::getter(AcqTimingPropTable, "IrigOut"),
        acq_rows::getter(AcqTimingPropTable, "Enable"),        acq_rows::getter(AcqTimingPropTable, "PropCoeff"),      acq_rows::getter(AcqTimingPropTable, "IntCoeff"),
        acq_rows::getter(AcqTimingPropTable, "ControlValue"),  acq_rows::getter(AcqTimingPropTable, "DelayComp"), acq_rows::getter(AcqTimingPropTable, "CorrLimit"),
        acq_rows::getter(AcqSysTimePropTable, "Year"),   acq_rows::getter(AcqSysTimePropTable, "Day"),    acq_rows::getter(AcqSysTimePropTable, "Sec"),
        acq_rows::getter(AcqSysTimePropTable, "SubSec"), GetACQCLKChainInfo_Str,     acq_rows::getter(AcqPropTable, "StartCounter"),
        acq_rows::getter(AcqPropTable, "SampleRateDivider"), acq_rows::getter(AcqPropTable, "StartDelay"),      acq_rows::getter(AcqSysTimePropTable, "UnixTimestamp"),
        acq_rows::getter(AcqStartTimePropTable, "UnixTimestamp"),
    };
    for (const BoardGetter getter : getters)
        for (const int boardNo : {129, -1}) {
            std::string text = "kept";
            EXPECT_EQ(getter(boardNo, 0, text), ERR_BOARD_NOT_FOUND);
            EXPECT_EQ(text, "kept");
        }
    board.table.record(128).m_acq.AcqProp.OperationMode = 3;
    std::string text;
    EXPECT_EQ(acq_rows::getter(AcqPropTable, "OperationMode")(128, 0, text), ERR_NONE);
    EXPECT_EQ(text, "Timing");
}

} // namespace acq_text_getters_test
