/*
 * Checks the functions that find, read and reshape linearisation tables, each a list of points
 * pairing a physical value with an electrical one. A table code becomes an XML path, the path's
 * entries become points, and these can be rescaled, cut to a temperature range and resampled in
 * equal electrical steps. Two further functions convert between the temperatures and resistances
 * of an RTD. The first tests use small tables with results that can be worked out by hand; the
 * last ones read the catalogue's tables and compare them with reference values.
 */
#include "qorin_api/top_level_api/updaters/ai_range_checks/lin_tables.h"

#include "qorin_api/top_level_api/updaters/ai_range_checks/interpolate_table.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/test/lin_test_doc.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/test/range_test_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace lin_tables_test {

using namespace range_test;

constexpr int32_t kDegC = 0x80000;
constexpr int32_t kMv = 0x11003;

// Each pair gives the temperature first and the electrical value second. The reference lists for
// interp put the looked-up quantity first, so they are reversed when temperatures are sought.
lintable_t tableOf(const std::vector<std::pair<float, float>>& points, int32_t valUnit = kMv)
{
    lintable_t table;
    for (const auto& [phys, val] : points)
        table.points.push_back({{phys, kDegC}, {val, valUnit}});
    return table;
}

// numpy.interp of x on the points (xs ascending), without extrapolation.
double interp(double x, const std::vector<std::pair<double, double>>& points)
{
    if (x <= points.front().first)
        return points.front().second;
    // x lies above the first point here, so the first point not below x closes the bracketing pair
    // and points[i - 1] exists.
    for (size_t i = 1; i < points.size(); ++i)
        if (x <= points[i].first)
            return points[i - 1].second + (x - points[i - 1].first) * (points[i].second - points[i - 1].second) /
                                              (points[i].first - points[i - 1].first);
    // Beyond the last point its value is held, as below the first. Expectations outside a table
    // therefore have to be computed by hand.
    return points.back().second;
}

TEST(InterpolateTable, InsideOnKeysAndBeyond)
{
    const std::map<double, double> table {{0.0, 0.0}, {10.0, 100.0}, {20.0, 300.0}};
    EXPECT_FALSE(interpolateTable({}, 1.0, true));
    EXPECT_FALSE(interpolateTable({{1.0, 2.0}}, 1.0, true)) << "one point is no line";
    EXPECT_EQ(interpolateTable(table, 10.0, false)->second, 100.0);
    // 15 is halfway between 10 and 20, so the result is 100 + 0.5 * 200 = 200. The pair returned
    // also carries the key asked for.
    EXPECT_EQ(interpolateTable(table, 15.0, false)->second, 200.0);
    EXPECT_EQ(interpolateTable(table, 15.0, false)->first, 15.0);
    // The line through the lowest points rises by 10 per unit, giving -50 at -5. The upper line
    // rises by 20, giving 300 + 5 * 20 = 400 at 25.
    EXPECT_EQ(interpolateTable(table, -5.0, true)->second, -50.0) << "the two lowest points";
    EXPECT_EQ(interpolateTable(table, 25.0, true)->second, 400.0) << "the two highest points";
    // With the last argument false, a key outside the table gives no result instead of the nearest
    // value.
    EXPECT_FALSE(interpolateTable(table, 25.0, false));
    EXPECT_FALSE(interpolateTable(table, -5.0, false));
}

TEST(GetLinTableXPath, FourteenCodesNameATable)
{
    std::string path = "old";
    EXPECT_EQ(GetLinTableXPath(1, path), 0);
    EXPECT_EQ(path, "Variable/LinearizationTables/PTX") << "\"none\" still names PTX";
    const std::pair<int32_t, const char*> samples[] = {{2, "PTX"},  {3, "PT_TEST"}, {4, "TC_K"},
                                                       {11, "TC_B"}, {14, "TC_U"}};
    for (const auto& [code, name] : samples) {
        EXPECT_EQ(GetLinTableXPath(code, path), 0);
        EXPECT_EQ(path, std::string("Variable/LinearizationTables/") + name);
    }
    // Codes next to the valid span 1 to 14, a negative one and a very large one. The path is
    // refilled before each call to show that a failure empties it.
    for (int32_t code : {0, 15, -1, 0x7FFFFC00}) {
        path = "old";
        EXPECT_EQ(GetLinTableXPath(code, path), ERR_TARGET_UNKNOWN) << code;
        EXPECT_EQ(path, "");
    }
    EXPECT_EQ(linTableCodeCount(), 14U);
}

class LinTables : public ::testing::Test {
protected:
    RangeTestBoard bench {{}, {}, kLinTableDoc};

    // Only the table code is set. Tests that need a range, an offset or a sensor resistance add
    // them to the record.
    tagBOARD_AI_CHANNEL_PROP withTable(uint32_t code)
    {
        tagBOARD_AI_CHANNEL_PROP record;
        record.LinearisationTable = code;
        return record;
    }
    pugi::xml_node root() { return RangeTestBoard::board().getPropertyDoc()->document_element(); }
};

TEST_F(LinTables, FillReadsPointsAndAttributes)
{
    lintable_t table;
    // The table is not empty beforehand: reading replaces its points, while an attribute absent
    // from the XML survives.
    table.setAttribute("Kept", "yes");
    table.points.push_back({});
    ASSERT_EQ(FillLinTableFromXML(withTable(4), 0, table), 0);
    ASSERT_EQ(table.size(), 4U);
    EXPECT_EQ(table.points[1].phys.value, 100.0F);
    EXPECT_EQ(table.points[1].phys.unit, kDegC);
    EXPECT_EQ(table.points[1].val.value, 4.096F);
    EXPECT_EQ(table.points[1].val.unit, kMv);
    std::string text;
    EXPECT_TRUE(table.getAttribute("Source", text));
    EXPECT_EQ(text, "NIST");
    EXPECT_TRUE(table.getAttribute("Kept", text));
    // Attribute names are case sensitive, and a failed lookup clears the output text.
    EXPECT_FALSE(table.getAttribute("source", text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(table.minVal().value, 0.0F);
    EXPECT_EQ(table.maxVal().value, 12.209F);
}

TEST_F(LinTables, FillFailures)
{
    lintable_t table;
    EXPECT_EQ(FillLinTableFromXML(withTable(5), 0, table), ERR_TARGET_UNKNOWN) << "PhyVal no number";
    EXPECT_EQ(table.size(), 2U) << "the points before stay; other children skipped";
    EXPECT_EQ(FillLinTableFromXML(withTable(6), 0, table), ERR_INTERNAL_ERROR) << "no ValUnit";
    EXPECT_EQ(FillLinTableFromXML(withTable(7), 0, table), ERR_INTERNAL_ERROR) << "no entries";
    EXPECT_EQ(FillLinTableFromXML(withTable(8), 0, table), ERR_INTERNAL_ERROR) << "no such unit";
    EXPECT_EQ(FillLinTableFromXML(withTable(9), 0, table), ERR_TARGET_UNKNOWN) << "no TC_R node";
    EXPECT_EQ(FillLinTableFromXML(withTable(0), 0, table), ERR_TARGET_UNKNOWN);
    // One table serves all the calls, and by now the two points left by code 5 are gone.
    EXPECT_EQ(table.size(), 0U);

    double phys = 0.0;
    double val = 0.0;
    // A null node and a null output pointer count as bad parameters, while an existing node
    // without the entry attributes is an internal error.
    EXPECT_EQ(ReadLinTableEntry({}, &phys, &val), ERR_PARAM_INVALID);
    EXPECT_EQ(ReadLinTableEntry(root(), nullptr, &val), ERR_PARAM_INVALID);
    EXPECT_EQ(ReadLinTableEntry(root(), &phys, &val), ERR_INTERNAL_ERROR) << "no attribute";
    // The whole text has to be a number; a valid beginning is not enough.
    EXPECT_THROW(textToDouble("12x"), boost::bad_lexical_cast);
    EXPECT_EQ(textToDouble("-1.5e2"), -150.0);
}

TEST(LinTableRescale, MovesValuesOntoTheNewInterval)
{
    lintable_t table = tableOf({{0, 0.0F}, {100, 4.0F}, {200, 10.0F}});
    const lintable_t before = table;
    // 0.01 in the unit 0x10000 equals 10 in the points' unit, so the target matches the present
    // extremes. The values must then stay exactly equal, with no rounding from a needless
    // conversion.
    EXPECT_EQ(LinTableRescale(table, {{0.0F, kMv}, {0.01F, 0x10000}}), 0) << "its own extremes";
    for (size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(table.points[i].val.value, before.points[i].val.value);

    // 4 lies at 40 percent of the old interval 0 to 10, so it moves to -5000 + 0.4 * 10000 =
    // -1000. The temperatures take no part in this.
    EXPECT_EQ(LinTableRescale(table, {{-5.0F, 0x10000}, {5.0F, 0x10000}}), 0);
    EXPECT_NEAR(table.points[0].val.value, -5000.0F, 1e-3) << "in the point's own unit";
    EXPECT_NEAR(table.points[1].val.value, -1000.0F, 1e-3);
    EXPECT_NEAR(table.points[2].val.value, 5000.0F, 1e-3);
    EXPECT_EQ(table.points[2].val.unit, kMv);

    // Equal extremes leave no span to divide by; a single point is refused for the same reason.
    lintable_t flat = tableOf({{0, 1.0F}, {100, 1.0F}});
    EXPECT_EQ(LinTableRescale(flat, {{0.0F, kMv}, {1.0F, kMv}}), ERR_INTERNAL_ERROR);
    lintable_t single = tableOf({{0, 1.0F}});
    EXPECT_EQ(LinTableRescale(single, {{0.0F, kMv}, {1.0F, kMv}}), ERR_INTERNAL_ERROR);
}

TEST(LinTableCutRange, KeepsThePartBetweenWithInterpolatedEnds)
{
    const lintable_t source = tableOf({{0, 0.0F}, {100, 4.096F}, {200, 8.138F}, {300, 12.209F}});
    const std::vector<std::pair<double, double>> ref = {{0, 0}, {100, 4.096}, {200, 8.138}, {300, 12.209}};
    lintable_t out;
    // The stray point shows that the output is emptied first, since four points remain after the
    // cut. LinTableResample behaves differently and appends.
    out.points.push_back({});
    ASSERT_EQ(LinTableCutRange(out, source, {{50.0F, kDegC}, {250.0F, kDegC}}), 0);
    ASSERT_EQ(out.size(), 4U);
    const double physs[] = {50, 100, 200, 250};
    // The new ends lie halfway between entries: 50 degrees gives 2.048 and 250 degrees gives 8.138
    // + 0.5 * 4.071 = 10.1735. The points at 100 and 200 are taken over.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(out.points[i].phys.value, static_cast<float>(physs[i]));
        EXPECT_NEAR(out.points[i].val.value, interp(physs[i], ref), 1e-5) << i;
        EXPECT_EQ(out.points[i].val.unit, kMv);
    }

    ASSERT_EQ(LinTableCutRange(out, source, {{100.0F, kDegC}, {200.0F, kDegC}}), 0);
    EXPECT_EQ(out.size(), 2U) << "ends on points add nothing";

    // All four source points lie inside, and one extrapolated point is added at each end, which
    // makes six.
    ASSERT_EQ(LinTableCutRange(out, source, {{-50.0F, kDegC}, {350.0F, kDegC}}), 0);
    ASSERT_EQ(out.size(), 6U);
    EXPECT_NEAR(out.points.front().val.value, -2.048, 1e-5) << "extrapolated on the first two";
    EXPECT_NEAR(out.points.back().val.value, 12.209 + 0.5 * (12.209 - 8.138), 1e-5) << "on the last two";

    const lintable_t single = tableOf({{0, 1.0F}});
    EXPECT_EQ(LinTableCutRange(out, single, {{0.0F, kDegC}, {1.0F, kDegC}}), ERR_INTERNAL_ERROR);
}

TEST(LinTableResample, EquallySpacedInTheElectricalValue)
{
    const lintable_t source = tableOf({{0, 0.0F}, {100, 4.096F}, {200, 8.138F}, {300, 12.209F}});
    // Resampling goes from electrical value to temperature, so the reference has the electrical
    // value first.
    const std::vector<std::pair<double, double>> inverse = {{0, 0}, {4.096, 100}, {8.138, 200}, {12.209, 300}};
    lintable_t out;
    ASSERT_EQ(LinTableResample(out, source, 128), 0);
    // The count is in steps, so 128 gives 129 points with both ends included.
    ASSERT_EQ(out.size(), 129U);
    EXPECT_EQ(out.points.front().val.value, 0.0F);
    EXPECT_NEAR(out.points.back().val.value, 12.209F, 1e-5);
    EXPECT_EQ(out.points.back().val.unit, kMv);
    EXPECT_EQ(out.points.back().phys.unit, kDegC);
    for (size_t i : {size_t {1}, size_t {43}, size_t {64}, size_t {100}, size_t {128}}) {
        // The spacing is 12.209 / 128, about 0.0954. Point 64 is at 6.1045, between 4.096 and
        // 8.138, and so comes to about 149.69 degrees.
        const double x = i * 12.209 / 128.0;
        EXPECT_NEAR(out.points[i].val.value, x, 1e-5) << i;
        EXPECT_NEAR(out.points[i].phys.value, interp(x, inverse), 1e-3) << i;
    }
    lintable_t appended = out;
    // Four steps add five points to the 129 present. A caller that reuses a table has to clear it
    // first.
    ASSERT_EQ(LinTableResample(appended, source, 4), 0);
    EXPECT_EQ(appended.size(), 134U) << "out is not emptied";

    // The value 1.0 belongs to both 0 and 100 degrees, so no single temperature can be derived
    // from it.
    const lintable_t repeated = tableOf({{0, 1.0F}, {100, 1.0F}, {200, 3.0F}});
    EXPECT_EQ(LinTableResample(out, repeated, 8), ERR_INTERNAL_ERROR);
    EXPECT_EQ(LinTableResample(out, tableOf({{0, 1.0F}}), 8), ERR_PARAM_INVALID);
    EXPECT_EQ(LinTableResample(out, source, 0), ERR_PARAM_INVALID);
}

TEST_F(LinTables, ResistancesOfATemperatureRange)
{
    tagBOARD_AI_CHANNEL_PROP record = withTable(2);
    record.RangeMin = -250.0F;
    record.RangeMax = 150.0F;
    double rLow = 0.0;
    double rHigh = 0.0;
    Scalar res0;
    ASSERT_EQ(LinTableResistancesForRange(root(), record, rLow, rHigh, res0), 0);
    EXPECT_DOUBLE_EQ(rLow, 18.5201) << "below the table: its first point";
    // 150 degrees is halfway between the entries at 100 and 200, which gives about 157.18.
    EXPECT_NEAR(rHigh, 138.5055 + 0.5 * (175.856 - 138.5055), 1e-9);
    EXPECT_EQ(res0.value, 100.0F);
    EXPECT_EQ(res0.unit, 0x30000);

    record.RangeMin = -60.0F;
    // The offset is added to the range before the lookup: -60 + 10 = -50, halfway between 60.2558
    // and 100.
    record.inputoffset = 10.0F;
    record.RangeMax = 900.0F;
    ASSERT_EQ(LinTableResistancesForRange(root(), record, rLow, rHigh, res0), 0);
    EXPECT_NEAR(rLow, 60.2558 + 0.5 * (100 - 60.2558), 1e-9) << "at -50";
    // The marker shows that the output is not written although the call returns 0. A caller has to
    // preset it to notice a range that ends above the table.
    rHigh = -1.0;
    ASSERT_EQ(LinTableResistancesForRange(root(), record, rLow, rHigh, res0), 0);
    EXPECT_EQ(rHigh, -1.0) << "above the table: unchanged";

    record.inputoffset = 0.0F;
    // The limits are exactly the table's ends, and both count as inside.
    record.RangeMin = -200.0F;
    record.RangeMax = 850.0F;
    ASSERT_EQ(LinTableResistancesForRange(root(), record, rLow, rHigh, res0), 0);
    EXPECT_DOUBLE_EQ(rLow, 18.5201);
    EXPECT_DOUBLE_EQ(rHigh, 390.4811);

    EXPECT_EQ(LinTableResistancesForRange(root(), withTable(4), rLow, rHigh, res0), ERR_TARGET_UNKNOWN) << "no Res0";
    EXPECT_EQ(LinTableResistancesForRange(root(), withTable(3), rLow, rHigh, res0), ERR_TARGET_UNKNOWN);
}

TEST_F(LinTables, TemperaturesOfResistances)
{
    tagBOARD_AI_CHANNEL_PROP record = withTable(2);
    // Resistances are scaled to the table by the ratio of the two nominal values, here a tenth:
    // 1385.055 becomes 138.5055 and thus 100 degrees.
    record.SensorRes0 = {1000.0F, 0x30000}; // a PT1000 on the PT100 table
    double tLow = 1.0;
    double tHigh = 2.0;
    // The order differs between the pairs: the temperature outputs come low first, the resistances
    // high first.
    ASSERT_EQ(LinTableTemperaturesForResistances(record, 0, tLow, tHigh, 1385.055, 1000.0), 0);
    EXPECT_DOUBLE_EQ(tLow, 0.0);
    EXPECT_DOUBLE_EQ(tHigh, 100.0);

    record.inputoffset = 2.0F;
    // The offset is subtracted here, opposite to the conversion from temperatures. 1571.8075
    // becomes 157.18075, which is 150 degrees, and 148 remains.
    ASSERT_EQ(LinTableTemperaturesForResistances(record, 0, tLow, tHigh, 1571.8075, 801.279), 0);
    EXPECT_NEAR(tLow, -50.0 - 2.0, 1e-3);
    EXPECT_NEAR(tHigh, 150.0 - 2.0, 1e-3);
    EXPECT_EQ(std::round(tHigh * 1000), tHigh * 1000) << "to a thousandth";

    record.inputoffset = 0.0F;
    // 4000 scales to 400, above the last entry, so tHigh keeps the 148 of the call before. 100
    // scales to 10, below the first entry, and is extrapolated to about -220.414, where the
    // opposite conversion would hold the first point.
    ASSERT_EQ(LinTableTemperaturesForResistances(record, 0, tLow, tHigh, 4000.0, 100.0), 0);
    const double slope = 100.0 / (60.2558 - 18.5201);
    EXPECT_NEAR(tLow, -200.0 - (18.5201 - 10.0) * slope, 1e-3) << "below the table: the first two entries";
    EXPECT_NEAR(tHigh, 148.0, 1e-3) << "beyond the table: unchanged";

    // A zero value, a different unit and a negative value cannot serve as the sensor's nominal
    // resistance. They are refused before either output is touched.
    for (const Scalar bad : {Scalar {0.0F, 0x30000}, Scalar {100.0F, 0x10000}, Scalar {-5.0F, 0x30000}}) {
        record.SensorRes0 = bad;
        tLow = 7.0;
        tHigh = 8.0;
        EXPECT_EQ(LinTableTemperaturesForResistances(record, 0, tLow, tHigh, 200.0, 100.0), ERR_PARAM_INVALID);
        EXPECT_EQ(tLow, 7.0);
        EXPECT_EQ(tHigh, 8.0);
    }
    // A valid resistance is put back so that the last error below comes from the table code and
    // not from the sensor.
    record.SensorRes0 = {100.0F, 0x30000};
    EXPECT_EQ(LinTableTemperaturesForResistances(withTable(1), 0, tLow, tHigh, 200.0, 100.0), ERR_PARAM_INVALID)
        << "a record without SensorRes0";
    record.LinearisationTable = 0;
    EXPECT_EQ(LinTableTemperaturesForResistances(record, 0, tLow, tHigh, 200.0, 100.0), ERR_TARGET_UNKNOWN);
}

// A board whose property document holds the catalogue's shared linearisation tables.
class ShippedLinTables : public ::testing::Test {
protected:
    // SetUp is used instead of a constructor because ASSERT needs a function returning void; a
    // failure here also keeps the test body from running.
    void SetUp() override
    {
        pugi::xml_document listing;
        ASSERT_TRUE(listing.load_file(QN_CATALOGUE_DIR "/BoardListing.xml"));
        const pugi::xml_node tables =
            listing.document_element().child("GlobalUsedListing").child("LinearizationTables");
        ASSERT_TRUE(tables);
        // The copy belongs to the board's document, so the listing can go out of scope at the end
        // of this function.
        RangeTestBoard::board().getPropertyDoc()->document_element().child("Variable").append_copy(tables);
    }

    // The document starts with an empty Variable node, which leaves the catalogue's tables as the
    // only ones to be found.
    RangeTestBoard bench_ {{}, {}, "<Board><Variable/></Board>"};
};

TEST_F(ShippedLinTables, PtxFollowsIec60751)
{
    tagBOARD_AI_CHANNEL_PROP record;
    record.LinearisationTable = 2;
    lintable_t table;
    ASSERT_EQ(FillLinTableFromXML(record, 0, table), 0);
    ASSERT_EQ(table.size(), 106U) << "every 10 degrees from -200 to 850";
    // With one entry per 10 degrees from -200, the index is (t + 200) / 10: 30 stands for 100
    // degrees and 105 for 850.
    const std::pair<size_t, float> references[] = {{0, 18.5201F}, {30, 138.5055F}, {105, 390.4811F}};
    for (const auto& [index, ohm] : references) {
        EXPECT_EQ(table.points[index].val.value, ohm) << index;
        EXPECT_EQ(table.points[index].val.unit, 0x30000);
    }
    EXPECT_EQ(table.points[30].phys.value, 100.0F);
    std::string res0;
    EXPECT_TRUE(table.getAttribute("Res0", res0));
    EXPECT_EQ(res0, "100 Ohm");
    // Strictly rising resistances make the table invertible, which the conversion to temperatures
    // relies on.
    for (size_t i = 1; i < table.size(); ++i)
        EXPECT_LT(table.points[i - 1].val.value, table.points[i].val.value) << i;
}

// The published ITS-90 values (mV, rounded to the microvolt) of each type, and its range: every
// 10 degrees from the first to the last entry, the range's end included. The tables hold a tenth
// of a microvolt, so a published value lies within half a microvolt and that rounding.
TEST_F(ShippedLinTables, ThermocouplesFollowIts90)
{
    struct Case {
        int32_t code;
        float first;
        float last;
        std::vector<std::pair<float, double>> references;
    };
    const Case cases[] = {
        {4, -270.0F, 1372.0F, {{-200.0F, -5.891}, {100.0F, 4.096}, {1000.0F, 41.276}, {1372.0F, 54.886}}},
        {5, -210.0F, 1200.0F, {{-210.0F, -8.095}, {100.0F, 5.269}, {760.0F, 42.919}, {1200.0F, 69.553}}},
        {6, -270.0F, 400.0F, {{-270.0F, -6.258}, {100.0F, 4.279}, {400.0F, 20.872}}},
        {7, -270.0F, 1000.0F, {{-270.0F, -9.835}, {100.0F, 6.319}, {1000.0F, 76.373}}},
        {8, -270.0F, 1300.0F, {{-270.0F, -4.345}, {100.0F, 2.774}, {1300.0F, 47.513}}},
        {9, -50.0F, 1768.1F, {{-50.0F, -0.226}, {100.0F, 0.647}, {1000.0F, 10.506}, {1768.1F, 21.103}}},
        {10, -50.0F, 1768.1F, {{-50.0F, -0.236}, {100.0F, 0.646}, {1000.0F, 9.587}, {1768.1F, 18.693}}},
        {11, 0.0F, 1820.0F, {{500.0F, 1.242}, {1000.0F, 4.834}, {1820.0F, 13.820}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        tagBOARD_AI_CHANNEL_PROP record;
        record.LinearisationTable = c.code;
        lintable_t table;
        ASSERT_EQ(FillLinTableFromXML(record, 0, table), 0);
        ASSERT_GE(table.size(), 2U);
        EXPECT_EQ(table.points.front().phys.value, c.first);
        EXPECT_EQ(table.points.back().phys.value, c.last);
        // The last interval is left out because it may be shorter, as from 1370 to 1372 degrees
        // for code 4 or from 1760 to 1768.1 for code 9.
        for (size_t i = 1; i + 1 < table.size(); ++i)
            EXPECT_EQ(table.points[i].phys.value - table.points[i - 1].phys.value, 10.0F) << i;
        for (const LinTablePoint& point : table.points) {
            EXPECT_EQ(point.phys.unit, kDegC);
            EXPECT_EQ(point.val.unit, kMv);
        }
        for (const auto& reference : c.references) {
            // The entry must match the temperature exactly; a missing one fails the assertion
            // instead of being replaced by a neighbour.
            const auto at = std::find_if(table.points.begin(), table.points.end(),
                                         [&](const LinTablePoint& p) { return p.phys.value == reference.first; });
            ASSERT_NE(at, table.points.end()) << reference.first;
            // 0.0005 for the published rounding and 0.00005 for that of the table make 0.00055;
            // the rest leaves room for float storage.
            EXPECT_NEAR(at->val.value, reference.second, 0.00056) << reference.first;
        }
    }
}

// The types without a shipped table have no table node.
TEST_F(ShippedLinTables, TypesLCUAreNotShipped)
{
    // These codes do resolve to a path, so the error comes from the absent node and equals that of
    // an unknown code.
    for (const int32_t code : {12, 13, 14}) {
        tagBOARD_AI_CHANNEL_PROP record;
        record.LinearisationTable = code;
        lintable_t table;
        EXPECT_EQ(FillLinTableFromXML(record, 0, table), ERR_TARGET_UNKNOWN) << code;
    }
}

// A thermocouple table of the catalogue cut to a range and resampled as the adapter conversion
// does: 129 points in equal electrical steps whose temperatures follow the table's own lines.
TEST_F(ShippedLinTables, AThermocoupleRangeResamplesOnTheTablesLines)
{
    tagBOARD_AI_CHANNEL_PROP record;
    record.LinearisationTable = 4;
    lintable_t type_k;
    ASSERT_EQ(FillLinTableFromXML(record, 0, type_k), 0);
    lintable_t cut;
    // Neither -45 nor 1005 is an entry of the table, so both ends of the cut are interpolated.
    ASSERT_EQ(LinTableCutRange(cut, type_k, {Scalar {-45.0F, kDegC}, Scalar {1005.0F, kDegC}}), 0);
    lintable_t resampled;
    ASSERT_EQ(LinTableResample(resampled, cut, 128), 0);
    ASSERT_EQ(resampled.size(), 129U);

    std::vector<std::pair<double, double>> byVal;
    // Electrical values are compared in the base unit on both sides, so the check does not depend
    // on the unit in which the resampled points are stored. They ascend over this range, as interp
    // requires.
    for (const LinTablePoint& point : cut.points)
        byVal.emplace_back(point.val.toBaseUnit().value, point.phys.value);
    EXPECT_NEAR(resampled.points.front().phys.value, -45.0, 1e-3);
    EXPECT_NEAR(resampled.points.back().phys.value, 1005.0, 1e-3);
    // The reference is built from the cut table, so its interpolated ends belong to the lines that
    // the resampled points have to follow.
    for (const LinTablePoint& point : resampled.points)
        EXPECT_NEAR(point.phys.value, interp(point.val.toBaseUnit().value, byVal), 1e-3) << point.val.value;
}

} // namespace lin_tables_test
