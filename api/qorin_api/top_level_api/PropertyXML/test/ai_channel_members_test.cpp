/*
 * Checks access to the members of an analog input channel record by name. Names go through a
 * shared registry to typed accessors, and the tests cover that path at two levels: the free
 * functions, which quietly keep the old value when a conversion is impossible, and the accessors
 * themselves, which throw. Expected results are read straight from the record where possible, so
 * that a faulty accessor cannot confirm its own mistake. Resetting and the lookup of a property's
 * unit are tested separately.
 */
#include "qorin_api/top_level_api/PropertyXML/ai_channel_members.h"

#include "qorin_api/units/unit_table.h"

#include <boost/numeric/conversion/cast.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace ai_channel_members_test {

using Record = tagBOARD_AI_CHANNEL_PROP;
using Field = std::function<double(const Record&)>;

// This is 0x7FFFFC00 as a number, the same marker that the unsigned members use; a float holds it
// exactly, so comparing with == is sound.
constexpr float kNotUsedFloat = 2147482624.0F;
// The codes are looked up by name so that the tests do not depend on their numbers.
const int32_t kMs = unitCodeFromName("ms");
const int32_t kOhm = unitCodeFromName("Ohm");

// Drops the unit, so that Scalar members can be compared and summed like the plain ones.
double scalarField(Scalar s) { return s.value; }

// Every registered name (in a letter case other than its own where it has one) and the member
// it must reach.
struct RegisteredMember {
    const char* name;
    ValueVariant::Kind kind;
    // Reads the member directly, without the registry. The double result holds each 32-bit
    // unsigned and each float value exactly.
    Field field;
};
// The rows must cover the whole registry, whose size is checked as 28 below: a newly registered
// name needs a row here, or a stray write to its member would go unnoticed.
const RegisteredMember kRegistered[] = {
    {"SHUNTRESISTANCE", ValueVariant::Scalar, [](const Record& r) { return scalarField(r.shuntresistance); }},
    {"ShuntType", ValueVariant::DW, [](const Record& r) { return r.shunttype; }},
    {"excitation", ValueVariant::F, [](const Record& r) { return r.Excitation; }},
    {"EXCITATIONUNIT", ValueVariant::DW, [](const Record& r) { return r.ExcitationUnit; }},
    {"outputvaluetype", ValueVariant::DW, [](const Record& r) { return r.OutputValueType; }},
    {"OutputValueWindowType", ValueVariant::DW, [](const Record& r) { return r.OutputValueWindowType; }},
    {"OutputValueWindow", ValueVariant::Scalar, [](const Record& r) { return scalarField(r.OutputValueWindow); }},
    {"dutycycle", ValueVariant::Scalar, [](const Record& r) { return scalarField(r.DutyCycle); }},
    {"Symmetry", ValueVariant::Scalar, [](const Record& r) { return scalarField(r.Symmetry); }},
    {"waveform", ValueVariant::DW, [](const Record& r) { return r.WaveForm; }},
    {"AutoRanging", ValueVariant::DW, [](const Record& r) { return r.AutoRanging; }},
    {"inputtype", ValueVariant::DW, [](const Record& r) { return r.InputType; }},
    {"firfilter_advantialiasing", ValueVariant::DW, [](const Record& r) { return r.firfilter_advantialiasing; }},
    {"firfilter_delaycompensation", ValueVariant::DW, [](const Record& r) { return r.firfilter_delaycompensation; }},
    {"FIRFILTER_DELAY", ValueVariant::F, [](const Record& r) { return r.firfilter_delay; }},
    {"firfilter_passfreq", ValueVariant::F, [](const Record& r) { return r.firfilter_passfreq; }},
    {"firfilter_type", ValueVariant::DW, [](const Record& r) { return r.firfilter_type; }},
    {"firfilter_lowcutofffreq_0", ValueVariant::F, [](const Record& r) { return r.firfilter_lowcutofffreq[0]; }},
    {"firfilter_lowcutofffreq_1", ValueVariant::F, [](const Record& r) { return r.firfilter_lowcutofffreq[1]; }},
    {"firfilter_lowcutofffreq_2", ValueVariant::F, [](const Record& r) { return r.firfilter_lowcutofffreq[2]; }},
    {"firfilter_highcutofffreq_0", ValueVariant::F, [](const Record& r) { return r.firfilter_highcutofffreq[0]; }},
    {"firfilter_highcutofffreq_1", ValueVariant::F, [](const Record& r) { return r.firfilter_highcutofffreq[1]; }},
    {"firfilter_highcutofffreq_2", ValueVariant::F, [](const Record& r) { return r.firfilter_highcutofffreq[2]; }},
    {"firfilter_skipper_0", ValueVariant::DW, [](const Record& r) { return r.firfilter_skipper[0]; }},
    {"firfilter_skipper_1", ValueVariant::DW, [](const Record& r) { return r.firfilter_skipper[1]; }},
    {"firfilter_skipper_2", ValueVariant::DW, [](const Record& r) { return r.firfilter_skipper[2]; }},
    {"firfilter_window", ValueVariant::DW, [](const Record& r) { return r.firfilter_window; }},
    {"Firfilter_Length", ValueVariant::DW, [](const Record& r) { return r.firfilter_length; }},
};

// The sum of every registered member: a write that lands on the wrong member shows up as a
// second change.
double registeredTotal(const Record& record)
{
    // Works as a change detector only on a record whose registered members start at zero, since
    // the total then equals the single value written.
    double total = 0.0;
    for (const RegisteredMember& m : kRegistered)
        total += m.field(record);
    return total;
}

TEST(AiChannelMembers_Registry, EachNameReachesItsOwnMemberWhateverTheLetterCase)
{
    EXPECT_EQ(chprop_util::getAiPropDict().size(), 28u);
    // Both calls must return the same object, not a fresh copy for each caller.
    EXPECT_EQ(&chprop_util::getAiPropDict(), &chprop_util::getAiPropDict());
    for (size_t i = 0; i < std::size(kRegistered); ++i) {
        const RegisteredMember& m = kRegistered[i];
        SCOPED_TRACE(m.name);
        Record record;
        // Numbers 1 to 28 are nonzero and differ from row to row, and they fit unsigned, float and
        // Scalar members without rounding, so one value serves every kind.
        const auto number = static_cast<uint32_t>(i + 1);
        SetAIChannelPropMember(record, m.name, ValueVariant(number), nullptr);
        EXPECT_EQ(m.field(record), number);
        // The previous check shows that the right member changed; this one shows that the others
        // are still zero. It needs the fresh record made for each row.
        EXPECT_EQ(registeredTotal(record), number);
        const ValueVariant read = GetAIChannelPropMemberValue(record, m.name);
        EXPECT_EQ(read.kind(), m.kind);
        // The member may be unsigned, float or Scalar. getF serves the first two, and the
        // comparison is made in float for all three.
        EXPECT_EQ(read.isScalar() ? read.getScalar().value : read.getF(), static_cast<float>(number));
    }
}

TEST(AiChannelMembers_Registry, UnregisteredNamesReadAsEmptyNoneAndChangeNothing)
{
    // The list mixes record members without an accessor, an array index one past the last (2), an
    // array name without its index, and the empty name.
    for (const char* name : {"rangemin", "RangeMax", "rangeunit", "Used", "Mode", "firfilter_skipper_3",
                             "firfilter_skipper", "Coefficient0", "bridgeres", "range", ""}) {
        SCOPED_TRACE(name);
        Record record;
        // A nonzero start value makes both a wrong write of 7 and a wrong reset visible in
        // RangeMin.
        record.RangeMin = 3.0F;
        const ValueVariant read = GetAIChannelPropMemberValue(record, name);
        EXPECT_TRUE(read.isNone());
        EXPECT_EQ(read.toString(), "");
        SetAIChannelPropMember(record, name, ValueVariant(7.0F), nullptr);
        ResetAIChannelPropMember(record, name);
        EXPECT_EQ(record.RangeMin, 3.0F);
        EXPECT_EQ(record.Used, 0u);
        EXPECT_EQ(registeredTotal(record), 0.0);
    }
    // InputType is a registered name, so the empty result here comes from the null record alone.
    EXPECT_TRUE(GetAIChannelPropMemberText(nullptr, "InputType").isNone());
}

TEST(AiChannelMembers_Registry, ReadGivesTheMemberTypeAndValue)
{
    Record record;
    record.shuntresistance = {100.0F, kOhm};
    record.firfilter_length = 64;
    record.firfilter_delay = 0.25F;
    const ValueVariant shunt = GetAIChannelPropMemberValue(record, "shuntresistance");
    ASSERT_TRUE(shunt.isScalar());
    EXPECT_EQ(shunt.getScalar().value, 100.0F);
    EXPECT_EQ(shunt.getScalar().unit, kOhm);
    EXPECT_EQ(GetAIChannelPropMemberValue(record, "firfilter_length").getDW(), 64u);
    // The kind is checked as well as the value, because a float member must not come back
    // converted to an unsigned.
    EXPECT_EQ(GetAIChannelPropMemberValue(record, "firfilter_delay").kind(), ValueVariant::F);
    EXPECT_EQ(GetAIChannelPropMemberValue(record, "firfilter_delay").getF(), 0.25F);
}

TEST(AiChannelMembers_Set, ConvertsOrKeepsTheOldValue)
{
    Prop::Property withMs;
    *withMs.attributes["Unit"] = ValueVariant("ms");
    Prop::Property withoutUnit;
    // The tested members start at 99, so an expected 99 means that the write was refused.
    // Fractions are cut toward zero: 12.5 stores 12 and -0.5 stores 0. An unsigned value passes
    // through a signed int on the way, so 2^31 becomes -2147483648, which an unsigned member
    // refuses but a float member stores. For a Scalar member the unit comes from the property, not
    // from the value written.
    const struct {
        const char* what;
        const char* member;
        ValueVariant value;
        const Prop::Property* property;
        Field field;
        double expected;
        int32_t expectedUnit; // for Scalar members
    } cases[] = {
        {"truncated", "firfilter_skipper_1", ValueVariant(12.5F), nullptr,
         [](const Record& r) { return r.firfilter_skipper[1]; }, 12, 0},
        {"above -1 truncates to 0", "firfilter_skipper_1", ValueVariant(-0.5F), nullptr,
         [](const Record& r) { return r.firfilter_skipper[1]; }, 0, 0},
        {"-1 refused", "firfilter_skipper_1", ValueVariant(-1.0F), nullptr,
         [](const Record& r) { return r.firfilter_skipper[1]; }, 99, 0},
        {"2^32 refused", "firfilter_skipper_1", ValueVariant(4294967296.0F), nullptr,
         [](const Record& r) { return r.firfilter_skipper[1]; }, 99, 0},
        {"NaN refused", "firfilter_skipper_1", ValueVariant(std::numeric_limits<float>::quiet_NaN()), nullptr,
         [](const Record& r) { return r.firfilter_skipper[1]; }, 99, 0},
        {"DW of 2^31 is a negative int", "firfilter_length", ValueVariant(uint32_t {0x80000000}), nullptr,
         [](const Record& r) { return r.firfilter_length; }, 99, 0},
        {"Scalar ignored by unsigned", "firfilter_length", ValueVariant(Scalar {5.0F, kMs}), &withMs,
         [](const Record& r) { return r.firfilter_length; }, 99, 0},
        {"DW into float", "Excitation", ValueVariant(uint32_t {3}), nullptr,
         [](const Record& r) { return r.Excitation; }, 3, 0},
        {"DW of 2^31 into float", "Excitation", ValueVariant(uint32_t {0x80000000}), nullptr,
         [](const Record& r) { return r.Excitation; }, -2147483648.0, 0},
        {"text ignored", "Excitation", ValueVariant("3"), nullptr, [](const Record& r) { return r.Excitation; }, 99, 0},
        {"span ignored", "Excitation", ValueVariant(ValueSpan {1.0F, 2.0F}), nullptr,
         [](const Record& r) { return r.Excitation; }, 99, 0},
        {"Scalar ignored by float", "Excitation", ValueVariant(Scalar {5.0F, kMs}), &withMs,
         [](const Record& r) { return r.Excitation; }, 99, 0},
        {"plain number loses the unit", "DutyCycle", ValueVariant(5.0F), &withMs,
         [](const Record& r) { return r.DutyCycle.value; }, 5, UNIT_PLAIN},
        {"Scalar takes the property's unit", "OutputValueWindow", ValueVariant(Scalar {2.0F, unitCodeFromName("V")}),
         &withMs, [](const Record& r) { return r.OutputValueWindow.value; }, 2, kMs},
        {"property without unit", "OutputValueWindow", ValueVariant(Scalar {2.0F, kMs}), &withoutUnit,
         [](const Record& r) { return r.OutputValueWindow.value; }, 2, UNIT_INVALID},
        {"no property", "OutputValueWindow", ValueVariant(Scalar {2.0F, kMs}), nullptr,
         [](const Record& r) { return r.OutputValueWindow.value; }, 2, UNIT_INVALID},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Record record;
        record.firfilter_skipper[1] = 99;
        record.firfilter_length = 99;
        record.Excitation = 99.0F;
        SetAIChannelPropMember(record, c.member, c.value, c.property);
        EXPECT_EQ(c.field(record), c.expected);
        // Zero means that the unit is not checked. The guard also keeps getScalar away from
        // members that do not read as a Scalar.
        if (c.expectedUnit != 0) {
            const Scalar stored = GetAIChannelPropMemberValue(record, c.member).getScalar();
            EXPECT_EQ(stored.unit, c.expectedUnit);
        }
    }
}

TEST(AiChannelMembers_Reset, MarksTheMemberOrEveryMemberOfTheGroup)
{
    // Each member starts with a value other than the marker, so a reset that reaches too far or
    // not far enough is visible.
    Record record;
    record.shunttype = 2;
    record.shuntresistance = {350.0F, kOhm};
    record.Excitation = 5.0F;
    record.ExcitationUnit = 7;
    record.DutyCycle = {50.0F, UNIT_PLAIN};
    record.RangeMin = -10.0F;
    record.RangeMax = 10.0F;

    ResetAIChannelPropMember(record, "range"); // its members have no accessors
    EXPECT_EQ(record.RangeMin, -10.0F);
    EXPECT_EQ(record.RangeMax, 10.0F);
    EXPECT_EQ(record.shunttype, 2u);

    // Naming shunttype also resets shuntresistance, whose unit changes from Ohm to UNIT_PLAIN.
    // Excitation, set above, must survive.
    ResetAIChannelPropMember(record, "SHUNTTYPE");
    EXPECT_EQ(record.shunttype, 0x7FFFFC00u);
    EXPECT_EQ(record.shuntresistance.value, kNotUsedFloat);
    EXPECT_EQ(record.shuntresistance.unit, UNIT_PLAIN);
    EXPECT_EQ(record.Excitation, 5.0F);

    // The two members get the same marker in their own types, as a float and as an unsigned.
    ResetAIChannelPropMember(record, "Excitation");
    EXPECT_EQ(record.Excitation, kNotUsedFloat);
    EXPECT_EQ(record.ExcitationUnit, 0x7FFFFC00u);

    // A Scalar member is marked through its value; its unit becomes UNIT_PLAIN, not a marker.
    ResetAIChannelPropMember(record, "DutyCycle");
    EXPECT_EQ(record.DutyCycle.value, kNotUsedFloat);
    EXPECT_EQ(record.DutyCycle.unit, UNIT_PLAIN);
    EXPECT_EQ(chprop_util::getAiPropGroupDict().size(), 3u);
}

// The accessors' own range checks, reached through the registry.
TEST(AiChannelMembers_Accessor, RangeChecksOfTheTypedOperations)
{
    const auto& dict = chprop_util::getAiPropDict();
    myuni::StructMemberBase& skipper = *dict.at("firfilter_skipper_0");
    myuni::StructMemberBase& window = *dict.at("OutputValueWindow");
    myuni::StructMemberBase& delay = *dict.at("firfilter_delay");
    using boost::numeric::negative_overflow;
    using boost::numeric::positive_overflow;

    Record record;
    // 300 is too large for char and unsigned char but fits short, so the same stored value tests
    // both refusal and success.
    skipper.set(record, 300);
    char c = 0;
    unsigned char uc = 0;
    short s = 0;
    EXPECT_THROW(skipper.get(record, c), positive_overflow);
    EXPECT_THROW(skipper.get(record, uc), positive_overflow);
    skipper.get(record, s);
    EXPECT_EQ(s, 300);
    // Unlike SetAIChannelPropMember, the accessor reports a value out of range by throwing. The
    // limits hold for signed, unsigned and floating sources alike.
    EXPECT_THROW(skipper.set(record, -1LL), negative_overflow);
    EXPECT_THROW(skipper.set(record, 4294967296ULL), positive_overflow);
    EXPECT_THROW(skipper.set(record, 4294967296.0), positive_overflow);
    // The range check comes before the store, so three failed writes leave 300 in place.
    EXPECT_EQ(record.firfilter_skipper[0], 300u);
    // This is 2^32 - 1, the largest value the member takes: it is accepted, yet it cannot be read
    // into an int.
    skipper.set(record, 4294967295ULL);
    int i = 0;
    EXPECT_THROW(skipper.get(record, i), positive_overflow);
    unsigned long long ull = 0;
    skipper.get(record, ull);
    EXPECT_EQ(ull, 4294967295ULL);

    // The value is exactly the smallest int and would fit. Its refusal is the expected behavior,
    // because one less than that minimum is not representable as a float and rounds back to it.
    window.set(record, -2147483648.0F);
    EXPECT_THROW(window.get(record, i), negative_overflow); // the lower bound rounds to the minimum
    // Writing a Scalar through the accessor stores its unit too, which the text below shows.
    // Reading into an int cuts -2.9 toward zero, giving -2.
    window.set(record, Scalar {-2.9F, kMs});
    window.get(record, i);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(window.toString(record), "-2.9 msec"); // a code is named by its first name
    // A float ends near 3.4e38, so 1e39 overflows although double and long double hold it.
    EXPECT_THROW(window.set(record, 1e39), positive_overflow);
    EXPECT_THROW(window.set(record, -1e39L), negative_overflow);
    // The failed writes must leave the unit untouched as well.
    EXPECT_EQ(record.OutputValueWindow.unit, kMs);
    // NaN is neither above nor below a limit, so the float member accepts it; only the read into
    // an int fails, as no integer can represent it.
    window.set(record, static_cast<double>(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(std::isnan(record.OutputValueWindow.value));
    EXPECT_THROW(window.get(record, i), boost::numeric::bad_numeric_cast);

    // Nine significant digits are enough to tell any two floats apart, which is why 0.1F shows its
    // rounding error in the text.
    delay.set(record, 0.1F);
    EXPECT_EQ(delay.toString(record), "0.100000001");
    // A plain float member has no unit to give, so the one already in the caller's Scalar stays.
    Scalar untouched {1.0F, kMs};
    delay.get(record, untouched);
    EXPECT_EQ(untouched.unit, kMs);
    // Infinity is storable in a float member, whereas the finite 1e39 was refused for its size.
    delay.set(record, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(delay.toString(record), "-inf");
    EXPECT_EQ(skipper.toString(record), "4294967295");
}

TEST(AiChannelMembers_Unit, PropertyUnitNeedsTheExactName)
{
    // Unit names are matched by exact letter case, unlike member names: ms is known, MS is not.
    const struct {
        const char* unit; // null: no attribute
        int32_t expected;
    } cases[] = {
        {"ms", kMs}, {"Ohm", kOhm}, {"MS", UNIT_INVALID}, {"ohm", UNIT_INVALID}, {"", UNIT_INVALID},
        {"furlong", UNIT_INVALID}, {nullptr, UNIT_INVALID},
    };
    for (const auto& c : cases) {
        Prop::Property property;
        // Skipping the assignment leaves the attribute out altogether, which is a different case
        // from the empty text in the table.
        if (c.unit != nullptr)
            *property.attributes["Unit"] = ValueVariant(c.unit);
        EXPECT_EQ(getPropertyUnitCode(&property), c.expected) << (c.unit ? c.unit : "(none)");
    }
    // A null property is allowed and counts as having no unit, which is what writes without a
    // property rely on.
    EXPECT_EQ(getPropertyUnitCode(nullptr), UNIT_INVALID);
}

} // namespace ai_channel_members_test
