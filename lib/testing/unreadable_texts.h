#pragma once

// Texts a strict XML parser refuses, and the node's items a client sets texts of: for the tests
// that show the setters refuse such texts and the prints never write them.

#include <string>
#include <vector>

namespace qn_testing {

// A text as a document spells it: raw bytes, or a reference that a parse decodes (which has no
// raw value of its own); a reference to U+0000 ends the text a parse keeps.
struct UnreadableText {
    std::string spelled;
    bool reference = false;
    bool nul = false;
};

// Each C0 control but tab, line feed and carriage return (raw; U+0001 and U+001F also as
// references), U+FFFE and U+FFFF raw and as references, bytes that begin no character, a lead
// byte at the end and one without its continuation, an encoded surrogate raw and as a
// reference, an overlong form, a five-byte form, and the references to U+0000.
inline std::vector<UnreadableText> unreadableTexts()
{
    std::vector<UnreadableText> texts;
    for (char c = 1; c < 0x20; ++c)
        if (c != '\t' && c != '\n' && c != '\r')
            texts.push_back({std::string("S") + c + "N"});
    for (const char* raw : {"S\xEF\xBF\xBEN", "S\xEF\xBF\xBFN", "S\xFF\xFEN", "SN\xC3", "S\xC3\x28N", "S\xED\xA0\x80N",
                            "S\xC0\xAFN", "S\xF8\x88\x80\x80\x80N"})
        texts.push_back({raw});
    for (const char* reference : {"S&#1;N", "S&#31;N", "S&#xFFFE;N", "S&#xFFFF;N", "S&#xD800;N"})
        texts.push_back({reference, true});
    for (const char* reference : {"x&#0;y", "x&#x0;y", "x&#x00000;y"})
        texts.push_back({reference, true, true});
    return texts;
}

// Accents, CJK, an emoji, a tab and a line feed: taken, and printed as they are.
inline const std::vector<std::string>& goodTexts()
{
    static const std::vector<std::string> texts = {"Gr\xC3\xB6\xC3\x9F" "e caf\xC3\xA9", "\xE6\xB8\xA9\xE5\xBA\xA6",
                                                   "Rack \xF0\x9F\x98\x80", "a\tb\nc"};
    return texts;
}

// The items of a board's and an enclosure's document that a client sets texts of: their XML
// target, their item and the element that holds the text.
struct TextItem {
    std::string target;
    std::string item;
    std::string element;
};

inline const std::vector<TextItem>& textItems()
{
    static const std::vector<TextItem> items = {
        {"BoardID0/boardproperties/BoardInfo", "SerialNumber", "SerialNumber"},
        {"EnclosureID0/EncProperties", "EnclosureInfo/Name", "Name"},
        {"EnclosureID0/EncProperties", "EnclosureInfo/UserData", "UserData"},
    };
    return items;
}

} // namespace qn_testing
