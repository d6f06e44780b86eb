#include "xml_wrapper/xml_names.h"

#include <gtest/gtest.h>

#include <expat.h>

#include <memory>
#include <string>

#include "uni/utf8.h"

namespace xml_names_test {

// Whether expat reads the text as a document; one parser, reset for each text.
class Expat {
public:
    bool reads(const std::string& text)
    {
        XML_ParserReset(parser_.get(), "UTF-8");
        return XML_Parse(parser_.get(), text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    }

private:
    std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser_ {XML_ParserCreate("UTF-8"), &XML_ParserFree};
};

// Every code point, in both places of a name: the rule takes exactly what expat takes.
TEST(XmlNames, TakeWhatExpatTakesOverEveryCodePoint)
{
    Expat expat;
    std::string c;
    std::string text;
    size_t starts = 0;
    size_t names = 0;
    for (char32_t code = 1; code <= 0x10FFFF; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF)
            continue;
        c.clear();
        uni::appendUtf8(c, code);
        text.clear();
        text.push_back('<');
        text.append(c).append("/>");
        const bool start = expat.reads(text);
        // "z" after it: a blank would end the name and make "z" an attribute without a value.
        text.clear();
        text.push_back('<');
        text.append("a").append(c).append("z></a").append(c).append("z>");
        const bool name = expat.reads(text);
        if (xpugi::isXmlNameStartChar(code) != start || xpugi::isXmlNameChar(code) != name) {
            ADD_FAILURE() << std::hex << static_cast<uint32_t>(code) << ": expat " << start << name;
        }
        starts += start;
        names += name;
    }
    // The classes are not empty by mistake: tens of thousands of letters, ideographs included.
    EXPECT_GT(starts, 30000u);
    EXPECT_GT(names, starts);
}

TEST(XmlNames, NameIsWholeCharactersBeginningWithAStartCharacter)
{
    struct Case {
        std::string name;
        bool valid;
    };
    const Case cases[] = {
        {"a", true},
        {"BoardInfo", true},
        {"_x-1.2:y", true},
        {"Gr\xC3\xB6\xC3\x9F" "e", true},   // Größe
        {"\xE6\xB8\xA9\xE5\xBA\xA6", true}, // 温度
        {"", false},
        {"1a", false},
        {"-a", false},
        {"a b", false},
        {"a\xC3\x97", false},               // U+00D7, the multiplication sign
        {"a\xF0\x90\x80\x80", false},       // U+10000, a name character of the fifth edition only
        {"a\xFF", false},
        {"a\xC3", false},
        {"a\xC0\xAF", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xpugi::isXmlName(c.name), c.valid) << c.name;
}

} // namespace xml_names_test
