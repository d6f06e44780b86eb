/*
 * Pins down the text that AI property values turn into, and the 32-bit code made from a value. The
 * tables expect exact strings, while the sweeps compare plain numbers with what snprintf prints,
 * through two small helpers. The tests share no state, so each can run alone.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_prop_value_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace ai_prop_value_text_test {

// Stands for no real kind: the markers still become words, but 65537 stays a number, while under
// kind 0x20000 the value 1 becomes "Butterworth".
constexpr int32_t kAnyKind = static_cast<int32_t>(0xffff0000u);

std::string printf7G(float value)
{
    char text[40];
    // The G conversion switches to an exponent below 1E-04 and from 1E+07 on, and writes INF and
    // NAN in capitals.
    std::snprintf(text, sizeof text, "%0.7G", static_cast<double>(value));
    return text;
}

std::string printf17g(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

TEST(FormatAIPropValue, WordsAndNumbers)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        int32_t kind;
        float value;
        const char* text;
    } cases[] = {
        {kAnyKind, 2147482624.0F, "PARAM_NOT_USED"},
        {0x20000, 2147482624.0F, "PARAM_NOT_USED"}, // every kind names the words of every kind
        {0, 2147480064.0F, "Off"},
        {kAnyKind, 2147480576.0F, "Auto"},
        {kAnyKind, 2147479808.0F, "On"},
        {kAnyKind, 2147481600.0F, "PARAM_NOT_KNOWN"},
        {kAnyKind, 1.5F, "1.5"},
        {kAnyKind, 0.00001F, "1E-05"},
        {kAnyKind, 12345678.0F, "1.234568E+07"},
        {kAnyKind, 65537.0F, "65537"},  // the mode code of "Voltage" stays a number without a kind
        {0, 65536.0F, "65536"},         // and "Calibration" as well
        {kAnyKind, 0.0F, "0"},
        {kAnyKind, -10.0F, "-10"},
        {0x20000, 1.0F, "Butterworth"}, // a real kind keeps its lookup
        {0x20000, 1.9F, "Butterworth"}, // by the value truncated toward zero
        {0x20000, 0.5F, "Bessel"},
        {0x20000, 7.0F, "7"},           // a value the kind does not name
        {0x20000, -1.0F, "-1"},
        {kAnyKind, inf, "INF"},
        {kAnyKind, -inf, "-INF"},
        {kAnyKind, std::numeric_limits<float>::quiet_NaN(), "NAN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatAIPropValue(c.kind, c.value), c.text) << c.kind << " " << c.value;
}

TEST(FormatAIPropValue, NumbersPrintAsTheCLibraryDoes)
{
    // A sweep over magnitudes and fractions, also near the markers.
    for (int exponent = -12; exponent <= 12; ++exponent) {
        // With the exponents from -12 to 12 these cross both points where the notation changes,
        // and 9.999999 sits just below a change of decade.
        for (const float mantissa : {1.0F, 1.25F, 3.3333333F, 9.999999F, -7.5F}) {
            const float value = mantissa * std::pow(10.0F, static_cast<float>(exponent));
            EXPECT_EQ(FormatAIPropValue(kAnyKind, value), printf7G(value)) << value;
        }
    }
    // The markers have to match exactly: 2147482368, two float steps below PARAM_NOT_USED, and the
    // negated marker both stay numbers.
    for (const float value : {2147482624.0F - 256.0F, 2147483648.0F, 1e20F, -2147482624.0F})
        EXPECT_EQ(FormatAIPropValue(kAnyKind, value), printf7G(value)) << value;
}

TEST(FormatAIPropValueDouble, WordsAndNumbers)
{
    // Seventeen digits show that the value is not narrowed to float on the way.
    EXPECT_EQ(FormatAIPropValueDouble(kAnyKind, 0.1), "0.10000000000000001");
    EXPECT_EQ(FormatAIPropValueDouble(kAnyKind, 2147482624.0), "PARAM_NOT_USED");
    EXPECT_EQ(FormatAIPropValueDouble(kAnyKind, 65537.0), "65537");
    EXPECT_EQ(FormatAIPropValueDouble(0x90000, 1.0), "True");
    // The double form follows the lower-case g conversion, hence "-inf" here and "-INF" for float.
    EXPECT_EQ(FormatAIPropValueDouble(kAnyKind, -std::numeric_limits<double>::infinity()), "-inf");
    for (int exponent = -20; exponent <= 20; exponent += 3) {
        const double value = 1.2345678901234567 * std::pow(10.0, exponent);
        EXPECT_EQ(FormatAIPropValueDouble(kAnyKind, value), printf17g(value)) << value;
    }
}

TEST(AiValueCode, TruncatesTowardZeroInto32Bits)
{
    EXPECT_EQ(aiValueCode(2147482624.0), 0x7ffffc00u);
    EXPECT_EQ(aiValueCode(1.99), 1u);
    EXPECT_EQ(aiValueCode(-1.5), 0xffffffffu);
    // Just the low 32 bits are kept, so 2^32 + 5 gives 5.
    EXPECT_EQ(aiValueCode(4294967296.0 + 5.0), 5u);
    EXPECT_EQ(aiValueCode(std::nan("")), 0u);
    // 9.3e18 lies beyond 2^63, about 9.22e18, and gives 0 as NaN does.
    EXPECT_EQ(aiValueCode(9.3e18), 0u);
}

} // namespace ai_prop_value_text_test
