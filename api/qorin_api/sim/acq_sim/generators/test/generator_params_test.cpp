/*
 * Pins down how parameter text is handled: keys are compared whole but without regard to case,
 * numbers must use up the whole text, and doubles are printed so that they can be read back
 * exactly.
 */
#include "qorin_api/sim/acq_sim/generators/generator_params.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace generator_params_test {

namespace params = acq_sim::params;

TEST(GeneratorParams, KeysMatchWholeAndWithoutRegardToCase)
{
    EXPECT_TRUE(params::keyMatches("signal_Frequency", "SIGNAL_FREQUENCY"));
    EXPECT_FALSE(params::keyMatches("SIGNAL_FREQUENCY ", "SIGNAL_FREQUENCY"));
    EXPECT_FALSE(params::keyMatches("SIGNAL_FREQ", "SIGNAL_FREQUENCY"));
    EXPECT_FALSE(params::keyMatches("", "SIGNAL_FREQUENCY"));
}

TEST(GeneratorParams, NumbersParseFromTheWholeText)
{
    EXPECT_EQ(params::parseDouble("-2.5e3"), -2500.0);
    EXPECT_EQ(params::parseInt32("+17"), 17);
    EXPECT_EQ(params::parseInt32("-2147483648"), std::numeric_limits<int32_t>::min());
    for (const char* bad : {"", "1e", "1E", "2+", "3-", " 1", "1 ", "x1", "1.5.2"})
        EXPECT_THROW(params::parseDouble(bad), boost::bad_lexical_cast) << bad;
    // 2147483648 is one above the largest int32_t, so overflow throws just as malformed text does.
    for (const char* bad : {"", "2147483648", "1.5", "0x10", " 7"})
        EXPECT_THROW(params::parseInt32(bad), boost::bad_lexical_cast) << bad;
}

TEST(GeneratorParams, DoublesPrintWithSeventeenDigits)
{
    // 0.8 has no exact binary form, and seventeen significant digits show the difference; they are
    // enough to parse back to the same double. Exact values such as 100 get no padding.
    EXPECT_EQ(params::formatDouble(0.8), "0.80000000000000004");
    EXPECT_EQ(params::formatDouble(100.0), "100");
    EXPECT_EQ(params::formatDouble(-5.0), "-5");
    EXPECT_EQ(params::formatDouble(std::nan("")), "nan");
    EXPECT_EQ(params::formatDouble(-INFINITY), "-inf");
    EXPECT_EQ(params::formatDouble(INFINITY), "inf");
}

} // namespace generator_params_test
