#include "xml_wrapper/xml_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "testing/strict_xml.h"

namespace xml_text_test {

TEST(XmlText, FaultSaysWhatKeepsATextFromBeingXmlText)
{
    struct Case {
        std::string text;
        std::string fault;
    };
    const Case cases[] = {
        {"Sim KALO2", ""},
        {"\xC3\xA9\xE6\xB8\xA9\xF0\x9F\x98\x80\t\n\r", ""},
        {"S\x01N", "holds U+0001, which XML does not allow"},
        {"\xEF\xBF\xBF", "holds U+FFFF, which XML does not allow"},
        {"S\xFF\xFEN", "is not UTF-8"},
        {"\xF8\x88\x80\x80\x80", "is not UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(xpugi::isXmlText(c.text), c.fault.empty());
        EXPECT_EQ(xpugi::textFault(c.text), c.fault);
        EXPECT_EQ(xpugi::xmlTextFault(c.text), c.fault.empty() ? "" : xpugi::quotedText(c.text) + " " + c.fault);
    }
    EXPECT_EQ(xpugi::quotedText("a\"\\\x01\xC3\xA9"), "\"a\\\"\\\\\\x01\\xC3\\xA9\"");
    EXPECT_EQ(xpugi::quotedBeginning("abc", 3), "\"abc\"");
    EXPECT_EQ(xpugi::quotedBeginning("abc\x01", 3), "\"abc...\"");
}

// What a strict XML 1.0 parser reads as character data in UTF-8, and what it refuses.
TEST(XmlText, IsWholeUtf8CharactersThatXmlAllows)
{
    struct Case {
        std::string text;
        std::string fault; // empty: XML text
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"Rack 7", ""},
        {"a\tb\nc\rd", ""},
        {"\x7F\xC2\x80\xC3\xA9", ""},                               // DEL and U+0080 are characters
        {"\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD", ""},                // U+D7FF, U+E000, U+FFFD
        {"\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", ""},                    // U+1F600, U+10FFFF
        {"a\x01" "b", "\"a\\x01b\" holds U+0001, which XML does not allow"},
        {"a\x1F" "b", "\"a\\x1Fb\" holds U+001F, which XML does not allow"},
        {std::string("a\0b", 3), "\"a\\x00b\" holds U+0000, which XML does not allow"},
        {"a\xEF\xBF\xBE", "\"a\\xEF\\xBF\\xBE\" holds U+FFFE, which XML does not allow"},
        {"\xEF\xBF\xBF", "\"\\xEF\\xBF\\xBF\" holds U+FFFF, which XML does not allow"},
        {"x\xFF\xFEy", "\"x\\xFF\\xFEy\" is not UTF-8"},
        {"n\xC3\x28m", "\"n\\xC3(m\" is not UTF-8"},                // a lead byte without its continuation
        {std::string(254, 'a') + "\xC3", "\"" + std::string(254, 'a') + "\\xC3\" is not UTF-8"},
        {"\xC0\xAF", "\"\\xC0\\xAF\" is not UTF-8"},                  // overlong '/'
        {"\xED\xA0\x80", "\"\\xED\\xA0\\x80\" is not UTF-8"},          // a surrogate, as "&#xD800;" parses
        {"\xF4\x90\x80\x80", "\"\\xF4\\x90\\x80\\x80\" is not UTF-8"},  // above U+10FFFF
        {"\"\\\x02", "\"\\\"\\\\\\x02\" holds U+0002, which XML does not allow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(xpugi::isXmlText(c.text), c.fault.empty());
        EXPECT_EQ(xpugi::xmlTextFault(c.text), c.fault);
    }
}

// Where a parse decodes a reference to U+0000 (and cuts the text there), and where it does not.
TEST(XmlText, NulReferenceIsFoundWhereAParseDecodesIt)
{
    struct Case {
        const char* xml;
        bool holds;
        // Expat refuses such a reference where it decodes one too; but it refuses a "<" in an
        // attribute value first, and decodes the references of an entity's value in the
        // internal subset, which pugixml leaves as they are.
        bool strictParserAgrees = true;
    };
    const Case cases[] = {
        {"<name>a&#0;b</name>", true},
        {"<name>a&#x0;b</name>", true},
        {"<name>a&#x00000;b</name>", true},
        {"<name>a&#0000;b</name>", true},
        {"<name>a&#xA0;b&#x0;</name>", true},
        {"<a b='x&#0;y'/>", true},
        {"<a b=\"&#x0;\"/>", true},
        {"<a b='<!--'>&#0;</a><!-- -->", true, false}, // a comment's opening inside a value opens none
        {"<a>&#4294967296;</a>", true},           // wraps to zero in the parser's 32 bits
        {"<a>&#x100000000;</a>", true},
        {"<a>x&#48;y&#x30;</a>", false},          // the digit zero, not U+0000
        {"<a>&#X0;</a>", false},                  // no reference: "X" is not XML's "x"
        {"<a>&#0</a>", false},                    // no ";"
        {"<a>&#;&#x;</a>", false},
        {"<a>&amp;#0;</a>", false},
        {"<a><![CDATA[&#0;]]></a>", false},
        {"<a><!-- &#0; --></a>", false},
        {"<a><?p &#0;?></a>", false},
        {"<!DOCTYPE a [<!ENTITY e '&#0;'> <!-- > --> ]><a/>", false, false},
        {"<!DOCTYPE a [<!ENTITY e '>'>]><a>&#0;</a>", true},
        {"<!DOCTYPE a [<?p '?>]><a>&#0;</a>", true},  // a quote in a processing instruction opens no literal
        {"<!DOCTYPE a [<!-- ' --><!ATTLIST a b CDATA 'x'>]><a b='&#0;'/>", true},
        {"<a><![CDATA[x]]>&#0;</a>", true},
        {"<a><!-- x -->&#x0;</a>", true},
        {"", false},
        {"<a", false},
        {"<!--", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        EXPECT_EQ(xpugi::holdsNulReference(c.xml), c.holds);
        if (c.strictParserAgrees) {
            EXPECT_EQ(qn_testing::strictXmlError(c.xml).find("reference to invalid character number") == 0, c.holds)
                << qn_testing::strictXmlError(c.xml);
        }
    }
    EXPECT_EQ(xpugi::nulReferenceFault("a&#0;b"), "\"a&#0;b\" refers to U+0000, which XML does not allow");
    EXPECT_EQ(xpugi::nulReferenceFault("a&#48;b"), "");
}

// What pugixml writes holds XML text unless a byte, a sequence or a reference it wrote says
// otherwise; wherever in a long print that stands.
TEST(XmlText, PrintedTextIsCheckedWhereverItsFaultStands)
{
    struct Case {
        std::string inserted;
        bool xmlText;
    };
    const Case cases[] = {
        {"", true},
        {"a\tb\nc\rd", true},
        {"&#09;&#10;&#13;", true},
        {"&amp;&lt;&gt;&quot;", true},
        {"Gr\xC3\xB6\xC3\x9F" "e \xE6\xB8\xA9 \xF0\x9F\x98\x80", true},
        {"\xEF\xBF\xBD", true},
        {"&#01;", false},
        {"&#31;", false},
        {"&#x41;", false}, // not pugixml's own: taken for one
        {"&#", false},
        {"\x01", false},
        {"\x7F", true},
        {"\xFF", false},
        {"\xC3", false},
        {"\xEF\xBF\xBE", false},
        {"\xED\xA0\x80", false},
        {"\xC0\xAF", false},
    };
    const std::string around(40, 'x');
    for (const Case& c : cases) {
        for (size_t at = 0; at <= around.size(); ++at) {
            const std::string printed = around.substr(0, at) + c.inserted + around.substr(at);
            EXPECT_EQ(xpugi::isPrintedXmlText(printed), c.xmlText) << xpugi::quotedText(printed);
        }
    }
}

// ASCII text in the encodings a parse detects by the first bytes.
std::string utf16le(std::string_view text)
{
    std::string wide = "\xFF\xFE";
    for (const char c : text)
        wide += {c, '\0'};
    return wide;
}

std::string utf16be(std::string_view text, bool mark)
{
    std::string wide = mark ? "\xFE\xFF" : "";
    for (const char c : text)
        wide += {'\0', c};
    return wide;
}

std::string utf32le(std::string_view text)
{
    std::string wide = std::string("\xFF\xFE\0\0", 4);
    for (const char c : text)
        wide += {c, '\0', '\0', '\0'};
    return wide;
}

// However the text is written, a reference is found where the parse reads one; an encoding the
// caller names is the one read.
TEST(XmlText, NulReferenceIsFoundInWhatTheParseDecodes)
{
    const std::string request = "<Cmd><Node><name>a&#0;b</name></Node></Cmd>";
    const std::string attribute = "<Cmd><Node name='a&#x0;b'/></Cmd>";
    const std::string clean = "<Cmd><Node><name>a&#48;b</name></Node></Cmd>";
    for (const std::string& text : {utf16le(request), utf16be(request, true), utf16be(request, false), utf32le(attribute),
                                    utf16le(attribute), "\xEF\xBB\xBF" + request,
                                    "<?xml version='1.0' encoding='ISO-8859-1'?>" + request}) {
        SCOPED_TRACE(xpugi::quotedText(text));
        EXPECT_TRUE(xpugi::holdsNulReference(text));
    }
    EXPECT_FALSE(xpugi::holdsNulReference(utf16le(clean)));
    EXPECT_FALSE(xpugi::holdsNulReference(utf16le(request), pugi::encoding_utf8));
    EXPECT_TRUE(xpugi::holdsNulReference(request, pugi::encoding_utf8));
    EXPECT_TRUE(xpugi::refersToNul("a&amp;&#x0;"));
    EXPECT_FALSE(xpugi::refersToNul("a&amp;#0;"));
}

} // namespace xml_text_test
