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

const std::string kNul = "refers to U+0000, which XML does not allow";

std::string entity(const std::string& quotedName)
{
    return "refers to the entity \"" + quotedName + "\", which is none of XML's predefined lt, gt, amp, apos and quot";
}

// Where a parse reads a reference a reader refuses (to U+0000, which it decodes and cuts the text
// at, or to an entity XML does not predefine, which it keeps), and where it reads none.
TEST(XmlText, RefusedReferenceIsFoundWhereAParseReadsIt)
{
    struct Case {
        const char* xml;
        std::string fault;
        // Expat refuses such a reference where it reads one too; but it refuses a "<" in an
        // attribute value first, and reads the internal subset, whose references to U+0000 it
        // refuses and whose entities it expands, which pugixml leaves as they are.
        bool strictParserAgrees = true;
    };
    const Case cases[] = {
        {"<name>a&#0;b</name>", kNul},
        {"<name>a&#x0;b</name>", kNul},
        {"<name>a&#x00000;b</name>", kNul},
        {"<name>a&#0000;b</name>", kNul},
        {"<name>a&#xA0;b&#x0;</name>", kNul},
        {"<a b='x&#0;y'/>", kNul},
        {"<a b=\"&#x0;\"/>", kNul},
        {"<a b='<!--'>&#0;</a><!-- -->", kNul, false}, // a comment's opening inside a value opens none
        {"<a>&#4294967296;</a>", kNul},           // wraps to zero in the parser's 32 bits
        {"<a>&#x100000000;</a>", kNul},
        {"<a>x&#48;y&#x30;</a>", ""},          // the digit zero, not U+0000
        {"<a>&#X0;</a>", ""},                  // no reference: "X" is not XML's "x"
        {"<a>&#0</a>", ""},                    // no ";"
        {"<a>&#;&#x;</a>", ""},
        {"<a>&amp;#0;</a>", ""},
        {"<a b='&lt;&gt;'>&amp;&apos;&quot;&#9;&#x10FFFF;</a>", ""},
        {"<a>x&e;y</a>", entity("e")},
        {"<a b='x' c=\"&e-1.x:y;\"/>", entity("e-1.x:y")},
        {"<a>&LT;</a>", entity("LT")},         // the predefined ones are spelled so, and only so
        {"<a>&ampx;</a>", entity("ampx")},
        {"<a>&_\xC3\xA9;</a>", entity("_\\xC3\\xA9")},
        {"<a>&amp;e;</a>", ""},
        {"<a>&e</a>", ""},                     // no ";"
        {"<a>& e;&1e;&-e;</a>", ""},           // no name after the "&"
        {"<a>&e;&#0;</a>", entity("e")},       // the first one found
        {"<a b='&#0;'>&e;</a>", kNul},
        {"<a><![CDATA[&#0;&e;]]></a>", ""},
        {"<a><!-- &#0; &e; --></a>", ""},
        {"<a><?p &#0; &e;?></a>", ""},
        {"<!DOCTYPE a [<!ENTITY e '&#0;'> <!-- > --> ]><a/>", "", false},
        {"<!DOCTYPE a [<!ENTITY e 'v'>]><a>&e;</a>", entity("e"), false},
        {"<!DOCTYPE SerialNumber [<!ENTITY e \"&#0;\">]><SerialNumber>&e;</SerialNumber>", entity("e"), false},
        {"<!DOCTYPE a [<!ENTITY e '>'>]><a>&#0;</a>", kNul},
        {"<!DOCTYPE a [<?p '?>]><a>&#0;</a>", kNul},  // a quote in a processing instruction opens no literal
        {"<!DOCTYPE a [<?p '?>]><a b='&e;'/>", entity("e")},
        {"<!DOCTYPE a [<!-- ' --><!ATTLIST a b CDATA 'x'>]><a b='&#0;'/>", kNul},
        {"<a><![CDATA[x]]>&#0;</a>", kNul},
        {"<a><!-- x -->&#x0;</a>", kNul},
        {"<a><!-- x -->&e;</a>", entity("e")},
        {"", ""},
        {"<a", ""},
        {"<!--", ""},
        {"<a>&e;", entity("e")}, // what a failed parse kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        EXPECT_EQ(xpugi::refusedReference(c.xml), c.fault);
        if (c.strictParserAgrees) {
            const std::string error = qn_testing::strictXmlError(c.xml);
            EXPECT_EQ(error.find("reference to invalid character number") == 0, c.fault == kNul) << error;
            EXPECT_EQ(error.find("undefined entity") == 0, c.fault.starts_with("refers to the entity")) << error;
        }
    }
    EXPECT_EQ(xpugi::quotedReferenceFault("a&#0;b"), "\"a&#0;b\" " + kNul);
    EXPECT_EQ(xpugi::quotedReferenceFault("a&x;b"), "\"a&x;b\" " + entity("x"));
    EXPECT_EQ(xpugi::quotedReferenceFault("a&#48;b&amp;"), "");
}

// What pugixml writes holds XML text unless a byte, a sequence or a reference it wrote says
// otherwise, and a carriage return it wrote as it stands is told apart; wherever in a long
// print that stands.
TEST(XmlText, PrintedTextIsCheckedWhereverItsFaultStands)
{
    using xpugi::PrintedText;
    struct Case {
        std::string inserted;
        PrintedText printed;
    };
    const Case cases[] = {
        {"", PrintedText::XmlText},
        {"a\tb\nc", PrintedText::XmlText},
        {"a\tb\nc\rd", PrintedText::XmlTextWithCarriageReturn},
        {"\r", PrintedText::XmlTextWithCarriageReturn},
        {"\r\x01", PrintedText::NotXmlText},
        {"&#09;&#10;&#13;", PrintedText::XmlText},
        {"&amp;&lt;&gt;&quot;", PrintedText::XmlText},
        {"Gr\xC3\xB6\xC3\x9F" "e \xE6\xB8\xA9 \xF0\x9F\x98\x80", PrintedText::XmlText},
        {"\xEF\xBF\xBD", PrintedText::XmlText},
        {"&#01;", PrintedText::NotXmlText},
        {"&#31;", PrintedText::NotXmlText},
        {"&#x41;", PrintedText::NotXmlText}, // not pugixml's own: taken for one
        {"&#", PrintedText::NotXmlText},
        {"\x01", PrintedText::NotXmlText},
        {"\x7F", PrintedText::XmlText},
        {"\xFF", PrintedText::NotXmlText},
        {"\xC3", PrintedText::NotXmlText},
        {"\xEF\xBF\xBE", PrintedText::NotXmlText},
        {"\xED\xA0\x80", PrintedText::NotXmlText},
        {"\xC0\xAF", PrintedText::NotXmlText},
    };
    const std::string around(40, 'x');
    for (const Case& c : cases) {
        for (size_t at = 0; at <= around.size(); ++at) {
            const std::string printed = around.substr(0, at) + c.inserted + around.substr(at);
            EXPECT_EQ(xpugi::printedTextOf(printed), c.printed) << xpugi::quotedText(printed);
            EXPECT_EQ(xpugi::isPrintedXmlText(printed), c.printed != PrintedText::NotXmlText);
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
TEST(XmlText, RefusedReferenceIsFoundInWhatTheParseDecodes)
{
    const std::string request = "<Cmd><Node><name>a&#0;b</name></Node></Cmd>";
    const std::string attribute = "<Cmd><Node name='a&#x0;b'/></Cmd>";
    const std::string named = "<Cmd><Node name='a&e;b'/></Cmd>";
    const std::string clean = "<Cmd><Node><name>a&#48;b&amp;</name></Node></Cmd>";
    for (const std::string& text : {utf16le(request), utf16be(request, true), utf16be(request, false), utf32le(attribute),
                                    utf16le(attribute), "\xEF\xBB\xBF" + request,
                                    "<?xml version='1.0' encoding='ISO-8859-1'?>" + request}) {
        SCOPED_TRACE(xpugi::quotedText(text));
        EXPECT_EQ(xpugi::refusedReference(text), kNul);
    }
    for (const std::string& text : {utf16le(named), utf16be(named, false), utf32le(named)}) {
        SCOPED_TRACE(xpugi::quotedText(text));
        EXPECT_EQ(xpugi::refusedReference(text), entity("e"));
    }
    EXPECT_EQ(xpugi::refusedReference(utf16le(clean)), "");
    EXPECT_EQ(xpugi::refusedReference(utf16le(request), pugi::encoding_utf8), "");
    EXPECT_EQ(xpugi::refusedReference(request, pugi::encoding_utf8), kNul);
    EXPECT_EQ(xpugi::referenceFault("a&amp;&#x0;"), kNul);
    EXPECT_EQ(xpugi::referenceFault("a&amp;#0;"), "");
}

} // namespace xml_text_test
