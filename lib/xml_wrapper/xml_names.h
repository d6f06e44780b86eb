#pragma once

// The names an XML document may carry (of elements, attributes and processing instructions),
// as a strict parser reads them.

#include <string>
#include <string_view>

namespace xpugi {

// The name characters of XML 1.0 before its fifth edition (its Appendix B: letters, "_" and ":"
// to begin a name; digits, combining characters, extenders, "." and "-" besides). The fifth
// edition allows more (U+10000 and above, for one), but a strict parser such as expat keeps to
// these, and a name it refuses makes the whole document unreadable.
bool isXmlNameStartChar(char32_t c);
bool isXmlNameChar(char32_t c);

// A non-empty name of whole UTF-8 characters that begins with a name start character.
bool isXmlName(std::string_view name);
// The same up to the name's NUL byte, as a tree's names are held.
bool isXmlName(const char* name);

// What a name held up to its NUL byte is to a strict reader: no XML name, or one with or
// without a colon (which a reader with namespace processing takes apart).
enum class NameForm { Invalid, Plain, WithColon };
NameForm nameForm(const char* name);

} // namespace xpugi
