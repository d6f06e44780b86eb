/*
 * Checks the getters that turn an AI channel's sensor, excitation, shunt and output settings into
 * text. Values are written straight into a channel record of board 0 and read back through the
 * property table or by a direct call. Most getters need nothing but that record. The input offset
 * is different: it also looks up the range property of the channel's mode, so its fixture builds a
 * board with properties behind the board manager and takes it down again. A preset text shows that
 * a failing getter writes nothing.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_sensor_getters.h"

#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "ai_getter_test_support.h"
#include "ai_row_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace ai_sensor_getters_test {

using Channel = tagBOARD_AI_CHANNEL_PROP;
using namespace ai_test;

class AiSensorGetters : public GetterTest {
protected:
    // Hands out the record itself, so an assignment through it is what the getters read next.
    // Tests that do not name a channel use channel 3.
    Channel& stored(int c = 3) { return channel(0, c); }
};

TEST_F(AiSensorGetters, StoredValuesAsText)
{
    using Getter = int32_t (*)(int32_t, int32_t, std::string&);
    // Values with a unit print as number, space and unit; a plain or invalid unit leaves the
    // number alone. The not-used marker becomes a word when the unit is plain, as for Amplitude,
    // but stays 2147482624 next to a real unit, as for Phase. Small values keep fixed notation
    // (0.000001 V), whereas fullscalegain, a bare float, switches to an exponent at 12345678.
    // ShuntTarget names its unit for mV/V and drops it for volts.
    const struct {
        const char* what;
        std::function<void(Channel&)> store;
        Getter getter;
        const char* text;
    } cases[] = {
        {"SensorRes0", [](Channel& c) { c.SensorRes0 = {100.25F, kOhm}; }, ai_rows::getter("SensorRes0"),
         "100.25 Ohm"},
        {"SensorRes0 whole", [](Channel& c) { c.SensorRes0 = {100.0F, kOhm}; }, ai_rows::getter("SensorRes0"),
         "100 Ohm"},
        {"SensorRes0 small", [](Channel& c) { c.SensorRes0 = {0.000001F, kVolt}; }, ai_rows::getter("SensorRes0"),
         "0.000001 V"},
        {"SensorRes0 plain", [](Channel& c) { c.SensorRes0 = {2.5F, kPlain}; }, ai_rows::getter("SensorRes0"), "2.5"},
        {"delaycompensation", [](Channel& c) { c.delaycompensation = {10.0F, 0x71003}; },
         ai_rows::getter("delaycompensation"), "10 msec"},
        {"effectivedelaycompensation", [](Channel& c) { c.effectivedelaycompensation = {5.0F, kVolt}; },
         ai_rows::getter("effectivedelaycompensation"), "5 V"},
        {"Amplitude not used", [](Channel& c) { c.Amplitude = {kNotUsed, kPlain}; }, ai_rows::getter("Amplitude"),
         "PARAM_NOT_USED"},
        {"Offset invalid", [](Channel& c) { c.Offset = {0.0F, kInvalid}; }, ai_rows::getter("Offset"), "0"},
        {"Phase marker with a unit", [](Channel& c) { c.Phase = {kNotUsed, kVolt}; }, ai_rows::getter("Phase"),
         "2147482624 V"},
        {"Frequency", [](Channel& c) { c.Frequency = {1000.0F, 0x40000}; }, ai_rows::getter("Frequency"),
         "1000 Hz"},
        {"DutyCycle", [](Channel& c) { c.DutyCycle = {50.0F, kPlain}; }, ai_rows::getter("DutyCycle"), "50"},
        {"Symmetry", [](Channel& c) { c.Symmetry = {0.5F, kMilliAmpere}; }, ai_rows::getter("Symmetry"), "0.5 mA"},
        {"OutputValueWindow", [](Channel& c) { c.OutputValueWindow = {2.0F, kInvalid}; },
         ai_rows::getter("OutputValueWindow"), "2"},
        {"powerpeak", [](Channel& c) { c.powerpeak = {3.0F, kPlain}; }, ai_rows::getter("powerpeak"), "3"},
        {"powercontinous", [](Channel& c) { c.powercontinous = {1.5F, kPlain}; }, ai_rows::getter("powercontinous"),
         "1.5"},
        {"shuntresistance", [](Channel& c) { c.shuntresistance = {350.0F, kOhm}; },
         ai_rows::getter("shuntresistance"), "350 Ohm"},
        {"ShuntTarget mV/V", [](Channel& c) { c.ShuntTarget = {2.0F, 0x50000}; }, &GetChannelPropAiShuntTarget_Str,
         "2 mV/V"},
        {"ShuntTarget V", [](Channel& c) { c.ShuntTarget = {2.0F, kVolt}; }, &GetChannelPropAiShuntTarget_Str, "2"},
        {"fullscalegain", [](Channel& c) { c.fullscalegain = 1.5F; }, ai_rows::getter("fullscalegain"), "1.5"},
        {"fullscalegain large", [](Channel& c) { c.fullscalegain = 12345678.0F; }, ai_rows::getter("fullscalegain"),
         "1.234568E+07"},
        {"SmallRangeSampleCount", [](Channel& c) { c.SmallRangeSampleCount = 16.0F; },
         ai_rows::getter("SmallRangeSampleCount"), "16"},
        {"SampleRateDivider", [](Channel& c) { c.SampleRateDivider = 4; }, ai_rows::getter("SampleRateDivider"), "4"},
        {"SampleRateDivider 65537", [](Channel& c) { c.SampleRateDivider = 65537; },
         ai_rows::getter("SampleRateDivider"), "65537"},
    };
    for (const auto& c : cases) {
        // The record is not reset between cases: each one sets the field that its getter reads, so
        // a new case must do so too.
        c.store(stored());
        std::string sval = "in";
        EXPECT_EQ(c.getter(0, 3, sval), 0) << c.what;
        EXPECT_EQ(sval, c.text) << c.what;
    }
}

TEST_F(AiSensorGetters, ExcitationAndBridgeResistanceItems)
{
    // The not-used marker is tested before the item: "ExcitationUnit" is refused for 10 V but
    // answers PARAM_NOT_USED for the marker. The Auto marker has no such shortcut and keeps its
    // unit. A unit without a name prints as "5 " and can't be converted. The bridge resistance has
    // no stored unit and prints bare, yet it converts as ohms: 350 in kOhm is 0.35.
    const struct {
        bool bridge;
        float stored;
        int32_t unit; // of the excitation
        const char* item;
        int32_t result;
        const char* text;
    } cases[] = {
        {false, 10.0F, kVolt, "Excitation", 0, "10 V"},
        {false, 10.0F, kVolt, "EXCITATION", 0, "10 V"},
        {false, 2.5F, kMilliAmpere, "Excitation", 0, "2.5 mA"},
        {false, 10.0F, kVolt, "excitation[asUnit(mV)]", 0, "10000"},
        {false, 10.0F, kVolt, "Excitation[asUnit(NoUnit)]", 0, "10"},
        {false, 10.0F, kVolt, "Excitation[asUnit(mA)]", ERR_COMMAND_INVALID, "in"},
        {false, 10.0F, kVolt, "Excitation[asunit(mV)]", ERR_COMMAND_INVALID, "in"},
        {false, 10.0F, kVolt, "ExcitationUnit", ERR_COMMAND_INVALID, "in"},
        {false, 10.0F, kVolt, "Excitation[asUnit(mV)] ", ERR_COMMAND_INVALID, "in"},
        {false, kNotUsed, kVolt, "Excitation[asUnit(mV)]", 0, "PARAM_NOT_USED"},
        {false, kNotUsed, kVolt, "ExcitationUnit", 0, "PARAM_NOT_USED"},
        {false, kAuto, kVolt, "Excitation", 0, "Auto V"},
        {false, 5.0F, 0x5000, "Excitation", 0, "5 "},
        {false, 5.0F, 0x5000, "Excitation[asUnit(mV)]", ERR_COMMAND_INVALID, "in"},
        {true, 350.0F, 0, "bridgeres", 0, "350"},
        {true, 350.0F, 0, "bridgeres[asUnit(kOhm)]", 0, "0.35"},
        {true, 350.0F, 0, "bridgeres[asUnit(NoUnit)]", 0, "350"},
        {true, 350.0F, 0, "bridgeres[asUnit(V)]", ERR_COMMAND_INVALID, "in"},
        {true, kNotUsed, 0, "BRIDGERES", 0, "PARAM_NOT_USED"},
    };
    for (const auto& c : cases) {
        if (c.bridge) {
            stored().bridgeres = c.stored;
        } else {
            stored().Excitation = c.stored;
            stored().ExcitationUnit = static_cast<uint32_t>(c.unit);
        }
        std::string sval = "in";
        // Both getters have the same signature, so one table can serve them; the item is passed on
        // exactly as written, including case and trailing blanks.
        const auto getter = c.bridge ? &GetChannelPropAiBridgeResistance_Str : &GetChannelPropAiExcitation_Str;
        EXPECT_EQ(getter(0, 3, c.item, sval), c.result) << c.item;
        EXPECT_EQ(sval, c.text) << c.item;
    }
}

TEST_F(AiSensorGetters, RefusedItemWritesOneErrorLine)
{
    stored().Excitation = 10.0F;
    stored().ExcitationUnit = kVolt;
    std::string sval = "in";
    ASSERT_EQ(GetChannelPropAiExcitation_Str(0, 3, "Excitation[asUnit(mA)]", sval), ERR_COMMAND_INVALID);
    const std::vector<std::string> lines = log_test::messages(devLog);
    ASSERT_EQ(lines.size(), 2u);
    // The log line contains the address of the item text, which changes from run to run, so the
    // line is compared up to that address and after it.
    EXPECT_TRUE(lines[0].starts_with("Entering GetChannelPropAiExcitation_Str( int nBoardNo = 0, int nChannelNo = 3,"
                                     " char* pcItem = 'Excitation[asUnit(mA)]' (0x"));
    EXPECT_TRUE(lines[0].ends_with("), std::string sval = 'in',) : ERR_COMMAND_INVALID (100009)")) << lines[0];
    EXPECT_EQ(lines[1], "... exiting GetChannelPropAiExcitation_Str.");
}

TEST_F(AiSensorGetters, SensorSupplyReadsTheSameForEveryItem)
{
    stored().SensorSupply = {24.0F, kVolt};
    // The item is ignored here: a request for mV still gets "24 V", where the excitation getter
    // would convert it.
    for (const char* item : {"SensorSupply", "SensorSupply[asUnit(mV)]", ""}) {
        std::string sval;
        EXPECT_EQ(ai_rows::namedGetter("SensorSupply")(0, 3, item, sval), 0);
        EXPECT_EQ(sval, "24 V");
    }
}

TEST_F(AiSensorGetters, OffsetCompensationByTheTargetsNumbers)
{
    const PropGetter4 offsetCompensation = ai_rows::partsGetter("OffsetCompensation");
    TargetPart board {0, 0, "BoardId", "BoardId"};
    // Of the two numbers the 5 selects the channel, as the values are stored in channel 5; the 2
    // plays no part in the result.
    TargetPart item {2, 5, "AI", "ai"};
    const struct {
        Scalar stored;
        const char* text;
    } cases[] = {
        {{0.25F, kMilliVolt}, "0.25 mV"},
        {{-3.0F, kMilliVolt}, "-3 mV"},
        {{kNotUsed, kPlain}, "PARAM_NOT_USED"},
        {{1.5F, kPlain}, "1.5"},
    };
    for (const auto& c : cases) {
        stored(5).OffsetCompensation = c.stored;
        std::string sval;
        EXPECT_EQ(offsetCompensation(board, item, "OffsetCompensation", sval), 0);
        EXPECT_EQ(sval, c.text);
    }
    std::string sval = "kept";
    // Both numbers are outside now, and the board is the one reported.
    board.nNo = 200;
    item.nNo = 40;
    EXPECT_EQ(offsetCompensation(board, item, "OffsetCompensation", sval), ERR_BOARD_NOT_FOUND);
    // With a board number in range the check gets as far as the channel, where 32 is the first one
    // refused.
    board.nNo = 1;
    item.nNo = 32;
    EXPECT_EQ(offsetCompensation(board, item, "OffsetCompensation", sval), ERR_AI_CHANNEL_NOT_VALID);
    EXPECT_EQ(sval, "kept");
}

TEST_F(AiSensorGetters, AddressesOutsideLeaveTheTextAlone)
{
    // Board 129 and -1 fail on the board and channel 32 on the channel, with the same codes from
    // every getter called below.
    for (const auto& [board, c, result] : {std::tuple {129, 0, ERR_BOARD_NOT_FOUND},
                                           std::tuple {-1, 0, ERR_BOARD_NOT_FOUND},
                                           std::tuple {3, 32, ERR_AI_CHANNEL_NOT_VALID}}) {
        std::string sval = "kept";
        EXPECT_EQ(ai_rows::getter("SensorRes0")(board, c, sval), result);
        EXPECT_EQ(GetChannelPropAiShuntTarget_Str(board, c, sval), result);
        // No board manager exists in this fixture, so getting an error code instead of an
        // exception shows that the address is checked before the manager is asked for.
        EXPECT_EQ(GetChannelPropAiInputOffset_Str(board, c, sval), result);
        EXPECT_EQ(GetChannelPropAiExcitation_Str(board, c, "Excitation", sval), result);
        EXPECT_EQ(ai_rows::namedGetter("SensorSupply")(board, c, "SensorSupply", sval), result);
        EXPECT_EQ(sval, "kept");
    }
}

// Board 0 with AI channel 3 in "Voltage", whose range property is in millivolts.
class AiInputOffsetGetter : public AiSensorGetters {
protected:
    AiInputOffsetGetter()
    {
        QorinBoardMgr::CreateInstance();
        QorinEnclosureMgr::CreateInstance()->setEnclosureCount(1);
        deviceTable().count = 1;
        // Four AI channels make channel 3, the one stored() returns, the last of the board.
        table.record(0).m_channel_counts.ai = 4;
        QorinBoardMgr::instance()->getBoard(0)->setProperties(std::make_shared<Prop::Board>(0));
        Prop::Board* properties = QorinBoardMgr::instance()->getBoard(0)->getProperties();
        properties->addChannel(3, PropChannelAI);
        prop_util::addChannelMode(properties, 3, PropChannelAI, "Voltage");
        // A reference to the board's own map; with a copy, the unit set below might not reach the
        // properties that the getter searches.
        PropertyMap& mode = *prop_util::getChannelModeProperties(properties, 3, PropChannelAI, "Voltage");
        *mode["range Unit='mV'"]->getAttributes()["Unit"] = ValueVariant("mV");
        // The number has to stand for the "Voltage" mode added above, because the getter finds the
        // range property through the stored mode.
        stored().Mode = 1;
    }
    ~AiInputOffsetGetter() override
    {
        // The managers are shared by the whole process. One left behind would break the test that
        // expects the input offset getter to throw without them. They go in the reverse order of
        // their creation.
        QorinEnclosureMgr::DestroyInstance();
        QorinBoardMgr::DestroyInstance();
    }
};

TEST_F(AiInputOffsetGetter, InTheRangeUnit)
{
    // The offset is stored in volts and shown in the range's unit, so 0.002 reads "2 mV" or "0.002
    // V". The unit needs to match the kind of the mode's range property, not its prefix: volts
    // pass although the property is in millivolts, while milliamperes and a plain unit fail.
    const struct {
        float stored;
        int32_t rangeUnit;
        int32_t result;
        const char* text;
    } cases[] = {
        {0.002F, kMilliVolt, 0, "2 mV"},
        {0.002F, kVolt, 0, "0.002 V"},
        {kNotUsed, kMilliVolt, 0, "PARAM_NOT_USED"},
        {0.002F, kMilliAmpere, ERR_INTERNAL_ERROR, "in"}, // no range property of that kind
        {0.002F, kPlain, ERR_INTERNAL_ERROR, "in"},
    };
    for (const auto& c : cases) {
        stored().inputoffset = c.stored;
        stored().rangeunit = static_cast<uint32_t>(c.rangeUnit);
        std::string sval = "in";
        EXPECT_EQ(GetChannelPropAiInputOffset_Str(0, 3, sval), c.result) << c.text;
        EXPECT_EQ(sval, c.text);
    }
    stored().Mode = 4; // a mode the channel does not offer
    // The table ended with a plain unit, which fails by itself; going back to millivolts leaves
    // the mode as the cause of the error.
    stored().rangeunit = kMilliVolt;
    std::string sval = "in";
    EXPECT_EQ(GetChannelPropAiInputOffset_Str(0, 3, sval), ERR_INTERNAL_ERROR);
    EXPECT_EQ(GetChannelPropAiInputOffset_Str(1, 3, sval), ERR_INTERNAL_ERROR); // no board behind the number
    EXPECT_EQ(sval, "in");
}

TEST_F(AiSensorGetters, InputOffsetNeedsTheBoardManager)
{
    std::string sval;
    // An address in range gets past the first checks, and then the missing manager shows up as an
    // exception rather than a result code, which a caller has to be ready for.
    EXPECT_THROW(GetChannelPropAiInputOffset_Str(0, 3, sval), std::runtime_error);
}

} // namespace ai_sensor_getters_test
