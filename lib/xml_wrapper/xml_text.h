#pragma once

// What XML 1.0 lets a document hold as text, checked where the library and the node take a text
// from outside, and what a parse hides: a reference to U+0000.

#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace xpugi {

// Tab, line feed, carriage return, U+0020-U+D7FF, U+E000-U+FFFD, U+10000-U+10FFFF.
bool isXmlChar(char32_t c);

// XML's white space: blank, tab, line feed, carriage return.
inline bool isXmlBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Whole UTF-8 characters (no overlong form, surrogate, code point above U+10FFFF or cut
// sequence), each one XML 1.0 allows.
bool isXmlText(std::string_view text);
// The same up to the text's NUL byte, as a tree's texts are held.
bool isXmlText(const char* text);
// Whether text pugixml printed holds only XML text: whole UTF-8 characters, each one XML allows,
// and no reference to a character XML does not allow, which pugixml writes for a character
// below the blank in character data and attribute values ("&#01;"; a tab, line feed and
// carriage return it writes as "&#09;", "&#10;", "&#13;", which stand). A "&#" pugixml did not
// write, one a comment holds for one, counts as such a reference: the answer may be false for a
// print a reader takes, never true for one it refuses for its characters.
bool isPrintedXmlText(std::string_view printed);
// The same, and whether the text holds a carriage return, which pugixml writes as it stands in
// character data: found in the same pass.
enum class PrintedText { NotXmlText, XmlText, XmlTextWithCarriageReturn };
PrintedText printedTextOf(std::string_view printed);
// What keeps the text from being XML text ("is not UTF-8", "holds U+0001, which XML does not
// allow"); empty for a text that is.
std::string textFault(std::string_view text);
// For a warning: the text in double quotes, every byte other than printable ASCII as \xNN.
std::string quotedText(std::string_view text);
// The quoted text and what textFault says; empty for a text that is XML text.
std::string xmlTextFault(std::string_view text);

// The first reference in character data or an attribute value of pugixml's default reading of
// the XML text (its encoding detected, unless one is given) that a reader refuses, and what it
// is ("refers to U+0000, which XML does not allow"); empty when there is none. Two kinds pugixml
// reads without a word: a character reference whose value is zero ("&#0;", "&#x0;", "&#x00000;",
// or a number that wraps to zero in the parser's 32 bits), which it decodes to a NUL byte at
// which the text it keeps ends, so that a check of the parsed tree sees only the part before;
// and a reference to an entity other than XML's predefined lt, gt, amp, apos and quot ("&e;"),
// which it keeps as the text spells it, where a reader refuses it or expands what a DOCTYPE
// declares for it. The text is read by the parser itself, its references left undecoded:
// whatever the text's encoding and whatever stands before, a reference is found where the parser
// reads one, and only there (not in CDATA sections, comments, processing instructions or a
// DOCTYPE).
std::string refusedReference(std::string_view xml, pugi::xml_encoding encoding = pugi::encoding_auto);
// The same of an undecoded text (character data or an attribute value as a parse that decodes no
// references keeps it, where every "&" begins a reference or stands for itself).
std::string referenceFault(std::string_view undecoded);
// For a warning about an undecoded text: the quoted text and what referenceFault says; empty when
// it holds no reference a reader refuses.
std::string quotedReferenceFault(std::string_view undecoded);

} // namespace xpugi
