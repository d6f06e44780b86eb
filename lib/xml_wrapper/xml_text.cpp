#include "xml_wrapper/xml_text.h"

#include "uni/utf8.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <optional>

namespace xpugi {

namespace {

// The first thing that keeps the text from being XML text: a byte that begins no UTF-8
// character (nullopt inside), or a character XML does not allow.
struct TextFault {
    std::optional<char32_t> character;
};

// The bytes that stand for a character XML allows by themselves: tab, line feed, carriage
// return and the rest of ASCII from the blank on. Most texts are nothing else.
constexpr std::array<bool, 256> kPlainBytes = [] {
    std::array<bool, 256> plain {};
    for (size_t byte = 0x20; byte < 0x80; ++byte)
        plain[byte] = true;
    plain['\t'] = plain['\n'] = plain['\r'] = true;
    return plain;
}();

std::optional<TextFault> firstFault(std::string_view text)
{
    for (size_t at = 0; at < text.size();) {
        if (kPlainBytes[static_cast<unsigned char>(text[at])]) {
            ++at;
            continue;
        }
        char32_t c = 0;
        const size_t length = uni::decodeUtf8Char(text, at, c);
        if (length == 0)
            return TextFault {};
        if (!isXmlChar(c))
            return TextFault {c};
        at += length;
    }
    return std::nullopt;
}

bool startsWith(std::string_view text, size_t at, std::string_view prefix)
{
    return text.substr(at, prefix.size()) == prefix;
}

// The end of what begins at `at` and ends with the terminator; npos when it never ends.
size_t pastTerminator(std::string_view text, size_t at, std::string_view terminator)
{
    const size_t found = text.find(terminator, at);
    return found == std::string_view::npos ? found : found + terminator.size();
}

// Past the '>' that ends a DOCTYPE (or another "<!" declaration) at `at`: quoted literals,
// comments and the internal subset's brackets hold '>' that do not end it.
size_t pastDeclaration(std::string_view text, size_t at)
{
    size_t depth = 0;
    for (size_t i = at + 2; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            i = text.find(c, i + 1);
            if (i == std::string_view::npos)
                return i;
        } else if (startsWith(text, i, "<!--")) {
            i = pastTerminator(text, i + 4, "-->");
            if (i == std::string_view::npos)
                return i;
            --i;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']' && depth > 0) {
            --depth;
        } else if (c == '>' && depth == 0) {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// A character reference at `at` ("&#" digits ";" or "&#x" hex digits ";") whose value, summed
// as pugixml sums it in 32 bits, is zero.
bool nulReferenceAt(std::string_view text, size_t at)
{
    if (!startsWith(text, at, "&#"))
        return false;
    size_t i = at + 2;
    const bool hex = i < text.size() && text[i] == 'x';
    if (hex)
        ++i;
    const size_t digitsStart = i;
    uint32_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else
            break;
        value = value * (hex ? 16U : 10U) + digit;
    }
    return i > digitsStart && i < text.size() && text[i] == ';' && value == 0;
}

// Past the '>' of the tag at `at`; a reference in one of its attribute values sets `found`.
size_t pastTag(std::string_view text, size_t at, bool& found)
{
    char quote = 0;
    for (size_t i = at + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
            else if (c == '&' && nulReferenceAt(text, i))
                found = true;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
        if (found)
            return i;
    }
    return std::string_view::npos;
}

} // namespace

bool isXmlChar(char32_t c)
{
    return c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

bool isXmlText(std::string_view text)
{
    return !firstFault(text);
}

bool isXmlText(const char* text)
{
    const char* at = text;
    while (kPlainBytes[static_cast<unsigned char>(*at)])
        ++at;
    return *at == '\0' || isXmlText(std::string_view(at));
}

std::string textFault(std::string_view text)
{
    const std::optional<TextFault> fault = firstFault(text);
    if (!fault)
        return {};
    if (!fault->character)
        return "is not UTF-8";
    return fmt::format("holds U+{:04X}, which XML does not allow", static_cast<uint32_t>(*fault->character));
}

std::string quotedText(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            out += {'\\', c};
        else if (byte >= 0x20 && byte < 0x7F)
            out += c;
        else
            out += fmt::format("\\x{:02X}", byte);
    }
    return out + "\"";
}

std::string quotedBeginning(std::string_view text, size_t bytes)
{
    return text.size() <= bytes ? quotedText(text) : quotedText(std::string(text.substr(0, bytes)) + "...");
}

std::string xmlTextFault(std::string_view text)
{
    const std::string fault = textFault(text);
    return fault.empty() ? fault : quotedText(text) + " " + fault;
}

bool holdsNulReference(std::string_view xml)
{
    for (size_t at = 0; at < xml.size() && at != std::string_view::npos;) {
        const char c = xml[at];
        if (c == '&') {
            if (nulReferenceAt(xml, at))
                return true;
            ++at;
        } else if (c != '<') {
            ++at;
        } else if (startsWith(xml, at, "<!--")) {
            at = pastTerminator(xml, at + 4, "-->");
        } else if (startsWith(xml, at, "<![CDATA[")) {
            at = pastTerminator(xml, at + 9, "]]>");
        } else if (startsWith(xml, at, "<?")) {
            at = pastTerminator(xml, at + 2, "?>");
        } else if (startsWith(xml, at, "<!")) {
            at = pastDeclaration(xml, at);
        } else {
            bool found = false;
            at = pastTag(xml, at, found);
            if (found)
                return true;
        }
    }
    return false;
}

std::string nulReferenceFault(std::string_view xml)
{
    return holdsNulReference(xml) ? quotedText(xml) + " refers to U+0000, which XML does not allow" : std::string();
}

} // namespace xpugi
