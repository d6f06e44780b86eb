/*
 * Pins down how the XML readers turn child nodes into typed elements, attributes, settings and
 * named elements. One function picks a reader by enumerator, so that a table of small documents
 * can run through all five element readers and compare result code, values and indexes. Further
 * tests look at the stored kinds, at repeated names and at attributes. The last tests run the same
 * readers with a log file of their own and compare the lines written at a given log level.
 */
#include "qorin_api/top_level_api/PropertyXML/xml_value_readers.h"

#include "qorin_api/log/log_settings.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/top_level_api/PropertyXML/acq_enum_dictionary.h"
#include "uni/gcc12_false_positive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xml_value_readers_test {

using Strings = std::vector<std::string>;

enum class Reader { DW, F, STR, Span, Rational };

// Gives the five readers one call shape. STR and Span take neither context nor lookup, so what a
// row states for these has no effect on them.
int readInto(Reader reader, IDElementVec& elements, pugi::xml_node node, uint32_t context, fpFloatStringLookup lookup)
{
    switch (reader) {
    case Reader::DW: return XML2Elements_DW(elements, node, context, lookup);
    case Reader::F: return XML2Elements_F(elements, node, context, lookup);
    case Reader::STR: return XML2Elements_STR(elements, node);
    case Reader::Span: return XML2Elements_Span(elements, node);
    case Reader::Rational: return XML2Elements_RationalScalar(elements, node, context, lookup);
    }
    return -1;
}

// Each row is a document with the result, values and indexes it must give. A text that cannot be
// converted is dropped without stopping the reader, so later children still count: in "no float",
// 1e is lost and 2.5 is stored.
TEST(XmlValueReaders, NumberedChildrenByReaderAndText)
{
    constexpr fpFloatStringLookup acq = &StrToEnum_Acq;
    const struct {
        const char* what;
        Reader reader;
        const char* xml;
        // With a lookup, words become codes and plain numbers still pass: True and 7 give 1 and 7.
        // A null lookup leaves just numbers, so Auto is dropped.
        fpFloatStringLookup lookup;
        // The kind of word that the lookup searches. Off gives 2147480064, which is 0x7FFFF200,
        // under both kinds used here. A float holds that number exactly, as it is a multiple of
        // 128, the step between floats of this size.
        uint32_t context;
        // 500000 answers indexes that the stored elements do not cover: in "a hole" index 2 would
        // need three elements and there are two. It wins over -500001, the result for an
        // unmappable value. With no children at all, DW gives 0 while the other four give 500000.
        int result;
        // What must be stored, in document order and not sorted by index. DW wraps -1 to
        // 4294967295, but drops 4294967296 as too large and still returns 0. A span written
        // backwards, 5..0, is stored as 0..5.
        Strings values;
        // The number after "ID" in the node's name. ID3x still counts as 3, the lower-case id3 is
        // skipped, and ID-1 wraps to 4294967295. A repeated index is kept twice.
        std::vector<uint32_t> ids;
    } cases[] = {
        {"three in order", Reader::DW, "<P><ID0>1</ID0><ID1>2</ID1><ID2>3</ID2></P>", nullptr, 0, 0, {"1", "2", "3"}, {0, 1, 2}},
        {"a hole", Reader::DW, "<P><ID0>1</ID0><ID2>3</ID2></P>", nullptr, 0, 500000, {"1", "3"}, {0, 2}},
        {"document order", Reader::DW, "<P><ID1>2</ID1><ID0>1</ID0></P>", nullptr, 0, 0, {"2", "1"}, {1, 0}},
        {"an index twice", Reader::DW, "<P><ID0>1</ID0><ID0>2</ID0></P>", nullptr, 0, 0, {"1", "2"}, {0, 0}},
        {"DW none", Reader::DW, "<P/>", nullptr, 0, 0, {}, {}},
        {"F none", Reader::F, "<P/>", nullptr, 0, 500000, {}, {}},
        {"STR none", Reader::STR, "<P/>", nullptr, 0, 500000, {}, {}},
        {"Span none", Reader::Span, "<P/>", nullptr, 0, 500000, {}, {}},
        {"rational none", Reader::Rational, "<P Unit='Hz'/>", nullptr, 0, 500000, {}, {}},
        {"minus one wraps", Reader::DW, "<P><ID0>-1</ID0></P>", nullptr, 0, 0, {"4294967295"}, {0}},
        {"beyond 32 bits", Reader::DW, "<P><ID0>4294967296</ID0></P>", nullptr, 0, 0, {}, {}},
        {"trimmed first", Reader::DW, "<P><ID0>\n 7 \t</ID0></P>", nullptr, 0, 0, {"7"}, {0}},
        {"names and numbers", Reader::DW, "<P><ID0>True</ID0><ID1>7</ID1></P>", acq, 0x60000, 0, {"1", "7"}, {0, 1}},
        {"special name", Reader::DW, "<P><ID0>Off</ID0></P>", acq, 0x60000, 0, {"2147480064"}, {0}},
        {"unmappable", Reader::DW, "<P><ID0>foo</ID0></P>", acq, 0x60000, -500001, {}, {}},
        {"index check wins", Reader::DW, "<P><ID0>True</ID0><ID1>foo</ID1></P>", acq, 0x60000, 500000, {"1"}, {0}},
        {"negative index", Reader::DW, "<P><ID-1>5</ID-1><ID0>6</ID0></P>", nullptr, 0, 0, {"5", "6"}, {4294967295u, 0}},
        {"off kept as float", Reader::F, "<P><ID0>Off</ID0><ID1>0.5</ID1></P>", acq, 0xd0000, 0, {"2.14748006e+09", "0.5"}, {0, 1}},
        {"ordinary code refused", Reader::F, "<P><ID0>True</ID0><ID0>2</ID0></P>", acq, 0x60000, 0, {"2"}, {0}},
        {"no float", Reader::F, "<P><ID0>1e</ID0><ID0>2.5</ID0></P>", nullptr, 0, 0, {"2.5"}, {0}},
        {"empty float", Reader::F, "<P><ID0/><ID0>3</ID0></P>", nullptr, 0, 0, {"3"}, {0}},
        {"not mappable float", Reader::F, "<P><ID0>2147481600</ID0><ID0>1</ID0></P>", nullptr, 0, -500001, {"1"}, {0}},
        {"a name without lookup", Reader::F, "<P><ID0>Auto</ID0></P>", nullptr, 0, 500000, {}, {}},
        {"texts", Reader::STR, "<P><ID0> a b </ID0><ID1/></P>", nullptr, 0, 0, {"a b", ""}, {0, 1}},
        {"spans", Reader::Span, "<P><ID0>10</ID0><ID1>0..5</ID1><ID2>5..0</ID2><ID2>abc</ID2></P>", nullptr, 0, 0,
         {"10", "0..5", "0..5"}, {0, 1, 2}},
        {"other children", Reader::DW, "<P><ID0>1</ID0><Other>2</Other>text</P>", nullptr, 0, 0, {"1"}, {0}},
        {"suffix and case", Reader::DW, "<P><ID0>1</ID0><ID1>1</ID1><ID2>1</ID2><ID3x>4</ID3x><id3>5</id3></P>", nullptr,
         0, 0, {"1", "1", "1", "4"}, {0, 1, 2, 3}},
        {"rational without unit", Reader::Rational, "<P><ID0>0.5</ID0></P>", nullptr, 0, 100010, {"1/2"}, {0}},
        {"rational negative index", Reader::Rational, "<P Unit='Hz'><ID-1>1</ID-1><ID0>2</ID0></P>", nullptr, 0, 500000,
         {"1", "2"}, {4294967295u, 0}},
        {"rational empty", Reader::Rational, "<P Unit='Hz'><ID0/><ID0>3</ID0></P>", nullptr, 0, 0, {"3"}, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(c.xml));
        IDElementVec elements;
        EXPECT_EQ(readInto(c.reader, elements, doc.first_child(), c.context, c.lookup), c.result);
        Strings values;
        std::vector<uint32_t> ids;
        for (const IDElement& element : elements) {
            std::string text = element.value.toString();
            // Rationals are written out here as numerator and denominator without their unit, so
            // 0.5 compares as "1/2" and 3 as "3".
            if (c.reader == Reader::Rational) {
                const Rational value = element.value.getRationalScalar().value();
                QN_GCC12_FALSE_POSITIVE("-Wrestrict") // a literal prepended cannot overlap the new string
                text = std::to_string(value.numerator()) +
                       (value.denominator() == 1 ? "" : "/" + std::to_string(value.denominator()));
                QN_GCC12_FALSE_POSITIVE_END
            }
            values.push_back(text);
            // 12345 stands for a missing ID attribute. No row expects that number, so a missing
            // one shows up as a difference instead of a null access.
            const ValueVariant* id = element.attributes.find("ID");
            ids.push_back(id != nullptr ? id->getDW() : 12345u);
        }
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(ids, c.ids);
    }
}

TEST(XmlValueReaders, KindsOfTheStoredValues)
{
    pugi::xml_document doc;
    // The unit is there for the rational reader, which gives a result other than 0 without one, as
    // the table above shows.
    ASSERT_TRUE(doc.load_string("<P Unit='Hz'><ID0>1</ID0></P>"));
    const struct {
        Reader reader;
        ValueVariant::Kind kind;
    } cases[] = {{Reader::DW, ValueVariant::DW}, {Reader::F, ValueVariant::F}, {Reader::STR, ValueVariant::Str},
                 {Reader::Span, ValueVariant::Span}, {Reader::Rational, ValueVariant::RationalScalar}};
    for (const auto& c : cases) {
        IDElementVec elements;
        readInto(c.reader, elements, doc.first_child(), 0, nullptr);
        // Has to stop the test on failure, because the next line reads element 0.
        ASSERT_EQ(elements.size(), 1u);
        EXPECT_EQ(elements[0].value.kind(), c.kind);
    }
}

TEST(XmlValueReaders, ElementAttributesAndAppending)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<P><ID0 Unit='V'>1</ID0><ID1>2</ID1><ID2 id='9' Text='x'>3</ID2></P>"));
    IDElementVec elements(1); // readers append, they never clear
    EXPECT_EQ(XML2Elements_DW(elements, doc.first_child(), 0, nullptr), 0);
    ASSERT_EQ(elements.size(), 4u);
    // Element 0 was there before the call, so ID0 is at 1 and ID2 at 3. The attribute is written
    // Unit and found as unit.
    EXPECT_EQ(elements[1].attributes.find("unit")->toString(), "V");
    // The written id='9' and the reader's own ID are one name when case is ignored. The index 2
    // replaces the 9, leaving two entries, id and Text, instead of three.
    const AttributeMap& third = elements[3].attributes;
    ASSERT_EQ(third.size(), 2u);
    EXPECT_EQ(third.begin()->first, "id"); // named as written, holding the reader's index
    EXPECT_EQ(third.find("ID")->getDW(), 2u);
    EXPECT_EQ(third.find("ID")->kind(), ValueVariant::DW);
}

TEST(XmlValueReaders, AttributesAndSettings)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<P Unit='V' unit='mV' Default='2'>"
                                "<Setting VariableName='a' Type='t1' Path='p' Item='i' Unit='u'/>"
                                "<Setting VariableName='b' Type='t' Path='p' Unit='u'/>"
                                "<Setting VariableName='a' Type='t2' Path='p2' Item='i2' Unit='u2'/>"
                                "<setting VariableName='c' Type='t' Path='p' Item='i' Unit='u'/>"
                                "</P>"));
    AttributeMap attributes;
    EXPECT_EQ(XML2Attributes(&attributes, doc.first_child()), 0);
    // Unit and unit share one entry, in which the later value mV replaces V.
    ASSERT_EQ(attributes.size(), 2u);
    EXPECT_EQ(attributes.find("Unit")->toString(), "mV");
    EXPECT_NE(attributes.Base::find("Unit"), attributes.end()); // the name as first written

    SettingMap settings;
    EXPECT_EQ(XML2Settings(&settings, doc.first_child()), 0);
    // Of four nodes one entry remains. The one for b lacks Item and is left out, the lower-case
    // setting is not taken, and the second a replaces the first in all its fields. None of this
    // changes the result 0.
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings.at("a").Type, "t2");
    EXPECT_EQ(settings.at("a").Path, "p2");
    EXPECT_EQ(settings.at("a").Item, "i2");
    EXPECT_EQ(settings.at("a").Unit, "u2");
}

TEST(XmlValueReaders, NamedElements)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<P><Source Note='first'>TRIG_OUT3</Source><Source>TRIG0</Source>"
                                "<Inverted>True</Inverted><ClkNum>Off</ClkNum><StartSync>Off</StartSync><Divider>7</Divider></P>"));
    NamedElement named;
    // The result comes from Divider, whose 7 is looked up as a word and not read as a number. The
    // other elements are stored all the same.
    EXPECT_EQ(XML2NamedElements_DW(named, doc.first_child(), 0x12345, &StrToEnum_Acq), -500001);
    ASSERT_EQ(named.size(), 4u); // "7" is no word of the switch kind
    // The first Source stays: TRIG_OUT3 gives 0x43 and the later TRIG0 is ignored, unlike repeated
    // settings, where the last one wins.
    EXPECT_EQ(named.at("Source").value.getDW(), 0x43u);
    EXPECT_EQ(named.at("Source").attributes.find("Note")->toString(), "first");
    // These elements are found by name, so no index is stored with them.
    EXPECT_EQ(named.at("Source").attributes.find("ID"), nullptr);
    EXPECT_EQ(named.at("Inverted").value.getDW(), 1u);
    EXPECT_EQ(named.at("ClkNum").value.getDW(), 0u); // any kind: the oversampling word comes first
    // The same word, lookup and context gave 0 for ClkNum, so the element's name has a say in
    // which kind is searched.
    EXPECT_EQ(named.at("StartSync").value.getDW(), 0x7ffff200u);

    NamedElement numbers;
    ASSERT_TRUE(doc.load_string("<P><A>12</A><B>abc</B><C>-1</C></P>"));
    // Without a lookup the texts are read as numbers: abc is dropped and the result is still 0,
    // where an unmappable word above gave -500001.
    EXPECT_EQ(XML2NamedElements_DW(numbers, doc.first_child(), 0, nullptr), 0);
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_EQ(numbers.at("C").value.getDW(), 4294967295u);
}

// The readers' lines: the first carries the reader's entry text.
class XmlValueReadersLog : public log_test::LogFiles {
protected:
    // Runs one reader with a log file of its own and returns the messages found in it. The
    // elements are thrown away; just the lines matter here.
    Strings run(int level, const char* xml, Reader reader, fpFloatStringLookup lookup, uint32_t context)
    {
        // The counter gives each run a new name, dev1.log and then dev2.log, so lines of an
        // earlier run cannot mix in.
        const log_test::fs::path file = env.dir / ("dev" + std::to_string(++runs_) + ".log");
        log_test::setUp("", 0, file, 0);
        uni::log::setLogLevel(level);
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_string(xml));
        IDElementVec elements;
        readInto(reader, elements, doc.first_child(), context, lookup);
        return log_test::messages(file);
    }

    int runs_ = 0;
};

TEST_F(XmlValueReadersLog, UnmappableWordGivesTwoLines)
{
    const Strings lines = run(7, "<Prop><ID0>foo</ID0></Prop>", Reader::DW, &StrToEnum_Acq, 0x60000);
    // One bad word makes three lines: the entry text joined with the first message, the failed
    // conversion, and the exit line.
    ASSERT_EQ(lines.size(), 3u);
    // fmt already writes a pointer with a leading 0x, so the expected text holds 0x twice, just as
    // the log line does.
    const std::string lookupText = "0x" + std::string(fmt::format("{}", reinterpret_cast<const void*>(&StrToEnum_Acq)));
    EXPECT_EQ(lines[0], "Entering XML2Elements_DW( IDElementVec& Elm = {...}, pugi::xml_node pNode = Prop,"
                        " uint32 dwContext = 0x00060000, (funcp) fpFloatStringLookup LookupFunction = " +
                            lookupText + ",,) : Unmappable Value in XML:  std::string value_to_map = 'foo',");
    EXPECT_EQ(lines[1], "uint32 conversion failed for:  std::string value_to_map = 'foo',");
    EXPECT_EQ(lines[2], "... exiting XML2Elements_DW.");
}

TEST_F(XmlValueReadersLog, MessagesOfTheReaders)
{
    const struct {
        const char* xml;
        Reader reader;
        fpFloatStringLookup lookup;
        // A higher level lets less through: the note on a skipped node appears at 4 and is gone at
        // 5.
        int level;
        Strings messages; // without the entry text of the first
    } cases[] = {
        {"<P><ID0>x</ID0></P>", Reader::DW, nullptr, 7, {"uint32 conversion failed for:  std::string value_to_map = 'x',"}},
        {"<P><ID0>1e</ID0></P>", Reader::F, nullptr, 7, {"Float conversion failed for:  std::string value_to_map = '1e',"}},
        {"<P><ID0>2147481600</ID0></P>", Reader::F, nullptr, 7,
         {"Unmappable Value in XML:  std::string value_to_map = '2147481600',"}},
        {"<P><Other/></P>", Reader::STR, nullptr, 4, {"Skipping Node starting with:  const char* pElement.name() = 'Other' (0x"}},
        {"<P><Other/></P>", Reader::STR, nullptr, 5, {}},
        {"<P><ID0>abc</ID0></P>", Reader::Span, nullptr, 4, {}},
        {"<P><ID0/></P>", Reader::Rational, nullptr, 7, {"Node without value const char* pElement.name() = 'ID0' (0x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        const Strings lines = run(c.level, c.xml, c.reader, c.lookup, 0);
        // No message means an empty log, without entry or exit lines either.
        if (c.messages.empty()) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        // The extra line is the exit line, written once a message has come.
        ASSERT_EQ(lines.size(), c.messages.size() + 1);
        // The entry text ends with these four characters, and the message follows right behind
        // them.
        const size_t at = lines[0].find(") : ");
        ASSERT_NE(at, std::string::npos);
        // Compares just the beginning, since messages about a node go on with an address that
        // differs from run to run.
        EXPECT_EQ(lines[0].substr(at + 4, c.messages[0].size()), c.messages[0]);
    }
}

TEST_F(XmlValueReadersLog, EntryLineAtOnceAtTraceLevels)
{
    // At level 2 the entry line is written before there is a message, so it ends after its colon
    // and the skipped node gets a line of its own. At the higher levels above, the two share one
    // line.
    const Strings lines = run(2, "<P><Other/></P>", Reader::Span, nullptr, 0);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].starts_with("Entering XML2Elements_Span( IDElementVec& Elm = {...}, pugi::xml_node pNode = P,)"))
        << lines[0];
    EXPECT_TRUE(lines[0].ends_with(") : ")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("Skipping Node starting with: ")) << lines[1];
    EXPECT_EQ(lines[2], "... exiting XML2Elements_Span.");
}

} // namespace xml_value_readers_test
