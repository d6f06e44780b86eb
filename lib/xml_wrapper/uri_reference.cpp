#include "xml_wrapper/uri_reference.h"

#include <algorithm>
#include <optional>

namespace xpugi {

namespace {

constexpr size_t kNone = std::string_view::npos;

bool isAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isUnreserved(char c)
{
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isSubDelimiter(char c)
{
    return std::string_view("!$&'()*+,;=").find(c) != kNone;
}

bool isRegNameChar(char c)
{
    return isUnreserved(c) || isSubDelimiter(c);
}

bool isUserInfoChar(char c)
{
    return isRegNameChar(c) || c == ':';
}

bool isPathChar(char c)
{
    return isUserInfoChar(c) || c == '@' || c == '/';
}

bool isQueryChar(char c)
{
    return isPathChar(c) || c == '?';
}

// Every character of the class, or "%" and two hexadecimal digits.
bool spelledWith(std::string_view text, bool (*plain)(char))
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2]))
                return false;
            i += 2;
        } else if (!plain(text[i])) {
            return false;
        }
    }
    return true;
}

bool isScheme(std::string_view text)
{
    return !text.empty() && isAlpha(text[0]) && std::all_of(text.begin(), text.end(), [](char c) {
        return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.';
    });
}

// 0 to 255 in decimal, without a leading zero.
bool isDecimalOctet(std::string_view text)
{
    if (text.empty() || text.size() > 3 || !std::all_of(text.begin(), text.end(), isDigit) ||
        (text.size() > 1 && text[0] == '0'))
        return false;
    return text.size() < 3 || text <= "255";
}

bool isIpv4Address(std::string_view text)
{
    for (int octet = 0; octet < 3; ++octet) {
        const size_t dot = text.find('.');
        if (dot == kNone || !isDecimalOctet(text.substr(0, dot)))
            return false;
        text.remove_prefix(dot + 1);
    }
    return isDecimalOctet(text);
}

// The 16-bit groups that colons part, the last of which may be an IPv4 address (two groups);
// nullopt for anything else. An empty text holds none.
std::optional<size_t> ipv6Groups(std::string_view text, bool mayEndInIpv4)
{
    if (text.empty())
        return 0;
    size_t groups = 0;
    for (;;) {
        const size_t colon = text.find(':');
        const std::string_view group = text.substr(0, colon);
        if (colon == kNone && mayEndInIpv4 && isIpv4Address(group))
            return groups + 2;
        if (group.empty() || group.size() > 4 || !std::all_of(group.begin(), group.end(), isHexDigit))
            return std::nullopt;
        ++groups;
        if (colon == kNone)
            return groups;
        text.remove_prefix(colon + 1);
    }
}

// Eight groups, or fewer around one "::" that stands for at least one.
bool isIpv6Address(std::string_view text)
{
    const size_t elided = text.find("::");
    if (elided == kNone) {
        const std::optional<size_t> groups = ipv6Groups(text, true);
        return groups == 8u;
    }
    if (text.find("::", elided + 1) != kNone)
        return false;
    const std::optional<size_t> before = ipv6Groups(text.substr(0, elided), false);
    const std::optional<size_t> after = ipv6Groups(text.substr(elided + 2), true);
    return before && after && *before + *after <= 7;
}

// "v", a version in hexadecimal, "." and a text of its own.
bool isFutureAddress(std::string_view text)
{
    if (text.size() < 2 || (text[0] != 'v' && text[0] != 'V'))
        return false;
    const size_t dot = text.find('.');
    if (dot == kNone || dot == 1 || dot + 1 == text.size())
        return false;
    const std::string_view version = text.substr(1, dot - 1);
    const std::string_view address = text.substr(dot + 1);
    return std::all_of(version.begin(), version.end(), isHexDigit) &&
           std::all_of(address.begin(), address.end(), isUserInfoChar);
}

// [ userinfo "@" ] host [ ":" port ], the host a name or an address in brackets.
bool isAuthority(std::string_view text)
{
    if (const size_t at = text.find('@'); at != kNone) {
        if (!spelledWith(text.substr(0, at), isUserInfoChar))
            return false;
        text.remove_prefix(at + 1);
    }
    size_t hostEnd = 0;
    if (text.starts_with('[')) {
        hostEnd = text.find(']');
        if (hostEnd == kNone)
            return false;
        const std::string_view literal = text.substr(1, hostEnd - 1);
        if (!isIpv6Address(literal) && !isFutureAddress(literal))
            return false;
        ++hostEnd;
    } else {
        hostEnd = std::min(text.find(':'), text.size());
        if (!spelledWith(text.substr(0, hostEnd), isRegNameChar))
            return false;
    }
    if (hostEnd == text.size())
        return true;
    const std::string_view port = text.substr(hostEnd + 1);
    return text[hostEnd] == ':' && !port.empty() && std::all_of(port.begin(), port.end(), isDigit);
}

} // namespace

// A print meets a namespace declaration seldom: kept apart from its hot code, whose placement
// the print's speed is sensitive to.
[[gnu::cold]] bool isUriReference(std::string_view text)
{
    // A fragment begins at the first "#", a query at the first "?" before it.
    if (const size_t fragment = text.find('#'); fragment != kNone) {
        if (!spelledWith(text.substr(fragment + 1), isQueryChar))
            return false;
        text = text.substr(0, fragment);
    }
    if (const size_t query = text.find('?'); query != kNone) {
        if (!spelledWith(text.substr(query + 1), isQueryChar))
            return false;
        text = text.substr(0, query);
    }
    // A colon before any slash ends a scheme: a relative reference's first segment holds none.
    if (const size_t colon = text.find_first_of(":/"); colon != kNone && text[colon] == ':') {
        if (!isScheme(text.substr(0, colon)))
            return false;
        text.remove_prefix(colon + 1);
    }
    if (text.starts_with("//")) {
        text.remove_prefix(2);
        const size_t path = std::min(text.find('/'), text.size());
        if (!isAuthority(text.substr(0, path)))
            return false;
        text.remove_prefix(path);
    }
    return spelledWith(text, isPathChar);
}

} // namespace xpugi
