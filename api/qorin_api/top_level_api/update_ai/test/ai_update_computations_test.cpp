/*
 * Pins down the pure calculations behind the analog input update: the special-mode mask, filter
 * delays, DAC interpolation, the amplifier type read from XML, the paired hardware ranges and the
 * byte replacement. Each function is called directly with literal inputs, so no board or manager
 * is set up. Filter delay factors are compared with reference values pulled in from a data
 * include, and the range lookup runs against a fake calibration access that records what it was
 * asked. Much of the weight lies on the edges: unsupported orders, overflow, malformed text and
 * failing lookups.
 */
#include "qorin_api/top_level_api/update_ai/ai_update_computations.h"

#include "qorin_api/testing/fake_board_backends.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace ai_update_computations_test {

// Declared ahead of the data include because the kGoldenDelays entries are read as this type. Both
// delays are in ns at a 100 kHz cutoff.
struct GoldenDelay {
    uint32_t order;
    double bessel;
    double butterworth;
};

#include "data/group_delay_golden.inc"

TEST(SpecialAiMode, ModesThirteenToFortyNineAndThreeMore)
{
    // Runs past 63 on purpose: a 64-bit mask has no bit for modes from 64 on, and shifting by that
    // much is undefined, so they must be answered without a shift.
    for (uint32_t mode = 0; mode < 70; ++mode) {
        const bool special = (mode >= 13 && mode <= 49) || mode == 53 || mode == 57 || mode == 59;
        EXPECT_EQ(isSpecialAiMode(mode), special) << mode;
    }
    EXPECT_FALSE(isSpecialAiMode(64));
    EXPECT_FALSE(isSpecialAiMode(0xFFFFFFFF));
    // Bits 13 to 49 form the unbroken run, and the leading 0x0A2 adds bits 53, 57 and 59.
    EXPECT_EQ(kSpecialAiModeMask, 0x0A23FFFFFFFFE000U);
}

TEST(FilterDelay, TablesAgreeWithTheAnalogPrototypes)
{
    ASSERT_EQ(kBesselDelayFactors.size(), 13u);
    ASSERT_EQ(kButterworthDelayFactors.size(), 13u);
    // Index i holds order i + 2, so the 13 entries cover orders 2 to 14 and the odd indexes are
    // the odd orders, marked NaN as having no factor.
    for (size_t i = 1; i < 13; i += 2) {
        EXPECT_TRUE(std::isnan(kBesselDelayFactors[i])) << "odd order " << i + 2;
        EXPECT_TRUE(std::isnan(kButterworthDelayFactors[i])) << "odd order " << i + 2;
    }
    // One reference per even order from 2 to 14.
    ASSERT_EQ(std::size(kGoldenDelays), 7u);
    for (const GoldenDelay& golden : kGoldenDelays) {
        SCOPED_TRACE(golden.order);
        // At 100 kHz the delay in ns is the factor itself.
        const double bessel = besselFilterDelayNs(golden.order, 1e5);
        const double butterworth = butterworthFilterDelayNs(golden.order, 1e5);
        // The Bessel factors are allowed 0.25 % deviation, the Butterworth ones 0.05 %.
        EXPECT_LE(std::abs(bessel - golden.bessel), 0.0025 * golden.bessel);
        EXPECT_LE(std::abs(butterworth - golden.butterworth), 0.0005 * golden.butterworth);
    }
}

TEST(FilterDelay, ScalesWithTheCutoff)
{
    EXPECT_EQ(besselFilterDelayNs(2, 1e5), 2166.0);
    EXPECT_EQ(butterworthFilterDelayNs(2, 1e5), 2250.0);
    // The delay is the factor times 100 kHz over the cutoff: a tenth of the cutoff gives 2166 * 10
    // = 21660 ns.
    EXPECT_EQ(besselFilterDelayNs(2, 1e4), 21660.0);
    EXPECT_EQ(butterworthFilterDelayNs(14, 1000.0), 1421000.0);
    // Orders 0 and 1 lie below the table, 15 and up beyond it, and 3 hits a NaN entry. All must
    // give 0, so that no NaN reaches a caller's sum.
    for (const uint32_t order : {0u, 1u, 3u, 15u, 16u, 0xFFFFFFFFu}) {
        EXPECT_EQ(besselFilterDelayNs(order, 1000.0), 0.0) << order;
        EXPECT_EQ(butterworthFilterDelayNs(order, 1000.0), 0.0) << order;
    }
}

TEST(DacInterpolation, StraightLineTruncated)
{
    // The line runs through (1, 100) and (2, 300), slope 200. At 1.999 it reaches 299.8, which is
    // cut to 299 and not rounded.
    EXPECT_EQ(interpolateDacWord(2, 1, 300, 100, 1.5F), 200);
    EXPECT_EQ(interpolateDacWord(2, 1, 300, 100, 1.999F), 299);
    EXPECT_EQ(interpolateDacWord(2, 1, 300, 100, 0.4F), -19) << "-19.99 toward zero";
    // Converting a double beyond the int64_t range is undefined in C++, so the result has to be
    // clamped before the cast.
    EXPECT_EQ(interpolateDacWord(1, 0, 1e30, 0, 1.0F), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(interpolateDacWord(1, 0, -1e30, 0, 1.0F), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(interpolateDacWord(1, 1, 300, 100, 1.0F), 0) << "two equal points give no line";
}

TEST(AmplifierType, WholeDecimalNumberOfTheProperty)
{
    // Surrounding blanks and a single sign are accepted. Anything left over after the digits, a
    // hex prefix or a number too large for int gives -1.
    const struct {
        const char* text;
        int type;
    } cases[] = {
        {"3", 3},   {" 3\n", 3}, {"+7", 7}, {"-2", -2}, {"3a", -1}, {"", -1},
        {"+-2", -1}, {"0x3", -1}, {"99999999999", -1}, {"3 4", -1},
    };
    for (const auto& c : cases) {
        pugi::xml_document doc;
        pugi::xml_node node = doc.append_child("Board");
        // A property with another name comes first, so the lookup must go by the Name attribute
        // and not take the first Property.
        node.append_child("Property").append_attribute("Name").set_value("Other");
        pugi::xml_node property = node.append_child("Property");
        property.append_attribute("Name").set_value("AmplifierType");
        property.text().set(c.text);
        EXPECT_EQ(getAmplifierType(node), c.type) << "'" << c.text << "'";
    }
    pugi::xml_document doc;
    EXPECT_EQ(getAmplifierType(doc.append_child("Board")), -1) << "no such property";
    EXPECT_EQ(getAmplifierType(pugi::xml_node()), -1);
}

// Answers the hardware range of each source as the test sets it.
class RangeCalAccess : public qn_testing::FakeCalAccess {
public:
    int getHWRange(int board, int channel, int source, _sValNode& valNode) override
    {
        asked.emplace_back(board, channel, source);
        // A source the test has not set gets a fresh entry with result 0, so it answers success
        // with a default range.
        const auto& [result, range] = bySource[source];
        // On failure valNode stays as the caller passed it.
        if (result == 0)
            valNode = range;
        return result;
    }

    std::map<int, std::pair<int, _sValNode>> bySource;
    std::vector<std::tuple<int, int, int>> asked;
};

TEST(HWRangePair, BothKindsOrNeither)
{
    RangeCalAccess cal;
    cal.bySource[1] = {0, {3, 10.0F}};
    cal.bySource[2] = {0, {5, 9.5F}};
    auto [definition, baseCal] = getHWRangePair(2, 7, cal);
    EXPECT_EQ(definition.ID, 3);
    EXPECT_EQ(definition.fVal, 10.0F);
    EXPECT_EQ(baseCal.ID, 5);
    EXPECT_EQ(baseCal.fVal, 9.5F);
    // Source 1 fills the first half of the pair and source 2 the second, asked in that order for
    // the same board and channel.
    EXPECT_EQ(cal.asked, (std::vector<std::tuple<int, int, int>> {{2, 7, 1}, {2, 7, 2}}));

    // One failing source is enough to void both halves, so a caller does not combine a real range
    // with a missing one. The conditionals also reset the other source to success in each round.
    for (const int failing : {1, 2}) {
        cal.bySource[1].first = failing == 1 ? ERR_INTERNAL_ERROR : 0;
        cal.bySource[2].first = failing == 2 ? ERR_TARGET_UNKNOWN : 0;
        std::tie(definition, baseCal) = getHWRangePair(0, 0, cal);
        EXPECT_EQ(definition.ID, -1) << failing;
        EXPECT_TRUE(std::isnan(definition.fVal)) << failing;
        EXPECT_EQ(baseCal.ID, -1) << failing;
        EXPECT_TRUE(std::isnan(baseCal.fVal)) << failing;
    }
}

TEST(ReplaceByte, OneByteModuloFour)
{
    const struct {
        uint32_t index;
        uint8_t value;
        uint32_t word;
    } cases[] = {{0, 0xAB, 0x112233AB}, {1, 0xAB, 0x1122AB44}, {3, 0x00, 0x00223344}, {5, 0xAB, 0x1122AB44},
                 {0xFFFFFFFF, 0xEE, 0xEE223344}};
    for (const auto& c : cases)
        EXPECT_EQ(replaceByte(0x11223344, c.index, c.value), c.word) << c.index;
}

} // namespace ai_update_computations_test
