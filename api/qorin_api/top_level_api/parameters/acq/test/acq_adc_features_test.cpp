/*
 * Tests the ADC delay and filter span found through the bands of the ADCFeatures property, and the
 * fixed delay of power boards. The fixture builds the bands in a board tree, sets the sample rate
 * and reads the answer back. GoogleTest creates a new fixture for each test, so bands add up only
 * within one test.
 */
#include "qorin_api/top_level_api/parameters/acq/acq_adc_features.h"

#include "acq_test_fixture.h"
#include "qorin_api/top_level_api/parameters/acq/acq_prop_tables.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace acq_adc_features_test {

using namespace acq_test;

class AcqAdcFeatures : public ::testing::Test, public AcqBoardTree {
protected:
    // Adds a band whose upper end is a float element; the kind matters, as whole-number and text
    // elements are passed over. A null delay or span leaves that attribute out.
    void band(float upTo, const char* delay, const char* span = nullptr)
    {
        IDElement& e = acqProp("ADCFeatures").getElements().emplace_back(ValueVariant(upTo));
        if (delay != nullptr)
            *e.getAttributes()["Delay"] = ValueVariant(delay);
        if (span != nullptr)
            *e.getAttributes()["AFSpan"] = ValueVariant(span);
    }
    int delayAt(double reached, uint32_t factor = 0)
    {
        board().setAnalogRate(0, reached);
        record().m_sample_rates[0].factor = factor;
        // Starts at -1 so that a call that writes nothing cannot pass for a delay of 0.
        int delay = -1;
        EXPECT_EQ(GetADCDelay(0, &delay), ERR_NONE);
        return delay;
    }
    // Builds the smallest property document that names an archetype. The document has to be set
    // before setupFromPropertyDoc reads it.
    void setBoardType(const char* archetype)
    {
        auto doc = std::make_shared<pugi::xml_document>();
        doc->append_child("Board").append_child("Key2Name").append_child("KEY").append_child("InternalId")
            .append_child("Archetype").text().set(archetype);
        board().setPropertyDoc(doc);
        board().setupFromPropertyDoc();
    }
};

TEST_F(AcqAdcFeatures, DelayOfTheFirstBandThatReachesTheRate)
{
    EXPECT_EQ(delayAt(10000.0), 0) << "no ADCFeatures";
    band(10000.0F, "30");
    band(50000.0F, "12");
    EXPECT_EQ(delayAt(10000.0), 30) << "a band includes its upper end";
    EXPECT_EQ(delayAt(10001.0), 12);
    EXPECT_EQ(delayAt(60000.0), 0) << "above every band";
    EXPECT_EQ(delayAt(10000.0, 2), 15) << "in output samples";
    // 12 / 5 = 2.4, which is cut to 2.
    EXPECT_EQ(delayAt(50000.0, 5), 2);

    // Replaces the earlier bands. The new ones are deliberately out of order: 50000 comes before
    // 10000, so a rate of 5000 meets the delay of 7 first.
    acqProp("ADCFeatures") = {};
    acqProp("ADCFeatures").getElements().emplace_back(ValueVariant(20000u)); // a whole number: skipped
    *acqProp("ADCFeatures").getElements().back().getAttributes()["Delay"] = ValueVariant("99");
    acqProp("ADCFeatures").getElements().emplace_back(ValueVariant("20000")); // a text: skipped
    band(50000.0F, "7");
    band(10000.0F, "30");
    band(60000.0F, nullptr);
    EXPECT_EQ(delayAt(5000.0), 7) << "the first match, not the nearest band";
    // 7 / 2 = 3.5 gives 3, so the division cuts instead of rounding.
    EXPECT_EQ(delayAt(5000.0, 2), 3);
    EXPECT_EQ(delayAt(55000.0), 0) << "a band without Delay";
}

TEST_F(AcqAdcFeatures, PowerBoardsDelayTwentyMicroseconds)
{
    // Power boards must ignore this band; if it were used, the first check would give 30 instead
    // of 2.
    band(200000.0F, "30");
    for (const char* archetype : {"TAT_73XX_POWER", "TAT_73XX_SUB"}) {
        setBoardType(archetype);
        ASSERT_NE(board().getBoardType(), TAT_UNKNOWN) << archetype;
        // 20 microseconds at 100000 samples per second are 2 samples.
        EXPECT_EQ(delayAt(100000.0), 2) << archetype;
        EXPECT_EQ(delayAt(12500.0), 0) << archetype << ": 0.25 samples";
        EXPECT_EQ(delayAt(125000.0), 3) << archetype << ": 2.5 rounds away from zero";
        // 2 samples divided by a factor of 4 leave 0.5, which becomes 0.
        EXPECT_EQ(delayAt(100000.0, 4), 0) << archetype;
        EXPECT_EQ(delayAt(0.0), 0) << archetype;
    }
}

TEST_F(AcqAdcFeatures, FilterSpanOfTheBand)
{
    // The string carries the wanted rate in and the span out, so it is filled again before each
    // call.
    std::string sval = "20000";
    EXPECT_EQ(GetAFSpanCheck_Str(0, 0, sval), ERR_NONE);
    EXPECT_EQ(sval, "0.8") << "no ADCFeatures";

    band(10000.0F, "30", "0.45");
    band(50000.0F, "12");
    // 5000 lies in the first band, 20000 in a band without AFSpan and 90000 above them all; the
    // last two fall back to 0.8.
    for (const auto& [wanted, answer] : std::vector<std::pair<const char*, const char*>> {
             {"5000", "0.45"}, {"20000", "0.8"}, {"90000", "0.8"}}) {
        sval = wanted;
        EXPECT_EQ(GetAFSpanCheck_Str(0, 0, sval), ERR_NONE) << wanted;
        EXPECT_EQ(sval, answer) << wanted;
    }
    // The whole text has to be a number, and a refused text is left in place.
    for (const char* text : {"abc", "1e", "20000Hz"}) {
        sval = text;
        EXPECT_EQ(GetAFSpanCheck_Str(0, 0, sval), ERR_PARAM_INVALID) << text;
        EXPECT_EQ(sval, text);
    }
    EXPECT_EQ(GetAFSpanCheck_Str(129, 0, sval), ERR_BOARD_NOT_FOUND);

    // This form takes its rate from the record: 8000 lies in the band up to 10000.
    record().m_sample_rates[0].rate = 8000.0F;
    float span = 0.0F;
    EXPECT_EQ(GetAFSpan(0, &span), ERR_NONE);
    EXPECT_EQ(span, 0.45F) << "at the stored sample rate";
    // A known value shows that the refused call does not write its output.
    span = 1.0F;
    EXPECT_EQ(GetAFSpan(-1, &span), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(span, 1.0F);
}

} // namespace acq_adc_features_test
