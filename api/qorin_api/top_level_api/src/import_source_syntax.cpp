#include "qorin_api/top_level_api/src/import_source_syntax.h"

namespace import_source {

std::optional<Parts> split(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    // A colon that ends the text leaves no expression, and no colon follows it.
    const size_t colon = text.find(':', 1);
    if (colon == std::string_view::npos || colon + 1 == text.size())
        return Parts {{}, text};
    return Parts {text.substr(0, colon), text.substr(colon + 1)};
}

std::optional<Parts> bracketed(std::string_view text)
{
    if (text.size() < 3 || text.front() != '[' || text.back() != ']')
        return std::nullopt;
    return split(text.substr(1, text.size() - 2));
}

std::optional<Embedded> findEmbedded(std::string_view text)
{
    const size_t close = text.rfind('}');
    const size_t open = text.find("${");
    // A later "${" lies closer still to the last "}".
    if (close == std::string_view::npos || open == std::string_view::npos || open + 3 > close)
        return std::nullopt;
    const std::string_view inner = text.substr(open + 2, close - open - 2);
    return Embedded {text.substr(open, close - open + 1), *split(inner)};
}

std::string_view findPlaceholder(std::string_view text)
{
    const auto isNameCharacter = [](char c) { return (c >= 'A' && c <= 'Z') || c == '_'; };
    for (size_t dollar = text.find('$'); dollar != std::string_view::npos; dollar = text.find('$', dollar + 1)) {
        size_t end = dollar + 1;
        while (end < text.size() && isNameCharacter(text[end]))
            ++end;
        if (end > dollar + 1)
            return text.substr(dollar, end - dollar);
    }
    return {};
}

} // namespace import_source
