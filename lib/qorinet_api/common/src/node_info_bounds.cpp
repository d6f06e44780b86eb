#include "qorinet_api/common/src/node_info_bounds.h"

namespace qorinet_api {

namespace {

// As the XML writer escapes character data: the markup characters by name, control characters
// other than tab, line feed and carriage return by number ("&#01;").
size_t escapedSize(unsigned char c)
{
    if (c == '&')
        return 5;
    if (c == '<' || c == '>')
        return 4;
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
        return 5;
    return 1;
}

bool continuesCharacter(unsigned char c)
{
    return (c & 0xC0) == 0x80;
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

std::string cutToBound(std::string_view text, size_t bound)
{
    size_t end = 0;
    size_t length = 0;
    while (end < text.size() && length + escapedSize(static_cast<unsigned char>(text[end])) <= bound)
        length += escapedSize(static_cast<unsigned char>(text[end++]));
    while (end > 0 && end < text.size() && continuesCharacter(static_cast<unsigned char>(text[end])))
        --end;
    return std::string(text.substr(0, end));
}

} // namespace qorinet_api
