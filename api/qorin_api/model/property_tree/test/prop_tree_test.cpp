/*
 * Pins down how the property tree's containers create, refuse, find and copy entries, and the
 * exact text that prop_util::print writes for them. Each test builds its own tree, so the tests
 * share no state and can run in any order. The container tests come first; the print tests send a
 * node through dumped and compare the whole string, so a change of one space or of the output
 * order fails them.
 */
#include "qorin_api/model/property_tree/prop_print.h"
#include "qorin_api/model/property_tree/prop_tree.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace prop_tree_test {

// A successful add returns the channel number; a number already taken for that type, or a negative
// one, returns -1.
TEST(PropBoard, AddChannel)
{
    Prop::Board board(4);
    EXPECT_EQ(board.getBoardNo(), 4);
    EXPECT_EQ(board.addChannel(3, PropChannelAI), 3);
    // Marks the channel, so that the check after the refused second add shows it was neither
    // replaced nor reset.
    board.findChannel(3, PropChannelAI)->attributes["Name"]->operator=(ValueVariant("first"));
    EXPECT_EQ(board.addChannel(3, PropChannelAI), -1);
    EXPECT_EQ(board.findChannel(3, PropChannelAI)->attributes.find("name")->toString(), "first");
    EXPECT_EQ(board.addChannel(-1, PropChannelAI), -1);
    EXPECT_EQ(board.channels.size(), 1u);
    // Only the low 16 bits of the number enter the key.
    EXPECT_EQ(board.findChannel(65539, PropChannelAI), board.findChannel(3, PropChannelAI));
    // 65539 is 0x10003, whose low 16 bits are 3, so this add meets the existing channel.
    EXPECT_EQ(board.addChannel(65539, PropChannelAI), -1);
    // The type is part of the key as well: number 3 is taken for AI but not for CNT.
    EXPECT_EQ(board.findChannel(3, PropChannelCNT), nullptr);
}

// The channels are added out of order on purpose, to show that iteration follows the key.
TEST(PropBoard, ChannelsInKeyOrder)
{
    Prop::Board board(0);
    board.addChannel(0, PropChannelCNT);
    board.addChannel(1, PropChannelAI);
    board.addChannel(2, PropChannelUART);
    board.addChannel(0, PropChannelAI);
    std::vector<uint32_t> keys;
    for (const auto& entry : board.channels)
        keys.push_back(entry.first);
    // The type fills the upper 16 bits and the number the lower: AI 0 and 1 give 0 and 1, CNT 0
    // gives 0x10000, and UART 2 gives 0x70002.
    EXPECT_EQ(keys, (std::vector<uint32_t> {0, 1, 0x10000, 0x70002}));
}

TEST(PropBoard, AddChannelMode)
{
    Prop::Board board(0);
    EXPECT_EQ(board.addChannelMode(0, PropChannelAI, "Voltage"), -1); // no channel
    board.addChannel(0, PropChannelAI);
    EXPECT_EQ(board.addChannelMode(0, PropChannelAI, "Voltage"), 0);
    EXPECT_EQ(board.addChannelMode(0, PropChannelAI, "Voltage"), -1);
    // Differs from the existing mode in case alone and is accepted as a second mode.
    EXPECT_EQ(board.addChannelMode(0, PropChannelAI, "voltage"), 0);
    EXPECT_TRUE(board.findChannel(0, PropChannelAI)->hasMode("voltage"));
    EXPECT_FALSE(board.findChannel(0, PropChannelAI)->hasMode("VOLTAGE"));
}

TEST(PropBoard, ClearKeepsTheSignalSources)
{
    Prop::Board board(0);
    board.addChannel(0, PropChannelAI);
    // The bare subscripts here and below are there for their side effect: each creates an empty
    // entry that clear then has to remove or keep.
    board.groups["AcqProp"];
    board.roles[Prop::BoardRoleMaster];
    board.counterSignalSources.modes["CLK"];
    board.constSignalSources.modes["Zero"];
    board.clear();
    EXPECT_TRUE(board.channels.empty());
    EXPECT_TRUE(board.groups.empty());
    EXPECT_TRUE(board.roles.empty());
    // Filled through the fields but read through the getters, so this also ties each getter to its
    // field.
    EXPECT_EQ(board.getSignalSources()->modes.size(), 1u);
    EXPECT_EQ(board.getConstSignalSources()->modes.size(), 1u);
}

TEST(AttributeMap, NamesIgnoreCase)
{
    AttributeMap attributes;
    EXPECT_EQ(attributes.find("Default"), nullptr);
    *attributes["Default"] = ValueVariant("2");
    *attributes["DEFAULT"] = ValueVariant("3"); // the same entry
    *attributes["Unit"] = ValueVariant("V");
    // Three names were written but two of them differ in case alone, hence two entries.
    ASSERT_EQ(attributes.size(), 2u);
    EXPECT_EQ(attributes.begin()->first, "Default"); // keeps its first spelling
    for (const char* name : {"default", "DEFAULT", "Default"})
        EXPECT_EQ(attributes.find(name)->toString(), "3") << name;
    // Asking for an unknown name adds it with a None value, so this has to come after the size
    // check.
    EXPECT_TRUE(attributes["New"]->isNone());
    // Compares addresses: valueOf on a map entry must lead to the same stored value as find, not
    // to a copy.
    EXPECT_EQ(AttributeMap::valueOf(*attributes.begin()), attributes.find("default"));
}

TEST(PropertyMap, Builders)
{
    PropertyMap map;
    // A try block instead of EXPECT_THROW, because the message counts too: it must be exactly the
    // missing name. FAIL covers the case that nothing is thrown.
    try {
        map.at("Range");
        FAIL() << "no throw";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "Range");
    }
    Prop::Property* created = map["Range"];
    EXPECT_TRUE(created->isEmpty());
    EXPECT_EQ(map.at("Range"), created);
    // Property names respect case, in contrast to attribute names.
    EXPECT_THROW(map.at("range"), std::out_of_range);

    // The first call creates "Gain", the second appends to it. The explicit uint32_t makes the
    // values DW, the kind that getDW reads back below.
    EXPECT_EQ(map.addElement("Gain", ValueVariant(uint32_t {1})), 0);
    EXPECT_EQ(map.addElement("Gain", ValueVariant(uint32_t {2})), 0);
    ASSERT_EQ(map.at("Gain")->elements.size(), 2u);
    EXPECT_EQ(map.at("Gain")->elements[1].value.getDW(), 2u);
    EXPECT_TRUE(map.at("Gain")->elements[1].attributes.empty());

    EXPECT_EQ(map.addNamedElement("Mode", "Fast", ValueVariant("first")), 0);
    // Also returns 0, yet the first value stays; the return value does not tell whether the
    // element was stored.
    EXPECT_EQ(map.addNamedElement("Mode", "Fast", ValueVariant("second")), 0);
    EXPECT_EQ(map.at("Mode")->namedElements.at("Fast").value.toString(), "first");

    Prop::Property other;
    *other.attributes["Unit"] = ValueVariant("V");
    // insert does not overwrite: it reports false for a name that exists and true for a new one.
    EXPECT_FALSE(map.insert("Gain", other));
    EXPECT_TRUE(map.insert("Offset", other));
    EXPECT_FALSE(map.at("Offset")->isEmpty());
}

TEST(PropProperty, ChildrenAndDeepCopies)
{
    Prop::Property timing;
    // childAt throws for a missing child, while child creates it on demand.
    EXPECT_THROW(timing.childAt("ReferenceNode"), std::out_of_range);
    timing.child("ReferenceNode")->elements.emplace_back(ValueVariant("GPS"));
    EXPECT_EQ(timing.childAt("ReferenceNode").elements.size(), 1u);

    Prop::Property copy;
    copy.copy(timing);
    // Emptying the original's child must leave the copy's element in place, which a copy sharing
    // its children would not do.
    timing.child("ReferenceNode")->elements.clear();
    EXPECT_EQ(copy.childAt("ReferenceNode").elements.at(0).value.toString(), "GPS");

    // A setting alone is enough to make a property count as non-empty.
    Prop::Property settingsOnly;
    settingsOnly.settings.emplace("x", SettingInfo {"DW", "AcqProp", "SampleRate", "Hz"});
    EXPECT_FALSE(settingsOnly.isEmpty());
}

// The dump's golden texts.

IDElement element(ValueVariant value, uint32_t id)
{
    // Stores the ID as an attribute, the place where prop_util::getDefaultElement looks for it.
    AttributeMap attributes;
    *attributes["ID"] = ValueVariant(id);
    return IDElement(std::move(value), std::move(attributes));
}

// The auto parameter makes this a template, so one helper serves maps, properties, values and
// boards, and the node's type selects the print overload.
std::string dumped(const auto& node, int indent)
{
    std::ostringstream out;
    prop_util::print(out, node, indent);
    return out.str();
}

TEST(PropPrint, PropertyWithElements)
{
    PropertyMap map;
    Prop::Property* gain = map["Gain"];
    *gain->attributes["Unit"] = ValueVariant("V");
    gain->elements.push_back(element(ValueVariant(uint32_t {1}), 0));
    gain->elements.push_back(element(ValueVariant(uint32_t {2}), 1));
    // Attributes come before elements. An element's own attributes start on its "=" line, which
    // pushes its value onto the next line.
    EXPECT_EQ(dumped(map, 0), "Property Gain\n"
                              "  Attribute Unit = V\n"
                              "  Element 0 =   Attribute ID = 0\n"
                              "    1\n"
                              "  Element 1 =   Attribute ID = 1\n"
                              "    2\n");
}

TEST(PropPrint, PropertyContentOfEveryKind)
{
    Prop::Property property;
    // The four strings come out in this order as Type, Path, Item and Unit.
    property.settings.emplace("Var", SettingInfo {"DW", "AcqProp", "SampleRate", "Hz"});
    property.elements.emplace_back(ValueVariant(ValueSpan {10.0f, -10.0f}));
    property.namedElements.emplace("Off", IDElement(ValueVariant()));
    *property.namedElements["On"].attributes["Color"] = ValueVariant("red");
    property.child("Child");
    // Fixes the order of the sections: settings, elements, named elements, children. Without
    // attributes a value stays on the "=" line; a span shows just its upper bound, and None shows
    // as nothing after the indentation.
    EXPECT_EQ(dumped(property, 1), " Setting Var ->  Type: DW, Path: AcqProp, Item: SampleRate, Unit: Hz\n"
                                   " Element 0 =   10\n"
                                   " NamedElement Off =  \n"
                                   " NamedElement On =  Attribute Color = red\n"
                                   " \n"
                                   " Property Child\n");
    // An empty map writes nothing, not even its indentation, whereas a None value below still
    // writes its two spaces.
    EXPECT_EQ(dumped(PropertyMap(), 4), "");
    EXPECT_EQ(dumped(ValueVariant(), 2), "  ");
}

TEST(PropPrint, Board)
{
    Prop::Board board(0);
    board.addChannel(2, PropChannelCNT);
    board.addChannelMode(2, PropChannelCNT, "Count");
    board.findChannel(2, PropChannelCNT)->modes["Count"].properties["Edge"];
    board.groups["AcqProp"].properties["SampleRate"];
    *board.roles[Prop::BoardRoleMaster].defaults.attributes["Sync"] = ValueVariant("Out");
    // Present in the board but missing from the expected text: the dump leaves the counter signal
    // sources out.
    board.counterSignalSources.modes["NotWritten"];
    // Channel 65538 is 0x10002, that is type CNT in the upper half and number 2 in the lower.
    // Groups are printed as "Mode:", like the modes of a channel, and a role's defaults follow its
    // line directly.
    EXPECT_EQ(dumped(board, 0), "Channel: 65538\n"
                                "Mode: Count\n"
                                "Property Edge\n"
                                "Mode: AcqProp\n"
                                "Property SampleRate\n"
                                "Role: 65537\n"
                                "Attribute Sync = Out\n");
}

} // namespace prop_tree_test
