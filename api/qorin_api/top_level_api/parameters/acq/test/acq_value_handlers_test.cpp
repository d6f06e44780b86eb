#include "qorin_api/top_level_api/parameters/acq/acq_value_handlers.h"

#include "acq_row_test_support.h"
#include "acq_test_fixture.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <vector>

namespace acq_value_handlers_test {

using namespace acq_test;

// Records what reached the setter.
std::vector<BOARD_ACQUISITION_PROP> received;
int recordingSetter(int, int, BOARD_ACQUISITION_PROP& record)
{
    received.push_back(record);
    return 42;
}

TargetPart boardPart(int board)
{
    return {0, board, "BoardID", "BoardID"};
}

TargetPart item(const char* keyword, int number)
{
    return {47, number, keyword, keyword};
}

TEST(AcqValueHandlers_Kinds, CountingNumbers)
{
    received.clear();
    struct Case {
        const char* text;
        int result;
        uint32_t value;
    };
    for (const Case c : {Case {"12", 42, 12}, Case {"12abc", 42, 12}, Case {" 7", 42, 7}, Case {"16777217", 42, 16777217},
                         Case {"4294967297", 42, 1}, Case {"-1", ERR_PARAM_INVALID, 0}, Case {"abc", ERR_PARAM_INVALID, 0},
                         Case {"", ERR_PARAM_INVALID, 0}}) {
        received.clear();
        EXPECT_EQ(setAcqCountingNumber(0, 0, c.text, &BOARD_ACQUISITION_PROP::StartCounter, recordingSetter), c.result)
            << c.text;
        if (c.result == 42) {
            ASSERT_EQ(received.size(), 1u);
            EXPECT_EQ(received[0].StartCounter, c.value) << c.text;
        } else {
            EXPECT_TRUE(received.empty()) << c.text;
        }
    }
}

TEST(AcqValueHandlers_Kinds, DecimalNumbersAndNegativeValues)
{
    received.clear();
    EXPECT_EQ(setAcqDecimalNumber(0, 0, "-5", &BOARD_ACQUISITION_PROP::DelayComp, true, recordingSetter), 42);
    EXPECT_EQ(setAcqDecimalNumber(0, 0, "-5", &BOARD_ACQUISITION_PROP::PropCoeff, false, recordingSetter),
              ERR_PARAM_INVALID);
    EXPECT_EQ(setAcqDecimalNumber(0, 0, "x", &BOARD_ACQUISITION_PROP::PropCoeff, false, recordingSetter),
              ERR_PARAM_INVALID);
    EXPECT_EQ(setAcqDecimalNumber(0, 0, "2.5", &BOARD_ACQUISITION_PROP::PropCoeff, false, recordingSetter), 42);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].DelayComp, -5.0F);
    EXPECT_EQ(received[1].PropCoeff, 2.5F);
}

TEST(AcqValueHandlers_Kinds, ValuesWithUnit)
{
    received.clear();
    for (const char* text : {"0.5", "0.5 parsecs", "sec"})
        EXPECT_EQ(setAcqValueWithUnit(0, 0, text, &BOARD_ACQUISITION_PROP::StartDelay, ERROR_STARTDELAY_NOT_VALID,
                                      recordingSetter),
                  ERROR_STARTDELAY_NOT_VALID)
            << text;
    EXPECT_TRUE(received.empty());
    for (const char* text : {"0.5 sec", "0.5sec"})
        EXPECT_EQ(setAcqValueWithUnit(0, 0, text, &BOARD_ACQUISITION_PROP::StartDelay, ERROR_STARTDELAY_NOT_VALID,
                                      recordingSetter),
                  42);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].StartDelay.value, 0.5F);
    EXPECT_EQ(received[1].StartDelay.unit, unitCodeFromName("sec"));
}

TEST(AcqValueHandlers_Kinds, NamesWithinTheirKind)
{
    received.clear();
    struct Case {
        const char* text;
        uint32_t context;
        uint32_t value;
    };
    for (const Case c : {Case {"GPS", 0x70000, 1}, Case {"gps", 0x70000, 1}, Case {"CodeB_TTL", 0x80000, 5},
                         Case {"ClkExtIn", 0xF0000, 1}, Case {"OFF", 0x90000, 0x7FFFF200},
                         Case {"1", 0x60000, 0x7FFFF800}, Case {"GPS", 0x80000, 0x7FFFF800}}) {
        received.clear();
        EXPECT_EQ(setAcqName(0, 0, c.text, c.context, &BOARD_ACQUISITION_PROP::TimeSource, recordingSetter), 42);
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].TimeSource, c.value) << c.text;
    }
    EXPECT_EQ(setAcqName(129, 0, "GPS", 0x70000, &BOARD_ACQUISITION_PROP::TimeSource, recordingSetter),
              ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(setAcqName(-1, 0, "GPS", 0x70000, &BOARD_ACQUISITION_PROP::TimeSource, recordingSetter),
              ERR_BOARD_NOT_FOUND);
}

TEST(AcqValueHandlers_Kinds, FrequencyOutputWords)
{
    AcqBoardTree board;
    limits(board.group("FreqOut1", "ClkNum"), "1", "10");
    const PropSetter4 clkNum = acq_rows::routeSetter("ClkNum");
    EXPECT_EQ(clkNum(boardPart(0), item("IntSig", 1), "ClkNum", "5"), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(clkNum(boardPart(0), item("FreqOut", 1), "ClkNum", "-5"), ERR_PARAM_INVALID);
    EXPECT_EQ(board.acq().FreqOut[1].ClkNum, 0u);
    EXPECT_EQ(clkNum(boardPart(0), item("freqout", 1), "ClkNum", "5"), ERR_INTERNAL_ERROR)
        << "the keyword reaches the setter as written: its group freqout1 is not the tree's FreqOut1";
    EXPECT_EQ(board.acq().FreqOut[1].ClkNum, 0u);
}

TEST(AcqValueHandlers_Kinds, FrequencyOutputWordReachesItsGroup)
{
    AcqBoardTree board;
    limits(board.group("FreqOut1", "ClkNum"), "1", "10");
    EXPECT_EQ(acq_rows::routeSetter("ClkNum")(boardPart(0), item("FreqOut", 1), "ClkNum", "7"), 0);
    EXPECT_EQ(board.acq().FreqOut[1].ClkNum, 7u);
    EXPECT_EQ(board.acq().AcqSettingsChanged, 0) << "the clock words raise no flag";
}

// The signal-route rows.
class AcqValueHandlers_Signals : public ::testing::Test {
protected:
    AcqBoardTree board;
};

TEST_F(AcqValueHandlers_Signals, SourceWordsAndUnknownWords)
{
    words(board.group("TRIG5", "Source"), {0x43});
    EXPECT_EQ(acq_rows::routeSetter("Source")(boardPart(0), item("TRIG", 5), "Source", "TRIG_OUT3"), 0);
    EXPECT_EQ(board.acq().SigRoute[kSigRouteTrig + 5].Source, 0x43u);
    EXPECT_EQ(acq_rows::routeSetter("Source")(boardPart(0), item("TRIG", 5), "Source", "NoSuchSignal"),
              ERR_SIGROUTE_ITEM_NOT_VALID);
    words(board.group("IntSig0", "Source"), {0x10});
    EXPECT_EQ(acq_rows::routeSetter("Source")(boardPart(0), item("IntSig", 0), "Source", "IntSig0"), 0);
    EXPECT_EQ(board.acq().IntSig[0].Source, 0x10u);
    EXPECT_EQ(board.acq().IntSig0Changed, 1);
}

TEST_F(AcqValueHandlers_Signals, InvertedWordsRefuseUnknownOnes)
{
    words(board.group("IntSig1", "Inverted"), {0, 1});
    EXPECT_EQ(acq_rows::routeSetter("Inverted")(boardPart(0), item("IntSig", 1), "Inverted", "True"), 0);
    EXPECT_EQ(board.acq().IntSig[1].Inverted, 1);
    EXPECT_EQ(board.acq().IntSig1Changed, 1);
    EXPECT_EQ(board.acq().IntSig0Changed, 0);
    EXPECT_EQ(acq_rows::routeSetter("Inverted")(boardPart(0), item("IntSig", 1), "Inverted", "Maybe"), ERR_PARAM_INVALID)
        << "no longer taken for False";
    EXPECT_EQ(board.acq().IntSig[1].Inverted, 1);
    EXPECT_EQ(acq_rows::routeSetter("Inverted")(boardPart(129), item("IntSig", 1), "Inverted", "True"), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(acq_rows::routeSetter("Inverted")(boardPart(0), item("IntSig", 1), "Inverted", "false"), 0);
    EXPECT_EQ(board.acq().IntSig[1].Inverted, 0);
}

TEST_F(AcqValueHandlers_Signals, DividersAndTheirKeywords)
{
    EXPECT_EQ(acq_rows::routeSetter("Divider")(boardPart(0), item("TRIG", 0), "Divider", "4"), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(acq_rows::routeSetter("Divider")(boardPart(0), item("IntSig", 0), "Divider", "-1"), ERR_PARAM_INVALID);
    for (const char* text : {"-1", "abc"})
        EXPECT_EQ(acq_rows::routeSetter("DivHigh")(boardPart(0), item("IntSig", 0), "DivHigh", text),
                  ERROR_INTSIG_DIVHIGH_NOT_VALID)
            << text;
    EXPECT_EQ(acq_rows::routeSetter("DivHigh")(boardPart(0), item("FreqOut", 0), "DivHigh", "3"), ERR_TARGET_UNKNOWN);
    limits(board.group("IntSig0", "Divider"), "1", "100");
    EXPECT_EQ(acq_rows::routeSetter("Divider")(boardPart(0), item("IntSig", 0), "Divider", "101"),
              ERROR_INTSIG_DIVIDER_TOO_HIGH);
    EXPECT_EQ(board.acq().IntSig[0].Divider, 0u);
    limits(board.group("FreqOut1", "Divider"), "1", "100");
    EXPECT_EQ(acq_rows::routeSetter("Divider")(boardPart(0), item("FreqOut", 1), "Divider", "50"), 0);
    EXPECT_EQ(board.acq().FreqOut[1].Divider, 50u);
}

TEST_F(AcqValueHandlers_Signals, ContinuousOutputAndSwitches)
{
    EXPECT_EQ(acq_rows::routeSetter("ContinuousOutput")(boardPart(0), item("IntSig", 0), "ContinuousOutput", "True"),
              ERR_INTERNAL_ERROR);
    EXPECT_EQ(acq_rows::routeSetter("ContinuousOutput")(boardPart(0), item("FreqOut", 2), "ContinuousOutput", "True"),
              ERR_SIGROUTE_CHANNEL_NOT_VALID);
    EXPECT_EQ(acq_rows::routeSetter("ContinuousOutput")(boardPart(129), item("FreqOut", 0), "ContinuousOutput", "True"),
              ERR_BOARD_NOT_FOUND);
    board.acq().FreqOut[0].ContinuousOutput = kNotUsedCode;
    EXPECT_EQ(acq_rows::routeSetter("ContinuousOutput")(boardPart(0), item("FreqOut", 0), "ContinuousOutput", "True"),
              WARNING_SIGROUTE_GLITCHFILT_NOT_USED);

    words(board.group("IntSig0", "StartSync"), {1});
    EXPECT_EQ(acq_rows::routeSetter("StartSync")(boardPart(0), item("IntSig", 0), "StartSync", "Off"), 0)
        << "a word every kind has counts as set";
    EXPECT_EQ(board.acq().IntSig[0].StartSync, 1);
    EXPECT_EQ(acq_rows::routeSetter("StartSync")(boardPart(0), item("IntSig", 0), "StartSync", "Sometimes"),
              ERR_PARAM_INVALID);
    EXPECT_EQ(acq_rows::routeSetter("StartSync")(boardPart(0), item("TRIG", 0), "StartSync", "True"), ERR_TARGET_UNKNOWN);
    words(board.group("IntSig1", "Inverted_Input"), {0, 1});
    board.acq().IntSig[1].Inverted_Input = 1;
    EXPECT_EQ(acq_rows::routeSetter("Inverted_Input")(boardPart(0), item("IntSig", 1), "Inverted_Input", "FALSE"), 0);
    EXPECT_EQ(board.acq().IntSig[1].Inverted_Input, 0);
    EXPECT_EQ(acq_rows::routeSetter("Inverted_Input")(boardPart(0), item("IntSig", 1), "Inverted_Input", ""),
              ERR_PARAM_INVALID);
}

TEST_F(AcqValueHandlers_Signals, GlitchFilterThroughTheText)
{
    words(board.group("Star12", "GlitchFilt"), {1});
    EXPECT_EQ(acq_rows::routeSetter("GlitchFilt")(boardPart(0), item("Star", 12), "GlitchFilt", "True"), 0);
    EXPECT_EQ(board.acq().SigRoute[kSigRouteStar + 12].GlitchFilt, 1u);
    EXPECT_EQ(acq_rows::routeSetter("GlitchFilt")(boardPart(0), item("TRIG_IN", 0), "GlitchFilt", "True"), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(acq_rows::routeSetter("GlitchFilt")(boardPart(-1), item("Star", 0), "GlitchFilt", "True"), ERR_BOARD_NOT_FOUND);
}

TEST_F(AcqValueHandlers_Signals, ReadingInverted)
{
    board.acq().FreqOut[1].Inverted = 1;
    board.acq().SigRoute[kSigRouteStarHub].Inverted = 1;
    board.acq().SigRoute[kSigRouteExtSync + 31].Inverted = 7;
    struct Case {
        const char* keyword;
        int number;
        int result;
        const char* text;
    };
    for (const Case c : {Case {"FreqOut", 1, 0, "True"}, Case {"FreqOut", 0, 0, "False"},
                         Case {"FreqOut", 2, ERR_SIGROUTE_CHANNEL_NOT_VALID, "-"}, Case {"starhub", 9, 0, "True"},
                         Case {"ExtSync", 31, 0, ""}, Case {"TRIG_OUT", 8, ERR_SIGROUTE_CHANNEL_NOT_VALID, "-"},
                         Case {"IntSig", 2, ERR_INTSIG_CHANNEL_NOT_VALID, "-"}, Case {"IntSig", 1, 0, "False"},
                         Case {"Bogus", 0, ERR_TARGET_UNKNOWN, "-"}}) {
        std::string out = "-";
        EXPECT_EQ(acq_rows::routeGetter("Inverted")(boardPart(0), item(c.keyword, c.number), "Inverted", out), c.result)
            << c.keyword << c.number;
        EXPECT_EQ(out, c.text) << c.keyword << c.number;
    }
    std::string out;
    EXPECT_EQ(acq_rows::routeGetter("Inverted")(boardPart(129), item("AUX", 0), "Inverted", out), ERR_BOARD_NOT_FOUND);
}

} // namespace acq_value_handlers_test
