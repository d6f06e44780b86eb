#include "qorinet_srv/src/node_firmware_text.h"

#include <charconv>

namespace qorinet_srv {

std::string shortServerVersion(std::string_view version)
{
    size_t end = 0;
    for (int part = 0; part < 3; ++part) {
        const size_t dot = version.find('.', end);
        if (dot == std::string_view::npos)
            return std::string(version);
        if (part == 2)
            return std::string(version.substr(0, dot));
        end = dot + 1;
    }
    return std::string(version);
}

std::string panelFieldText(std::string_view text)
{
    std::string clean;
    clean.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '#' || c == ';' || byte < 0x20 || byte == 0x7F)
            continue;
        clean.push_back(c);
    }
    return clean;
}

namespace panel_text_detail {

template <class T>
std::optional<T> wholeNumber(std::string_view field)
{
    T value {};
    const char* end = field.data() + field.size();
    const auto [stop, error] = std::from_chars(field.data(), end, value);
    if (field.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

} // namespace panel_text_detail

std::optional<int> panelInt(std::string_view field)
{
    return panel_text_detail::wholeNumber<int>(field);
}

std::optional<unsigned> panelUnsigned(std::string_view field)
{
    return panel_text_detail::wholeNumber<unsigned>(field);
}

bool takePanelField(std::string& rest, std::string& field)
{
    const size_t end = rest.find(';');
    if (end == std::string::npos)
        return false;
    field = rest.substr(0, end);
    rest.erase(0, end + 1);
    return true;
}

} // namespace qorinet_srv
