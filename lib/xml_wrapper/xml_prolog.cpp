/*
 * Decides whether an XML declaration node or a DOCTYPE value can stand at a document's top as it
 * is. The walk over that top asks here and reports a node that fails, so both checks only read and
 * answer. The declaration check steps once along the attributes; the DOCTYPE check moves one
 * offset through the value, with npos for a literal that is missing or malformed.
 */
#include "xml_wrapper/xml_prolog.h"

#include "xml_wrapper/xml_names.h"
#include "xml_wrapper/xml_namespaces.h"
#include "xml_wrapper/xml_text.h"

#include <cstring>
#include <strings.h>
#include <string>

namespace xpugi::detail {

namespace {

// At least one digit must follow "1.": "1.0" and "1.10" pass, "1." fails on its size and "1.0a" on
// its last character.
bool isVersion(std::string_view value)
{
    return value.size() > 2 && value.starts_with("1.") &&
           value.find_first_not_of("0123456789", 2) == std::string_view::npos;
}

bool isPubidChar(char c)
{
    // strchr also finds the terminator of its list, so without the test for '\0' a NUL would pass.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '\r' ||
           c == '\n' || (c != '\0' && std::strchr("-'()+,./:=?;!*#@$_%", c) != nullptr);
}

size_t pastBlanks(std::string_view text, size_t at)
{
    while (at < text.size() && isXmlBlank(text[at]))
        ++at;
    return at;
}

// Past a quoted literal at `at` (a public one takes only its own characters); npos when there is none.
size_t pastLiteral(std::string_view text, size_t at, bool publicId)
{
    if (at >= text.size() || (text[at] != '"' && text[at] != '\''))
        return std::string_view::npos;
    const char quote = text[at];
    // Only the opening kind of quote ends the literal, so the other kind may stand inside it.
    const size_t end = text.find(quote, at + 1);
    if (end == std::string_view::npos)
        return end;
    if (publicId)
        for (size_t i = at + 1; i < end; ++i)
            if (!isPubidChar(text[i]))
                return std::string_view::npos;
    return end + 1;
}

} // namespace

bool isReadableDeclaration(const pugi::xml_node& node)
{
    if (std::strcmp(node.name(), "xml") != 0)
        return false;
    pugi::xml_attribute attribute = node.first_attribute();
    if (!attribute || std::strcmp(attribute.name(), "version") != 0 || !isVersion(attribute.value()))
        return false;
    // The attribute moves on only past one that matched, so one that is unknown, repeated or out
    // of order is still there at the end and refuses the declaration: with standalone before
    // encoding, encoding is left over.
    attribute = attribute.next_attribute();
    if (attribute && std::strcmp(attribute.name(), "encoding") == 0) {
        if (::strcasecmp(attribute.value(), "UTF-8") != 0)
            return false;
        attribute = attribute.next_attribute();
    }
    if (attribute && std::strcmp(attribute.name(), "standalone") == 0) {
        const std::string_view value = attribute.value();
        if (value != "yes" && value != "no")
            return false;
        attribute = attribute.next_attribute();
    }
    return !attribute;
}

bool isReadableDoctype(std::string_view value)
{
    // Without a blank the search gives npos, and the minimum makes the whole value the name.
    const size_t nameEnd = std::min(value.size(), value.find_first_of(" \t\r\n"));
    const std::string name(value.substr(0, nameEnd));
    if (nameForm(name.c_str()) == NameForm::Invalid ||
        (name.find(':') != std::string::npos && !qualifiedName(name)))
        return false;
    size_t at = pastBlanks(value, nameEnd);
    if (at == value.size())
        return true;
    const std::string_view rest = value.substr(at);
    const bool publicId = rest.starts_with("PUBLIC");
    if (!publicId && !rest.starts_with("SYSTEM"))
        return false;
    // Both keywords are six characters long.
    at += 6;
    const size_t literal = pastBlanks(value, at);
    if (literal == at)
        return false;
    at = pastLiteral(value, literal, publicId);
    if (publicId && at != std::string_view::npos) {
        const size_t system = pastBlanks(value, at);
        // A public identifier needs a blank and a system literal after it, so PUBLIC with one
        // literal is refused.
        at = system == at ? std::string_view::npos : pastLiteral(value, system, false);
    }
    // Only blanks may follow the last literal, which refuses an internal subset. For a SYSTEM "b"
    // the name ends at 1, the literal starts at 9 and ends at 12, the value's size.
    return at != std::string_view::npos && pastBlanks(value, at) == value.size();
}

} // namespace xpugi::detail
