/*
 * Checks the lookup helpers in prop_util against small property trees built in memory. The element
 * searches run on bare vectors made by valuesOf, with results turned into indexes by positionOf so
 * that a table row can state them as a number. The prefix searches share the map from
 * unitProperties, while the path lookups start from a Prop::Board that is filled step by step,
 * with the lookup repeated as steps are added. Missing steps are expected to give null, an empty
 * property, an empty name or -1; only the role lookups add something to the board.
 */
#include "qorin_api/model/property_tree/prop_util.h"

#include "qorin_api/units/unit_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace prop_util_test {

// Keeps the order of the list, so the index expected in a table row is the position of the value
// in its braces. The elements carry no attributes.
IDElementVec valuesOf(std::initializer_list<ValueVariant> values)
{
    IDElementVec elements;
    for (const ValueVariant& value : values)
        elements.emplace_back(value);
    return elements;
}

// The ValueVariant constructors are explicit, so a bare number in a braced list would not convert;
// this and dw() also fix the kind.
ValueVariant f(float value)
{
    return ValueVariant(value);
}

// Takes uint32_t so that an int literal ends up as kind DW. Passing the literal straight to
// ValueVariant would be ambiguous between the uint32_t and float constructors.
ValueVariant dw(uint32_t value)
{
    return ValueVariant(value);
}

// Maps the end iterator to -1. Without that check a failed search would show up as the size of the
// vector, which differs from row to row.
int positionOf(const IDElementVec& elements, IDElementVec::const_iterator it)
{
    return it == elements.end() ? -1 : static_cast<int>(it - elements.begin());
}

// The "Default" attribute names an ID, not a position, and its own name matches in any letter
// case. The index column holds the expected ID, or -1 when nothing should be found, either because
// no element has that ID or because the attribute is absent.
TEST(PropUtilDefaults, DefaultElementByID)
{
    const struct {
        const char* attribute; // null: no "Default"
        const char* text;
        int index;
    } cases[] = {
        {"Default", "2", 2}, {"default", "2", 2}, {"DEFAULT", "1", 1}, {"Default", "7", -1},
        {"Default", "x", 0}, // not a number reads as 0
        {nullptr, nullptr, -1},
    };
    for (const auto& c : cases) {
        PropertyMap map;
        Prop::Property* property = map["Range"];
        if (c.attribute != nullptr)
            *property->attributes[c.attribute] = ValueVariant(c.text);
        // This element takes position 0, which shifts the ones with IDs by one: ID 2 sits at
        // position 3 and holds 12. A lookup that confused ID with position would therefore fail.
        property->elements.emplace_back(ValueVariant("no id")); // passed over
        for (uint32_t id = 0; id < 3; ++id) {
            AttributeMap attributes;
            *attributes["ID"] = dw(id);
            property->elements.emplace_back(dw(10 + id), attributes);
        }
        const IDElement* found = prop_util::getDefaultElement(property);
        SCOPED_TRACE(c.text == nullptr ? "none" : c.text);
        // The three helpers must agree: no default element means a None value and null attributes,
        // not an exception.
        if (c.index < 0) {
            EXPECT_EQ(found, nullptr);
            EXPECT_TRUE(prop_util::getDefaultValue(map, "Range").isNone());
            EXPECT_EQ(prop_util::getDefaultElementAttributes(map, "Range"), nullptr);
        } else {
            // Compares addresses, so the result has to point into the property's own vector. For
            // "2" that is elements[3], whose value is 10 + 2 = 12.
            EXPECT_EQ(found, &property->elements[c.index + 1]);
            EXPECT_EQ(prop_util::getDefaultValue(map, "Range").getDW(), 10u + c.index);
            EXPECT_EQ(prop_util::getDefaultElementAttributes(map, "Range"), &found->attributes);
        }
    }
    EXPECT_TRUE(prop_util::getDefaultValue(PropertyMap(), "Range").isNone());

    // A conversion that throws makes the answer null instead of escaping.
    Prop::Property broken;
    *broken.attributes["Default"] = ValueVariant(ValueVariant::DW, ValueVariant::Storage(std::string("0")));
    // An element with ID 0 is present, so the text "0" would find it if it could be read. The null
    // below therefore comes from the failed read: the tag says DW while the storage holds a
    // string, and the typed accessors throw boost::bad_get on that.
    AttributeMap id;
    *id["ID"] = dw(0);
    broken.elements.emplace_back(dw(1), id);
    EXPECT_EQ(prop_util::getDefaultElement(&broken), nullptr);
}

// Finds the smallest element that is not below the target: among 1, 5 and 10 the target 4 gives 5,
// and 10 gives 10 itself. The vector need not be sorted, as 10, 5, 1 with target 2 still gives 5.
// Spans take part with their high bound, so {20, -20} picks 25 over 30. A NaN element in front
// does not hide a usable one behind it.
TEST(PropUtilSearch, NearestElementAbove)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct {
        IDElementVec elements;
        ValueVariant value;
        int index;
    } cases[] = {
        {valuesOf({f(1), f(5), f(10)}), f(4), 1},
        {valuesOf({f(1), f(5), f(10)}), f(10), 2},
        {valuesOf({f(1), f(5), f(10)}), f(11), -1},
        {valuesOf({f(10), f(5), f(1)}), dw(2), 1},
        {valuesOf({f(5), dw(5)}), dw(5), 0},                             // tie: earlier wins
        {valuesOf({f(5), f(30), f(25)}), ValueVariant(ValueSpan {20, -20}), 2},
        {valuesOf({ValueVariant(ValueSpan {25, -25}), f(30)}), f(20), 0},
        {valuesOf({f(1), f(5)}), ValueVariant("4"), -1},               // numeric text: NaN target
        {valuesOf({f(1), f(5)}), ValueVariant("x"), -1},
        {valuesOf({ValueVariant("9"), ValueVariant("x"), f(7)}), f(2), 2},
        {valuesOf({f(nan), f(7)}), f(2), 1},
        {valuesOf({}), f(2), -1},
    };
    for (auto& c : cases) {
        // Names the failing row by its target value, since the assertion itself shows only two
        // indexes.
        SCOPED_TRACE(c.value.toString());
        EXPECT_EQ(positionOf(c.elements, prop_util::findNearestElementAbove(c.elements, c.value)), c.index);
    }
}

// Ties go the opposite way to the nearest-above search. The rows fit a scan that replaces its best
// unless the next value is smaller: with 3, NaN, 1 the NaN replaces 3 because the comparison is
// false, then 1 replaces the NaN for the same reason, giving index 2. Three texts end at the last
// one in the same manner.
TEST(PropUtilSearch, MaxElement)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct {
        IDElementVec elements;
        int index;
    } cases[] = {
        {valuesOf({f(3), f(7), f(7)}), 2},                      // ties go to the later element
        {valuesOf({f(3), f(7), f(2)}), 1},
        {valuesOf({ValueVariant("a"), ValueVariant("b"), ValueVariant("c")}), 2},
        {valuesOf({dw(9), ValueVariant(ValueSpan {12, -12}), f(11)}), 1},
        {valuesOf({f(3), f(nan), f(1)}), 2},                     // after NaN everything is taken
        {valuesOf({}), -1},
    };
    for (auto& c : cases)
        EXPECT_EQ(positionOf(c.elements, prop_util::findMaxElement(c.elements)), c.index);
}

TEST(PropUtilSearch, EqualValues)
{
    IDElementVec elements = valuesOf({ValueVariant(), dw(1), dw(2), dw(2), f(10)});
    // Two elements hold 2, at indexes 2 and 3; the first one is the answer.
    EXPECT_EQ(prop_util::findElementIndex(elements, dw(2)), 2);
    // The same number as a float is not a match, because ValueVariant equality requires equal
    // kinds outside the F and Span pair.
    EXPECT_EQ(prop_util::findElementIndex(elements, f(2)), -1);
    EXPECT_EQ(prop_util::findElementIndex(elements, ValueVariant()), -1); // None never matches
    // The float 10 at index 4 views as the span {10, -10}, so it equals this target although the
    // kinds differ.
    EXPECT_EQ(prop_util::findElementIndex(elements, ValueVariant(ValueSpan {10, -10})), 4);
    EXPECT_EQ(prop_util::findElement(elements, dw(1)), elements.begin() + 1);
    EXPECT_EQ(prop_util::findElement(elements, dw(7)), elements.end());

    NamedElement named;
    // "b" goes in first but "a" is expected below: the name order decides between equal values,
    // not the order of insertion.
    named.emplace("b", IDElement(dw(1)));
    named.emplace("a", IDElement(dw(1)));
    EXPECT_EQ(prop_util::findNamedElementName(named, dw(1)), "a");
    // An empty name stands for no match, so an element stored under an empty name could not be
    // told apart from a failed search.
    EXPECT_EQ(prop_util::findNamedElementName(named, dw(2)), "");
}

// Names that differ in letter case and in what follows "Range", plus one unrelated name. They all
// start with the unit "V", so a test changes just the entry it wants to stand out.
PropertyMap unitProperties()
{
    PropertyMap map;
    for (const char* name : {"Range", "RangeV", "range V", "RANGE mV", "Other"})
        *map[name]->attributes["Unit"] = ValueVariant("V");
    return map;
}

TEST(PropUtilPrefix, MatchIgnoringCase)
{
    const PropertyMap map = unitProperties();
    // The trailing space is part of the prefix: "Range" and "RangeV" drop out, and only the letter
    // case is ignored.
    const PropertyMap copy = prop_util::copyWithPrefix(map, "Range ");
    std::vector<std::string> names;
    for (const auto& entry : copy)
        names.push_back(entry.first);
    // The copy keeps the original spelling of the names, and its order is case-sensitive, with
    // "RANGE mV" ahead of "range V".
    EXPECT_EQ(names, (std::vector<std::string> {"RANGE mV", "range V"}));
    // An empty prefix matches every name, so the whole map is copied.
    EXPECT_EQ(prop_util::copyWithPrefix(map, "").size(), map.size());
}

TEST(PropUtilPrefix, FindByAttribute)
{
    PropertyMap map = unitProperties();
    *map["Range"]->attributes["Unit"] = ValueVariant("mV");
    // Several entries match the prefix and hold "V"; the first in map order wins, and "RANGE mV"
    // sorts before "Range" because capitals come first. The attribute name "unit" also finds
    // "Unit".
    EXPECT_EQ(prop_util::findPropertyByPrefix(map, "range", "unit", ValueVariant("V")), map.at("RANGE mV"));
    // "RANGE mV" is visited first but holds "V" in its attribute, so the search goes on to
    // "Range". The unit in the name plays no part.
    EXPECT_EQ(prop_util::findPropertyByPrefix(map, "range", "unit", ValueVariant("mV")), map.at("Range"));
    EXPECT_EQ(prop_util::findPropertyByPrefix(map, "Nothing", "Unit", ValueVariant("V")), nullptr);
    // A predicate passed in takes the place of the default comparison, so a constant false rejects
    // even equal values.
    const prop_util::ValuePredicate never = [](const ValueVariant&, const ValueVariant&) { return false; };
    EXPECT_EQ(prop_util::findPropertyNameByPrefix(map, "", "Unit", ValueVariant("V"), never), "");
    EXPECT_EQ(prop_util::findPropertyNameByPrefix(map, "O", "Unit", ValueVariant("V"),
                                                  [](const ValueVariant& a, const ValueVariant& b) { return a == b; }),
              "Other");
    // The prefix lets all properties through and they have a "Unit", so the empty std::function
    // really is called and its exception reaches the caller.
    EXPECT_THROW(prop_util::findPropertyByPrefix(map, "", "Unit", ValueVariant("V"), prop_util::ValuePredicate()),
                 std::bad_function_call);
    // Never called: no property has the attribute.
    EXPECT_EQ(prop_util::findPropertyByPrefix(map, "", "Missing", ValueVariant("V"), prop_util::ValuePredicate()),
              nullptr);
}

// Picks a property by the kind of its unit rather than by equal unit text: asking for "V" passes
// over "mA" and accepts "mV". Unit words are case-sensitive, so the "mv" row finds nothing.
TEST(PropUtilPrefix, PropertyWithUnit)
{
    const struct {
        const char* mVUnit;
        const char* expected;
    } cases[] = {{"mV", "Range mV"}, {"mv", nullptr}};
    for (const auto& c : cases) {
        // A new board per row keeps the "Range zz" entry added further down from leaking into the
        // next row.
        Prop::Board board(0);
        board.addChannel(0, PropChannelAI);
        board.addChannelMode(0, PropChannelAI, "Voltage");
        // The channel and mode have to be added before this, because the pointer from findChannel
        // is used without a check.
        PropertyMap& properties = board.findChannel(0, PropChannelAI)->modes["Voltage"].properties;
        *properties["Range mA"]->attributes["Unit"] = ValueVariant("mA");
        *properties["Range mV"]->attributes["Unit"] = ValueVariant(c.mVUnit);
        *properties["Range mV"]->attributes["Marker"] = ValueVariant("mV variant");
        // Indexing alone creates the property, which leaves one without a "Unit" attribute for the
        // search to cope with.
        properties["Range none"];
        // The result is a property by value, so there is no address to compare; the "Marker"
        // attribute shows which one was picked.
        const Prop::Property found = prop_util::getChannelModePropertyWithUnit(&board, 0, PropChannelAI, "Voltage",
                                                                               "Range", unitCodeFromName("V"));
        if (c.expected == nullptr) {
            EXPECT_TRUE(found.isEmpty()) << c.mVUnit;
        } else {
            ASSERT_NE(found.attributes.find("Marker"), nullptr);
            EXPECT_EQ(found.attributes.find("Marker")->toString(), "mV variant");
        }
        // The mode "Current" was never added, so the answer is an empty property.
        EXPECT_TRUE(
            prop_util::getChannelModePropertyWithUnit(&board, 0, PropChannelAI, "Current", "Range", unitCodeFromName("V"))
                .isEmpty());
        // Asked for the invalid kind, an unknown unit word ends the search with nothing.
        *properties["Range zz"]->attributes["Unit"] = ValueVariant("V");
        EXPECT_TRUE(
            prop_util::getChannelModePropertyWithUnit(&board, 0, PropChannelAI, "Voltage", "Range", UNIT_INVALID)
                .isEmpty()) << c.mVUnit;
        EXPECT_TRUE(prop_util::getChannelModePropertyWithUnit(nullptr, 0, PropChannelAI, "Voltage", "Range",
                                                              unitCodeFromName("V"))
                        .isEmpty());
    }
}

// Builds the path board, channel, mode, property one step at a time and asks again in between, so
// a lookup that assumed a later step exists would fail here.
TEST(PropUtilPaths, LookupsAnswerNullForMissingSteps)
{
    Prop::Board board(0);
    EXPECT_EQ(prop_util::getChannel(nullptr, 0, PropChannelAI), nullptr);
    EXPECT_EQ(prop_util::getChannelModeProperty(&board, 0, PropChannelAI, "Voltage", "Range"), nullptr);
    EXPECT_EQ(prop_util::addChannelMode(nullptr, 0, PropChannelAI, "Voltage"), -1);
    board.addChannel(0, PropChannelAI);
    EXPECT_EQ(prop_util::addChannelMode(&board, 0, PropChannelAI, "Voltage"), 0);
    // The mode now exists but holds no property. The lookup answers null and does not create one,
    // unlike the indexing on the next line.
    EXPECT_EQ(prop_util::getChannelModeProperty(&board, 0, PropChannelAI, "Voltage", "Range"), nullptr);
    Prop::Property* range = board.findChannel(0, PropChannelAI)->modes["Voltage"].properties["Range"];
    *range->attributes["Unit"] = ValueVariant("V");
    EXPECT_EQ(prop_util::getChannelModeProperty(&board, 0, PropChannelAI, "Voltage", "Range"), range);
    EXPECT_EQ(board.getChannelModeProperty(0, PropChannelAI, "Voltage", "Range"), range);
    // Property names must match in letter case, while the attribute lookup below finds "Unit" when
    // asked for "UNIT".
    EXPECT_EQ(prop_util::getChannelModeProperty(&board, 0, PropChannelAI, "Voltage", "range"), nullptr);
    EXPECT_EQ(prop_util::getChannelModeAttribute(&board, 0, PropChannelAI, "Voltage", "Range", "UNIT")->toString(), "V");
    // Elements and settings are returned as pointers into the property itself, so a change made
    // through them changes the board's tree.
    EXPECT_EQ(prop_util::getChannelModeElements(&board, 0, PropChannelAI, "Voltage", "Range"), &range->elements);
    EXPECT_EQ(prop_util::getChannelModeSettings(&board, 0, PropChannelAI, "Voltage", "Range"), &range->settings);
    // "Range" belongs to the mode. The channel-level lookup does not descend into modes to find
    // it.
    EXPECT_EQ(prop_util::getChannelProperty(&board, 0, PropChannelAI, "Range"), nullptr);
    EXPECT_EQ(prop_util::getAttribute(nullptr, "Unit"), nullptr);
    EXPECT_EQ(prop_util::getMode(nullptr, "Voltage"), nullptr);
    EXPECT_EQ(prop_util::getModeProperty(nullptr, "Range"), nullptr);
}

// Walks the group "AcqProp", its property "Timing", then a child of that property, and expects
// null until all three are there.
TEST(PropUtilPaths, AcqTimingProperty)
{
    Prop::Board board(0);
    EXPECT_EQ(prop_util::getAcqTimingProperty(&board, "ReferenceNode"), nullptr);
    board.groups["acqprop"].properties["Timing"]->child("ReferenceNode");
    EXPECT_EQ(prop_util::getAcqTimingProperty(&board, "ReferenceNode"), nullptr); // lower-case group
    Prop::Property* timing = board.groups["AcqProp"].properties["Timing"];
    // Group and property exist now, yet the missing child still gives null instead of being
    // created by the lookup.
    EXPECT_EQ(prop_util::getAcqTimingProperty(&board, "ReferenceNode"), nullptr);
    Prop::Property* reference = timing->child("ReferenceNode");
    EXPECT_EQ(prop_util::getAcqTimingProperty(&board, "ReferenceNode"), reference);
    EXPECT_EQ(prop_util::getAcqProperty(&board, "Timing"), timing);
    // The general form with all three names spelled out reaches the same child as the fixed-path
    // helper.
    EXPECT_EQ(prop_util::getGroupSubPropertyElements(&board, "AcqProp", "Timing", "ReferenceNode"), &reference->elements);
    EXPECT_EQ(prop_util::getAcqTimingProperty(nullptr, "ReferenceNode"), nullptr);
}

// Unlike the path lookups, asking for a role inserts it, so merely reading one changes the board.
TEST(PropUtilPaths, RolesAreCreatedOnFirstAccess)
{
    Prop::Board board(0);
    EXPECT_EQ(prop_util::getRole(nullptr, Prop::BoardRoleMaster), nullptr);
    Prop::Role* role = prop_util::getRole(&board, Prop::BoardRoleSlave);
    ASSERT_NE(role, nullptr);
    EXPECT_TRUE(role->modes.empty());
    EXPECT_EQ(board.roles.count(Prop::BoardRoleSlave), 1u);
    EXPECT_EQ(prop_util::getRoleDefaults(&board, Prop::BoardRoleSlave), &role->defaults);
    EXPECT_NE(prop_util::getRoleDefaults(&board, Prop::BoardRoleTiming), nullptr);
    // Slave and timing were created by the calls above. Master is absent because it was requested
    // from a null board, and repeating the slave lookup added no second entry.
    EXPECT_EQ(board.roles.size(), 2u);
}

} // namespace prop_util_test
