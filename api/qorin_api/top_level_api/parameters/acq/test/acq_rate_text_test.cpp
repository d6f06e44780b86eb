/*
 * Exercises sample rates in text form: two setters parse a rate into hertz, getters print the
 * stored rate, and a check call answers the rate a board would run at without storing it. The
 * fixture is itself the board tree, so tests can edit the board record and its properties
 * directly. A fake rate service records the rates handed to it and answers with the clock result a
 * test prescribes. Entry 0 of the record holds the sample rate and entry 1 the output rate.
 */
#include "qorin_api/top_level_api/parameters/acq/acq_prop_tables.h"

#include "acq_row_test_support.h"
#include "acq_test_fixture.h"
#include "qorin_api/testing/fake_acq_rate_services.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace acq_rate_text_test {

using namespace acq_test;

class AcqRateText : public ::testing::Test, public AcqBoardTree {
protected:
    // Rates may run from 100 to 100000 unless a test replaces the property; the clamped case of
    // the check test depends on the upper end.
    AcqRateText() { limits(acqProp("SampleRate"), "100", "100000"); }

    uni::AtomicValue<float>& rate(size_t entry) { return record().m_sample_rates[entry].rate; }

    qn_testing::FakeAcqRateServices rates;
};

TEST_F(AcqRateText, SettersReadARateInHertzAndGuardARunningBoard)
{
    rate(0) = 500.0F;
    EXPECT_EQ(SetSampleRate_Str(0, 0, "2.5 kHz"), ERR_NONE);
    EXPECT_EQ(rate(0), 2500.0F);
    EXPECT_EQ(SetSampleRate_Str(0, 0, "1000Hz"), ERR_NONE);
    EXPECT_EQ(rate(0), 1000.0F);
    // Only the two accepted texts have been recorded. The later refusals are measured against this
    // count.
    ASSERT_EQ(rates.wanted.size(), 2u);
    EXPECT_EQ(rates.wanted[0], 2500.0) << "converted before the rate calculation";
    EXPECT_EQ(rates.wanted[1], 1000.0);

    struct Case {
        bool output;
        int board;
        const char* text;
        bool running;
        int result;
    };
    const std::vector<Case> cases {
        {false, 0, "", false, ERROR_SAMPLERATE_NOT_VALID},
        {false, 0, "abc", false, ERROR_SAMPLERATE_NOT_VALID},
        {false, 0, "2 kHzz", false, ERROR_SAMPLERATE_NOT_VALID},
        {false, 0, "2 V", false, ERROR_SAMPLERATE_NOT_VALID},
        {true, 0, "2000 furlongs", false, ERROR_OUTPUT_SAMPLERATE_NOT_VALID},
        {true, 0, "abc", false, ERROR_OUTPUT_SAMPLERATE_NOT_VALID},
        {false, 0, "2000", true, ERR_DAQ_ALREADY_STARTED},
        {true, 0, "2000", true, ERR_DAQ_ALREADY_STARTED},
        {false, -1, "2000", false, ERR_BOARD_NOT_FOUND},
        {true, 129, "2000", false, ERR_BOARD_NOT_FOUND},
    };
    // The two entries hold different values, so a refused text that still wrote to either of them
    // would show.
    rate(1) = 250.0F;
    for (const Case& c : cases) {
        // The record is shared by all cases, so the running state is set anew each time; otherwise
        // a running case would also block the ones after it.
        record().m_acq_running = c.running ? 1 : 0;
        const int result =
            c.output ? SetOutputSampleRate_Str(c.board, 0, c.text) : SetSampleRate_Str(c.board, 0, c.text);
        EXPECT_EQ(result, c.result) << c.output << " '" << c.text << "' " << c.board;
    }
    EXPECT_EQ(rate(0), 1000.0F);
    EXPECT_EQ(rate(1), 250.0F);
    EXPECT_EQ(rates.wanted.size(), 2u) << "nothing reached the rate calculation";
}

TEST_F(AcqRateText, GettersPrintWithSixSignificantDigits)
{
    const std::vector<std::pair<float, const char*>> cases {
        {20000.0F, "20000"}, {1000000.0F, "1E+06"}, {12345.678F, "12345.7"}, {kNotUsedFloat, "2.14748E+09"},
        {0.5F, "0.5"},
    };
    for (const auto& [value, text] : cases) {
        rate(1) = value;
        // The old content proves that the getter replaces the text and does not append to it.
        std::string out = "left over";
        EXPECT_EQ(acq_rows::getter(AcqPropTable, "OutputSampleRate")(0, 0, out), ERR_NONE);
        EXPECT_EQ(out, text);
        // Entry 0 is written only after the output rate was read, so a getter reading the wrong
        // entry would answer with an earlier value.
        rate(0) = value;
        EXPECT_EQ(acq_rows::getter(AcqPropTable, "SampleRate")(0, 0, out), ERR_NONE);
        EXPECT_EQ(out, text);
    }
    std::string out = "kept";
    EXPECT_EQ(acq_rows::getter(AcqPropTable, "SampleRate")(129, 0, out), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(out, "kept");
}

TEST_F(AcqRateText, CheckAnswersTheRateTheBoardWouldRunAt)
{
    rate(0) = 500.0F;
    struct Case {
        const char* wanted;
        int factor;
        int clockResult;
        int result;
        // A warning still delivers a rate, while an error from the clock leaves the answer empty.
        const char* answer;
    };
    const std::vector<Case> cases {
        {"20000", 1, 0, ERR_NONE, "20000.000000"},
        {"250000", 1, 0, ERR_NONE, "99996.000000"}, // clamped to ProgMax, then the clock's rate
        {"20000", 4, 0, ERR_NONE, "19999.000000"},  // converter rate 80000 reached as 79996, / 4
        {"20000", 1, WARNING_SAMPLERATE_ADJUSTED, WARNING_SAMPLERATE_ADJUSTED, "20000.000000"},
        {"20000", 1, ERR_INTERNAL_ERROR, ERR_INTERNAL_ERROR, ""}, // e.g. no clock path
    };
    for (const Case& c : cases) {
        // With factor 4 the wanted 20000 becomes a converter rate of 80000. The clock reaches
        // 79996, and dividing by 4 again gives 19999.
        rates.factor = c.factor;
        rates.actualResult = c.clockResult;
        // The clock reaches 4 Hz less above 50 kHz, exactly below.
        rates.actualRate = [](float wanted) { return wanted > 50000.0F ? wanted - 4.0 : wanted; };
        // The string carries the wanted rate in and the answer out, so each case needs a fresh
        // copy.
        std::string sval = c.wanted;
        EXPECT_EQ(GetSampleRateCheck_Str(0, 0, sval), c.result) << c.wanted << " x" << c.factor;
        EXPECT_EQ(sval, c.answer) << c.wanted << " x" << c.factor;
    }
    EXPECT_EQ(rate(0), 500.0F) << "the stored rate is untouched";
    EXPECT_EQ(record().m_acq.AcqSettingsChanged, 0);
}

TEST_F(AcqRateText, CheckRefusesTextsThatAreNotWholeNumbers)
{
    rates.actualResult = 0;
    // Unlike the setter, the check takes no unit: "1000Hz" is refused here. A refused text stays
    // as it was, whereas a clock error empties it.
    for (const char* text : {"1e", "1000Hz", "", "abc", "1000+"}) {
        std::string sval = text;
        EXPECT_EQ(GetSampleRateCheck_Str(0, 0, sval), ERR_PARAM_INVALID) << text;
        EXPECT_EQ(sval, text);
    }
    std::string sval = "1e3";
    EXPECT_EQ(GetSampleRateCheck_Str(0, 0, sval), ERR_NONE);
    EXPECT_EQ(sval, "1000.000000");
    sval = "20000";
    EXPECT_EQ(GetSampleRateCheck_Str(-1, 0, sval), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(sval, "20000");
}

// Without limits the wanted rate moves to the next element; without the property the query
// fails with an empty answer.
TEST_F(AcqRateText, CheckOnElementsAndWithoutTheProperty)
{
    // Assigning an empty property drops the limits set by the fixture, so that only the elements
    // decide.
    acqProp("SampleRate") = {};
    floats(acqProp("SampleRate"), {1000.0F, 5000.0F, 10000.0F});
    for (const auto& [wanted, answer] : std::vector<std::pair<const char*, const char*>> {
             {"5000", "5000.000000"}, {"5001", "10000.000000"}, {"20000", "10000.000000"}, {"1", "1000.000000"}}) {
        // 5001 moves up to 10000, and 20000, above the last element, falls back to that last one.
        std::string sval = wanted;
        EXPECT_EQ(GetSampleRateCheck_Str(0, 0, sval), ERR_NONE) << wanted;
        EXPECT_EQ(sval, answer) << wanted;
    }
    removeGroups();
    std::string sval = "5000";
    EXPECT_EQ(GetSampleRateCheck_Str(0, 0, sval), ERR_INTERNAL_ERROR);
    EXPECT_EQ(sval, "");
}

} // namespace acq_rate_text_test
