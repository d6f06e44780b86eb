/*
 * Checks how the oversampling factor is chosen and how the ADC rate follows from it as factor
 * times wanted rate. board() describes board 0 and turns oversampling on, calc() then runs the
 * calculation and returns both outputs. The tests tell apart three sources of a factor: a fixed
 * entry for certain board types and rates, a division of the board's oversampling rate limited by
 * the type's maximum, and the fallback of 1.
 */
#include "qorin_api/top_level_api/updaters/param_update/calc_oversampling.h"

#include "qorin_api/top_level_api/updaters/param_update/test/updater_board.h"

#include <gtest/gtest.h>

#include <limits>

namespace calc_oversampling_test {

using param_update_test::UpdaterBoard;


class ParamUpdateOversampling_Test : public ::testing::Test, public UpdaterBoard {
protected:
    // Oversampling on, "OverSamplingSampleRate" as given.
    void board(const char* type, const char* name = "", const char* rate = "1000000")
    {
        describe(type, name);
        // The rate text is set after describe(), which starts a board without this property; the
        // test without oversampling relies on that.
        setOversamplingRateText(rate);
        record().m_acq.AcqProp.OverSampling = 1;
    }
    using UpdaterBoard::board;

    struct Outcome {
        int32_t factor;
        double adcRate;
    };
    static Outcome calc(double wanted)
    {
        // Neither start value is a result the tests accept, so an output left unwritten shows up.
        Outcome o {0, -1.0};
        EXPECT_EQ(calcOversamplingRate(0, &o.adcRate, &o.factor, wanted), 0);
        return o;
    }
};


TEST_F(ParamUpdateOversampling_Test, FixedFactorsOfTheFamilies)
{
    struct Case {
        const char* type;
        const char* name;
        double wanted;
        int32_t factor;
    };
    // Listed rates take the table's factor, not the quotient: 9000 on TAT_73XX_POWER gives 1110,
    // where 1000000 / 9000 would give 111. Unlisted ones divide and truncate: 1000000 / 12000 =
    // 83.3 gives 83.
    const Case cases[] = {
        {"TAT_73XX_POWER", "", 9000, 1110},       {"TAT_95XX_POWER", "", 19000, 520},
        {"TAT_73XX_MULTI", "", 3000, 1665},       {"TAT_86XX_LV_ACC", "", 666000, 6},
        {"TAT_PELTRA", "", 18000, 110},           {"TAT_5138_LV", "qorin-5138-acc", 13000, 150},
        {"TAT_5138_LV", "QORIN-5109-LV", 17000, 11},
        {"TAT_73XX_POWER", "", 18000, 55},        // not listed: 1 000 000 / 18000
        {"TAT_5138_LV", "qorin-5138-acc", 12000, 83},
        {"TAT_5138_LV", "qorin-5199", 13000, 76}, // another name of the type computes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.name << " " << c.wanted);
        board(c.type, c.name);
        const Outcome o = calc(c.wanted);
        EXPECT_EQ(o.factor, c.factor);
        EXPECT_DOUBLE_EQ(o.adcRate, c.factor * c.wanted);
    }
    board("TAT_73XX_POWER");
    EXPECT_DOUBLE_EQ(calc(9000).adcRate, 9990000.0) << "about 10 MHz at the modulators";
    board("TAT_5138_LV", "QORIN-5138-LV");
    const Outcome truncated = calc(13000.7);
    EXPECT_EQ(truncated.factor, 150) << "the wanted rate is compared truncated";
    EXPECT_DOUBLE_EQ(truncated.adcRate, 150 * 13000.7) << "and multiplied as given";
}

TEST_F(ParamUpdateOversampling_Test, ComputedFactorIsCappedByTheBoardTypeAndAtLeastOne)
{
    struct Case {
        const char* type;
        const char* rate;
        double wanted;
        int32_t factor;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // 1000000 / 100 = 10000 is cut to the 4096 of TAT_8652_V, 1000000 / 300000 = 3.3 becomes 3,
    // and 1000 / 5000 = 0.2 is raised to 1. A zero, negative or infinite wanted rate and a rate
    // text that is no number also give 1; blanks around the number are accepted.
    const Case cases[] = {
        {"TAT_8652_V", "1000000", 100, 4096},  {"TAT_8652_V", "1000000", 300000, 3},
        {"TAT_8652_V", "1000", 5000, 1},       {"TAT_8652_V", "1000000", 0, 1},
        {"TAT_8652_V", "1000000", -100, 1},    {"TAT_8652_V", "1000000", inf, 1},
        {"TAT_CTRL", "1000000", 100, 1},       {"TAT_CTRL_V2", "100000000", 10, 0xFFFFF},
        {"TAT_8652_V", "fast", 100, 1},        {"TAT_8652_V", " 2000 ", 100, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.rate << " " << c.wanted);
        board(c.type, "", c.rate);
        EXPECT_EQ(calc(c.wanted).factor, c.factor);
    }
    board("TAT_8652_V");
    EXPECT_DOUBLE_EQ(calc(0).adcRate, 0.0);
}

TEST_F(ParamUpdateOversampling_Test, WithoutOversamplingTheWantedRateIsTheAdcRate)
{
    board("TAT_73XX_POWER");
    record().m_acq.AcqProp.OverSampling = 0;
    Outcome o = calc(9000);
    EXPECT_EQ(o.factor, 1);
    EXPECT_DOUBLE_EQ(o.adcRate, 9000.0);

    describe("TAT_8652_V"); // no "OverSamplingSampleRate"
    record().m_acq.AcqProp.OverSampling = 1;
    // The -1 shows that a refusal leaves the output untouched.
    double rate = -1.0;
    EXPECT_FALSE(supports_oversampling(0, &rate));
    EXPECT_EQ(rate, -1.0);
    EXPECT_EQ(calc(100).factor, 1);

    board("TAT_8652_V", "", "2500");
    EXPECT_TRUE(supports_oversampling(0, &rate));
    EXPECT_EQ(rate, 2500.0);
    EXPECT_TRUE(supports_oversampling(0, nullptr));
    EXPECT_FALSE(supports_oversampling(129, &rate));
    EXPECT_FALSE(supports_oversampling(-1, &rate));
    double adc = 0;
    int32_t factor = 0;
    // A board number out of range is no error here: the call returns 0 with factor 1, as if
    // oversampling were off.
    EXPECT_EQ(calcOversamplingRate(129, &adc, &factor, 50.0), 0);
    EXPECT_EQ(factor, 1);
}

TEST_F(ParamUpdateOversampling_Test, MaximumFactorPerBoardType)
{
    for (int type = 0; type < static_cast<int>(kQorinBoardTypeNames.size()); ++type) {
        const std::string name(boardTypeToString(type));
        SCOPED_TRACE(name);
        describe(name);
        // Types not named below are expected to have a maximum of 1, so a type added with a larger
        // one fails here until it is listed.
        int32_t expected = 1;
        if (name == "TAT_7324_DLV" || name == "TAT_8652_MULTI" || name == "TAT_8652_V")
            expected = 4096;
        else if (name == "TAT_5138_LV" || name == "TAT_73XX_MULTI" || name == "TAT_73XX_POWER" ||
                 name == "TAT_CTRL_V2" || name == "TAT_CTRL_V2A" || name == "TAT_47XX_AO" || name == "TAT_73XX_SUB" ||
                 name == "TAT_PELTRA" || name == "TAT_73XX_ACC" || name == "TAT_CAN_FD" ||
                 name == "TAT_86XX_LV_ACC" || name == "TAT_95XX_POWER")
            expected = 0xFFFFF;
        EXPECT_EQ(maxSkipperForBoard(0), expected);
    }
    EXPECT_EQ(maxSkipperForBoard(129), 1);

    int count = 0;
    const FixedOversamplingFamily* families = fixedOversamplingFamilies(&count);
    // Stops the test on a wrong count, since the lines below index up to families[4].
    ASSERT_EQ(count, 5);
    const int sizes[] = {3, 3, 9, 10, 9};
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(families[i].count, sizes[i]) << families[i].name;
    EXPECT_EQ(families[2].factors[7].wantedRate, 19000);
    EXPECT_EQ(families[2].factors[7].factor, 260);
    EXPECT_EQ(families[4].factors[0].factor, 665);
}

} // namespace calc_oversampling_test
