#include "qorinet_api/common/src/node_info_bounds.h"

#include "uni/utf8.h"

#include <fmt/format.h>

#include <limits>
#include <optional>

namespace qorinet_api {

namespace {

// As the XML writer escapes character data: the markup characters by name.
size_t escapedSize(unsigned char c)
{
    if (c == '&')
        return 5;
    if (c == '<' || c == '>')
        return 4;
    return 1;
}

bool isXmlChar(char32_t c)
{
    return c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// The first thing that keeps the text from being XML text: a byte that begins no UTF-8
// character (nullopt inside), or a character XML does not allow.
struct XmlTextFault {
    std::optional<char32_t> character;
};

std::optional<XmlTextFault> firstFault(std::string_view text)
{
    for (size_t at = 0; at < text.size();) {
        char32_t c = 0;
        const size_t length = uni::decodeUtf8Char(text, at, c);
        if (length == 0)
            return XmlTextFault {};
        if (!isXmlChar(c))
            return XmlTextFault {c};
        at += length;
    }
    return std::nullopt;
}

std::string quoted(std::string_view text)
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

} // namespace

size_t escapedLength(std::string_view text)
{
    size_t length = 0;
    for (const char c : text)
        length += escapedSize(static_cast<unsigned char>(c));
    return length;
}

bool fitsBound(std::string_view text, size_t bound)
{
    return escapedLength(text) <= bound;
}

bool isXmlText(std::string_view text)
{
    return !firstFault(text);
}

std::string xmlTextFault(std::string_view text)
{
    const std::optional<XmlTextFault> fault = firstFault(text);
    if (!fault)
        return {};
    if (!fault->character)
        return quoted(text) + " is not UTF-8";
    return fmt::format("{} holds U+{:04X}, which XML does not allow", quoted(text),
                       static_cast<uint32_t>(*fault->character));
}

bool isTakenText(std::string_view text, size_t bound)
{
    return fitsBound(text, bound) && isXmlText(text);
}

std::string takenTextFault(std::string_view text, size_t bound, std::string_view holder)
{
    if (!fitsBound(text, bound))
        return fmt::format("takes {} bytes as XML text, more than the {} {} may take", escapedLength(text), bound,
                           holder);
    return xmlTextFault(text);
}

std::string xmlText(std::string_view text)
{
    return cutToBound(text, std::numeric_limits<size_t>::max());
}

std::string cutToBound(std::string_view text, size_t bound)
{
    std::string kept;
    size_t length = 0;
    for (size_t at = 0; at < text.size();) {
        char32_t c = 0;
        const size_t size = uni::decodeUtf8Char(text, at, c);
        if (size == 0) {
            ++at;
            continue;
        }
        const std::string_view character = text.substr(at, size);
        at += size;
        if (!isXmlChar(c))
            continue;
        const size_t escaped = size == 1 ? escapedSize(static_cast<unsigned char>(character.front())) : size;
        if (escaped > bound - length)
            break;
        length += escaped;
        kept += character;
    }
    return kept;
}

} // namespace qorinet_api
