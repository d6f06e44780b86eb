/*
 * Exercises the reference output's setters, getters, channel list and handler table on a simulated
 * board 0. The fixture builds the managers, a property tree with three modes and a small
 * calibration document, and each test then writes the channel record directly to choose its
 * starting state. Value cases run through one helper that checks the result code, the stored
 * number and unit, and the text read back. The stored and read values differ on purpose for modes
 * with steps, because the getter reports the calibrated one.
 */
#include "qorin_api/top_level_api/channels/aref_props/aref_channel_index_list.h"
#include "qorin_api/top_level_api/channels/aref_props/aref_getters.h"
#include "qorin_api/top_level_api/channels/aref_props/aref_prop_table.h"
#include "qorin_api/top_level_api/channels/aref_props/aref_setters.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include "aref_row_test_support.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace aref_props_test {

constexpr int32_t kVolt = 0x00010000;
constexpr int32_t kMilliVolt = 0x00011003;

// A value text set on the channel as it starts, and what it leaves.
struct ValueCase {
    const char* text;
    // The code alone does not tell whether something was stored: a clamped value comes with an
    // error code and a new number.
    int32_t result;
    float value;
    int32_t unit;
    // What the getter returns afterwards, for a mode with steps the real one: 5 V stored reads
    // \"4.9991 V\".
    const char* readBack;
};

// Board 0 with ARef channel 0 and the modes:
//   "RefPosOutEn" (4): nominal steps 2.5 5 10 V (default 2.5 V), and 2500 5000 mV (default);
//   "RefExtSE" (7):    0..10 V (default 1 V);
//   "Disable" (10):    no value.
// Its base calibration holds the real steps 2.4998, 4.9991 and 9.9987 V.
class ARefProps : public ::testing::Test {
protected:
    ARefProps()
    {
        // The board manager must exist before board 0 is fetched below; the destructor takes the
        // two managers down in reverse order.
        QorinBoardMgr::CreateInstance();
        QorinEnclosureMgr::CreateInstance()->setEnclosureCount(1);
        deviceTable().count = 1;
        table.record(0).m_acq_prop_used = 1;
        // One reference output, so channel 0 is accepted and channel 1 is refused.
        table[0].aref = 1;
        QorinBoard& board = *QorinBoardMgr::instance()->getBoard(0);
        board.setProperties(std::make_shared<Prop::Board>(0));
        Prop::Board* properties = board.getProperties();
        properties->addChannel(0, PropChannelARef);
        addValue(*properties, "RefPosOutEn", "V", {2.5F, 5.0F, 10.0F}, "0", nullptr);
        // Default index 1 means 5000 mV here, while the V property's index 0 means 2.5 V, so the
        // stored default shows which property was picked.
        addValue(*properties, "RefPosOutEn", "mV", {2500.0F, 5000.0F}, "1", nullptr);
        addValue(*properties, "RefExtSE", "V", {1.0F}, "0", "10");
        properties->addChannelMode(0, PropChannelARef, "Disable");
        // ID1 has white space around its number, so the tests also cover the trimming.
        setCalibration("<Base><BaseCal><IntRef><ID0>2.4998</ID0><ID1> 4.9991\n</ID1><ID2>9.9987</ID2></IntRef>"
                       "</BaseCal></Base>");
        // Written straight into the record, so no setter has run and no default has been loaded
        // before a test begins.
        record().m_aref_channel = {4, 2.5F, kVolt};
    }
    ~ARefProps() override
    {
        QorinEnclosureMgr::DestroyInstance();
        QorinBoardMgr::DestroyInstance();
    }

    // "Value Unit='<unit>'" of the mode: the elements, the default index and, with a maximum,
    // the range 0..maximum.
    static void addValue(Prop::Board& board, const char* mode, const char* unit, std::initializer_list<float> steps,
                         const char* defaultIndex, const char* maximum)
    {
        // Runs twice for \"RefPosOutEn\"; the second call has to keep the V property that the
        // first one filled.
        board.addChannelMode(0, PropChannelARef, mode);
        PropertyMap& properties = *prop_util::getChannelModeProperties(&board, 0, PropChannelARef, mode);
        // The subscript creates the property. Its key carries the unit, which lets one mode hold a
        // V and an mV variant side by side.
        Prop::Property& value = *properties[std::string("Value Unit='") + unit + "'"];
        *value.attributes["Unit"] = ValueVariant(unit);
        *value.attributes["Default"] = ValueVariant(defaultIndex);
        // Without these two attributes the value is checked against its steps and the calibration
        // instead of a range.
        if (maximum != nullptr) {
            *value.attributes["ProgMin"] = ValueVariant("0");
            *value.attributes["ProgMax"] = ValueVariant(maximum);
        }
        int id = 0;
        for (const float step : steps) {
            value.elements.emplace_back(ValueVariant(step));
            // The IDs follow the order of the list, starting at 0.
            value.elements.back().attributes.setID(id++);
        }
    }

    static void setCalibration(const char* xml)
    {
        auto document = std::make_shared<pugi::xml_document>();
        // A failed ASSERT leaves only this helper, not the calling test, and needs a function that
        // returns void.
        ASSERT_TRUE(document->load_string(xml));
        QorinBoardMgr::instance()->getBoard(0)->setBaseEepromXml(document, 0);
    }

    QorinDeviceRecord& record() { return table.record(0); }
    const ARefChannelProp& stored() { return record().m_aref_channel; }
    std::string valueText()
    {
        std::string text;
        EXPECT_EQ(GetChannelPropARefValue_Str(0, 0, text), 0);
        return text;
    }

    template <size_t N>
    void expectValues(const ValueCase (&cases)[N], const ARefChannelProp& start)
    {
        for (const ValueCase& c : cases) {
            SCOPED_TRACE(c.text);
            // Each case starts from the same record, so the cases do not depend on their order.
            record().m_aref_channel = start;
            record().m_aref_changed = 0;
            EXPECT_EQ(SetChannelPropARefValue_Str(0, 0, c.text), c.result);
            EXPECT_EQ(stored().value, c.value);
            EXPECT_EQ(stored().unit, c.unit);
            // Read back after refused values too, which shows that the old value and unit still
            // work together.
            EXPECT_EQ(valueText(), c.readBack);
        }
    }

    // Being a member, the table is built before the constructor body runs and is destroyed after
    // the destructor body, so it outlives both managers.
    qn_testing::ScopedDeviceTable table;
};

TEST_F(ARefProps, ModeLoadsItsDefaults)
{
    // Mode, number and unit all differ from the expected defaults, so each of them must really be
    // written.
    record().m_aref_channel = {0, 7.0F, UNIT_PLAIN};
    // Mode words are matched without regard to case, unlike the unit names in the Units test.
    EXPECT_EQ(SetChannelPropARefMode_Str(0, 0, "rEFpOSoUTeN"), 0);
    EXPECT_EQ(stored().mode, 4);
    EXPECT_EQ(stored().value, 2.5F) << "the V property sorts before the mV one";
    EXPECT_EQ(stored().unit, kVolt);
    EXPECT_EQ(record().m_aref_changed, 1);
    std::string text;
    EXPECT_EQ(aref_rows::getter("mode")(0, 0, text), 0);
    EXPECT_EQ(text, "RefPosOutEn");

    // The mode already set reloads its defaults.
    record().m_aref_channel.value = 10.0F;
    record().m_aref_changed = 0;
    EXPECT_EQ(SetChannelPropARefMode_Str(0, 0, "RefPosOutEn"), 0);
    EXPECT_EQ(stored().value, 2.5F);
    EXPECT_EQ(record().m_aref_changed, 1);

    // A mode without a value keeps the number; the value then reads with a bare blank.
    EXPECT_EQ(SetChannelPropARefMode_Str(0, 0, "Disable"), 0);
    EXPECT_EQ(stored().mode, 10);
    EXPECT_EQ(stored().value, 2.5F);
    // Selecting \"Disable\" resets the unit although there is no default to load.
    EXPECT_EQ(stored().unit, UNIT_PLAIN);
    EXPECT_EQ(valueText(), "2.5 ");

    EXPECT_EQ(SetChannelPropARefMode_Str(0, 0, "RefNeg"), ERROR_AREF_MODE_NOT_VALID) << "not in the document";
    EXPECT_EQ(SetChannelPropARefMode_Str(0, 0, "nothing"), ERROR_AREF_MODE_NOT_VALID);
    // The mode lookup runs before the address check, which is why the board number is not what
    // gets reported.
    EXPECT_EQ(SetChannelPropARefMode_Str(129, 0, "Disable"), ERROR_AREF_MODE_NOT_VALID) << "an empty board";
    // The inner function answers an unknown mode with its own -1, and the mode set before stays in
    // place.
    EXPECT_EQ(SetChannelPropARefDefault(0, 0, 5), -1);
    EXPECT_EQ(stored().mode, 10);
}

TEST_F(ARefProps, ValueAgainstTheRealSteps)
{
    // In each accepted case the largest real step not above the request is rounded up to a nominal
    // step: 12 V finds 9.9987 V and stores 10 V. Reading goes from 10 V back to 9.9987 V. The
    // refused cases keep the starting 2.5 V, including its unit.
    const ValueCase cases[] = {
        {"5 V", WARNING_AREF_VALUE_ADJUSTED, 5.0F, kVolt, "4.9991 V"},
        {"5V", WARNING_AREF_VALUE_ADJUSTED, 5.0F, kVolt, "4.9991 V"},
        {"9.999 V", WARNING_AREF_VALUE_ADJUSTED, 10.0F, kVolt, "9.9987 V"},
        {"12 V", WARNING_AREF_VALUE_ADJUSTED, 10.0F, kVolt, "9.9987 V"},
        {"5000 mV", WARNING_AREF_VALUE_ADJUSTED, 5000.0F, kMilliVolt, "4999.1 mV"},
        {"2.4 V", ERROR_AREF_VALUE_NOT_VALID, 2.5F, kVolt, "2.4998 V"}, // no real step at or below
        {"2.5", ERROR_AREF_VALUE_NOT_VALID, 2.5F, kVolt, "2.4998 V"},   // no unit
        {"2.5 v", ERROR_AREF_VALUE_NOT_VALID, 2.5F, kVolt, "2.4998 V"}, // not the unit's spelling
        {"nan V", ERROR_AREF_VALUE_NOT_VALID, 2.5F, kVolt, "2.4998 V"},
        {"Off", ERROR_AREF_VALUE_NOT_VALID, 2.5F, kVolt, "2.4998 V"},
        {"5 Hz", ERROR_AREF_VALUE_NOT_VALID, 2.5F, kVolt, "2.4998 V"}, // no value property of the kind
    };
    expectValues(cases, {4, 2.5F, kVolt});
    // The number that formatARefValue names PARAM_NOT_USED in the last test; a channel holding it
    // takes no value, and neither the unit nor the changed mark moves.
    record().m_aref_channel = {4, 2147482624.0F, kVolt};
    record().m_aref_changed = 0;
    EXPECT_EQ(SetChannelPropARefValue_Str(0, 0, "2500 mV"), WARNING_AREF_VALUE_NOT_USED);
    EXPECT_EQ(stored().unit, kVolt);
    EXPECT_EQ(record().m_aref_changed, 0);
    // The address is checked before the record is touched, with separate codes for a wrong board
    // and a wrong channel.
    EXPECT_EQ(SetChannelPropARefValue_Str(129, 0, "5 V"), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(SetChannelPropARefValue_Str(0, 1, "5 V"), ERR_AREF_CHANNEL_NOT_VALID);
}

TEST_F(ARefProps, ValueWithinARange)
{
    // Out of range values report an error but leave the nearest limit stored: -1 V becomes 0 V.
    // Values inside the range are kept exactly, in the unit they were given in.
    const ValueCase cases[] = {
        {"12 V", ERROR_AREF_VALUE_TO_HIGH, 10.0F, kVolt, "10 V"},
        {"-1 V", ERROR_AREF_VALUE_TO_LOW, 0.0F, kVolt, "0 V"},
        {"2500 mV", 0, 2500.0F, kMilliVolt, "2500 mV"},
        {"0.00001 V", 0, 1e-5F, kVolt, "1E-05 V"},
    };
    // This mode has a range, so the text read back is the stored number and no calibration step
    // appears.
    expectValues(cases, {7, 1.0F, kVolt});
}

TEST_F(ARefProps, RealSteps)
{
    ARefRealValue real;
    // 6000 mV is compared as 6 V: 9.9987 is too high, so 4.9991 at position 1 wins and comes back
    // in V.
    EXPECT_EQ(lookupRealValue(0, 0, {6000.0F, kMilliVolt}, real), 0);
    EXPECT_EQ(real.index, 1);
    EXPECT_FLOAT_EQ(real.value.value, 4.9991F);
    EXPECT_EQ(real.value.unit, kVolt);

    // For 5 V the 7 is too high and the two 4s tie, so the later one at position 2 is taken;
    // \"none\" still uses up position 1.
    setCalibration(
        "<Base><BaseCal><IntRef><ID0>4</ID0><ID1>none</ID1><ID2>4</ID2><ID3>7</ID3></IntRef></BaseCal></Base>");
    EXPECT_EQ(lookupRealValue(0, 0, {5.0F, kVolt}, real), 0);
    EXPECT_EQ(real.index, 2) << "the later of equal steps; a text that is no number counts";
    // 3 V lies below each number, so the result of the call before is overwritten with -1.
    EXPECT_EQ(lookupRealValue(0, 0, {3.0F, kVolt}, real), ERR_INTERNAL_ERROR);
    EXPECT_EQ(real.index, -1);

    // An IntRef without steps and a document without IntRef both count as missing calibration
    // data.
    setCalibration("<Base><BaseCal><IntRef/></BaseCal></Base>");
    EXPECT_EQ(lookupRealValue(0, 0, {5.0F, kVolt}, real), ERR_INTERNAL_ERROR);
    setCalibration("<Base/>");
    EXPECT_EQ(lookupRealValue(0, 0, {5.0F, kVolt}, real), ERR_INTERNAL_ERROR);
    // A text set beforehand shows that the getter writes nothing when its lookup fails.
    std::string text = "old";
    EXPECT_EQ(GetChannelPropARefValue_Str(0, 0, text), ERR_INTERNAL_ERROR);
    EXPECT_EQ(text, "old");

    record().m_aref_channel.unit = 0x00020000; // no value property of that kind
    // The document still has no calibration here, so this code shows that the unit is checked
    // before the steps are looked for.
    EXPECT_EQ(lookupRealValue(0, 0, {5.0F, kVolt}, real), ERROR_AREF_VALUE_NOT_VALID);
}

TEST_F(ARefProps, Units)
{
    // Setting the unit alone marks the record as changed, without a value being set.
    EXPECT_EQ(SetChannelPropARefValueUnit_Str(0, 0, "mV"), 0);
    EXPECT_EQ(stored().unit, kMilliVolt);
    EXPECT_EQ(record().m_aref_changed, 1);
    std::string text;
    EXPECT_EQ(GetChannelPropARefValueUnit_Str(0, 0, text), 0);
    EXPECT_EQ(text, "mV");
    EXPECT_EQ(SetChannelPropARefValueUnit_Str(0, 0, "mv"), ERROR_AREF_UNIT_NOT_VALID) << "names are case-sensitive";
    EXPECT_EQ(SetChannelPropARefValueUnit_Str(0, 0, "Hz"), ERROR_AREF_UNIT_NOT_VALID);
    EXPECT_EQ(SetChannelPropARefValueUnit_Str(0, 0, nullptr), ERROR_AREF_UNIT_NOT_VALID);
    EXPECT_EQ(SetChannelPropARefValueUnit(0, 1, kVolt), ERR_AREF_CHANNEL_NOT_VALID);
    // The four refused calls above leave the last accepted unit in place.
    EXPECT_EQ(stored().unit, kMilliVolt);
}

TEST_F(ARefProps, TableAndReferenceCommands)
{
    // Installs the table for this test's scope under target type 13, so the text interface can
    // find the handlers.
    const ScopedPropHandlerTable rows(13, ARefPropTable);
    ASSERT_EQ(ARefPropTable.size(), 3u);
    // The null name marks the end of the table.
    EXPECT_EQ(ARefPropTable.back().name, nullptr);

    // Both \"arefall\" and a property name in other case reach the same handler.
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/arefall", "MODE", "RefExtSE"), 0);
    EXPECT_EQ(stored().mode, 7);
    // The mode just set has a range, so 3 V is stored and read back unchanged.
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/ARef0", "Value", "3 V"), 0);
    std::string text;
    EXPECT_EQ(InternalGetParamStruct_str("BoardId0/ARef0", "value", text), 0);
    EXPECT_EQ(text, "3 V");

    // Back to the mode with steps, since the next command's result depends on nominal rounding.
    EXPECT_EQ(SetARef0Mode(0, 4), 0);
    EXPECT_EQ(stored().mode, 4);
    // Step 2 reads ID1, 4.9991 V. The command stores the nominal 5 V, and the getter turns it into
    // the real step again.
    EXPECT_EQ(SetARef0Val(0, 2), WARNING_AREF_VALUE_ADJUSTED) << "4.9991 V rounds up to 5 V";
    EXPECT_EQ(stored().value, 5.0F);
    EXPECT_EQ(InternalGetParamStruct_str("BoardId0/ARef0", "value", text), 0);
    EXPECT_EQ(text, "4.9991 V");

    EXPECT_EQ(SetARef0Val(0, 0), ERROR_INTCAL_REF_VAL_NOT_VALID);
    EXPECT_EQ(SetARef0Val(0, 9), ERROR_INTCAL_REF_VAL_NOT_VALID);
    // 4 is within 1 to 8 but the calibration ends at ID2, so the failure comes from the missing
    // step and not from the number check.
    EXPECT_EQ(SetARef0Val(0, 4), ERR_INTERNAL_ERROR) << "no ID3";
    EXPECT_EQ(SetARef0Mode(0, 9), ERR_INTERNAL_ERROR) << "no mode has the code";
    EXPECT_EQ(SetARef0Mode(129, 4), ERR_BOARD_NOT_FOUND);
}

TEST_F(ARefProps, ChannelListsAndValueTexts)
{
    // The 5 put in beforehand shows that the list is replaced, not extended.
    std::vector<int32_t> list {5};
    // 100000 selects all reference outputs of the board, here only channel 0.
    EXPECT_EQ(GetARefChannelIndexList(&list, 0, 100000), 0);
    EXPECT_EQ(list, (std::vector<int32_t> {0}));
    EXPECT_EQ(GetARefChannelIndexList(&list, 0, 1), ERR_AREF_CHANNEL_NOT_VALID);
    // A refused channel leaves an empty list rather than the earlier result.
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(GetARefChannelIndexList(&list, 129, 0), ERR_BOARD_NOT_FOUND);
    record().m_aref_group = {0};
    // 100001 selects the group stored in the record, which the line above sets to channel 0.
    EXPECT_EQ(GetARefChannelIndexList(&list, 0, 100001), 0);
    EXPECT_EQ(list, (std::vector<int32_t> {0}));

    constexpr auto kAny = static_cast<int32_t>(0xffff0000u);
    EXPECT_EQ(formatARefValue(2147482624.0F, kAny), "PARAM_NOT_USED");
    EXPECT_EQ(formatARefValue(2147480064.0F, kAny), "Off");
    EXPECT_EQ(formatARefValue(4.0F, kAny), "4") << "mode codes are not named here";
    // The same 4 turns into a mode name once the context asks for that kind, so the context
    // decides whether a number is read as a code.
    EXPECT_EQ(formatARefValue(4.0F, 0x20000), "RefPosOutEn");
    // Very small and very large numbers take the exponent form of %G.
    EXPECT_EQ(formatARefValue(0.00001F, kAny), "1E-05");
    EXPECT_EQ(formatARefValue(1e30F, kAny), "1E+30");
}

} // namespace aref_props_test
