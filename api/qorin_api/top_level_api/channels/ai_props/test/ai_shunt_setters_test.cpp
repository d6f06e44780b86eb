/*
 * Checks that choosing a shunt type or resistance also updates what depends on it. The constructor
 * loads two current modes and gives both channels a voltage range and a shunt value that belongs
 * to no type; the tests then call the text setters and read the record back. HWRangeMax is the
 * telltale: it is the range limit in amperes times the shunt resistance, so it shows whether the
 * range was applied again and which resistance was used. That happens for a range in mA, while one
 * in volts stays as it is.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_shunt_setters.h"

#include "qorin_api/testing/ai_mode_board_fixture.h"
#include "qorin_api/top_level_api/channels/ai_props/test/ai_row_test_support.h"
#include "qorin_api/top_level_api/channels/ai_props/test/ai_setter_test_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace ai_shunt_setters_test {

using namespace ai_setter_test;

// These codes are not positions in the mode's list: Internal is 0 here but stands second there, as
// ID1.
constexpr uint32_t kInternal = 0;
constexpr uint32_t kExternal = 1;
constexpr uint32_t kCurrentMode = 6;

// Both channels measure current and offer an external shunt of 50 Ohm and an internal one
// without a resistance; channel 1 derives its shunt resistance elsewhere. Ranges within
// -20..20 mA, no output offset allowed.
class AiShuntSetters : public qn_testing::AiModeBoard, public ::testing::Test {
protected:
    AiShuntSetters()
    {
        const std::string common = R"(<InputType Default="0"><ID0>SE</ID0></InputType>
            <shunttype Type="*"><ID0 shuntresistance="50">External</ID0><ID1>Internal</ID1></shunttype>
            <Range Unit="mA" ProgMin="-20" ProgMax="20"><ID0>20</ID0></Range><Range Unit="V"><ID0>10</ID0></Range>)";
        loadMode(0, R"(<Mode Mode="Current">)" + common + "</Mode>");
        // Config="Derived" is what sets channel 1 apart: its resistance must survive a change of
        // the shunt type.
        loadMode(1, R"(<Mode Mode="Current">)" + common +
                        R"(<shuntresistance Config="Derived"><ID0>50</ID0></shuntresistance></Mode>)");
        for (int c = 0; c < 2; ++c) {
            channel(c).Mode = kCurrentMode;
            channel(c).InputType = 3; // SE
            channel(c).RangeMax = 10.0F;
            channel(c).RangeMin = -10.0F;
            channel(c).rangeunit = kVoltUnit;
            channel(c).shunttype = kInternal;
            // Matches neither type, so a 7 read back means that the resistance was not touched.
            channel(c).shuntresistance = {7.0F, kOhmUnit};
            // No range in these tests works out to 3, so this value remains until a range is
            // applied.
            channel(c).HWRangeMax = 3.0F; // not derived yet
        }
    }
};

// Choosing External copies its 50 Ohm from the mode into the record. The second call names the
// type already stored, and the range is applied again all the same.
TEST_F(AiShuntSetters, TypeTakesItsResistanceAndReappliesACurrentRange)
{
    EXPECT_EQ(ai_rows::setter("shunttype")(0, 0, "External"), 0);
    EXPECT_EQ(channel(0).shunttype, kExternal);
    EXPECT_EQ(channel(0).shuntresistance.value, 50.0F);
    EXPECT_EQ(channel(0).shuntresistance.unit, kOhmUnit);
    EXPECT_EQ(changed(0), 1);
    EXPECT_EQ(channel(0).HWRangeMax, 3.0F) << "a voltage range is not applied again";

    // Applied again: -10..20 mA is off centre, and the amplifier sees the new shunt.
    channel(0).rangeunit = kMilliAmpereUnit;
    // Together with the lower limit of -10 this centres the range on 5 mA. As no offset is
    // allowed, the lower limit is widened to -20 and the setter passes on the range's warning.
    channel(0).RangeMax = 20.0F;
    EXPECT_EQ(ai_rows::setter("shunttype")(0, 0, "External"), WARNING_AI_RANGE_OUTPUT_OFFSET_ADJUSTED);
    EXPECT_EQ(channel(0).RangeMin, -20.0F);
    EXPECT_FLOAT_EQ(channel(0).HWRangeMax, 1.0F) << "20 mA across 50 Ohm";
    EXPECT_FLOAT_EQ(channel(0).HWRangeMin, -1.0F);
}

// Internal has no resistance in the mode, so the old number must not linger: the member gets the
// not-used marker and the plain unit.
TEST_F(AiShuntSetters, TypeWithoutResistance)
{
    channel(0).shunttype = kExternal;
    changed(0) = 0;
    EXPECT_EQ(ai_rows::setter("shunttype")(0, 0, "Internal"), 0);
    EXPECT_EQ(channel(0).shunttype, kInternal);
    EXPECT_EQ(channel(0).shuntresistance.value, kNotUsedFloat);
    EXPECT_EQ(channel(0).shuntresistance.unit, UNIT_PLAIN);
    EXPECT_EQ(changed(0), 1);

    changed(0) = 0;
    EXPECT_EQ(ai_rows::setter("shunttype")(0, 0, "Internal"), 0);
    EXPECT_EQ(changed(0), 1) << "flagged also when unchanged";

    EXPECT_EQ(ai_rows::setter("shunttype")(0, 1, "Internal"), 0);
    EXPECT_EQ(channel(1).shuntresistance.value, 7.0F) << "derived elsewhere";
    EXPECT_EQ(ai_rows::setter("shunttype")(0, 0, "Extern"), ERROR_AI_SHUNTTYPE_NOT_VALID);
    EXPECT_EQ(channel(0).shunttype, kInternal);
}

// The request must equal the resistance of the selected type, compared across units: 0.05 kOhm is
// accepted for the 50 Ohm of External.
TEST_F(AiShuntSetters, ResistanceMustBeTheTypesOwn)
{
    channel(0).shunttype = kExternal;
    channel(0).shuntresistance = {50.0F, kOhmUnit};
    channel(0).rangeunit = kMilliAmpereUnit;
    changed(0) = 0;
    EXPECT_EQ(ai_rows::setter("shuntresistance")(0, 0, "0.05 kOhm"), 0);
    EXPECT_EQ(channel(0).shuntresistance.unit, kOhmUnit) << "equal: the stored unit stays";
    EXPECT_EQ(changed(0), 1) << "the range applied again flags the channel";
    EXPECT_FLOAT_EQ(channel(0).HWRangeMax, 0.5F) << "10 mA across 50 Ohm";

    // The range is applied before the new resistance is stored: the amplifier still sees 7 Ohm.
    channel(0).shuntresistance = {7.0F, kOhmUnit};
    channel(0).RangeMin = -5.0F;
    EXPECT_EQ(ai_rows::setter("shuntresistance")(0, 0, "0.05 kOhm"), WARNING_AI_RANGE_OUTPUT_OFFSET_ADJUSTED);
    // Stored as written, 0.05 with the kOhm unit, and not converted to 50 Ohm.
    EXPECT_FLOAT_EQ(channel(0).shuntresistance.value, 0.05F);
    EXPECT_EQ(channel(0).shuntresistance.unit, 0x30003);
    EXPECT_EQ(channel(0).RangeMin, -10.0F);
    // 10 mA across the former 7 Ohm gives 0.07 V; the new 50 Ohm would have given 0.5 V.
    EXPECT_FLOAT_EQ(channel(0).HWRangeMax, 0.07F);

    // One text for each way to fail: another number, no unit, a word, and a unit of another
    // quantity.
    for (const char* text : {"51 Ohm", "50", "Auto", "50 V"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ai_rows::setter("shuntresistance")(0, 0, text), ERROR_AI_SHUNTRESISTANCE_NOT_VALID);
    }
    // The same resistance is valid for External, so the warning comes from the stored marker
    // alone.
    channel(0).shuntresistance.value = kNotUsedFloat;
    EXPECT_EQ(ai_rows::setter("shuntresistance")(0, 0, "50 Ohm"), WARNING_AI_SHUNTRESISTANCE_NOT_USED);
}

} // namespace ai_shunt_setters_test
