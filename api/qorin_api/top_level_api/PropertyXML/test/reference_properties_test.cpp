/*
 * Checks how a property is chosen through another one that refers to it. A referencing property
 * lists names in its ReferenceNode attribute, and the Type on its element for the current value
 * selects among candidates whose names begin with the referenced name, such as ExcitationVoltage.
 * The helpers build small property maps and turn the chosen result back into a candidate name. The
 * last test takes the value from an AI channel record, first with a bare map and then through a
 * board's channel mode.
 */
#include "qorin_api/top_level_api/PropertyXML/reference_properties.h"

#include "qorin_api/top_level_api/PropertyXML/ai_channel_members.h"
#include "qorin_api/units/unit_table.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace reference_properties_test {

using Attributes = std::initializer_list<std::pair<const char*, const char*>>;

// Indexing the map creates the property if it is not there yet, so repeated calls with one name
// extend the same property.
Prop::Property* define(PropertyMap& map, const char* name, Attributes attributes)
{
    Prop::Property* property = map[name];
    for (const auto& [key, value] : attributes)
        *property->attributes[key] = ValueVariant(value);
    return property;
}

// InputType lists Excitation: its element 0 selects "Voltage", 1 "Current", 2 "voltage",
// 3 has no type.
PropertyMap excitationMap(const char* referenceNode = "Excitation;SensorSupply")
{
    PropertyMap map;
    Prop::Property* inputType = define(map, "InputType", {{"ReferenceNode", referenceNode}});
    const char* types[] = {"Voltage", "Current", "voltage", nullptr};
    // The loop counter is stored as a uint32 value, the type that resolved uses for the value it
    // looks up.
    for (uint32_t i = 0; i < 4; ++i) {
        AttributeMap attributes;
        if (types[i] != nullptr)
            *attributes["Type"] = ValueVariant(types[i]);
        inputType->elements.emplace_back(ValueVariant(i), attributes);
    }
    define(map, "ExcitationCurrent", {{"Type", "Current"}, {"Unit", "mA"}});
    define(map, "ExcitationVoltage", {{"Type", "Voltage"}, {"Unit", "V"}});
    return map;
}

// Returns the name of the candidate whose attributes equal the result, an empty string for an
// empty result, or "?" if nothing in the map matches. This works only while the candidates in a
// map differ in their attributes. A referencing name absent from the map is passed on as a null
// property.
std::string resolved(const PropertyMap& map, const char* referencing, int value, const char* name,
                     const int32_t* unit = nullptr)
{
    Prop::Property out;
    *out.attributes["Stale"] = ValueVariant("x"); // must be replaced
    const ValueVariant dw(static_cast<uint32_t>(value));
    const Prop::Property* property = map.find(referencing) == map.end() ? nullptr : map.at(referencing);
    prop_util::makeReferenceValue(out, property, &dw, &map, name, unit);
    if (out.isEmpty())
        return "";
    for (const auto& [candidate, p] : map)
        if (p.attributes == out.attributes)
            return candidate;
    return "?";
}

TEST(ReferenceProperties, FindTheReferencingProperty)
{
    // The list is split at semicolons and an entry must match as a whole, ignoring case. Blanks
    // belong to the entry: after "; " the name is found only with its leading space. Empty entries
    // do no harm.
    const struct {
        const char* referenceNode;
        const char* name;
        const char* found;
    } cases[] = {
        {"Excitation;SensorSupply", "excitation", "InputType"},
        {"Excitation;SensorSupply", "SENSORSUPPLY", "InputType"},
        {"Excitation;SensorSupply", "Sensor", ""},
        {"Excitation; SensorSupply", "SensorSupply", ""},
        {"Excitation; SensorSupply", " SensorSupply", "InputType"},
        {";;Excitation;", "Excitation", "InputType"},
    };
    for (const auto& c : cases) {
        const PropertyMap map = excitationMap(c.referenceNode);
        SCOPED_TRACE(std::string(c.referenceNode) + " / " + c.name);
        EXPECT_EQ(prop_util::getReferencePropertyName(&map, c.name), c.found);
        const Prop::Property* property = prop_util::getReferenceProperty(&map, c.name);
        // The empty name and the null property must go together as the two forms of "not found".
        EXPECT_EQ(property, *c.found ? map.at(c.found) : nullptr);
    }
    // The first in byte-wise name order wins.
    PropertyMap two = excitationMap();
    // Bridge sorts before InputType, so it is met first. The lower-case attribute name shows that
    // the key is matched without regard to case as well.
    define(two, "Bridge", {{"referencenode", "EXCITATION"}});
    EXPECT_EQ(prop_util::getReferencePropertyName(&two, "Excitation"), "Bridge");
}

TEST(ReferenceProperties, ChooseTheVariant)
{
    const int32_t volt = unitCodeFromName("V");
    PropertyMap star = excitationMap();
    define(star, "ExcitationAny", {{"Type", "*"}});
    PropertyMap untyped = excitationMap();
    define(untyped, "ExcitationAll", {{"Unit", "V"}});
    PropertyMap noUnit = excitationMap();
    define(noUnit, "ExcitationAll", {{"Type", "Voltage"}});
    const PropertyMap plain = excitationMap();
    // Candidates are tried in name order, so Any and All come before Current and Voltage. With
    // value 0 the wanted type is Voltage: the star matches it, a candidate without a type does
    // not. If a unit is asked for, a candidate lacking one is passed over, so ExcitationAll loses
    // to ExcitationVoltage with volt but wins without it.
    const struct {
        const char* label;
        const PropertyMap& map;
        const char* referencing;
        int value;
        const int32_t* unit;
        const char* expected;
    } cases[] = {
        {"voltage element", plain, "InputType", 0, nullptr, "ExcitationVoltage"},
        {"current element", plain, "InputType", 1, nullptr, "ExcitationCurrent"},
        {"type case matters", plain, "InputType", 2, nullptr, ""},
        {"element without type", plain, "InputType", 3, nullptr, ""},
        {"no element holds the value", plain, "InputType", 9, nullptr, ""},
        {"star first in order", star, "InputType", 0, nullptr, "ExcitationAny"},
        {"candidate without type", untyped, "InputType", 0, nullptr, "ExcitationVoltage"},
        {"volt unit skips mA", plain, "InputType", 1, &volt, ""},
        {"volt unit keeps V", plain, "InputType", 0, &volt, "ExcitationVoltage"},
        {"candidate without unit", noUnit, "InputType", 0, &volt, "ExcitationVoltage"},
        {"unit not asked", noUnit, "InputType", 0, nullptr, "ExcitationAll"},
        // Without a reference the first candidate applies, whatever the value.
        {"no ReferenceNode", plain, "ExcitationCurrent", 42, nullptr, "ExcitationCurrent"},
        {"null referencing property", plain, "Missing", 0, nullptr, "ExcitationCurrent"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolved(c.map, c.referencing, c.value, "Excitation", c.unit), c.expected) << c.label;
    // No property name begins with Nothing, so not even the missing reference yields a candidate.
    EXPECT_EQ(resolved(plain, "ExcitationCurrent", 0, "Nothing"), "");

    Prop::Property out;
    // The integer form takes the value directly: 1 leads to the element typed Current.
    prop_util::makeReferenceValueInt(out, plain.at("InputType"), 1, &plain, "Excitation");
    EXPECT_EQ(out.attributes.find("Type")->toString(), "Current");
}

TEST(ReferenceProperties, AIChannelRecord)
{
    tagBOARD_AI_CHANNEL_PROP channel;
    // This member is the value looked up among the InputType elements, so 1 selects Current
    // throughout the test.
    channel.InputType = 1;
    const tagBOARD_AI_CHANNEL_PROP* record = &channel;

    PropertyMap map = excitationMap();
    Prop::Property* current = map["ExcitationCurrent"];
    *current->attributes["Default"] = ValueVariant("0");
    AttributeMap id;
    *id["ID"] = ValueVariant(uint32_t {0});
    // The Default attribute "0" refers to the element whose ID is 0, so the default value is that
    // element's 4.0 and not the number 0.
    current->elements.emplace_back(ValueVariant(4.0f), id);

    Prop::Property out;
    prop_util::getAIReferencedProperty(out, &map, record, "Excitation");
    EXPECT_EQ(out.attributes.find("Type")->toString(), "Current");
    EXPECT_EQ(prop_util::getAIReferencedDefaultValue(&map, record, "Excitation").getF(), 4.0f);
    // An unknown record reads as None, which no element holds.
    prop_util::getAIReferencedProperty(out, &map, nullptr, "Excitation");
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(prop_util::getAIReferencedDefaultValue(&map, nullptr, "Excitation").isNone());
    // No ReferenceNode lists this name and no property begins with it, so the result is empty.
    prop_util::getAIReferencedProperty(out, &map, record, "Unlisted");
    EXPECT_TRUE(out.isEmpty());

    Prop::Board board(0);
    board.addChannel(1, PropChannelAI);
    board.addChannelMode(1, PropChannelAI, "Bridge");
    // The channel and its mode have to exist before this line, because findChannel's result is
    // used directly.
    board.findChannel(1, PropChannelAI)->modes["Bridge"].properties = map;
    prop_util::getAIChannelModeProperty(out, &board, 1, PropChannelAI, "Bridge", record, "ExcitationVoltage");
    EXPECT_EQ(out.attributes.find("Type")->toString(), "Voltage"); // exact name, no reference
    // The mode has no property called exactly Excitation, so the reference through InputType
    // decides.
    prop_util::getAIChannelModeProperty(out, &board, 1, PropChannelAI, "Bridge", record, "Excitation");
    EXPECT_EQ(out.attributes.find("Type")->toString(), "Current");
    // The result still holds Current from the call before, so this also shows that a missing mode
    // clears it.
    prop_util::getAIChannelModeProperty(out, &board, 1, PropChannelAI, "Missing", record, "Excitation");
    EXPECT_TRUE(out.isEmpty());
}

} // namespace reference_properties_test
