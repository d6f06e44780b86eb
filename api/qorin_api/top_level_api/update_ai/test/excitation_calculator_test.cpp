/*
 * Turns excitation requests into DAC words against calibration XML held in the tests, first
 * through ExcitationCalculator alone, then through DualDacExcitationHandler, which serves a
 * voltage and a current DAC. The fixture loads the XML into board 0 of the board manager, where
 * the calculators find it. A failed calculation must return an error and leave the caller's word
 * as it was. The handler gets its unit conversions as callbacks, here served by a Load that counts
 * its calls.
 */
#include "qorin_api/top_level_api/update_ai/dual_dac_excitation_handler.h"
#include "qorin_api/top_level_api/update_ai/excitation_calculator.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/unit_table.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <boost/function.hpp>

#include <memory>
#include <string>
#include <vector>

namespace excitation_calculator_test {

using paramupdateai::DualDacExcitationHandler;
using paramupdateai::ExcitationCalculator;
using paramupdateai::ExcVals;

// Channel 0's voltage excitation calibrated at 10, 5 and 1 V (words 1000, 500, 100), its current
// excitation at 20 and 2 mA (words 2000, 200).
constexpr const char* kCalibration =
    "<CalMethod><AI_ExcVoltage Unit='V' Tag='1'><ID0>10</ID0><ID1>5</ID1><ID2>1</ID2></AI_ExcVoltage>"
    "<AI_ExcCur Unit='mA' Tag='3'><ID0>20</ID0><ID1>2</ID1></AI_ExcCur></CalMethod>"
    "<BaseCal><AI0><ExcVoltage Tag='1'><ID0>1000</ID0><ID1>500</ID1><ID2>100</ID2></ExcVoltage>"
    "<ExcCur Tag='3'><ID0>2000</ID0><ID1>200</ID1></ExcCur></AI0></BaseCal>";

class Excitation_Test : public ::testing::Test {
protected:
    Excitation_Test()
    {
        // The manager has to exist before calibrate() asks its instance for board 0.
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 1;
        calibrate(kCalibration);
    }
    ~Excitation_Test() override { QorinBoardMgr::DestroyInstance(); }

    void calibrate(const std::string& content)
    {
        auto doc = std::make_shared<pugi::xml_document>();
        // The wrapper gives the sibling elements one root, so even empty content loads as a
        // document. A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(doc->load_string(("<BaseEEPROM>" + content + "</BaseEEPROM>").c_str()));
        QorinBoardMgr::instance()->getBoard(0)->setBaseEepromXml(doc, 2);
    }
    static Scalar volts(float v) { return {v, unitCodeFromName("V")}; }
    static Scalar milliamperes(float v) { return {v, unitCodeFromName("mA")}; }
    // The word for a request, or the result when it fails.
    int dacFor(const ExcitationCalculator& calculator, const Scalar& request, ExcVals* dac, uint32_t* tag = nullptr)
    {
        uint32_t scratch = 0;
        return calculator.calculateDac(0, 0, &request, dac, tag != nullptr ? tag : &scratch);
    }

    qn_testing::ScopedDeviceTable table; // first: outlives the board manager
    // The first name picks the method elements under CalMethod, the second the channel's word
    // elements under BaseCal; a shared Tag ties the two together.
    const ExcitationCalculator voltage {0x10000, "AI_ExcVoltage", "ExcVoltage"};
};

// The word lies on the straight line through two points. For 7.5 V these are 10 V (1000) and 5 V
// (500): 500 + 2.5 * 500 / 5 = 750. Outside the table the line is extended, so 0.5 V gives 100 -
// 0.5 * 400 / 4 = 50.
TEST_F(Excitation_Test, WordsOnTheLineThroughTheWindow)
{
    const struct {
        Scalar request;
        uint32_t word;
    } cases[] = {
        {volts(7.5F), 750},  // between points 0 and 1
        {volts(0.5F), 50},   // below all: the last two points
        {volts(12.0F), 1200}, // above the first: the last and the first point
        {volts(10.0F), 1000},
        {{2500.0F, unitCodeFromName("mV")}, 250}, // 2.5 V
    };
    for (const auto& c : cases) {
        ExcVals dac;
        uint32_t tag = 0;
        ASSERT_EQ(dacFor(voltage, c.request, &dac, &tag), 0) << c.request.value;
        EXPECT_EQ(dac.dac, c.word) << c.request.value;
        EXPECT_EQ(dac.value.value, c.request.value) << "the request in its own unit";
        EXPECT_EQ(dac.value.unit, c.request.unit);
        EXPECT_EQ(tag, 1U);
    }
}

TEST_F(Excitation_Test, CalibrationWindowOfAFallingTable)
{
    pugi::xml_document doc;
    // The x element is passed over and does not shift the ids of the points around it.
    doc.load_string("<T><ID0>10</ID0><ID1>5</ID1><x>junk</x><ID2>1</ID2></T>");
    std::vector<paramupdateai::CalWindowEntry> window;
    ASSERT_EQ(paramupdateai::getCalValWindow(window, doc.child("T"), 7.5F), 0);
    EXPECT_EQ(window.at(0).id, 0);
    EXPECT_EQ(window.at(1).id, 1);
    // Reusing the vector shows that a new call replaces the old pair. Above the first point the
    // pair is the last and the first one, in that order.
    ASSERT_EQ(paramupdateai::getCalValWindow(window, doc.child("T"), 12.0F), 0);
    EXPECT_EQ(window.at(0).id, 2);
    EXPECT_EQ(window.at(1).id, 0);
    doc.load_string("<T><ID0>10</ID0></T>");
    EXPECT_EQ(paramupdateai::getCalValWindow(window, doc.child("T"), 5.0F), ERR_INTERNAL_ERROR);
}

TEST_F(Excitation_Test, MethodChosenByUnitRangeAndTag)
{
    // The method with Unit 'v' has no range, so it would cover both requests if case were ignored.
    // The other two meet at 5 V, where just one may apply.
    calibrate("<CalMethod><AI_ExcVoltage Unit='v' Tag='9'><ID0>10</ID0><ID1>1</ID1></AI_ExcVoltage>"
              "<AI_ExcVoltage Unit='V' Min='0' Max='5' Tag='1'><ID0>5</ID0><ID1>1</ID1></AI_ExcVoltage>"
              "<AI_ExcVoltage Unit='V' Min='5' Max='24' Tag='2'><ID0>24</ID0><ID1>5</ID1></AI_ExcVoltage></CalMethod>"
              "<BaseCal><AI0><ExcVoltage Tag='1'><ID0>500</ID0><ID1>100</ID1></ExcVoltage>"
              "<ExcVoltage Tag='2'><ID0>2400</ID0><ID1>500</ID1></ExcVoltage></AI0></BaseCal>");
    ExcVals dac;
    uint32_t tag = 0;
    ASSERT_EQ(dacFor(voltage, volts(5.0F), &dac, &tag), 0);
    EXPECT_EQ(tag, 1U) << "the upper bound is inclusive, the lower exclusive; a lower-case v is no volt";
    EXPECT_EQ(dac.dac, 500U);
    ASSERT_EQ(dacFor(voltage, volts(12.0F), &dac, &tag), 0);
    EXPECT_EQ(tag, 2U);
    // 12 V lies on the line from 5 V (500) to 24 V (2400): 500 + 7 * 1900 / 19 = 1200.
    EXPECT_EQ(dac.dac, 1200U);
}

TEST_F(Excitation_Test, UnusableCalibrationLeavesTheWordAlone)
{
    const std::string method = "<CalMethod><AI_ExcVoltage Unit='V' Tag='1'><ID0>10</ID0><ID1>1</ID1></AI_ExcVoltage>"
                               "</CalMethod>";
    // Each entry breaks the chain from request over method and tag to the words. Tag 4294967295,
    // the largest uint32_t, fails although method and words agree on it; two points at 5 V would
    // make the slope a division by zero.
    const struct {
        std::string content;
        Scalar request;
        const char* why;
    } cases[] = {
        {kCalibration, milliamperes(5.0F), "a current for a voltage calculator"},
        {"", volts(5.0F), "no calibration method"},
        {"<CalMethod><AI_ExcVoltage Unit='V'><ID0>10</ID0><ID1>1</ID1></AI_ExcVoltage></CalMethod>", volts(5.0F),
         "no tag"},
        {"<CalMethod><AI_ExcVoltage Unit='V' Tag='4294967295'><ID0>10</ID0><ID1>1</ID1></AI_ExcVoltage></CalMethod>"
         "<BaseCal><AI0><ExcVoltage Tag='4294967295'><ID0>1</ID0><ID1>2</ID1></ExcVoltage></AI0></BaseCal>",
         volts(5.0F), "the tag that marks none"},
        {method, volts(5.0F), "no board calibration"},
        {method + "<BaseCal><AI0><ExcVoltage Tag='1'><ID0>1000</ID0></ExcVoltage></AI0></BaseCal>", volts(5.0F),
         "a missing word"},
        {method + "<BaseCal><AI0><ExcVoltage Tag='1'><ID0>1000</ID0><ID1>1x</ID1></ExcVoltage></AI0></BaseCal>",
         volts(5.0F), "a word that is not a number"},
        {"<CalMethod><AI_ExcVoltage Unit='V' Min='zero' Max='5' Tag='1'><ID0>10</ID0><ID1>1</ID1></AI_ExcVoltage>"
         "</CalMethod>",
         volts(5.0F), "a range that is not a number"},
        {"<CalMethod><AI_ExcVoltage Unit='V' Tag='1'><ID0>5</ID0><ID1>5</ID1></AI_ExcVoltage></CalMethod>"
         "<BaseCal><AI0><ExcVoltage Tag='1'><ID0>500</ID0><ID1>400</ID1></ExcVoltage></AI0></BaseCal>",
         volts(5.0F), "two points at one value"},
    };
    for (const auto& c : cases) {
        calibrate(c.content);
        ExcVals dac;
        // Preset so that a write by the failing call shows up.
        dac.dac = 77;
        EXPECT_EQ(dacFor(voltage, c.request, &dac), ERR_INTERNAL_ERROR) << c.why;
        EXPECT_EQ(dac.dac, 77U) << c.why;
    }
}

TEST_F(Excitation_Test, WordsStayWithinTheWidestDac)
{
    ExcVals dac;
    // The line would give 100000 for 1000 V and -1000 for -10 V; both are limited to the ends of
    // the range and still count as success.
    ASSERT_EQ(dacFor(voltage, volts(1000.0F), &dac), 0);
    EXPECT_EQ(dac.dac, paramupdateai::kExcitationDacMax);
    ASSERT_EQ(dacFor(voltage, volts(-10.0F), &dac), 0);
    EXPECT_EQ(dac.dac, 0U);
}

// The owner's conversions: a fixed 100 Ohm load.
struct Load {
    int toCurrent(const Scalar& voltage, Scalar& current)
    {
        ++calls;
        // 1 V across 100 Ohm drives 10 mA, so 1.1 V becomes 11 mA.
        current = {voltage.convertTo(unitCodeFromName("V")).value * 10.0F, unitCodeFromName("mA")};
        return 0;
    }
    int toVoltage(const Scalar& current, Scalar& voltage)
    {
        ++calls;
        voltage = {current.convertTo(unitCodeFromName("mA")).value / 10.0F, unitCodeFromName("V")};
        // The voltage is filled in before the result goes back, so a warning still comes with a
        // usable value.
        return result;
    }
    int calls = 0;
    int result = 0;
};

TEST_F(Excitation_Test, TwoDacsFollowEachOtherThroughTheConversions)
{
    Load load;
    // Current to voltage comes first, voltage to current second. The lambdas hold load by
    // reference, so it must outlive the handler and is declared before it.
    DualDacExcitationHandler handler([&load](const Scalar& i, Scalar& v) { return load.toVoltage(i, v); },
                                     [&load](const Scalar& v, Scalar& i) { return load.toCurrent(v, i); });
    ExcVals a;
    ExcVals b;
    uint32_t tagA = 0;
    uint32_t tagB = 0;
    ASSERT_EQ(handler.GetExcitationDACValues_Volt(0, 0, volts(1.1F), false, &a, &b, &tagA, &tagB), 0);
    EXPECT_EQ(a.dac, 110U);
    EXPECT_EQ(b.dac, 1100U) << "11 mA";
    EXPECT_EQ(tagA, 1U);
    EXPECT_EQ(tagB, 3U);

    load.result = WARNING_AI_SHUNTRESISTANCE_ADJUSTED;
    ASSERT_EQ(handler.GetExcitationDACValues_Current(0, 0, milliamperes(5.0F), false, &a, &b, &tagA, &tagB),
              WARNING_AI_SHUNTRESISTANCE_ADJUSTED)
        << "a conversion warning is kept";
    EXPECT_EQ(b.dac, 500U);
    EXPECT_EQ(a.dac, 50U) << "0.5 V";

    // Clearing the count and presetting both words shows what the next call leaves alone. With the
    // flag true only the voltage word is computed, and the warning still set in load does not
    // appear because toVoltage() is not called.
    load.calls = 0;
    a.dac = b.dac = 7;
    ASSERT_EQ(handler.GetExcitationDACValues_Volt(0, 0, volts(2.0F), true, &a, &b, &tagA, &tagB), 0);
    EXPECT_EQ(a.dac, 200U);
    EXPECT_EQ(b.dac, 7U) << "the current is given";
    EXPECT_EQ(load.calls, 0);
}

TEST_F(Excitation_Test, StoredExcitationChoosesTheSide)
{
    Load load;
    DualDacExcitationHandler handler([&load](const Scalar& i, Scalar& v) { return load.toVoltage(i, v); },
                                     [&load](const Scalar& v, Scalar& i) { return load.toCurrent(v, i); });
    tagBOARD_AI_CHANNEL_PROP& channel = table.record(0).m_ai_channels[0];
    ExcVals a;
    ExcVals b;
    uint32_t tagA = 0;
    uint32_t tagB = 0;
    // 2 mA gives the current word 200; over 100 Ohm it is 0.2 V, which gives 20.
    channel.Excitation = 2.0F;
    channel.ExcitationUnit = static_cast<uint32_t>(unitCodeFromName("mA"));
    ASSERT_EQ(handler.GetExcitationDACValues(0, 0, &a, &b, &tagA, &tagB), 0);
    EXPECT_EQ(b.dac, 200U);
    EXPECT_EQ(a.dac, 20U);

    load.calls = 0;
    // Ohm is neither a voltage nor a current, so no side can be chosen and the call fails before a
    // conversion.
    channel.ExcitationUnit = static_cast<uint32_t>(unitCodeFromName("Ohm"));
    EXPECT_EQ(handler.GetExcitationDACValues(0, 0, &a, &b, &tagA, &tagB), ERR_INTERNAL_ERROR);
    channel.Excitation = 2147482624.0F;
    channel.ExcitationUnit = static_cast<uint32_t>(unitCodeFromName("V"));
    EXPECT_EQ(handler.GetExcitationDACValues(0, 0, &a, &b, &tagA, &tagB), ERR_INTERNAL_ERROR) << "not used";
    EXPECT_EQ(load.calls, 0);

    // Empty callbacks are accepted at construction; the throw comes when the current side needs
    // its conversion.
    DualDacExcitationHandler empty({}, {});
    EXPECT_THROW(empty.GetExcitationDACValues_Volt(0, 0, volts(2.0F), false, &a, &b, &tagA, &tagB),
                 boost::bad_function_call);
}

} // namespace excitation_calculator_test
