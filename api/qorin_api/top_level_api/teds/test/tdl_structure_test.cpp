/*
 * Exercises the template nodes that steer other nodes: a select whose field picks the members to
 * follow, an array whose count repeats its members, and an alignment node that cannot be decoded.
 * Small trees are built by hand and run against bit images, a writer or a null XML node. A select
 * puts itself and its members into the same list, while an array gathers each row in a list of its
 * own. A failing member makes the node that holds it fail as well.
 */
#include "qorin_api/top_level_api/teds/tdl_structure.h"

#include "qorin_api/top_level_api/teds/tdl_property.h"
#include "qorin_api/top_level_api/teds/test/node_images.h"

#include <gtest/gtest.h>

namespace tdl_structure_test {

using namespace teds::tdl::nodes;
using teds::BitStream;
using teds::EnumValue;
using teds::TEDSTemplateInstance;
using InstanceProperty = TEDSTemplateInstance::Property;
using ValueType = InstanceProperty::ValueType;
using teds_test::Bytes;
using teds_test::decodeFrom;
using Read = teds_test::Decoded;

// Builds a field that reads its value and is not a constant. Ownership passes to the select or
// array through addMember.
std::unique_ptr<Property> unsignedField(const std::string& name, uint32_t size)
{
    auto p = std::make_unique<Property>(name, 0, "", "", 0, size);
    p->setConstant(kTypeUnInt, false, int32_t {0});
    return p;
}

Bytes image(std::initializer_list<std::pair<unsigned, uint64_t>> values, std::size_t length = 8)
{
    return teds_test::imageOf(values, length);
}

TEST(TdlSelectCaseNode, TheFieldChoosesTheMembersThatFollow)
{
    SelectCase select("Range", 0, 2);
    select.addCase(1, "Low");
    select.addMember(1, unsignedField("A", 4));
    select.addMember(1, unsignedField("B", 4));
    select.addCase(3, "High");

    // Code 1 picks A and B, which read 5 and 6, so 2 + 4 + 4 = 10 bits are used. The list is flat:
    // the select comes first, its members right behind it.
    Read r = decodeFrom(select, image({{2, 1}, {4, 5}, {4, 6}}));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.list.size(), 3u);
    EXPECT_EQ(r.list[0].type(), ValueType::SelectCase);
    EXPECT_EQ(r.list[0].name(), "") << "the select's own name is not the property's";
    EXPECT_EQ(boost::get<EnumValue>(r.list[0].value()), (EnumValue {1, "Low"}));
    EXPECT_EQ(boost::get<uint32_t>(r.list[2].value()), 6u);
    EXPECT_EQ(r.bitsRead, 10u);

    // 3 is all ones in 2 bits but still a case; it is not taken as an empty value.
    r = decodeFrom(select, image({{2, 3}}));
    ASSERT_EQ(r.list.size(), 1u) << "an empty case adds only the select";
    EXPECT_EQ(boost::get<EnumValue>(r.list[0].value()), (EnumValue {3, "High"}));

    PropertyList fromXml;
    EXPECT_TRUE(select.fromXml(fromXml, pugi::xml_node()));
    ASSERT_EQ(fromXml.size(), 1u) << "case 0 has no members";
    EXPECT_EQ(boost::get<EnumValue>(fromXml[0].value()), (EnumValue {0, ""}));

    BitStream writer(1);
    EXPECT_TRUE(select.encode(writer, InstanceProperty::select("", 2, &select)));
    // Bits fill a byte from its low end, so code 2 in a 2-bit field gives 0x02.
    EXPECT_EQ(writer.data()[0], 0x02);
    EXPECT_FALSE(select.encode(writer, InstanceProperty::unsignedInt("", 2, &select)));
    EXPECT_TRUE(SelectCase("None", 0, 0).encode(writer, InstanceProperty::unsignedInt("", 2, nullptr)));
}

TEST(TdlSelectCaseNode, AFailingMemberEndsTheDecode)
{
    SelectCase select("S", 0, 1);
    select.addMember(0, unsignedField("Before", 3));
    // Align fails when decoded, after Before has been read and before After is reached. Members
    // can be added to a case that had no addCase.
    select.addMember(0, std::make_unique<Align>(8));
    select.addMember(0, unsignedField("After", 3));
    const Read r = decodeFrom(select, image({{1, 0}, {3, 5}}));
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.list.size(), 2u) << "what came before the failure stays";
    EXPECT_EQ(r.list[1].name(), "Before");
}

TEST(TdlSelectCaseNode, NamesOfAllCasesSortedOnce)
{
    SelectCase select("S", 0, 1);
    select.addMember(0, unsignedField("B", 1));
    select.addMember(0, unsignedField("A", 1));
    select.addMember(1, unsignedField("A", 1));
    // The entry already present must stay in front. Sorting the whole vector would move P|A ahead
    // of it, since capitals come before small letters in ASCII. A stands in two cases but is
    // listed once.
    std::vector<std::string> names = {"first"};
    select.collectNames("P|", true, names);
    EXPECT_EQ(names, (std::vector<std::string> {"first", "P|A", "P|B"}));
    EXPECT_TRUE(select.caseHolds(0, select.member(0, 1)));
    EXPECT_FALSE(select.caseHolds(1, select.member(0, 0)));
}

TEST(TdlStructArrayNode, CountThenRows)
{
    StructArray array("Points", "", 0, 4);
    array.addMember(unsignedField("Value", 8));

    Read r = decodeFrom(array, image({{4, 0}, {8, 0xAA}}));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.list.size(), 1u);
    EXPECT_EQ(r.list[0].type(), ValueType::StructArray);
    EXPECT_EQ(r.list[0].name(), "Points");
    EXPECT_TRUE(boost::get<TEDSTemplateInstance::Rows>(r.list[0].value()).empty());
    EXPECT_EQ(r.bitsRead, 4u) << "only the count is read";

    r = decodeFrom(array, image({{4, 2}, {8, 7}, {8, 9}}));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.bitsRead, 4u + 2 * 8);
    const auto& rows = boost::get<TEDSTemplateInstance::Rows>(r.list.at(0).value());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(boost::get<uint32_t>(rows[1].at(0).value()), 9u);

    // Encoding writes the count and the rows, and reads back the same.
    BitStream writer(4);
    ASSERT_TRUE(array.encode(writer, r.list[0]));
    const Read again = decodeFrom(array, Bytes(writer.data(), writer.end()));
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(boost::get<uint32_t>(boost::get<TEDSTemplateInstance::Rows>(again.list.at(0).value())[1].at(0).value()), 9u);

    // A count the width cannot hold is refused.
    TEDSTemplateInstance::Rows tooMany(16, PropertyList {InstanceProperty::unsignedInt("Value", 1, nullptr)});
    BitStream big(32);
    EXPECT_FALSE(array.encode(big, InstanceProperty::rows("Points", tooMany, &array)));
    tooMany.pop_back();
    EXPECT_TRUE(array.encode(big, InstanceProperty::rows("Points", tooMany, &array)));
    EXPECT_FALSE(array.encode(big, InstanceProperty::unsignedInt("Points", 1, &array)));

    PropertyList empty;
    EXPECT_TRUE(array.fromXml(empty, pugi::xml_node()));
    EXPECT_TRUE(boost::get<TEDSTemplateInstance::Rows>(empty.at(0).value()).empty());
}

TEST(TdlStructArrayNode, FailingRowsAndRowsPastTheImage)
{
    StructArray array("Points", "", 0, 4);
    array.addMember(unsignedField("Value", 8));
    auto select = std::make_unique<SelectCase>("S", 0, 1);
    select->addMember(1, std::make_unique<Align>(8));
    array.addMember(std::move(select));
    // The second element chooses the case that fails: no array property at all.
    Read r = decodeFrom(array, image({{4, 2}, {8, 1}, {1, 0}, {8, 2}, {1, 1}}));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.list.empty());

    // A count of 15 rows in an image with room for one: the rows that start past the end
    // fail the decode instead of reading zeros.
    r = decodeFrom(array, image({{4, 15}, {8, 1}, {1, 0}}, 2));
    EXPECT_FALSE(r.ok);

    // Rows of members that read no bits cannot stand in an image.
    StructArray hollow("Hollow", "", 0, 32);
    // Such rows never move the read position, so reaching the end of the image could not stop a
    // count of 0xFFFFFFFF. A count of 0 asks for no rows and succeeds.
    hollow.addMember(std::make_unique<Abstract>("no bits"));
    r = decodeFrom(hollow, image({{32, 0xFFFFFFFF}}, 64));
    EXPECT_FALSE(r.ok);
    r = decodeFrom(hollow, image({{32, 0}}, 64));
    EXPECT_TRUE(r.ok);
}

TEST(TdlStructArrayNode, NamesCarryTheArrayPath)
{
    StructArray outer("W", "", 0, 2);
    auto inner = std::make_unique<StructArray>("X", "", 0, 2);
    inner->addMember(unsignedField("Y", 1));
    outer.addMember(std::move(inner));
    std::vector<std::string> withPath;
    // Each array appends its name and a bar to the prefix it hands down, and only the innermost
    // field becomes an entry. With false the prefix is left out.
    outer.collectNames("", true, withPath);
    EXPECT_EQ(withPath, std::vector<std::string> {"W|X|Y"});
    std::vector<std::string> plain;
    outer.collectNames("", false, plain);
    EXPECT_EQ(plain, std::vector<std::string> {"Y"});
}

TEST(TdlAlignNode, CannotBeDecodedOrBuilt)
{
    const Align align(8);
    const Read r = decodeFrom(align, image({{8, 1}}));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.bitsRead, 0u);
    PropertyList list;
    EXPECT_FALSE(align.fromXml(list, pugi::xml_node()));
    BitStream writer(1);
    // Encoding differs from the other two directions: it succeeds and writes nothing, so all 8
    // bits stay free.
    EXPECT_TRUE(align.encode(writer, InstanceProperty()));
    EXPECT_EQ(writer.bitsLeft(), 8u);
}

} // namespace tdl_structure_test
