/*
 * Runs TDL texts through TdlScanner and TdlParser and checks the result code together with the
 * templates and nodes left in the parse context. Most tests wrap a few statements in a fixed
 * template, then cast the nodes to their concrete types to read the fields. Tables of broken
 * statements mark the limits of the grammar. Some tests go on to decode a node from an empty
 * image, which shows how constants and enumerations act once parsed.
 */
#include "qorin_api/top_level_api/teds/tdl_parser.h"

#include "qorin_api/top_level_api/teds/tdl_property.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tdl_parser_test {

using namespace teds::tdl;
using nodes::Property;

// Holds the context that owns the parsed templates. Node pointers taken from it are good only as
// long as this object lives, so assigning a new parse result to the same variable ends the use of
// the earlier ones.
struct Parsed {
    int result;
    TdlParseContext context;
};

// The scanner and the parser end with this call, while the context stays with the caller. It is
// handed back after a syntax error too, so tests can look at what was finished before the error.
std::unique_ptr<Parsed> parse(const std::string& text)
{
    auto parsed = std::make_unique<Parsed>();
    TdlScanner scanner(text);
    TdlParser parser(scanner, parsed->context);
    parsed->result = parser.parse();
    return parsed;
}

// One template around the statements, with the keycode line.
std::string templateWith(const std::string& statements)
{
    // ENDTEMPLATE is appended directly, so the statements have to bring their own final newline.
    return "TEMPLATE 1, 8, 25, \"T\"\n" + statements + "ENDTEMPLATE\nVALIDATION_KEYCODE 0\n";
}

// Null unless the text gave exactly one template with exactly one node. A dynamic_cast of null is
// null again, so a wrong count shows up in the null checks of the callers. The node still belongs
// to parsed.
const nodes::Node* onlyNode(const Parsed& parsed)
{
    if (parsed.context.completed.size() != 1 || parsed.context.completed[0]->nodes().size() != 1)
        return nullptr;
    return parsed.context.completed[0]->nodes()[0].get();
}

TEST(TdlParser, TheSmallestTemplate)
{
    const std::string body = "TEMPLATE 1, 8, 25, \"Accelerometer\"\nENDTEMPLATE\n";
    // The keycode line may end the input without a newline.
    auto parsed = parse(body + "VALIDATION_KEYCODE 0");
    EXPECT_EQ(parsed->result, TdlParser::Accepted);
    ASSERT_EQ(parsed->context.completed.size(), 1u);
    const Template& t = *parsed->context.completed[0];
    EXPECT_EQ(t.manufacturerId(), 1);
    EXPECT_EQ(t.idWidth(), 8u);
    EXPECT_EQ(t.templateId(), 25);
    EXPECT_EQ(t.name(), "Accelerometer");
    EXPECT_TRUE(t.nodes().empty());

    // Without the keycode line the end of input is a syntax error, but the template is done.
    parsed = parse(body);
    EXPECT_EQ(parsed->result, TdlParser::SyntaxError);
    EXPECT_EQ(parsed->context.completed.size(), 1u);

    // Nothing may stand before the first template, not even a blank line or a comment.
    for (const std::string lead : {"\n", "// leading comment\n", " \n"}) {
        parsed = parse(lead + body + "VALIDATION_KEYCODE 0");
        EXPECT_EQ(parsed->result, TdlParser::SyntaxError) << lead;
        EXPECT_TRUE(parsed->context.completed.empty()) << lead;
    }
    // The keycode line alone is a whole input with no templates, and blank lines and comments may
    // follow it. An entirely empty text lacks that line and is refused.
    EXPECT_EQ(parse("VALIDATION_KEYCODE 7\n\n// end\n")->result, TdlParser::Accepted);
    EXPECT_EQ(parse("")->result, TdlParser::SyntaxError);
}

TEST(TdlParser, Headers)
{
    // The first header has the comma but no name, which gives an empty name. Blank lines may stand
    // inside a template, and comments between two of them.
    auto parsed = parse("TEMPLATE 43, 6, 3,\n\n\nENDTEMPLATE\n// between\n\nTEMPLATE 43, 6, 4, \"B\"\nENDTEMPLATE\n"
                        "VALIDATION_KEYCODE 1");
    EXPECT_EQ(parsed->result, TdlParser::Accepted);
    ASSERT_EQ(parsed->context.completed.size(), 2u);
    EXPECT_EQ(parsed->context.completed[0]->name(), "");
    EXPECT_EQ(parsed->context.completed[1]->templateId(), 4);
    // Separators may break lines; the name's comma may not be missing.
    parsed = parse("TEMPLATE 43,\n 6,\n\n 5, \"C\"\nENDTEMPLATE\nVALIDATION_KEYCODE 1");
    EXPECT_EQ(parsed->result, TdlParser::Accepted);
    EXPECT_EQ(parsed->context.completed.at(0)->idWidth(), 6u);
    EXPECT_EQ(parse("TEMPLATE 43, 6, 5\nENDTEMPLATE\nVALIDATION_KEYCODE 1")->result, TdlParser::SyntaxError);
    // The template number must be an integer; 5.5 is refused and not rounded.
    EXPECT_EQ(parse("TEMPLATE 43, 6, 5.5,\nENDTEMPLATE\nVALIDATION_KEYCODE 1")->result, TdlParser::SyntaxError);
    // A third template with a syntax error: the two before it are kept, it is dropped.
    parsed = parse("TEMPLATE 1, 8, 1,\nENDTEMPLATE\nTEMPLATE 1, 8, 2,\nENDTEMPLATE\nTEMPLATE 1, 8, 3,\n%X\n"
                   "ENDTEMPLATE\nVALIDATION_KEYCODE 0");
    EXPECT_EQ(parsed->result, TdlParser::SyntaxError);
    EXPECT_EQ(parsed->context.completed.size(), 2u);
    // The interrupted template stays in current and never reaches completed. Its header had been
    // read before the error, so its number 3 can still be seen.
    ASSERT_NE(parsed->context.current, nullptr);
    EXPECT_EQ(parsed->context.current->templateId(), 3);
}

TEST(TdlParser, PropertyStatements)
{
    // The order is name, description, access, width in bits, type, unit label, unit. Slots may be
    // empty, but their commas stay. CAL gives access 1, USR gives 2, and both ID and an empty slot
    // give 0.
    auto parsed = parse(templateWith("%Gain, \"Gain\", CAL, 16, UNINT, ,\n"));
    EXPECT_EQ(parsed->result, TdlParser::Accepted);
    const auto* gain = dynamic_cast<const Property*>(onlyNode(*parsed));
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->name(), "Gain");
    EXPECT_EQ(gain->description(), "Gain");
    EXPECT_EQ(gain->access(), 1u);
    EXPECT_EQ(gain->size(), 16u);
    EXPECT_EQ(gain->dataType(), nodes::kTypeUnInt);
    EXPECT_FALSE(gain->hasAttribute());

    // Each attribute keyword has its own number from 1 to 6, a quoted attribute gives 7 and keeps
    // its text, and no attribute gives 0. In the row with %B, a second property reference stands
    // in the description slot: it is accepted and leaves the description empty. The rows with line
    // breaks show that a statement may go on over several lines.
    const struct {
        const char* statement;
        uint32_t type;
        uint32_t attribute;
        const char* attributeText;
        const char* description;
        uint32_t access;
    } cases[] = {
        {"%A, , , 8, DATE, ,", nodes::kTypeDate, 0, "", "", 0},
        {"%A [DEFAULT], \"d\", ID, 8, CHR5, ,", nodes::kTypeChr5, 1, "", "d", 0},
        {"%A [ INITIALIZE ]\n, , USR, 8, ASCII, ,", nodes::kTypeAscii, 2, "", "", 2},
        {"%A [CTRLFUNCTIONMASK], , , 8, STRING5, ,", nodes::kTypeString5, 3, "", "", 0},
        {"%A [READWRITE], , , 8, STRING7, ,", nodes::kTypeString7, 4, "", "", 0},
        {"%A [FUNCTIONTYPE], , , 8, STRING16, ,", nodes::kTypeString16, 5, "", "", 0},
        {"%A [FUNCTION], , , 8, Single, ,", nodes::kTypeSingle, 6, "", "", 0},
        {"%A [\"own\"], %B [\"x\"], , 8, Unicode, ,", nodes::kTypeUnicode, 7, "own", "", 0},
        {"%A, , , 8, Bit_Digit, ,", nodes::kTypeBitDigit, 0, "", "", 0},
        {"%A,\n\"d\",\nCAL,\n8,\nBitBin,\n,", nodes::kTypeBitBin, 0, "", "d", 1},
    };
    for (const auto& c : cases) {
        parsed = parse(templateWith(std::string(c.statement) + "\n"));
        ASSERT_EQ(parsed->result, TdlParser::Accepted) << c.statement;
        const auto* p = dynamic_cast<const Property*>(onlyNode(*parsed));
        ASSERT_NE(p, nullptr) << c.statement;
        EXPECT_EQ(p->dataType(), c.type) << c.statement;
        EXPECT_EQ(p->attribute(), c.attribute) << c.statement;
        EXPECT_EQ(p->attributeText(), c.attributeText) << c.statement;
        EXPECT_EQ(p->description(), c.description) << c.statement;
        EXPECT_EQ(p->access(), c.access) << c.statement;
    }
    // Every comma is required; a "{" where the description stands ends the input.
    for (const char* broken : {"%A, , , 8, UNINT,", "%A, , 8, UNINT, ,", "%A, , , 8, , ,", "%A, {, , 8, UNINT, ,",
                               "%A [BOGUS], , , 8, UNINT, ,", "%A, , , 8, UNINT, , = \n", "%A, , , x, UNINT, ,"}) {
        // The faults are, in order: the last comma missing, one slot too few, no type, a brace as
        // description, an unknown attribute keyword, an equals sign without a value, and a width
        // that is no number. Each comes before ENDTEMPLATE, so no template is completed.
        parsed = parse(templateWith(std::string(broken) + "\n"));
        EXPECT_EQ(parsed->result, TdlParser::SyntaxError) << broken;
        EXPECT_TRUE(parsed->context.completed.empty()) << broken;
    }
}

TEST(TdlParser, ResolutionTypesUnitsAndConstants)
{
    // ConRes takes two more numbers between the type and the unit label. Both 0.5 and 0.25 are
    // exact in binary, so the checks can compare for equality.
    auto parsed = parse(templateWith("%R, , , 6, ConRes,\n 0.5,\n 0.25, \"V\", \"Volt\" = 3\n"));
    ASSERT_EQ(parsed->result, TdlParser::Accepted);
    const auto* r = dynamic_cast<const Property*>(onlyNode(*parsed));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->dataType(), nodes::kTypeConRes);
    EXPECT_EQ(r->firstParameter(), 0.5);
    EXPECT_EQ(r->secondParameter(), 0.25);
    EXPECT_EQ(r->unitLabel(), "V");
    EXPECT_EQ(r->unitName(), "Volt");
    // A constant written for ConRes is kept as the number 0: the field decodes as its start.
    EXPECT_EQ(std::get<double>(r->constant()), 0.0);

    // A unit is twelve numbers. Here the fourth is the exponent of m (1), the sixth that of s
    // (-2), the eleventh the factor 2.5 and the twelfth the offset 10, which gives the text
    // checked below. Unlike ConRes, a Single keeps the value of its constant.
    parsed = parse(templateWith("%S, , , 32, Single, \"m\", (0, 0, 0, 1, 0, -2, 0, 0, 0, 0, 2.5, 1e1) = -1.5\n"));
    ASSERT_EQ(parsed->result, TdlParser::Accepted);
    const auto* s = dynamic_cast<const Property*>(onlyNode(*parsed));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(std::get<double>(s->constant()), -1.5);
    teds::tdl::UnitDescriptor unit;
    ASSERT_TRUE(s->getUnitDescriptor(unit));
    EXPECT_EQ(unit.text, "2.500000 * ((m*s-2) + 10.000000)");
    EXPECT_EQ(s->unitLabel(), "m");

    // Unit numbers one to ten are read as integers from their start: 1.5 counts as 1.
    parsed = parse(templateWith("%S, , , 32, Single, , (0, 0, 0, 1.5, 0, 0, 0, 0, 0, 0, 1, 0)\n"));
    ASSERT_EQ(parsed->result, TdlParser::Accepted);
    // With factor 1 and offset 0 the text is the bare unit in parentheses, and an exponent of 1 is
    // not written. The call replaces what unit held from the parse before.
    dynamic_cast<const Property*>(onlyNode(*parsed))->getUnitDescriptor(unit);
    EXPECT_EQ(unit.text, "(m)");

    parsed = parse(templateWith("%S, , , 32, Single, \"only a label\",\n"));
    const auto* labelled = dynamic_cast<const Property*>(onlyNode(*parsed));
    ASSERT_NE(labelled, nullptr);
    EXPECT_EQ(labelled->unitLabel(), "only a label");
    EXPECT_EQ(labelled->unitName(), "");

    // Constants of the other types are dropped; a Single's string constant counts as 0.
    parsed = parse(templateWith("%U, , , 8, UNINT, , = 5\n%T, , , 32, Single, , = \"x\"\n"));
    ASSERT_EQ(parsed->result, TdlParser::Accepted);
    const auto& nodes = parsed->context.completed.at(0)->nodes();
    // The monostate alternative means that the property has no constant, so the 5 written for the
    // UNINT is gone, not stored as 0.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(dynamic_cast<const Property&>(*nodes[0]).constant()));
    EXPECT_EQ(std::get<double>(dynamic_cast<const Property&>(*nodes[1]).constant()), 0.0);

    // Two numbers do not make a unit, which needs all twelve. In the next line the second ConRes
    // parameter is empty, and that is refused as well.
    EXPECT_EQ(parse(templateWith("%S, , , 32, Single, , (0, 1)\n"))->result, TdlParser::SyntaxError);
    EXPECT_EQ(parse(templateWith("%S, , , 32, ConRes, 1, , ,\n"))->result, TdlParser::SyntaxError);
}

TEST(TdlParser, EnumerationProperties)
{
    // A word in the type slot that is no type keyword, here Polarity, makes an EnumProperty that
    // refers to the enumeration of that name. The unit after it is accepted too.
    auto parsed = parse(templateWith("%P [DEFAULT], \"sign\", ID, 1, Polarity, \"V\", \"Volt\"\n"));
    ASSERT_EQ(parsed->result, TdlParser::Accepted);
    const auto* p = dynamic_cast<const nodes::EnumProperty*>(onlyNode(*parsed));
    ASSERT_NE(p, nullptr) << "an attribute written with it is dropped";
    EXPECT_EQ(p->enumerationName(), "Polarity");
    EXPECT_EQ(p->description(), "sign");

    // Hex and decimal numbers give the code (0 for a number that is no unsigned decimal);
    // binary numbers and identifiers give no constant.
    const struct {
        const char* constant;
        uint32_t code;
    } cases[] = {{"0x1F", 31}, {"12", 12}, {"1.5", 0}, {"0b11", 0}, {"Name", 0}};
    // An image of no bits, so the codes below cannot come from image data. In the last two rows
    // there is no constant either, and the property still enters the list, with code 0.
    teds::BitStream nothing(nullptr, 0);
    for (const auto& c : cases) {
        parsed = parse(templateWith(std::string("%P, , , 4, Polarity, , = ") + c.constant + "\n"));
        ASSERT_EQ(parsed->result, TdlParser::Accepted) << c.constant;
        nodes::PropertyList list;
        onlyNode(*parsed)->decode(nothing, list);
        // A numeric constant reads no bits, so an empty image still gives its code.
        EXPECT_EQ(boost::get<teds::EnumValue>(list.at(0).value()).code, c.code) << c.constant;
    }
    parsed = parse(templateWith("%P, , , 4, Polarity, , =\n \"Negative\"\nENUMERATE Polarity, Positive, \"Negative\"\n"));
    ASSERT_EQ(parsed->result, TdlParser::Accepted);
    auto& t = *parsed->context.completed.at(0);
    // ENUMERATE stands after the property that uses it, so the text constant can be matched only
    // once the whole template is read. This call does that before the decode: "Negative" is the
    // second entry and so becomes code 1.
    EXPECT_TRUE(t.resolveEnums());
    nodes::PropertyList list;
    t.nodes()[0]->decode(nothing, list);
    EXPECT_EQ(boost::get<teds::EnumValue>(list.at(0).value()), (teds::EnumValue {1, "Negative"}));
}

TEST(TdlParser, EnumerationsUnitsAndSmallStatements)
{
    // Statements may share a line, as SPACING, ALIGN and TDL_VERSION_NUMBER do here. ABSTRACT
    // takes the rest of its line, with the blanks at both ends cut off. The version number goes to
    // the template itself and the comment is dropped, so neither adds a node and six remain.
    auto parsed = parse(templateWith("ENUMERATE Mode, \"a\", B,\n 2.5, -3\n"
                                     "PHYSICAL_UNIT \"Volt\", (\n0, 0, 0, 2, 1, -3, -1, 0, 0, 0, 1, 0\n)\n"
                                     "UGID \"one\", \"two\"\nSPACING ALIGN 8 TDL_VERSION_NUMBER 3\n"
                                     "ABSTRACT   Sensor with words  \n// a comment\n"));
    ASSERT_EQ(parsed->result, TdlParser::Accepted);
    const Template& t = *parsed->context.completed.at(0);
    EXPECT_EQ(t.versionNumber(), 3);
    ASSERT_EQ(t.nodes().size(), 6u);
    const auto& mode = dynamic_cast<const nodes::Enum&>(*t.nodes()[0]);
    EXPECT_EQ(mode.entryCount(), 4u);
    EXPECT_EQ(mode.entryText(1), "B");
    EXPECT_EQ(mode.entryText(2), "");
    // The fourth to seventh numbers are the exponents of m, kg, s and A: 2, 1, -3 and -1.
    // Exponents of 0 are left out, as are the factor 1 and the offset 0.
    EXPECT_EQ(dynamic_cast<const nodes::PhysicalUnit&>(*t.nodes()[1]).descriptor().text, "(m2*kg*s-3*A-1)");
    EXPECT_EQ(dynamic_cast<const nodes::UGId&>(*t.nodes()[2]).second(), "two");
    EXPECT_NE(dynamic_cast<const nodes::Spacing*>(t.nodes()[3].get()), nullptr);
    EXPECT_EQ(dynamic_cast<const nodes::Align&>(*t.nodes()[4]).bits(), 8u);
    EXPECT_EQ(dynamic_cast<const nodes::Abstract&>(*t.nodes()[5]).text(), "Sensor with words");

    // An enumeration needs at least one entry, takes no hex number and has an unquoted name. UGID
    // needs both texts, ALIGN an integer, and a physical unit a quoted name.
    for (const char* broken : {"ENUMERATE Mode\n", "ENUMERATE Mode, 0x1\n", "ENUMERATE \"Mode\", a\n",
                               "UGID \"a\"\n", "ALIGN 1.5\n", "PHYSICAL_UNIT Volt, (0)\n"})
        EXPECT_EQ(parse(templateWith(broken))->result, TdlParser::SyntaxError) << broken;
    EXPECT_EQ(parse("TEMPLATE 1, 8, 25,\nABSTRACT no line end")->result, TdlParser::SyntaxError);
}

TEST(TdlParser, SelectCasesAndWhereNodesLand)
{
    // A select gives its name, access and selector width; each CASE gives a label and a value and
    // is closed by ENDCASE. With 2 bits the values 1 and 3 are in reach. Case 3 holds a whole
    // select of its own.
    auto parsed = parse(templateWith("SELECTCASE \"Mode\", CAL, 2\n"
                                     "CASE \"first\", 1\n%A, , , 4, UNINT, ,\nSPACING\n// inside\nENDCASE\n"
                                     "CASE \"again\", 1\n%B, , , 4, UNINT, ,\nENDCASE\n"
                                     "CASE \"three\", 3\nSELECTCASE \"Inner\", , 1\nCASE \"x\", 0\n%C, , , 1, UNINT, ,\n"
                                     "ENDCASE\nENDSELECT\nENDCASE\n"
                                     "ENDSELECT\n"));
    ASSERT_EQ(parsed->result, TdlParser::Accepted);
    const Template& t = *parsed->context.completed.at(0);
    // The Spacing went to the template, ahead of the select that encloses it.
    ASSERT_EQ(t.nodes().size(), 2u);
    // SPACING is stored as soon as it is read, while the select joins the template only when
    // ENDSELECT closes it. That is why the inner statement comes out first.
    EXPECT_NE(dynamic_cast<const nodes::Spacing*>(t.nodes()[0].get()), nullptr);
    const auto& select = dynamic_cast<const nodes::SelectCase&>(*t.nodes()[1]);
    EXPECT_EQ(select.name(), "Mode");
    EXPECT_EQ(select.access(), 1u);
    EXPECT_EQ(select.caseLabel(1), "again") << "a second CASE of the same value relabels it";
    ASSERT_EQ(select.memberCount(1), 2u) << "and adds to the same case";
    // Members keep the order of the text across both CASE blocks: A from the first has index 0, B
    // from the second index 1.
    EXPECT_EQ(dynamic_cast<const Property*>(select.member(1, 1))->name(), "B");
    const auto* inner = dynamic_cast<const nodes::SelectCase*>(select.member(3, 0));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->memberCount(0), 1u);

    // A case the width cannot reach, a comment or SPACING inside an array, and a stray ENDCASE.
    for (const char* broken : {"SELECTCASE \"M\", , 1\nCASE \"x\", 2\nENDCASE\nENDSELECT\n",
                               "SELECTCASE \"M\", , 1\nCASE \"x\", -1\nENDCASE\nENDSELECT\n",
                               "SELECTCASE \"M\", , 40\nCASE \"x\", 0\nENDCASE\nENDSELECT\n",
                               "STRUCTARRAY A, \"d\", , 2\n// no\nENDSTRUCTARRAY\n",
                               "STRUCTARRAY A, \"d\", , 2\nSPACING\nENDSTRUCTARRAY\n",
                               "STRUCTARRAY A, \"d\", , 2\n\nENDSTRUCTARRAY ENDCASE\n",
                               "SELECTCASE \"M\", , 1\nCASE \"x\", 0\nENDSELECT\n"}) {
        // A 1-bit selector reaches only the cases 0 and 1, so 2 and -1 are refused, and at 40 bits
        // even case 0 is. The last text closes the select while its case is still open.
        EXPECT_EQ(parse(templateWith(broken))->result, TdlParser::SyntaxError) << broken;
    }
}

TEST(TdlParser, StructureArrays)
{
    // An array gives an unquoted name, a description, the access and the width of its row count.
    // Blank lines are allowed inside it, though comments and SPACING are not.
    auto parsed = parse(templateWith("STRUCTARRAY Points, \"Calibration points\", CAL, 4\n\n"
                                     "%In, , , 8, UNINT, ,\n"
                                     "STRUCTARRAY Inner, \"\", , 2\n%Deep, , , 1, UNINT, ,\nENDSTRUCTARRAY\n"
                                     "%Out, , , 8, UNINT, ,\nENDSTRUCTARRAY\n"));
    ASSERT_EQ(parsed->result, TdlParser::Accepted);
    const auto* array = dynamic_cast<const nodes::StructArray*>(onlyNode(*parsed));
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->description(), "Calibration points");
    EXPECT_EQ(array->countWidth(), 4u);
    // In, Inner and Out count, in the order of the text. Deep belongs to Inner and is not a member
    // of the outer array.
    ASSERT_EQ(array->memberCount(), 3u);
    EXPECT_NE(dynamic_cast<const nodes::StructArray*>(array->member(1)), nullptr);
}

TEST(TdlParser, BoundsOnNestingAndNumbers)
{
    // Builds depth arrays, one inside the other, with a single property in the innermost, and
    // closes them all, so that depth alone decides the result.
    const auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "STRUCTARRAY A" + std::to_string(i) + ", \"\", , 1\n";
        text += "%X, , , 1, UNINT, ,\n";
        for (int i = 0; i < depth; ++i)
            text += "ENDSTRUCTARRAY\n";
        return templateWith(text);
    };
    // Sixteen open arrays are the most the parser takes, and the property inside them does not
    // count as a level. The text with 5000 levels has to end in the same syntax error, not in an
    // exhausted stack.
    EXPECT_EQ(parse(nested(16))->result, TdlParser::Accepted);
    EXPECT_EQ(parse(nested(17))->result, TdlParser::SyntaxError);
    EXPECT_EQ(parse(nested(5000))->result, TdlParser::SyntaxError);

    // Length and value are limited separately. A number of 99 digits is accepted and held to the
    // largest 32-bit signed value; one more digit is a syntax error. The real number further down,
    // "1." and 99 digits, is too long as well.
    const std::string ninetyNine(99, '7');
    auto parsed = parse("TEMPLATE 1, 8, " + ninetyNine + ",\nENDTEMPLATE\nVALIDATION_KEYCODE 0");
    EXPECT_EQ(parsed->result, TdlParser::Accepted);
    EXPECT_EQ(parsed->context.completed.at(0)->templateId(), 2147483647) << "held to the field";
    EXPECT_EQ(parse("TEMPLATE 1, 8, " + ninetyNine + "7,\nENDTEMPLATE\nVALIDATION_KEYCODE 0")->result,
              TdlParser::SyntaxError);
    EXPECT_EQ(parse(templateWith("%R, , , 6, ConRes, 1." + ninetyNine + ", 1, ,\n"))->result, TdlParser::SyntaxError);
    parsed = parse(templateWith("%R, , , 6, ConRes, 1e999, -1e999, ,\n"));
    ASSERT_EQ(parsed->result, TdlParser::Accepted);
    const auto* r = dynamic_cast<const Property*>(onlyNode(*parsed));
    // 1e999 is short enough to be read but too large for a double, so it becomes infinity instead
    // of an error. The second parameter shows that the sign survives.
    EXPECT_TRUE(std::isinf(r->firstParameter()));
    EXPECT_LT(r->secondParameter(), 0.0);
}

} // namespace tdl_parser_test
