#include "qorinet_api/common/src/node_info_bounds.h"

#include "uni/utf8.h"
#include "xml_wrapper/xml_text.h"

#include <fmt/format.h>

#include <limits>

namespace qorinet_api {

namespace {

// As the XML writer escapes character data: the markup characters by name.
size_t escapedSize(unsigned char c)
{
    // "&amp;", and a carriage return's "&#13;", which reads back as one.
    if (c == '&' || c == '\r')
        return 5;
    if (c == '<' || c == '>')
        return 4;
    return 1;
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

bool isTakenText(std::string_view text, size_t bound)
{
    return fitsBound(text, bound) && xpugi::isXmlText(text);
}

std::string takenTextFault(std::string_view text, size_t bound, std::string_view holder)
{
    if (!fitsBound(text, bound))
        return fmt::format("takes {} bytes as XML text, more than the {} {} may take", escapedLength(text), bound,
                           holder);
    return xpugi::xmlTextFault(text);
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
        if (!xpugi::isXmlChar(c))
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
