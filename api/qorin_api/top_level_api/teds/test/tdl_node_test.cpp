/*
 * Builds TDL nodes by hand, without the parser, and checks what they store, print and measure.
 * Selects are tried at and beyond the cases their width can reach, enumerations for the codes
 * their entries get, and a table of nodes is printed through a string stream and compared to the
 * exact text. The last test fixes which nodes take up bits of their own in an image.
 */
#include "qorin_api/top_level_api/teds/tdl_node.h"
#include "qorin_api/top_level_api/teds/tdl_property.h"
#include "qorin_api/top_level_api/teds/tdl_structure.h"
#include "qorin_api/top_level_api/teds/tdl_unit.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tdl_node_test {

using namespace teds::tdl::nodes;

std::string printed(const Node& node, const std::string& prefix = "> ")
{
    std::ostringstream out;
    node.print(out, prefix);
    return out.str();
}

TEST(TdlSelectCase, CasesFollowTheWidth)
{
    // The last argument is the width of the selector in bits: 2 bits give 2^2 = 4 cases, numbered
    // 0 to 3, so 4 is the first one out of reach.
    SelectCase two("Mode", 1, 2);
    EXPECT_EQ(two.caseCount(), 4u);
    for (uint64_t c = 0; c < 4; ++c) {
        EXPECT_EQ(two.caseLabel(c), "");
        EXPECT_EQ(two.memberCount(c), 0u);
    }
    EXPECT_EQ(two.memberCount(4), 0u);
    EXPECT_EQ(two.member(4, 0), nullptr);
    EXPECT_EQ(two.bitSize(), 2u);

    EXPECT_EQ(SelectCase("One", 0, 0).caseCount(), 1u);
    SelectCase wide("Wide", 0, 32);
    // A 32-bit selector gets no cases at all instead of 2^32 of them, so even case 0 is refused
    // below.
    EXPECT_EQ(wide.caseCount(), 0u);
    EXPECT_FALSE(wide.addCase(0, "none"));

    // A case the width cannot reach takes nothing.
    EXPECT_FALSE(two.addCase(4, "four"));
    EXPECT_FALSE(two.addMember(4, std::make_unique<Spacing>()));
    EXPECT_TRUE(two.addCase(3, "Caf\xE9"));
    EXPECT_EQ(two.caseLabel(3), "Caf\xC3\xA9") << "labels are made valid UTF-8";
    auto member = std::make_unique<Spacing>();
    // The address is taken before the move, which leaves member empty. Comparing it later shows
    // that the select took over this very object and made no copy.
    const Node* added = member.get();
    EXPECT_TRUE(two.addMember(3, std::move(member)));
    EXPECT_EQ(two.member(3, 0), added);
    EXPECT_EQ(two.member(3, 1), nullptr);
}

TEST(TdlEnum, CodesArePositionsAndNumbersHaveNoText)
{
    Enum polarity("Polarity");
    EXPECT_EQ(polarity.addText("Positive"), 0u);
    // A number takes a position like a text does, so "Negative" gets code 2 and not 1.
    EXPECT_EQ(polarity.addNumber(3), 1u);
    EXPECT_EQ(polarity.addText("Negative"), 2u);
    EXPECT_EQ(polarity.entryCount(), 3u);
    EXPECT_EQ(polarity.indexOfText("Negative"), 2);
    EXPECT_EQ(polarity.indexOfText("3"), -1);
    EXPECT_EQ(polarity.indexOfText("negative"), -1);
    EXPECT_EQ(polarity.entryText(0), "Positive");
    EXPECT_EQ(polarity.entryText(1), "");
    // A position past the end reads as empty, just like a number entry, so an empty text alone
    // does not tell the two apart.
    EXPECT_EQ(polarity.entryText(5), "");
}

TEST(TdlNodePrint, EveryKindWritesItsLines)
{
    Enum name("Name");
    name.addText("A");
    name.addNumber(2.5);
    Property gain("Gain", 0, "", "Amplifier gain", 1, 8);
    // The constant does not show up in the printed line expected for this property below.
    gain.setConstant(kTypeUnInt, false, int32_t {0});
    Property mode("Mode", kAttributeText, "custom", "", 0, 4);
    EnumProperty polarity("Sign", "Polarity of the output", 0, 1, "Polarity");
    SelectCase select("Range", 0, 1);
    select.addMember(0, std::make_unique<UGId>("owner", "group"));
    StructArray array("Points", "Calibration points", 1, 4);
    array.addMember(std::make_unique<Abstract>("inner"));
    StructArray bare("Bare", "", 0, 2);

    const struct {
        // The reference binds to temporaries such as Abstract("Sensor"). Brace initialization of
        // this aggregate keeps them alive as long as the array; with a constructor in the struct
        // they would be gone before the loop runs.
        const Node& node;
        std::string text;
    } cases[] = {
        {Abstract("Sensor"), "> Sensor\n"},
        {Spacing(), "\n"},
        {Align(8), "<align read position to 8 bits>\n"},
        {UGId("first", ""), "> UGID = first\n"},
        {UGId("first", "second"), "> UGID = first //second\n"},
        {PhysicalUnit("Volt", {}), "Unit 'Volt'\n"},
        {name, "> enum 'Name' <A, 2.5>\n"},
        {gain, "> Property 'Gain'; type=2; sz=8 //Amplifier gain\n"},
        {mode, "> Property 'Mode[custom]'; type=0; sz=4 //\n"},
        {polarity, "> Property 'Sign'; type=Enum; sz=1 //Polarity of the output\n"},
        // Empty cases print their line too; labels are not printed.
        {select, "> select case //Range\n>  case 0:\n>   UGID = owner //group\n>  case 1:\n"},
        {array, "> array 'Points' //Calibration points\n>   inner\n"},
        {bare, "> array 'Bare'\n"},
    };
    // Spacing, Align and PhysicalUnit print without the prefix. A case line adds one space to it,
    // and members of a case or an array add two.
    for (const auto& c : cases)
        EXPECT_EQ(printed(c.node), c.text);
}

TEST(TdlNode, BitSizes)
{
    // The 7 bits are the width of the row count. They are left out of bitSize, but they set the
    // row capacity: 2^7 = 128.
    EXPECT_EQ(StructArray("A", "", 0, 7).bitSize(), 0u);
    EXPECT_EQ(StructArray("A", "", 0, 7).rowCapacity(), 128u);
    EXPECT_EQ(SelectCase("S", 0, 5).bitSize(), 5u);
    EXPECT_EQ(Property("P", 0, "", "", 0, 12).bitSize(), 12u);
    EXPECT_EQ(EnumProperty("E", "", 0, 3, "X").bitSize(), 3u);
    EXPECT_EQ(Align(8).bitSize(), 0u);
}

} // namespace tdl_node_test
