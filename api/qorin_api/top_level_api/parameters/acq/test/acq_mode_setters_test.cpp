/*
 * Runs the setters of the acquisition property tables against a stored record and checks their
 * answers, the value kept and, in places, the change flag. The edge setters ExtTrigger and ExtClk
 * also reapply the routing of the role after storing, which a recording handler table makes
 * countable. The resolution and system-time tests are lists of rows that each set their own
 * starting value, so no row depends on the one before. One test calls SetBoardResolutionAnalog
 * directly and reads the log it writes.
 */
#include "qorin_api/top_level_api/parameters/acq/acq_setters.h"

#include "acq_row_test_support.h"
#include "acq_test_fixture.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/recording_prop_handlers.h"
#include "qorin_api/top_level_api/parameters/acq/acq_prop_tables.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace acq_mode_setters_test {

using namespace acq_test;

// Board 0 as Slave with ExtTrigger "False" (15) and ExtClk "False" (0); the Slave defaults set
// one route, which the signal targets record.
class AcqModeSetters_Routing : public ::testing::Test, public AcqBoardTree {
protected:
    // OperationMode isn't set here; the role is Slave because the fresh record holds 0. With a
    // single Slave default, each application of the routing makes exactly one recorded call, so
    // counting calls counts applications.
    AcqModeSetters_Routing()
    {
        record().m_acq_prop_used = 1;
        acq().AcqProp.ExtTrigger = 15;
        words(acqProp("ExtTrigger"), {15, 1, 2});
        words(acqProp("ExtClk"), {0, 1});
        tree->roles[Prop::BoardRoleSlave].defaults.getProperties()["TRIG0"]->getNamedElements()["Source"] =
            IDElement(ValueVariant(13u));
    }

    qn_testing::RecordingPropHandlers routes {{42}};
};

// The setter stores first and routes second. Going from 15 to 1 gives one call, the same edge in
// another spelling gives none, and an error from the routing becomes the setter's answer.
TEST_F(AcqModeSetters_Routing, AStoredEdgeChangeReappliesTheRouting)
{
    EXPECT_EQ(acq_rows::setter(AcqPropTable, "ExtTrigger")(0, 0, "PosEdge"), ERR_NONE);
    EXPECT_EQ(acq().AcqProp.ExtTrigger, 1u);
    EXPECT_EQ(acq().AcqSettingsChanged, 1);
    EXPECT_EQ(routes.calls().size(), 1u);

    EXPECT_EQ(acq_rows::setter(AcqPropTable, "ExtTrigger")(0, 0, "posedge"), ERR_NONE) << "the stored value";
    EXPECT_EQ(routes.calls().size(), 1u) << "an unchanged edge applies nothing";

    // Makes the routed entry fail and not the edge itself, so the error returned below can only
    // come from the routing.
    routes.setResult("Source", ERR_PARAM_INVALID);
    EXPECT_EQ(acq_rows::setter(AcqPropTable, "ExtClk")(0, 0, "PosEdge"), ERR_PARAM_INVALID) << "the routing's error";
    EXPECT_EQ(acq().AcqProp.ExtClk, 1u) << "the new edge stays stored";
    EXPECT_EQ(routes.calls().size(), 2u);

    EXPECT_EQ(acq_rows::setter(AcqPropTable, "ExtTrigger")(0, 0, "Rising"), ERROR_EXTTRIGGER_NOT_VALID) << "no word of the kind";
    EXPECT_EQ(acq_rows::setter(AcqPropTable, "ExtClk")(0, 0, "Off"), ERROR_EXTCLK_NOT_VALID) << "a special word, kept whole";
    EXPECT_EQ(acq_rows::setter(AcqPropTable, "ExtTrigger")(129, 0, "PosEdge"), ERR_BOARD_NOT_FOUND);
    // The two refused words and the unknown board ended before the routing, so the count is still
    // 2.
    EXPECT_EQ(routes.calls().size(), 2u);
}

// Each stream has its own list: the input allows 16 and 24, the output only 16, so "24" is
// accepted for one and refused for the other.
TEST(AcqModeSetters_Resolution, BothStreamsAgainstTheirOwnProperties)
{
    AcqBoardTree board;
    words(board.acqProp("ResolutionAI"), {16, 24});
    words(board.acqProp("ResolutionAO"), {16});
    QorinDeviceRecord& record = board.record();
    // The value before is written to the record ahead of the call. Where before and after are
    // equal, the text was refused or named the value already stored.
    struct Case {
        bool output;
        const char* text;
        uint32_t before;
        int result;
        uint32_t after;
    };
    const std::vector<Case> cases {
        {false, "24", 16, ERR_NONE, 24},
        {false, " 24bit", 16, ERR_NONE, 24}, // the number at the start counts
        {false, "16", 16, ERR_NONE, 16},     // unchanged
        {false, "bit24", 16, ERROR_RESOLUTIONAI_NOT_VALID, 16},
        {false, "", 16, ERROR_RESOLUTIONAI_NOT_VALID, 16},
        {false, "32", 16, ERROR_RESOLUTIONAI_NOT_VALID, 16},
        {false, "-1", 16, ERROR_RESOLUTIONAI_NOT_VALID, 16}, // 0xFFFFFFFF is no element
        {false, "24", kNotUsedCode, WARNING_RESOLUTIONAI_NOT_USED, kNotUsedCode},
        {true, "24", 16, ERROR_RESOLUTIONAI_NOT_VALID, 16}, // the output's own list
        {true, "16", 24, ERR_NONE, 16},
        {true, "16", kNotUsedCode, WARNING_RESOLUTIONAI_NOT_USED, kNotUsedCode}, // named after the input
    };
    for (const Case& c : cases) {
        const size_t stream = c.output ? 1 : 0;
        record.m_sample_rates[stream].resolution = c.before;
        board.clearFlags();
        const int result =
            c.output ? acq_rows::setter(AcqPropTable, "ResolutionAO")(0, 0, c.text) : acq_rows::setter(AcqPropTable, "ResolutionAI")(0, 0, c.text);
        EXPECT_EQ(result, c.result) << c.output << " '" << c.text << "' " << c.before;
        EXPECT_EQ(record.m_sample_rates[stream].resolution, c.after) << c.output << " '" << c.text << "'";
        // The flag follows a real change of the stored value and not mere success: "16" over 16
        // answers ERR_NONE and leaves it at 0.
        EXPECT_EQ(board.acq().AcqSettingsChanged, c.after != c.before ? 1 : 0) << c.output << " '" << c.text << "'";
    }
    EXPECT_EQ(acq_rows::setter(AcqPropTable, "ResolutionAI")(-1, 0, "16"), ERR_BOARD_NOT_FOUND);
}

class AcqModeSetters_Log : public log_test::LogFiles {};

// The board has no resolution properties, so both calls fail, and together they log four messages.
// A null key is tolerated and shows in the log as *NA*.
TEST_F(AcqModeSetters_Log, MissingResolutionPropertyNamesTheKey)
{
    AcqBoardTree board;
    log_test::setUp("", 0, devLog, 0);
    uni::log::setLogLevel(7);
    EXPECT_EQ(SetBoardResolutionAnalog(0, 0, "ResolutionAO", 16, 1), ERR_INTERNAL_ERROR);
    EXPECT_EQ(SetBoardResolutionAnalog(0, 0, nullptr, 16, 0), ERR_INTERNAL_ERROR);
    const std::vector<std::string> lines = log_test::messages(devLog);
    // Stops here on a wrong count, since the checks below index into the list.
    ASSERT_EQ(lines.size(), 4u);
    // The text ends at "(0x", so the error number printed after it is not part of the check.
    EXPECT_THAT(lines[0], ::testing::HasSubstr(" uint32 resolution = 16, int bs = 1,) : Property not found const "
                                               "char* key = 'ResolutionAO' (0x"));
    EXPECT_THAT(lines[2], ::testing::HasSubstr(") : Property not found const char* key = *NA* (0x"));
}

TEST(AcqModeSetters_SystemTime, RangesOfTheThreeParts)
{
    AcqBoardTree board;
    BOARD_ACQUISITION_PROP& stored = board.acq().AcqProp;
    using TextSetter = int (*)(int, int, const std::string&);
    struct Case {
        TextSetter setter;
        // A pointer to the member lets one loop preset and check whichever part a row is about; it
        // has to name the field that the row's setter writes.
        float BOARD_ACQUISITION_PROP::*field;
        const char* text;
        float before;
        int result;
        float after;
    };
    const auto year = &BOARD_ACQUISITION_PROP::SystemTimeYear;
    const auto day = &BOARD_ACQUISITION_PROP::SystemTimeDay;
    const auto sec = &BOARD_ACQUISITION_PROP::SystemTimeSec;
    // A field that is not used answers with its warning before the range is looked at, so "1000"
    // gives the warning and not the range error. Text without a number gives ERR_PARAM_INVALID,
    // whereas "nan" is read as a number and then fails the range.
    const std::vector<Case> cases {
        {acq_rows::setter(AcqSysTimePropTable, "Year"), year, "2000", 2024, ERR_NONE, 2000},
        {acq_rows::setter(AcqSysTimePropTable, "Year"), year, "1999.5", 2024, ERROR_SYSTIME_YEAR_NOT_VALID, 2024},
        {acq_rows::setter(AcqSysTimePropTable, "Year"), year, "2024", 2024, ERR_NONE, 2024},
        {acq_rows::setter(AcqSysTimePropTable, "Year"), year, "2030", kNotUsedFloat, WARNING_SYSTIME_YEAR_NOT_USED, kNotUsedFloat},
        {acq_rows::setter(AcqSysTimePropTable, "Year"), year, "1000", kNotUsedFloat, WARNING_SYSTIME_YEAR_NOT_USED, kNotUsedFloat},
        {acq_rows::setter(AcqSysTimePropTable, "Year"), year, "year", 2024, ERR_PARAM_INVALID, 2024},
        {acq_rows::setter(AcqSysTimePropTable, "Year"), year, "nan", 2024, ERROR_SYSTIME_YEAR_NOT_VALID, 2024},
        {acq_rows::setter(AcqSysTimePropTable, "Day"), day, "1", 61, ERR_NONE, 1},
        {acq_rows::setter(AcqSysTimePropTable, "Day"), day, "366.9", 61, ERR_NONE, 366.9F}, // truncates to 366
        {acq_rows::setter(AcqSysTimePropTable, "Day"), day, "367", 61, ERROR_SYSTIME_DAY_NOT_VALID, 61},
        {acq_rows::setter(AcqSysTimePropTable, "Day"), day, "0", 61, ERROR_SYSTIME_DAY_NOT_VALID, 61},  // 1 January is day 1
        {acq_rows::setter(AcqSysTimePropTable, "Day"), day, "0.5", 61, ERROR_SYSTIME_DAY_NOT_VALID, 61},
        {acq_rows::setter(AcqSysTimePropTable, "Day"), day, "-0.5", 61, ERROR_SYSTIME_DAY_NOT_VALID, 61},
        {acq_rows::setter(AcqSysTimePropTable, "Day"), day, "2", kNotUsedFloat, WARNING_SYSTIME_DAY_NOT_USED, kNotUsedFloat},
        {acq_rows::setter(AcqSysTimePropTable, "Sec"), sec, "0", 5, ERR_NONE, 0},
        {acq_rows::setter(AcqSysTimePropTable, "Sec"), sec, "86400", 5, ERR_NONE, 86400},
        {acq_rows::setter(AcqSysTimePropTable, "Sec"), sec, "86400.9", 5, ERR_NONE, 86400.9F},
        {acq_rows::setter(AcqSysTimePropTable, "Sec"), sec, "86401", 5, ERROR_SYSTIME_SECOND_NOT_VALID, 5},
        {acq_rows::setter(AcqSysTimePropTable, "Sec"), sec, "-1", 5, ERROR_SYSTIME_SECOND_NOT_VALID, 5},
        {acq_rows::setter(AcqSysTimePropTable, "Sec"), sec, "", 5, ERR_PARAM_INVALID, 5},
        {acq_rows::setter(AcqSysTimePropTable, "Sec"), sec, "7", kNotUsedFloat, WARNING_SYSTIME_SECOND_NOT_USED, kNotUsedFloat},
    };
    for (const Case& c : cases) {
        stored.*c.field = c.before;
        EXPECT_EQ(c.setter(0, 0, c.text), c.result) << c.text << " from " << c.before;
        EXPECT_EQ(stored.*c.field, c.after) << c.text << " from " << c.before;
    }
    // The loop never clears the flag, so this one check covers all the rows.
    EXPECT_EQ(board.acq().AcqSettingsChanged, 0) << "the time parts raise no flag";
    EXPECT_EQ(acq_rows::setter(AcqSysTimePropTable, "Day")(129, 0, "2"), ERR_BOARD_NOT_FOUND);
}

TEST(AcqModeSetters_TimeSource, WordOfItsKindInAnyCase)
{
    AcqBoardTree board;
    words(board.timingProp("TimeSource"), {0, 1, 2});
    // Starts at 0, so the 1 found below shows that the word was stored as its code.
    board.acq().AcqProp.TimeSource = 0;
    EXPECT_EQ(acq_rows::setter(AcqTimingPropTable, "TimeSource")(0, 0, "gPs"), ERR_NONE);
    EXPECT_EQ(board.acq().AcqProp.TimeSource, 1u);
    EXPECT_EQ(acq_rows::setter(AcqTimingPropTable, "TimeSource")(0, 0, "PTP"), ERROR_TIMESOURCE_NOT_VALID) << "not a word of the kind";
    EXPECT_EQ(acq_rows::setter(AcqTimingPropTable, "TimeSource")(129, 0, "GPS"), ERR_BOARD_NOT_FOUND);
}

} // namespace acq_mode_setters_test
