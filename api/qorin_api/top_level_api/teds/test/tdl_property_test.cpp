/*
 * Runs template property nodes in both directions. Bit images built field by field go through
 * decode, which appends typed values to a list, and typed values go through encode into a small
 * buffer that is read back as a number or decoded again. The remaining tests take values from XML
 * and check limits, rounding, text fitting and names. A plain property gets its type from
 * setConstant and an enumeration its texts from linkEnumeration, so these calls come before decode
 * or encode.
 */
#include "qorin_api/top_level_api/teds/tdl_property.h"

#include "qorin_api/top_level_api/teds/teds_text_packing.h"
#include "qorin_api/top_level_api/teds/test/node_images.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <utility>

namespace tdl_property_test {

using namespace teds::tdl::nodes;
using teds::BitStream;
using teds::EnumValue;
using InstanceProperty = teds::TEDSTemplateInstance::Property;
using ValueType = InstanceProperty::ValueType;
using teds_test::Bytes;
using teds_test::Decoded;
using teds_test::decodeFrom;

// An image made of (width, value) fields.
Bytes fields(std::initializer_list<std::pair<unsigned, uint64_t>> values, std::size_t length = 16)
{
    return teds_test::imageOf(values, length);
}

// Builds a non-constant field. The two numbers are offset and step for kTypeConRes, but start
// value and tolerance for kTypeConRelRes. The caller owns the node and must keep it alive while a
// pointer to it is in use.
std::unique_ptr<Property> numeric(uint32_t type, uint32_t size, double first = 0.0, double second = 0.0)
{
    auto p = std::make_unique<Property>("Field", 0, "", "", 0, size);
    p->setConstant(type, false, first, second, 0.0);
    return p;
}

// The bits one property writes, read back as a number.
std::pair<bool, uint64_t> encoded(const Node& node, const InstanceProperty& property, unsigned width)
{
    // The 8 bytes start as zeros, so an encode that succeeds without writing gives {true, 0}.
    // Tests that expect a refusal look only at the first half of the pair.
    BitStream writer(8);
    const bool ok = node.encode(writer, property);
    BitStream reader(writer.data(), 8);
    return {ok, reader.readBits(width)};
}

TEST(TdlPropertyDecode, NumbersAndTheAllOnesValue)
{
    // All ones in the field's width means no value: 0xFF in 8 bits is None while 0xFE is 254. A
    // 1-bit field can therefore hold only 0. A None entry still stands in the list with a uint32_t
    // of 0, so the loop can read the number in each case, and it still uses up its bits.
    const struct {
        uint32_t type;
        uint32_t size;
        uint64_t bits;
        ValueType expected;
        double value;
    } cases[] = {
        {kTypeUnInt, 8, 0xFF, ValueType::None, 0},
        {kTypeUnInt, 8, 0xFE, ValueType::UnInt, 254},
        {kTypeUnInt, 32, 0xFFFFFFFF, ValueType::None, 0},
        {kTypeUnInt, 32, 0, ValueType::UnInt, 0},
        {kTypeDate, 16, 7821, ValueType::Date, 7821},
        {kTypeDate, 16, 0xFFFF, ValueType::None, 0},
        {kTypeUnInt, 1, 1, ValueType::None, 0},
    };
    for (const auto& c : cases) {
        const Decoded d = decodeFrom(*numeric(c.type, c.size), fields({{c.size, c.bits}}));
        ASSERT_TRUE(d.ok);
        ASSERT_EQ(d.list.size(), 1u);
        EXPECT_EQ(d.list[0].type(), c.expected) << c.bits;
        EXPECT_EQ(boost::get<uint32_t>(d.list[0].value()), c.value) << c.bits;
        EXPECT_EQ(d.bitsRead, c.size);
    }
}

TEST(TdlPropertyDecode, ResolutionTypesAndSingles)
{
    // The value is offset plus code times step: 0.5 + 4 * 0.25 = 1.5. Code 63 is all ones in 6
    // bits and so means None.
    const auto conRes = numeric(kTypeConRes, 6, 0.5, 0.25);
    EXPECT_EQ(boost::get<double>(decodeFrom(*conRes, fields({{6, 4}})).list.at(0).value()), 1.5);
    EXPECT_EQ(decodeFrom(*conRes, fields({{6, 63}})).list.at(0).type(), ValueType::None);
    // Each code multiplies by 1 + 2 * tolerance: 1.0 * (1 + 2 * 0.5)^3 = 8.
    const auto conRelRes = numeric(kTypeConRelRes, 4, 1.0, 0.5);
    EXPECT_EQ(boost::get<double>(decodeFrom(*conRelRes, fields({{4, 3}})).list.at(0).value()), 8.0);
    // A single has no empty value: all ones is a NaN pattern.
    const Decoded nan = decodeFrom(*numeric(kTypeSingle, 32), fields({{32, 0xFFFFFFFF}}));
    EXPECT_EQ(nan.list.at(0).type(), ValueType::Real);
    EXPECT_TRUE(std::isnan(boost::get<double>(nan.list.at(0).value())));
    // The sign bit is set, the exponent is 130 - 127 = 3 and the fraction 0.25, so the number is
    // -1.25 * 8 = -10.
    const Decoded ten = decodeFrom(*numeric(kTypeSingle, 32), fields({{32, 0xC1200000}}));
    EXPECT_EQ(boost::get<double>(ten.list.at(0).value()), -10.0);
    // Fields of the types without a value are read past.
    for (const uint32_t type : {kTypeNone, kTypeBitDigit, kTypeBitBin}) {
        const Decoded skipped = decodeFrom(*numeric(type, 5), fields({{5, 31}}));
        EXPECT_TRUE(skipped.ok);
        EXPECT_TRUE(skipped.list.empty());
        EXPECT_EQ(skipped.bitsRead, 5u);
    }
}

TEST(TdlPropertyDecode, TextsOfEveryPacking)
{
    // There is no count in front: 20 bits are simply four 5-bit characters. Code 0 is a blank and
    // letters count from A = 1. The fifth field would show up as an A if one character too many
    // were read.
    Property chr5("Initials", 0, "", "", 0, 20);
    chr5.setConstant(kTypeChr5, false, int32_t {0});
    Decoded d = decodeFrom(chr5, fields({{5, 26}, {5, 15}, {5, 18}, {5, 0}, {5, 1}}));
    EXPECT_EQ(boost::get<std::string>(d.list.at(0).value()), "ZOR ") << "exactly size / 5 characters";
    EXPECT_EQ(d.bitsRead, 20u);

    // Here the size is the width of a leading character count, not of the text. The count 3 takes
    // 5 bits, three 7-bit characters follow, and the d stays unread.
    Property string7("Name", 0, "", "", 0, 5);
    string7.setConstant(kTypeString7, false, int32_t {0});
    d = decodeFrom(string7, fields({{5, 3}, {7, 'a'}, {7, 'b'}, {7, 'c'}, {7, 'd'}}));
    EXPECT_EQ(boost::get<std::string>(d.list.at(0).value()), "abc");
    EXPECT_EQ(d.bitsRead, 5u + 21u);

    // 48 bits are three UTF-16 code units. The first two form a pair: 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600, which is four bytes in UTF-8.
    Property unicode("Label", 0, "", "", 0, 48);
    unicode.setConstant(kTypeUnicode, false, int32_t {0});
    d = decodeFrom(unicode, fields({{16, 0xD83D}, {16, 0xDE00}, {16, 0x41}}));
    // The literal is split because a hex escape takes in every hex digit that follows, so the A
    // would otherwise become part of the last byte.
    EXPECT_EQ(boost::get<std::string>(d.list.at(0).value()), "\xF0\x9F\x98\x80" "A");

    // A claimed length past the end of the image stops where the image does.
    Property string5("Long", 0, "", "", 0, 32);
    string5.setConstant(kTypeString5, false, int32_t {0});
    // The image is 5 bytes, or 40 bits, and the count takes 32. The 8 left hold all of A and the
    // low three bits of 2, enough for B because its upper bits are zero.
    d = decodeFrom(string5, fields({{32, 0xFFFFFFF0}, {5, 1}, {5, 2}}, 5));
    EXPECT_EQ(boost::get<std::string>(d.list.at(0).value()), "AB");
}

TEST(TdlPropertyDecode, AttributesAndConstantsReadNoBits)
{
    // The non-zero second argument makes this an attribute, which reads nothing and adds nothing.
    // A constant also reads nothing but still adds its value.
    Property marked("Kind", 1, "", "", 0, 8);
    marked.setConstant(kTypeUnInt, false, int32_t {0});
    Decoded d = decodeFrom(marked, fields({{8, 5}}));
    EXPECT_TRUE(d.ok);
    EXPECT_TRUE(d.list.empty());
    EXPECT_EQ(d.bitsRead, 0u);

    Property conRes("Offset", 0, "", "", 0, 8);
    // The type decides which number is the constant: kTypeConRes takes the first, 2.5, and
    // kTypeSingle below takes the third, 1.5.
    conRes.setConstant(kTypeConRes, true, 2.5, 0.5, 0.0);
    d = decodeFrom(conRes, fields({{8, 7}}));
    EXPECT_EQ(boost::get<double>(d.list.at(0).value()), 2.5);
    EXPECT_EQ(d.bitsRead, 0u);

    Property single("Gain", 0, "", "", 0, 32);
    single.setConstant(kTypeSingle, true, 0.0, 0.0, 1.5);
    d = decodeFrom(single, fields({{32, 7}}));
    EXPECT_EQ(boost::get<double>(d.list.at(0).value()), 1.5);
    EXPECT_EQ(d.bitsRead, 0u);

    Property text("Count", 0, "", "", 0, 8);
    // Conversion of a text constant stops at the first character that is not a digit, so 42x gives
    // 42.
    text.setConstant(kTypeUnInt, true, std::string("42x"));
    EXPECT_EQ(boost::get<uint32_t>(decodeFrom(text, fields({})).list.at(0).value()), 42u);
    Property integer("Ones", 0, "", "", 0, 8);
    integer.setConstant(kTypeUnInt, true, int32_t {255});
    d = decodeFrom(integer, fields({}));
    EXPECT_EQ(d.list.at(0).type(), ValueType::UnInt) << "a constant is never the empty value";
    EXPECT_EQ(boost::get<uint32_t>(d.list.at(0).value()), 255u);
}

TEST(TdlPropertyEncode, WritesWhatDecodingReads)
{
    const auto conRes = numeric(kTypeConRes, 6, 0.5, 0.25);
    // (1.6 - 0.5) / 0.25 = 4.4 becomes code 4, which decodes to 1.5, so a round trip need not
    // return the exact value.
    EXPECT_EQ(encoded(*conRes, InstanceProperty::real("Field", conRes.get(), 1.6), 6), std::make_pair(true, uint64_t {4}));
    // Outside the field's range the nearest end; a value without an index is refused.
    EXPECT_EQ(encoded(*conRes, InstanceProperty::real("Field", conRes.get(), 1e9), 6), std::make_pair(true, uint64_t {63}));
    EXPECT_EQ(encoded(*conRes, InstanceProperty::real("Field", conRes.get(), -7), 6), std::make_pair(true, uint64_t {0}));
    const auto conRelRes = numeric(kTypeConRelRes, 4, 1.0, 0.5);
    // Encoding inverts the power with a logarithm: log(8 / 1) / log(2) = 3. For -1 or NaN there is
    // no such index, so encode returns false instead of taking an end of the range.
    EXPECT_EQ(encoded(*conRelRes, InstanceProperty::real("Field", conRelRes.get(), 8.0), 4), std::make_pair(true, uint64_t {3}));
    EXPECT_FALSE(encoded(*conRelRes, InstanceProperty::real("Field", conRelRes.get(), -1.0), 4).first);
    EXPECT_FALSE(encoded(*conRelRes, InstanceProperty::real("Field", conRelRes.get(), std::nan("")), 4).first);

    const auto single = numeric(kTypeSingle, 32);
    EXPECT_EQ(encoded(*single, InstanceProperty::real("Field", single.get(), -10.0), 32),
              std::make_pair(true, uint64_t {0xC1200000}));
    const auto unInt = numeric(kTypeUnInt, 12);
    EXPECT_EQ(encoded(*unInt, InstanceProperty::unsignedInt("Field", 0xABC, unInt.get()), 12),
              std::make_pair(true, uint64_t {0xABC}));
    // The value must be of the kind the type needs; the text 1 is not converted. Types without a
    // value and the unknown type 15 also refuse once there are bits to fill.
    EXPECT_FALSE(encoded(*unInt, InstanceProperty::text("Field", "1", unInt.get()), 12).first);
    EXPECT_FALSE(encoded(*numeric(kTypeBitDigit, 4), InstanceProperty::unsignedInt("Field", 1, nullptr), 4).first);
    EXPECT_FALSE(encoded(*numeric(15, 4), InstanceProperty::unsignedInt("Field", 1, nullptr), 4).first);
    EXPECT_TRUE(encoded(*numeric(kTypeBitDigit, 0), InstanceProperty::unsignedInt("Field", 1, nullptr), 4).first)
        << "a field of no bits writes nothing";

    // Fields that decoding reads no bits for write none either, so the next field stays put.
    Property constant("Offset", 0, "", "", 0, 8);
    constant.setConstant(kTypeConRes, true, 2.5, 0.5, 0.0);
    EXPECT_EQ(encoded(constant, InstanceProperty::real("Offset", &constant, 9.0), 8), std::make_pair(true, uint64_t {0}));
}

TEST(TdlPropertyEncode, TextPackings)
{
    // Encodes and decodes with the same property, so the result shows what padding and cutting
    // left of the text. ASSERT cannot be used here, since it returns void from a lambda that must
    // return a string.
    const auto bitsOf = [](const Property& p, const std::string& text) {
        BitStream writer(16);
        EXPECT_TRUE(p.encode(writer, InstanceProperty::text("T", text, &p)));
        BitStream reader(writer.data(), 16);
        PropertyList back;
        p.decode(reader, back);
        return boost::get<std::string>(back.at(0).value());
    };
    Property string5("S", 0, "", "", 0, 4);
    string5.setConstant(kTypeString5, false, int32_t {0});
    EXPECT_EQ(bitsOf(string5, "ZOR"), "ZOR");
    Property string16("U", 0, "", "", 0, 8);
    string16.setConstant(kTypeString16, false, int32_t {0});
    EXPECT_EQ(bitsOf(string16, "\xE2\x82\xAC\xF0\x9F\x98\x80"), "\xE2\x82\xAC\xF0\x9F\x98\x80");
    BitStream writer(4);
    // The byte 0xFF cannot occur in UTF-8. Bad text is reported by an exception and not by a false
    // result, so code that calls encode has to expect both.
    EXPECT_THROW(string16.encode(writer, InstanceProperty::text("U", "\xFF", &string16)), std::range_error);

    // Unicode fields hold size / 16 code units, cut or padded with blanks.
    Property unicode("L", 0, "", "", 0, 32);
    unicode.setConstant(kTypeUnicode, false, int32_t {0});
    EXPECT_EQ(bitsOf(unicode, "A"), "A ");
    EXPECT_EQ(bitsOf(unicode, "ABC"), "AB");
    // Three code units meet room for two. Only the first half of the pair would fit, so a blank
    // takes its place.
    EXPECT_EQ(bitsOf(unicode, "A\xF0\x9F\x98\x80"), "A ") << "half a pair is not kept";
    EXPECT_EQ(bitsOf(unicode, "\xF0\x9F\x98\x80"), "\xF0\x9F\x98\x80");
}

TEST(TdlPropertyText, FitDisplayAndTypeNames)
{
    Property ascii("Text", 0, "", "", 0, 35);
    ascii.setConstant(kTypeAscii, false, int32_t {0});
    EXPECT_EQ(ascii.fitText("abc"), "abc  ");
    EXPECT_EQ(ascii.fitText("abcdefg"), "abcde");
    EXPECT_EQ(ascii.fitText("abcde"), "abcde");
    // 42 / 5 leaves 2 bits over, too few for another character, so the division rounds down.
    Property chr5("C", 0, "", "", 0, 42);
    chr5.setConstant(kTypeChr5, false, int32_t {0});
    EXPECT_EQ(chr5.fitText("AB"), "AB      ") << "42 bits hold 8 characters";
    Property unicode("U", 0, "", "", 0, 48);
    unicode.setConstant(kTypeUnicode, false, int32_t {0});
    EXPECT_EQ(unicode.fitText("\xE2\x82\xAC\xF0\x9F\x98\x80x"), "\xE2\x82\xAC\xF0\x9F\x98\x80")
        << "three code units, cut between characters";
    EXPECT_EQ(numeric(kTypeUnInt, 8)->fitText("abc"), "abc");

    // The attribute number decides what stands in brackets: kAttributeText shows the property's
    // own text, 3 a fixed name, and 0 drops the brackets even when a text is given.
    EXPECT_EQ(Property("Mode", kAttributeText, "custom", "", 0, 1).displayName(), "Mode[custom]");
    EXPECT_EQ(Property("Mode", 3, "", "", 0, 1).displayName(), "Mode[CTRLFUNCTIONMASK]");
    EXPECT_EQ(Property("Mode", 0, "x", "", 0, 1).displayName(), "Mode");
    // The index is the type number, so the order must match the kType constants, and the loop
    // bound must equal the number of names or names[type] runs past the array.
    const char* names[] = {"",        "Date",    "UnInt",    "BitDigit",  "BitBin", "Enum",   "Chr5", "ASCII",
                           "Unicode", "String5", "String7", "String16", "ConRelRes", "ConRes", "Single"};
    for (uint32_t type = 0; type < 15; ++type)
        EXPECT_EQ(numeric(type, 1)->typeName(), names[type]);
    EXPECT_EQ(numeric(15, 1)->typeName(), "");
}

TEST(TdlPropertyRange, QuantizeAndLimits)
{
    // The factor per code is 1 + 2 * 0.00015 = 1.0003. The maximum is 5e-7 * 1.0003^65535, about
    // 172.24, so the all-ones code counts towards the range.
    const auto relative = numeric(kTypeConRelRes, 16, 5e-7, 0.00015);
    EXPECT_NEAR(relative->maxValue(), 172.2408, 1e-4);
    EXPECT_EQ(relative->minValue(), 5e-7);
    // log(0.0102 / 5e-7) / log(1.0003) is about 33082.6. Rounding to the nearest index gives 33083
    // and a result just above the input; cutting off the fraction would land one step lower.
    EXPECT_NEAR(relative->quantize(0.0102), 0.01020124, 1e-8);
    EXPECT_EQ(relative->quantize(0.0102), 5e-7 * std::pow(1.0003, 33083));
    const auto resolution = numeric(kTypeConRes, 6, 0.5, 0.25);
    EXPECT_EQ(resolution->quantize(1.6), 1.5);
    EXPECT_EQ(resolution->maxValue(), 63 * 0.25 + 0.5);
    const auto single = numeric(kTypeSingle, 32);
    EXPECT_EQ(single->quantize(0.1), static_cast<double>(0.1F));
    EXPECT_EQ(single->maxValue(), 3.4028234663852886e38);
    EXPECT_EQ(single->minValue(), -3.4028234663852886e38);
    // An integer type reports NaN as its limit, so test it with isnan: less-than and greater-than
    // comparisons with NaN are false.
    EXPECT_TRUE(std::isnan(numeric(kTypeUnInt, 8)->maxValue()));
    EXPECT_EQ(numeric(kTypeUnInt, 8)->quantize(2.7), 2.7);
}

TEST(TdlPropertyFromXml, DefaultsOfAnEmptyDescription)
{
    Property single("S", 0, "", "", 0, 32);
    single.setConstant(kTypeSingle, true, 0.0, 0.0, 2.5);
    Property text("T", 0, "", "", 0, 15);
    text.setConstant(kTypeChr5, false, int32_t {0});
    PropertyList list;
    // With a null node each property supplies its own default. The resolution types use the value
    // of code 0, that is 0.5 + 0 * 0.25 and 3.0 * 1.5^0, and a constant keeps its fixed value.
    const pugi::xml_node none;
    numeric(kTypeUnInt, 8)->fromXml(list, none);
    numeric(kTypeDate, 0)->fromXml(list, none);
    text.fromXml(list, none);
    single.fromXml(list, none);
    numeric(kTypeSingle, 32)->fromXml(list, none);
    numeric(kTypeConRes, 6, 0.5, 0.25)->fromXml(list, none);
    numeric(kTypeConRelRes, 6, 3.0, 0.25)->fromXml(list, none);
    // An attribute adds no entry, so eight calls leave seven values.
    Property(std::string("Marked"), 1, "", "", 0, 8).fromXml(list, none);
    ASSERT_EQ(list.size(), 7u);
    EXPECT_EQ(list[0].type(), ValueType::UnInt);
    EXPECT_EQ(boost::get<uint32_t>(list[0].value()), 0u);
    EXPECT_EQ(list[1].type(), ValueType::None) << "a 0-bit field has no value";
    EXPECT_EQ(boost::get<std::string>(list[2].value()), "");
    EXPECT_EQ(boost::get<double>(list[3].value()), 2.5);
    EXPECT_EQ(boost::get<double>(list[4].value()), 0.0);
    EXPECT_EQ(boost::get<double>(list[5].value()), 0.5);
    EXPECT_EQ(boost::get<double>(list[6].value()), 3.0);
}

TEST(TdlPropertyFromXml, ValuesByPropertyName)
{
    // The document must outlive root, because a pugi node is only a handle into it. The unrelated
    // first entry shows that the lookup does not simply take the first Property.
    pugi::xml_document document;
    document.load_string("<TEDS><Template><Property Name=\"other\">9</Property>"
                         "<Property Name=\"it's\">12</Property><Property Name=\"Gain\">1.25</Property>"
                         "<Property Name=\"Bad\">x1</Property><Property Name=\"Sign\">1</Property></Template></TEDS>");
    const pugi::xml_node root = document.document_element();
    PropertyList list;
    Property quoted("it's", 0, "", "", 0, 8);
    quoted.setConstant(kTypeUnInt, false, int32_t {0});
    quoted.fromXml(list, root);
    Property gain("Gain", 0, "", "", 0, 32);
    gain.setConstant(kTypeSingle, false, int32_t {0});
    gain.fromXml(list, root);
    // The text x1 does not begin with a number, so the property is added with 0 rather than left
    // out.
    Property bad("Bad", 0, "", "", 0, 8);
    bad.setConstant(kTypeUnInt, false, int32_t {0});
    bad.fromXml(list, root);
    Enum polarity("Polarity");
    polarity.addText("Positive");
    polarity.addText("Negative");
    EnumProperty sign("Sign", "", 0, 1, "Polarity");
    sign.linkEnumeration(&polarity);
    sign.fromXml(list, root);
    sign.fromXml(list, pugi::xml_node());
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(boost::get<uint32_t>(list[0].value()), 12u) << "names are compared, not put into a query";
    EXPECT_EQ(boost::get<double>(list[1].value()), 1.25);
    EXPECT_EQ(boost::get<uint32_t>(list[2].value()), 0u);
    EXPECT_EQ(boost::get<EnumValue>(list[3].value()), (EnumValue {1, "Negative"}));
    EXPECT_EQ(boost::get<EnumValue>(list[4].value()), (EnumValue {0, "Positive"}));
}

TEST(TdlEnumProperty, CodesConstantsAndTexts)
{
    Enum polarity("Polarity");
    polarity.addText("Positive");
    // Codes are positions in the order of the calls. This entry has code 1 and no text; the 7 is
    // not its code.
    polarity.addNumber(7);
    EnumProperty coded("Sign", "", 0, 2, "Polarity");
    coded.linkEnumeration(&polarity);
    // Code 3 lies past the last entry and is all ones in 2 bits, yet it stays an Enum value with
    // an empty text: the empty-value rule of the integers does not hold here.
    const struct {
        uint64_t bits;
        EnumValue value;
    } cases[] = {{0, {0, "Positive"}}, {1, {1, ""}}, {3, {3, ""}}};
    for (const auto& c : cases) {
        const Decoded d = decodeFrom(coded, fields({{2, c.bits}}));
        EXPECT_EQ(boost::get<EnumValue>(d.list.at(0).value()), c.value);
        EXPECT_EQ(d.list.at(0).type(), ValueType::Enum);
    }

    EnumProperty positive("Sign", "", 0, 2, "Polarity");
    positive.linkEnumeration(&polarity);
    // The text is looked up in the linked enumeration, which gives code 0; the 3 in the image is
    // never read.
    positive.setTextConstant("Positive");
    Decoded d = decodeFrom(positive, fields({{2, 3}}));
    EXPECT_EQ(boost::get<EnumValue>(d.list.at(0).value()), (EnumValue {0, "Positive"}));
    EXPECT_EQ(d.bitsRead, 0u);
    EnumProperty other("Sign", "", 0, 2, "Polarity");
    other.linkEnumeration(&polarity);
    // A text the enumeration lacks is kept, and 0xFFFFFFFF marks it as having no code, a number
    // the 2-bit field itself could not yield.
    other.setTextConstant("Other");
    EXPECT_EQ(boost::get<EnumValue>(decodeFrom(other, fields({})).list.at(0).value()), (EnumValue {0xFFFFFFFF, "Other"}));
    EnumProperty numbered("Sign", "", 0, 2, "Polarity");
    numbered.setNumericConstant(0);
    EXPECT_EQ(boost::get<EnumValue>(decodeFrom(numbered, fields({})).list.at(0).value()), (EnumValue {0, ""}))
        << "no text without a link";

    EXPECT_EQ(encoded(coded, InstanceProperty::enumerated("Sign", 2, "", &coded), 2), std::make_pair(true, uint64_t {2}));
    // An unsigned 2 would fit the width but is the wrong kind. With a width of zero the kind no
    // longer matters, as nothing is written.
    EXPECT_FALSE(encoded(coded, InstanceProperty::unsignedInt("Sign", 2, &coded), 2).first);
    EXPECT_TRUE(encoded(EnumProperty("E", "", 0, 0, "X"), InstanceProperty::unsignedInt("E", 2, nullptr), 2).first);
    // A code the template fixes reads no bits, so it writes none.
    EXPECT_EQ(encoded(positive, InstanceProperty::enumerated("Sign", 3, "", &positive), 2), std::make_pair(true, uint64_t {0}));
    EXPECT_EQ(encoded(numbered, InstanceProperty::enumerated("Sign", 3, "", &numbered), 2), std::make_pair(true, uint64_t {0}));
}

} // namespace tdl_property_test
