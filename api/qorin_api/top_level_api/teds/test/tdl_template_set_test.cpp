/*
 * Loads small templates written as TDL text into a TemplateSet and checks what find,
 * decodeTemplate and encodeTemplate make of them. Two helpers build the text: templateText wraps
 * statements in one template, and textOf ends the whole text with its keycode line. A third,
 * parsedTemplate, stops after parsing, so that the linking steps can be called by hand. In the bit
 * images the template id comes first, in the width of its manufacturer's group, and the fields
 * follow least significant bit first.
 */
#include "qorin_api/top_level_api/teds/tdl_template_set.h"
#include "qorin_api/top_level_api/teds/test/template_count.h"

#include "qorin_api/top_level_api/teds/tdl_parser.h"
#include "qorin_api/top_level_api/teds/tdl_property.h"

#include <gtest/gtest.h>

namespace tdl_template_set_test {

using namespace teds::tdl;
using teds::BitStream;
using teds::TEDSTemplateInstance;
using Bytes = std::vector<uint8_t>;

// Statements must bring their own line ends, as ENDTEMPLATE is appended directly behind them. The
// width is that of the template id in bits, so a width of 8 makes the id one byte of an image.
std::string templateText(int manufacturer, int width, int id, const std::string& statements, int version = 0)
{
    return "TEMPLATE " + std::to_string(manufacturer) + ", " + std::to_string(width) + ", " + std::to_string(id) +
           ", \"T" + std::to_string(id) + "\"\nTDL_VERSION_NUMBER " + std::to_string(version) + "\n" + statements +
           "ENDTEMPLATE\n";
}

// The keycode line goes behind the last template, once per text, so several templates are joined
// first and then passed through here.
std::string textOf(const std::string& templates)
{
    return templates + "VALIDATION_KEYCODE 0\n";
}

// The first template of the text, parsed but not linked.
std::unique_ptr<Template> parsedTemplate(const std::string& text)
{
    // The parser puts finished templates into the context, which dies with this function, so the
    // first one is moved out. Text without a finished template gives a null pointer, which callers
    // have to test for.
    TdlParseContext context;
    TdlScanner scanner(text);
    TdlParser(scanner, context).parse();
    return context.completed.empty() ? nullptr : std::move(context.completed.front());
}

TEST(TdlTemplateSet, GroupsKeepTheirWidthAndFirstComerWins)
{
    TemplateSet set;
    // The first template fixes the id width of manufacturer 43 at 8 bits. Template 2 asks for 6,
    // so it is refused and not counted.
    EXPECT_EQ(set.loadText(textOf(templateText(43, 8, 1, "") + templateText(43, 6, 2, ""))), 1u);
    EXPECT_EQ(teds_test::templateCount(set), 1u);
    EXPECT_EQ(set.find(43, 2), nullptr);

    // The same numbers and version again: taken, not stored twice.
    EXPECT_EQ(set.loadText(textOf(templateText(43, 8, 1, "%X, , , 4, UNINT, ,\n"))), 1u);
    EXPECT_EQ(teds_test::templateCount(set), 1u);
    EXPECT_TRUE(set.find(43, 1)->nodes().empty()) << "the first one stays";

    // Another version of it is stored, but find still gives the first.
    EXPECT_EQ(set.loadText(textOf(templateText(43, 8, 1, "%X, , , 4, UNINT, ,\n", 2))), 1u);
    EXPECT_EQ(teds_test::templateCount(set), 2u);
    // The lookup takes no version, so the version 0 stored first hides version 2.
    EXPECT_EQ(set.find(43, 1)->versionNumber(), 0);
    EXPECT_EQ(set.find(44, 1), nullptr);
    EXPECT_EQ(set.loadText(""), 0u);
    EXPECT_EQ(teds_test::templateCount(set), 2u);
}

TEST(TdlTemplateSet, DecodeTemplateReadsIdThenData)
{
    TemplateSet set;
    // Group 0 has 8-bit ids and a template of two 4-bit fields. Group 9 exists but has a width of
    // 0, for the refusal below.
    set.loadText(textOf(templateText(0, 8, 30, "%A, , , 4, UNINT, ,\n%B, , , 4, UNINT, ,\n") +
                        templateText(9, 0, 1, "")));
    // The first byte is the id 30. Of 0x21 the low four bits are A = 1 and the high four bits B =
    // 2.
    const Bytes image = {30, 0x21};
    TEDSTemplateInstance instance;
    BitStream reader(image.data(), image.size());
    ASSERT_TRUE(set.decodeTemplate(reader, 0, instance));
    EXPECT_EQ(instance.idText(), "I30");
    ASSERT_EQ(instance.size(), 2u);
    EXPECT_EQ(boost::get<uint32_t>(instance.propertyAt(1)->value()), 2u);
    EXPECT_EQ(instance.getTemplate(), set.find(0, 30));

    // No group, or a group of width 0: the instance is left alone.
    TEDSTemplateInstance untouched;
    // A marker: if a failing call changed the ids, the text would no longer be M56.
    untouched.setTemplate(5, 6, nullptr);
    for (const uint32_t manufacturer : {1u, 9u}) {
        BitStream again(image.data(), image.size());
        EXPECT_FALSE(set.decodeTemplate(again, manufacturer, untouched));
        EXPECT_EQ(untouched.idText(), "M56");
    }
    // An id the group does not hold: the ids are kept, nothing else.
    const Bytes unknown = {31, 0x21};
    BitStream other(unknown.data(), unknown.size());
    // The instance still holds A and B from the first decoding, so the size of 0 below shows that
    // old properties are dropped even when decoding fails.
    EXPECT_FALSE(set.decodeTemplate(other, 0, instance));
    EXPECT_EQ(instance.idText(), "I31");
    EXPECT_EQ(instance.getTemplate(), nullptr);
    EXPECT_EQ(instance.size(), 0u);
}

TEST(TdlTemplateSet, EncodeTemplateWritesIdThenData)
{
    TemplateSet set;
    set.loadText(textOf(templateText(0, 8, 30, "%A, , , 4, UNINT, ,\n%B, , , 4, UNINT, ,\n")));
    TEDSTemplateInstance instance;
    // No template pointer is given, so encodeTemplate has to find the template by the id 30 in the
    // group of the manufacturer passed to it.
    instance.setTemplate(0, 30, nullptr);
    // Properties without nodes find theirs by name and kind.
    instance.addProperty(TEDSTemplateInstance::Property::unsignedInt("B", 2, nullptr));
    // B was added first and takes the low four bits, giving 2 + (1 << 4) = 0x12, although the
    // template declares A first.
    instance.addProperty(TEDSTemplateInstance::Property::unsignedInt("A", 1, nullptr));
    BitStream writer(2);
    ASSERT_TRUE(set.encodeTemplate(writer, 0, instance));
    EXPECT_EQ(Bytes(writer.data(), writer.end()), (Bytes {30, 0x12})) << "in the instance's order";

    instance.addProperty(TEDSTemplateInstance::Property::text("A", "text", nullptr));
    // Three bytes would have room for a third 4-bit field, so the refusal comes from the text
    // value and not from a full stream.
    BitStream failing(3);
    EXPECT_FALSE(set.encodeTemplate(failing, 0, instance)) << "a text for a number field";
    BitStream noGroup(2);
    EXPECT_FALSE(set.encodeTemplate(noGroup, 7, instance));
    // Without a group there is no id width to write with, so the stream stays as it was.
    EXPECT_EQ(noGroup.bitsLeft(), 16u);
    TEDSTemplateInstance unknown;
    unknown.setTemplate(0, 31, nullptr);
    BitStream idOnly(2);
    EXPECT_FALSE(set.encodeTemplate(idOnly, 0, unknown));
    EXPECT_EQ(idOnly.data()[0], 31) << "the id bits stay written";
}

TEST(TdlTemplate, DecodeStopsAtTheFirstFailingNode)
{
    TemplateSet set;
    set.loadText(textOf(templateText(0, 8, 1, "%A, , , 4, UNINT, ,\nALIGN 8\n%B, , , 4, UNINT, ,\n")));
    const Template& t = *set.find(0, 1);
    // A takes the low four bits, 1. Aligning to 8 uses up the only byte, so nothing is left for B,
    // and the property decoded before that stays in the instance.
    const Bytes image = {0x21};
    BitStream reader(image.data(), image.size());
    TEDSTemplateInstance instance;
    EXPECT_FALSE(t.decode(reader, instance));
    ASSERT_EQ(instance.size(), 1u);
    EXPECT_EQ(instance.propertyAt(0)->name(), "A");
}

TEST(TdlTemplate, FindNodeByNameAndKind)
{
    // Kinds is defined nowhere in this text; an enumeration property without its link is still
    // found by name.
    TemplateSet set;
    set.loadText(textOf(templateText(0, 8, 1,
                                     "%E, , , 2, Kinds, ,\n%P, , , 4, UNINT, ,\nSELECTCASE \"S\", , 1\nCASE \"c\", 0\n"
                                     "%Inner, , , 1, UNINT, ,\nENDCASE\nENDSELECT\n")));
    const Template& t = *set.find(0, 1);
    using P = TEDSTemplateInstance::Property;
    // Number and text properties match a plain property node by name, whatever its own number
    // type. A text can therefore find a UNINT node and fail only when it is encoded.
    EXPECT_EQ(t.findNode(P::real("P", nullptr, 1.0)), t.nodes()[1].get());
    EXPECT_EQ(t.findNode(P::text("P", "", nullptr)), t.nodes()[1].get());
    EXPECT_EQ(t.findNode(P::enumerated("E", 0, "", nullptr)), t.nodes()[0].get());
    // Enumerations and plain properties do not match each other's nodes, even when the name is
    // right.
    EXPECT_EQ(t.findNode(P::enumerated("P", 0, "", nullptr)), nullptr);
    EXPECT_EQ(t.findNode(P::unsignedInt("E", 0, nullptr)), nullptr);
    EXPECT_EQ(t.findNode(P::unsignedInt("Inner", 0, nullptr)), nullptr) << "top-level nodes only";
    // A select is not found by name, although S stands at the top level.
    EXPECT_EQ(t.findNode(P::select("S", 0, nullptr)), nullptr);
    EXPECT_EQ(t.findNode(P::none("P", nullptr)), nullptr);
}

TEST(TdlTemplate, LinksEnumerationsAndUnitsAcrossTheTemplate)
{
    TemplateSet set;
    // Loading links what it can; a missing enumeration leaves the units unlinked.
    set.loadText(textOf(
        templateText(0, 8, 1,
                     "STRUCTARRAY A, \"\", , 2\n%Deep, , , 2, Kinds, ,\n%Level, , , 8, UNINT, , \"Volt\"\nENDSTRUCTARRAY\n"
                     "ENUMERATE Kinds, \"x\", \"y\"\nPHYSICAL_UNIT \"Volt\", (0, 0, 0, 2, 1, -3, -1, 0, 0, 0, 1, 0)\n"
                     "%Bare, , , 8, UNINT, ,\n") +
        templateText(0, 8, 2, "%Lost, , , 2, Missing, ,\n%Level, , , 8, UNINT, , \"Volt\"\n"
                              "PHYSICAL_UNIT \"Volt\", (0, 0, 0, 2, 1, -3, -1, 0, 0, 0, 1, 0)\n")));
    // Both uses stand inside the structure array and ahead of their definitions, so linking has to
    // wait for the whole template and go down into the members. Bare names no unit, yet Level
    // still gets its link.
    const Template& linked = *set.find(0, 1);
    const auto& array = dynamic_cast<const nodes::StructArray&>(*linked.nodes()[0]);
    EXPECT_NE(dynamic_cast<const nodes::EnumProperty&>(*array.member(0)).linkedEnumeration(), nullptr);
    EXPECT_NE(dynamic_cast<const nodes::Property&>(*array.member(1)).linkedUnit(), nullptr);
    const Template& missing = *set.find(0, 2);
    // Volt is defined in this template; it is the unknown enumeration Missing that keeps the unit
    // from being linked.
    EXPECT_EQ(dynamic_cast<const nodes::Property&>(*missing.nodes()[1]).linkedUnit(), nullptr);

    // Called by hand, each missing link gives a message; the others still link.
    const auto t = parsedTemplate(textOf(templateText(0, 8, 3, "%Lost, , , 2, Missing, ,\n%Found, , , 2, Kinds, ,\n"
                                                                "ENUMERATE Kinds, \"x\"\n%Bare, , , 8, UNINT, ,\n")));
    ASSERT_NE(t, nullptr);
    std::vector<std::string> messages;
    EXPECT_FALSE(t->resolveEnums(&messages));
    EXPECT_EQ(messages, std::vector<std::string> {"Property 'Lost' uses unknown enum 'Missing'."});
    EXPECT_NE(dynamic_cast<const nodes::EnumProperty&>(*t->nodes()[1]).linkedEnumeration(), nullptr);
    messages.clear();
    // Enumeration properties are not asked for a unit, so Bare alone gives a message.
    EXPECT_FALSE(t->resolveUnits(&messages)) << "a property without a unit name finds no unit";
    EXPECT_EQ(messages, std::vector<std::string> {"Property 'Bare' uses unknown unit ''."});
    // The message list is optional; the result still tells of the failure without it.
    EXPECT_FALSE(t->resolveEnums());

    // Messages stop at 1,023 characters.
    const auto longName = parsedTemplate(textOf(templateText(0, 8, 4, "%" + std::string(2000, 'N') + ", , , 2, Missing, ,\n")));
    ASSERT_NE(longName, nullptr);
    messages.clear();
    longName->resolveEnums(&messages);
    ASSERT_EQ(messages.size(), 1u);
    // The name alone has 2,000 characters, so the message is cut to the limit and does not even
    // hold the whole name.
    EXPECT_EQ(messages[0].size(), 1023u);
}

TEST(TdlTemplate, AbstractTextsOnePerLine)
{
    TemplateSet set;
    set.loadText(textOf(templateText(0, 8, 1, "ABSTRACT First line\nSELECTCASE \"S\", , 1\nCASE \"c\", 0\n"
                                              "ABSTRACT Second\nENDCASE\nENDSELECT\n") +
                        templateText(0, 8, 2, "")));
    // Texts inside select cases are collected too, in the order of the statements, with a line
    // break between them and none at the end.
    EXPECT_EQ(set.find(0, 1)->abstractText(), "First line\nSecond");
    EXPECT_EQ(set.find(0, 2)->abstractText(), "");
}

} // namespace tdl_template_set_test
