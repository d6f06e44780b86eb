// Values with units as a client sends them through the exported text interface, on a simulated
// 7324 dLV, 73XX multi-input and 47XX analog-output board: every setter that takes a value with
// a unit, in every prefix the unit table knows, checked in the answer, the text read back and
// the stored setting.

#include "driver_environment.h"
#include "exported_text.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_ai_elements.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/scalar_text.h"
#include "qorin_api/units/unit_table.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace values_with_units {

using driver_test::getText;
using driver_test::setText;

constexpr int kCmdOpen = 1;
constexpr int kCmdClose = 2;
constexpr int kDlv = 0;   // 7324 dLV
constexpr int kMulti = 1; // 73XX multi-input
constexpr int kAo = 2;    // 47XX analog output

const std::vector<const char*> kVolts {"pV", "nV", "uV", "mV", "V", "kV", "MV", "GV",
                                       "pVolt", "nVolt", "uVolt", "mVolt", "Volt", "kVolt", "MVolt", "GVolt"};
const std::vector<const char*> kAmperes {"pA", "nA", "uA", "mA", "A", "kA", "MA", "GA"};
const std::vector<const char*> kOhms {"mOhm", "Ohm", "kOhm", "MOhm", "GOhm"};
const std::vector<const char*> kHertz {"mHz", "Hz", "kHz", "MHz", "GHz"};
const std::vector<const char*> kSeconds {"sec", "msec", "ms", "usec", "us", "nsec", "ns"};
const std::vector<const char*> kVoltAmperes {"VA"};

std::string boardEntry(int id, int slot, const std::string& model, const std::string& features)
{
    const std::string tag = "ID" + std::to_string(id);
    return "<" + tag + "><EncNumber>0</EncNumber><SlotNumber>" + std::to_string(slot) +
           "</SlotNumber><KEY BaseModel='" + model + "' BaseVersion='10000' ConModel='FFFFFFFF' ConVersion='00000' " +
           "FeatureSet='" + features + "'/></" + tag + ">";
}

// `value` (in the kind's unprefixed unit) written in `unit`: 5 V as "5000 mV".
std::string inUnit(double value, const char* unit)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.9g %s", value / std::pow(10.0, Scalar::exponentOf(unitCodeFromName(unit))),
                  unit);
    return text;
}

const tagBOARD_AI_CHANNEL_PROP& ai(int board, int channel)
{
    return deviceTable().records.at(static_cast<size_t>(board)).m_ai_channels.at(static_cast<size_t>(channel));
}

Scalar unitOf(float value, uint32_t unit)
{
    return {value, static_cast<int32_t>(unit)};
}

// One setter family: where it is set and read, the value inside its limits in the kind's
// unprefixed unit, a value beyond them in another prefix and what becomes of it, and the
// stored setting.
struct Family {
    const char* what;
    int board;
    const char* target;
    const char* item;
    std::vector<std::pair<const char*, const char*>> setup; // items set first on the target
    const std::vector<const char*>* units;
    double inside;
    const char* outside;
    int outsideResult;
    double afterOutside; // unprefixed; the inside value when the setting stays
    const char* unknown;
    int notValid;
    Scalar (*stored)();
    const char* readItem = nullptr; // the item itself by default
    bool range = false;             // written as -x..x
};

const std::vector<Family>& families()
{
    static const std::vector<Family> rows {
        {"range", kDlv, "BoardId0/AI0", "range", {}, &kVolts, 5.0, "-12000..12000 mV", WARNING_AI_RANGE_ADJUSTED,
         10.0, "-5..5 Vx", ERROR_AI_RANGE_NOT_VALID, [] { return unitOf(ai(kDlv, 0).RangeMax, ai(kDlv, 0).rangeunit); },
         nullptr, true},
        {"input offset", kDlv, "BoardId0/AI1", "inputoffset", {{"range", "-10..10 V"}}, &kVolts, 0.5, "12000 mV",
         WARNING_AI_RANGE_INPUT_OFFSET_ADJUSTED, 10.0, "0.5 Vx", ERROR_AI_INPUTOFFSET_NOT_VALID,
         [] { return Scalar {ai(kDlv, 1).inputoffset, 0x10000}; }},
        {"excitation voltage", kMulti, "BoardId1/AI0", "Excitation", {}, &kVolts, 5.0, "7000 mV",
         WARNING_AI_EXCITATION_ADJUSTED, 5.0, "5 Vx", ERROR_AI_EXCITATION_NOT_VALID,
         [] { return unitOf(ai(kMulti, 0).Excitation, ai(kMulti, 0).ExcitationUnit); }},
        {"excitation current", kMulti, "BoardId1/AI1", "Excitation", {{"Mode", "IEPE"}}, &kAmperes, 0.004, "0.009 A",
         ERROR_AI_EXCITATION_TO_HIGH, 0.004, "4 mAh", ERROR_AI_EXCITATION_NOT_VALID,
         [] { return unitOf(ai(kMulti, 1).Excitation, ai(kMulti, 1).ExcitationUnit); }},
        {"sample rate", kDlv, "BoardId0/AcqProp", "SampleRate", {}, &kHertz, 2000.0, "0.5 MHz", WARNING_SAMPLERATE_ADJUSTED,
         200000.0, "2 kHzs", ERROR_SAMPLERATE_NOT_VALID,
         [] { return Scalar {deviceTable().records.at(kDlv).m_sample_rates.at(0).rate, 0x40000}; }},
        {"filter rate", kDlv, "BoardId0/AI2", "iirfilter_val", {}, &kHertz, 1000.0, "0.002 MHz",
         WARNING_AI_IIRFILTER_VAL_ADJUSTED, 5000.0, "1 kHzs", ERROR_AI_IIRFILTER_VAL_NOT_VALID,
         [] { return Scalar {ai(kDlv, 2).iirfilter_val, 0x40000}; }},
        {"delay compensation", kDlv, "BoardId0/AI3", "delaycompensation", {}, &kSeconds, 0.002, "0.02 sec",
         ERROR_AI_DELAYCOMPENSATION_TOO_HIGH, 0.002, "2 mins", ERROR_AI_DELAYCOMPENSATION_NOT_VALID,
         [] { return ai(kDlv, 3).delaycompensation; }},
        {"output offset", kAo, "BoardId2/AI0", "Offset", {{"Mode", "FunctionGenerator"}}, &kVolts, 2.0, "-0.012 kV",
         WARNING_AO_OFFSET_TOO_LOW, -10.0, "2 Vx", ERROR_AO_OFFSET_NOT_VALID, [] { return ai(kAo, 0).Offset; }},
        {"output amplitude", kAo, "BoardId2/AI1", "Amplitude", {{"Mode", "FunctionGenerator"}}, &kVolts, 5.0,
         "12000 mV", WARNING_AO_AMPLITUDE_TOO_HIGH, 10.0, "5 Vx", ERROR_AO_AMPLITUDE_NOT_VALID,
         [] { return ai(kAo, 1).Amplitude; }},
        {"output frequency", kAo, "BoardId2/AI2", "Frequency", {{"Mode", "FunctionGenerator"}}, &kHertz, 2500.0,
         "0.2 MHz", WARNING_AO_FREQUENCY_TOO_HIGH, 100000.0, "2.5 kHzs", ERROR_AO_FREQUENCY_NOT_VALID,
         [] { return ai(kAo, 2).Frequency; }},
        {"trigger level", kDlv, "BoardId0/CounterSignalSources/DI1", "threshold", {}, &kVolts, 2.5, "30000 mV",
         WARNING_CNT_THRESHOLD_ADJUSTED, 24.0, "2.5 Vx", ERROR_CNT_THRESHOLD_NOT_VALID,
         [] { // in percent of the comparator's 0..24 V
             const float percent = deviceTable().records.at(kDlv).m_trigger_levels.at("DI1").first;
             return Scalar {percent / 100.0F * 24.0F, 0x10000};
         }},
        {"power limit", kMulti, "BoardId1/AI2", "powerpeak", {}, &kVoltAmperes, 1.0, "2 VA", ERROR_AI_POWERPEAK_NOT_VALID,
         1.0, "1 W", ERROR_AI_POWERPEAK_NOT_VALID, [] { return ai(kMulti, 2).powerpeak; }},
        {"bridge resistance", kMulti, "BoardId1/AI3", "bridgeres", {{"Mode", "Bridge"}}, &kOhms, 350.0, "2 kOhm",
         ERROR_AI_BRIDGERESISTANCE_NOT_VALID, 350.0, "350 ohm", ERROR_AI_BRIDGERESISTANCE_NOT_VALID,
         [] { return Scalar {ai(kMulti, 3).bridgeres, 0x30000}; }},
    };
    return rows;
}

// The three simulated boards, opened; a channel of the multi-input board lists power limits in
// its voltage mode, which no catalogued board does.
class ValuesWithUnits : public ::testing::Test {
protected:
    void SetUp() override
    {
        QorinConfig::instance().setValue("simulation/simulatedboards",
                                         "<SimulatedBoards>" + boardEntry(0, 2, "02000005", "00000000") +
                                             boardEntry(1, 3, "0200000C", "00000600") +
                                             boardEntry(2, 4, "0200000D", "00000000") + "</SimulatedBoards>");
        int boards = 0;
        ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
        ASSERT_EQ(boards, -3);
        for (int board = 0; board < 3; ++board)
            ASSERT_EQ(KaLoSetParam_i32(board, kCmdOpen, 0), ERR_NONE) << board;
        pugi::xml_document powers;
        ASSERT_TRUE(powers.load_string(R"(<powerpeak Unit="VA" Default="0"><ID0>0.5</ID0><ID1>1</ID1></powerpeak>
            <powercontinous Unit="VA" Default="0"><ID0>0.25</ID0></powercontinous>)"));
        Prop::Board* multi = QorinBoardMgr::instance()->getBoard(kMulti)->getProperties();
        ASSERT_EQ(ProcessChannelPropAIPowerPeak(powers.child("powerpeak"), multi, 2, "Voltage"), 0);
        ASSERT_EQ(ProcessChannelPropAIPowerContinous(powers.child("powercontinous"), multi, 2, "Voltage"), 0);
        ASSERT_EQ(setText("BoardId1/AI2", "Mode", "Voltage"), ERR_NONE) << "the mode's defaults again";
    }
    void TearDown() override { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); }

    // The text read back as a value: a bare number is in `unit`.
    static Scalar readBack(const std::string& target, const std::string& item, int32_t unit)
    {
        std::string text;
        EXPECT_EQ(getText(target, item, text), ERR_NONE) << target << " " << item;
        Scalar value = parseScalar(text.c_str(), nullptr);
        if (value.unit == UNIT_INVALID && !text.empty())
            value = {std::stof(text), unit};
        return value;
    }

    static void expectValue(const Scalar& actual, double expected, int32_t unit, const std::string& what)
    {
        const Scalar converted = actual.convertTo(unit);
        EXPECT_EQ(converted.unit, unit) << what << ": " << actual;
        EXPECT_NEAR(converted.value, expected, 1e-5 * std::fabs(expected) + 1e-9) << what << ": " << actual;
    }

    driver_test::DriverEnvironment env;
};

TEST_F(ValuesWithUnits, EverySetterTakesEveryPrefixOfItsUnit)
{
    for (const Family& family : families()) {
        SCOPED_TRACE(family.what);
        for (const auto& [item, value] : family.setup)
            ASSERT_LE(setText(family.target, item, value), ERR_NONE) << item << " " << value;
        const int32_t base = unitCodeFromName(family.units->front()) & UNIT_KIND_MASK;
        const char* readItem = family.readItem != nullptr ? family.readItem : family.item;
        const auto check = [&](const std::string& text, int result, double expected) {
            EXPECT_EQ(setText(family.target, family.item, text), result) << text;
            expectValue(readBack(family.target, readItem, base), expected, base, "read back after " + text);
            expectValue(family.stored(), expected, base, "stored after " + text);
        };
        for (const char* unit : *family.units) {
            const std::string value = inUnit(family.inside, unit);
            check(family.range ? "-" + value.substr(0, value.find(' ')) + ".." + value : value, ERR_NONE,
                  family.inside);
        }
        check(family.unknown, family.notValid, family.inside);
        check(family.outside, family.outsideResult, family.afterOutside);
    }
}

// The input offset is kept in V: conversions of the range in mV, which every excitation set
// runs, leave it as it was.
TEST_F(ValuesWithUnits, AnInputOffsetSurvivesRepeatedRangeConversions)
{
    ASSERT_EQ(setText("BoardId1/AI4", "range", "-300..300 mV"), ERR_NONE);
    ASSERT_EQ(setText("BoardId1/AI4", "inputoffset", "30 mV"), ERR_NONE);
    for (const char* excitation : {"5 V", "10 V", "5000 mV"}) {
        SCOPED_TRACE(excitation);
        ASSERT_EQ(setText("BoardId1/AI4", "Excitation", excitation), ERR_NONE);
        EXPECT_FLOAT_EQ(ai(kMulti, 4).inputoffset, 0.03F);
        EXPECT_EQ(driver_test::text("BoardId1/AI4", "inputoffset"), "30 mV");
        EXPECT_EQ(driver_test::text("BoardId1/AI4", "range"), "300 mV");
    }
}

TEST_F(ValuesWithUnits, TheExcitationUnitIsReadNotSet)
{
    ASSERT_EQ(setText("BoardId1/AI5", "Excitation", "10000 mV"), ERR_NONE);
    EXPECT_EQ(driver_test::text("BoardId1/AI5", "ExcitationUnit"), "mV");
    EXPECT_EQ(setText("BoardId1/AI5", "ExcitationUnit", "V"), ERR_INTERNAL_ERROR) << "read-only";
    EXPECT_EQ(driver_test::text("BoardId1/AI5", "Excitation"), "10000 mV");
}

// A bridge resistance the input type lists is taken whatever the input type, in any prefix.
TEST_F(ValuesWithUnits, ABridgeTakesItsResistancesInEveryInputType)
{
    EXPECT_EQ(setText("BoardId1/AI6", "bridgeres", "350 Ohm"), WARNING_AI_BRIDGERESISTANCE_NOT_USED)
        << "not used in the voltage mode";
    ASSERT_EQ(setText("BoardId1/AI6", "Mode", "Bridge"), ERR_NONE);
    for (const char* type : {"BRFULL", "BRHALF", "BRQUARTER3W", "BRQUARTER4W"}) {
        SCOPED_TRACE(type);
        ASSERT_EQ(setText("BoardId1/AI6", "InputType", type), ERR_NONE);
        for (const auto& [text, ohms] : {std::pair {"0.12 kOhm", 120.0F}, std::pair {"1000000 mOhm", 1000.0F}}) {
            EXPECT_LE(setText("BoardId1/AI6", "bridgeres", text), ERR_NONE) << text;
            EXPECT_EQ(ai(kMulti, 6).bridgeres, ohms) << text;
        }
        EXPECT_EQ(setText("BoardId1/AI6", "bridgeres", "130 Ohm"), ERROR_AI_BRIDGERESISTANCE_NOT_VALID);
    }
}

// The comparator levels of a digital input read and set in volts; those of an analog input
// follow its range in whatever prefix the range was set.
TEST_F(ValuesWithUnits, TriggerLevelsAreValuesInTheirSignalsUnit)
{
    const std::string di = "BoardId0/CounterSignalSources/DI1";
    EXPECT_EQ(driver_test::text(di, "threshold"), "21 V") << "87.5 % of 0..24 V after the reset";
    EXPECT_EQ(driver_test::text(di, "retrigger"), "15 V") << "62.5 %";
    EXPECT_EQ(setText(di, "retrigger", "1500 mV"), ERR_NONE);
    EXPECT_EQ(driver_test::text(di, "retrigger[asUnit(mV)]"), "1500");

    const std::string analog = "BoardId0/CounterSignalSources/Input_AI1";
    ASSERT_EQ(setText("BoardId0/AI1", "range", "-100..100 mV"), ERR_NONE);
    EXPECT_EQ(setText(analog, "threshold", "50 mV"), ERR_NONE);
    EXPECT_EQ(driver_test::text(analog, "threshold[asUnit(mV)]"), "50");
    EXPECT_EQ(setText(analog, "threshold", "0.2 V"), WARNING_CNT_THRESHOLD_ADJUSTED) << "above the 100 mV range";
    EXPECT_EQ(driver_test::text(analog, "threshold[asUnit(mV)]"), "100");
}

TEST_F(ValuesWithUnits, AChainSelectorForAllChannelsReachesEachChannel)
{
    ASSERT_EQ(setText("BoardId0/aiall", "tedschainselector", "TEDSData[2]"), ERR_NONE);
    for (const char* channel : {"BoardId0/AI0", "BoardId0/AI7", "BoardId0/AI15"})
        EXPECT_EQ(driver_test::text(channel, "tedschainselector"), "TEDSData[2]") << channel;
    ASSERT_EQ(setText("BoardId0/AI7", "tedschainselector", ""), ERR_NONE);
    EXPECT_EQ(driver_test::text("BoardId0/AI7", "tedschainselector"), "");
    EXPECT_EQ(driver_test::text("BoardId0/AI8", "tedschainselector"), "TEDSData[2]");
}

// Opening a board gives each channel the use state its document names.
TEST_F(ValuesWithUnits, ABoardOpensWithTheDocumentsUseStates)
{
    ASSERT_EQ(setText("BoardId0/AI0", "Used", "False"), ERR_NONE);
    ASSERT_EQ(setText("BoardId0/CNT0", "Used", "True"), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(kDlv, kCmdClose, 0), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(kDlv, kCmdOpen, 0), ERR_NONE);
    EXPECT_EQ(driver_test::text("BoardId0/AI0", "Used"), "True");
    EXPECT_EQ(driver_test::text("BoardId0/CNT0", "Used"), "False");
}

} // namespace values_with_units
