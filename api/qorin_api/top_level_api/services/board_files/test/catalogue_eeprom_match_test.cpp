// An EEPROM document read against the catalogue's document of its board, element by element.

#include "qorin_api/top_level_api/services/board_files/catalogue_eeprom_match.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sstream>
#include <string>

namespace catalogue_eeprom_match_test {

// Feeds edited copies of one small catalogue document to firstDeparture and checks what comes
// back: nothing where the edit stays within what the catalogue allows, otherwise the path of the
// element, the problem in words and the identity flag. The edits start from kCatalogue through
// edited() or sectionsSwapped(), and departureOf() parses both texts and makes the call. kReading
// tells the comparison which paths hold identity words, other words and fixed counts. The
// constants stay unchanged, so the tests need no order among themselves.
constexpr const char* kIdentity[] = {"BoardInfo/BaseModel", "BoardInfo/SerialNumber"};
constexpr const char* kWords[] = {"BoardInfo/FeatureSet"};
constexpr const char* kCounts[] = {"AI"};
// The position of a path decides how its value is judged: a bad SerialNumber from the first list
// is reported with the identity flag set, a bad FeatureSet from the second list without it. AI is
// looked up below BoardFeatures and must keep the catalogue's number, while SafeMode, listed
// nowhere, may change.
constexpr EepromReading kReading {kIdentity, kWords, "BoardFeatures", kCounts};

// Two BaseCal sections share a name and differ in their attributes, so a comparison by name alone
// could not tell them apart or notice a swap. Their Gain lines are identical, hence an edit of
// "<Gain>1" lands in the 80000000 section, the first of the two.
const std::string kCatalogue = R"(<BaseEEPROM Name="B">
  <BoardInfo><BaseModel>02000005</BaseModel><SerialNumber>00000000</SerialNumber><FeatureSet>0</FeatureSet></BoardInfo>
  <BoardFeatures><AI>16</AI><SafeMode>False</SafeMode></BoardFeatures>
  <CalMethod><Range Default="1"><ID0>0.1</ID0><ID1>10</ID1></Range><Temp>25.0 degC</Temp></CalMethod>
  <BaseCal FeatureSet="80000000" FeatureMask="80000000"><Gain>1</Gain></BaseCal>
  <BaseCal FeatureSet="00000000" FeatureMask="00000000"><Gain>1</Gain></BaseCal>
</BaseEEPROM>)";

// The catalogue's document with the first `from` replaced by `to`.
std::string edited(const std::string& from, const std::string& to)
{
    std::string text = kCatalogue;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // A text that is not found is handed back unchanged, because replace() at npos would throw.
    // The expectation above has then already failed the test and shown the text that was sought.
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The two calibration sections in the other order.
std::string sectionsSwapped()
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(kCatalogue.c_str()));
    pugi::xml_node root = document.document_element();
    // The parser drops text made of blanks alone, so the last child is the second BaseCal and not
    // the line break after it. It moves ahead of the 80000000 section, which then comes second.
    root.insert_move_before(root.last_child(), root.find_child_by_attribute("BaseCal", "FeatureSet", "80000000"));
    std::ostringstream text;
    document.save(text, "", pugi::format_raw);
    return text.str();
}

// Both parsed documents end with this call while the result is read afterwards, so a departure
// must own its texts and not point into the nodes. The catalogue goes in as the first argument;
// exchanging the two would turn a missing element into a surplus one.
std::optional<EepromDeparture> departureOf(const std::string& candidate, const EepromReading& reading = kReading)
{
    pugi::xml_document catalogue;
    pugi::xml_document document;
    EXPECT_TRUE(catalogue.load_string(kCatalogue.c_str()));
    EXPECT_TRUE(document.load_string(candidate.c_str())) << candidate;
    return firstDeparture(catalogue.document_element(), document.document_element(), reading);
}

TEST(CatalogueEepromMatch, ChangedValuesWithinWhatTheCatalogueAllowsAreNoDeparture)
{
    // A single candidate gathers the permitted changes: a number with blanks and an exponent, a
    // serial in mixed case, another temperature in the same unit, another truth value, and a
    // comment with a Source element the catalogue lacks. A refusal of one of them fails the last
    // expectation.
    std::string candidate = edited("<Gain>1</Gain>", "<Gain> 1.0125e0 </Gain>");
    candidate.replace(candidate.find("00000000</Serial"), 8, "00ABcdef");
    candidate.replace(candidate.find("25.0 degC"), 9, "-3 degC");
    candidate.replace(candidate.find("False"), 5, "True");
    // A length of zero inserts in front of the closing root tag and removes nothing.
    candidate.replace(candidate.find("</BaseEEPROM>"), 0, "<!-- a note --><Source>E2PROM</Source>");
    // Attributes in another order tell the same section.
    candidate.replace(candidate.find(R"(FeatureSet="80000000" FeatureMask="80000000")"), 44,
                      R"(FeatureMask="80000000" FeatureSet="80000000")");
    EXPECT_FALSE(departureOf(kCatalogue));
    EXPECT_FALSE(departureOf(candidate));
}

// A calibration value is taken as the readers scan it ("%f"): with a sign of either kind,
// an exponent, blanks around it; a text they read as no number is refused.
TEST(CatalogueEepromMatch, CalibrationValuesReadAsTheReadersScanThem)
{
    // One sign directly before the digits or the point is taken, so "+.5" passes, while "++1",
    // "+-1", a lone "+" and "- 1" with a blank after the sign are refused.
    const struct {
        const char* value;
        bool taken;
    } cases[] = {
        {"+0.0002", true}, {"-0.0002", true}, {"1.5e-05", true}, {" 0.99990 ", true}, {"+1E3", true},
        {"+.5", true},     {"++1", false},    {"+-1", false},    {"+", false},        {"- 1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::optional<EepromDeparture> departure =
            departureOf(edited("<Gain>1</Gain>", std::string("<Gain>") + c.value + "</Gain>"));
        EXPECT_EQ(!departure, c.taken);
        if (departure) {
            // The wording is checked too, so that a refusal for another reason, such as an element
            // out of place, does not pass for a refused number.
            EXPECT_NE(departure->problem.find("is no finite number"), std::string::npos) << departure->problem;
        }
    }
}

TEST(CatalogueEepromMatch, TheFirstDepartureNamesItsElement)
{
    // In the three reordering cases the element named is the one that comes second in the
    // candidate but first in the catalogue: with ID1 before ID0 it is ID0. A changed attribute
    // makes an unknown element of the section, since attributes are part of what identifies it.
    const struct {
        const char* what;
        // The number cases sit just past a limit. 4294967312 is 2^32 + 16, so a count cut to 32
        // bits would read as the expected 16; -1e39 fits a double but not single precision, and
        // 1e400 fits neither.
        std::string candidate;
        const char* element; // the end of the path named
        const char* problem;
        // True for the SerialNumber cases, whether the value is malformed or the element stands
        // twice. FeatureSet is held to the same form of word but is no identity, so its case
        // expects false.
        bool identity;
    } cases[] = {
        {"sections of one name swapped", sectionsSwapped(), R"(/BaseCal[@FeatureSet="80000000"][@FeatureMask="80000000"])",
         "stands out of the catalogue's order", false},
        {"list entries swapped", edited("<ID0>0.1</ID0><ID1>10</ID1>", "<ID1>10</ID1><ID0>0.1</ID0>"),
         R"(/Range[@Default="1"]/ID0)", "stands out of the catalogue's order", false},
        {"names of one level reordered",
         edited("<AI>16</AI><SafeMode>False</SafeMode>", "<SafeMode>False</SafeMode><AI>16</AI>"),
         "/BoardFeatures/AI", "stands out of the catalogue's order", false},
        {"an element the catalogue has not", edited("</CalMethod>", "<Extra/></CalMethod>"), "/CalMethod/Extra",
         "is no element of the catalogue's document there", false},
        {"a missing element", edited("<Temp>25.0 degC</Temp>", ""), "/CalMethod/Temp", "is missing", false},
        {"an attribute changed", edited(R"(Default="1")", R"(Default="0")"), R"(/Range[@Default="0"])",
         "is no element of the catalogue's document there", false},
        {"an element twice", edited("<AI>16</AI>", "<AI>16</AI><AI>16</AI>"), "/BoardFeatures/AI", "stands twice",
         false},
        {"a serial twice", edited("<SerialNumber>00000000</SerialNumber>", "<SerialNumber>1</SerialNumber><SerialNumber>2</SerialNumber>"),
         "/BoardInfo/SerialNumber", "stands twice", true},
        {"a serial of other letters", edited("00000000</Serial", "abc&lt;&gt;</Serial"), "/BoardInfo/SerialNumber",
         "\"abc<>\" is no hexadecimal word", true},
        {"a serial of nine digits", edited("00000000</Serial", "123456789</Serial"), "/BoardInfo/SerialNumber",
         "no hexadecimal word of at most 8 digits", true},
        {"an empty serial", edited("00000000</Serial", "</Serial"), "/BoardInfo/SerialNumber",
         "no hexadecimal word", true},
        {"a feature set of nine digits", edited("<FeatureSet>0<", "<FeatureSet>800000000<"), "/BoardInfo/FeatureSet",
         "no hexadecimal word", false},
        {"another count", edited("<AI>16<", "<AI>17<"), "/BoardFeatures/AI", "is not the board's count \"16\"", false},
        {"a count past 32 bits", edited("<AI>16<", "<AI>4294967312<"), "/BoardFeatures/AI", "is not the board's count",
         false},
        {"a count in words", edited("<AI>16<", "<AI>many<"), "/BoardFeatures/AI", "is not the board's count", false},
        {"a gain not a number", edited("<Gain>1<", "<Gain>nan<"), R"(/BaseCal[@FeatureSet="80000000"][@FeatureMask="80000000"]/Gain)",
         "\"nan\" is no finite number", false},
        {"a gain past double", edited("<Gain>1<", "<Gain>1e400<"), "/Gain", "is no finite number", false},
        {"a gain past single precision", edited("<Gain>1<", "<Gain>-1e39<"), "/Gain", "is no finite number", false},
        {"a gain infinite", edited("<Gain>1<", "<Gain>inf<"), "/Gain", "is no finite number", false},
        {"a gain of text", edited("<Gain>1<", "<Gain>one<"), "/Gain", "is no finite number", false},
        {"a value in another unit", edited("25.0 degC", "25.0 degF"), "/CalMethod/Temp",
         "is not in the unit \"degC\"", false},
        {"a value that holds elements", edited("<Gain>1</Gain>", "<Gain><Value>1</Value></Gain>"), "/Gain",
         "holds elements where the catalogue's document has a value", false},
        {"another root", edited(R"(Name="B")", R"(Name="C")"), R"(/BaseEEPROM[@Name="C"])",
         R"(is not the catalogue's /BaseEEPROM[@Name="B"])", false},
        {"a long value shown shortened", edited(R"(Name="B")", "Name=\"" + std::string(300'000, 'N') + "\""),
         "(300000 characters)]", "is not the catalogue's", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<EepromDeparture> departure = departureOf(c.candidate);
        // Stops the test before the empty optional would be dereferenced below; the cases after a
        // failing one are then not run.
        ASSERT_TRUE(departure);
        EXPECT_TRUE(departure->element.ends_with(c.element)) << departure->element;
        EXPECT_NE(departure->problem.find(c.problem), std::string::npos) << departure->problem;
        EXPECT_EQ(departure->identity, c.identity);
    }
}

// A board that carries its enclosure's identity holds it once below the root, wherever it stands
// and whatever it holds; anywhere else, twice, or on another board it is an element the
// catalogue's document has not.
TEST(CatalogueEepromMatch, TheCarriedElementStandsOnceBelowTheRootOnly)
{
    // A copy, so that kReading still describes a board without a carried element for the last
    // case.
    EepromReading carrying = kReading;
    carrying.carried = "Ident";
    const std::string ident = "<Ident Name='x'><Anything><A>1</A></Anything></Ident>";
    EXPECT_FALSE(departureOf(edited("</BaseEEPROM>", ident + "</BaseEEPROM>"), carrying));
    // Placed between two catalogue elements, the carried one does not disturb the order check of
    // those around it.
    EXPECT_FALSE(departureOf(edited("<BoardFeatures>", ident + "<BoardFeatures>"), carrying));
    const struct {
        const char* what;
        std::string candidate;
        // Points at the local copy or at the constant, both of which outlive the loop.
        const EepromReading* reading;
        const char* problem;
    } cases[] = {
        {"twice", edited("</BaseEEPROM>", ident + ident + "</BaseEEPROM>"), &carrying, "stands twice"},
        {"below another element", edited("</BoardInfo>", ident + "</BoardInfo>"), &carrying,
         "is no element of the catalogue's document there"},
        {"on a board that carries none", edited("</BaseEEPROM>", ident + "</BaseEEPROM>"), &kReading,
         "is no element of the catalogue's document there"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<EepromDeparture> departure = departureOf(c.candidate, *c.reading);
        ASSERT_TRUE(departure);
        // The path is built from the parsed attribute, so the single quotes of the input come back
        // as double quotes.
        EXPECT_TRUE(departure->element.ends_with(R"(/Ident[@Name="x"])")) << departure->element;
        EXPECT_EQ(departure->problem, c.problem);
    }
}

} // namespace catalogue_eeprom_match_test
