#include "xml_wrapper/xml_text.h"

#include "xml_wrapper/xml_names.h"

#include "uni/utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The first byte from `at` that may stand for what XML does not allow, or is a carriage return:
// a byte below the blank other than a tab or line feed, a byte from 0x80 on, the "&" of "&#".
const char* firstUnplainPrinted(const char* at, const char* end)
{
#if defined(__SSE2__)
    // Sixteen bytes at a time; the signed comparison below the blank takes those from 0x80 on.
    const __m128i blank = _mm_set1_epi8(0x20);
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i ampersand = _mm_set1_epi8('&');
    const __m128i hash = _mm_set1_epi8('#');
    for (; end - at > 16; at += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
        const __m128i allowedControl = _mm_or_si128(_mm_cmpeq_epi8(here, tab), _mm_cmpeq_epi8(here, lineFeed));
        const __m128i control = _mm_andnot_si128(allowedControl, _mm_cmplt_epi8(here, blank));
        const __m128i reference = _mm_and_si128(_mm_cmpeq_epi8(here, ampersand), _mm_cmpeq_epi8(next, hash));
        const int found = _mm_movemask_epi8(_mm_or_si128(control, reference));
        if (found != 0)
            return at + __builtin_ctz(static_cast<unsigned>(found));
    }
#endif
    for (; at < end; ++at) {
        const auto byte = static_cast<unsigned char>(*at);
        if (!kPlainBytes[byte] || byte == '\r' || (byte == '&' && at + 1 < end && at[1] == '#'))
            return at;
    }
    return end;
}

// What pugixml writes for the characters below the blank that XML allows.
bool isAllowedPrintedReference(std::string_view text)
{
    return text.starts_with("&#09;") || text.starts_with("&#10;") || text.starts_with("&#13;");
}

// A character reference at `at` ("&#" digits ";" or "&#x" hex digits ";") whose value, summed
// as pugixml sums it in 32 bits, is zero.
bool nulReferenceAt(std::string_view text, size_t at)
{
    if (text.substr(at, 2) != "&#")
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

// The entities every reader knows without a declaration.
constexpr std::string_view kPredefinedEntities[] = {"lt", "gt", "amp", "apos", "quot"};

// The name of an entity reference at `at` ("&" an XML name ";"); empty when none stands there.
std::string_view entityNameAt(std::string_view text, size_t at)
{
    const size_t start = at + 1;
    size_t i = start;
    while (i < text.size()) {
        char32_t c = 0;
        const size_t length = uni::decodeUtf8Char(text, i, c);
        if (length == 0 || !(i == start ? isXmlNameStartChar(c) : isXmlNameChar(c)))
            break;
        i += length;
    }
    return i > start && i < text.size() && text[i] == ';' ? text.substr(start, i - start) : std::string_view {};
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
    const auto* at = reinterpret_cast<const unsigned char*>(text);
    while (kPlainBytes[*at])
        ++at;
    return *at == '\0' || isXmlText(std::string_view(reinterpret_cast<const char*>(at)));
}

PrintedText printedTextOf(std::string_view printed)
{
    bool carriageReturn = false;
    const char* const end = printed.data() + printed.size();
    for (const char* at = firstUnplainPrinted(printed.data(), end); at != end; at = firstUnplainPrinted(at, end)) {
        const size_t offset = static_cast<size_t>(at - printed.data());
        if (*at == '&') {
            if (!isAllowedPrintedReference(printed.substr(offset)))
                return PrintedText::NotXmlText;
            at += 5;
            continue;
        }
        if (*at == '\r') {
            carriageReturn = true;
            ++at;
            continue;
        }
        char32_t c = 0;
        const size_t length = uni::decodeUtf8Char(printed, offset, c);
        if (length == 0 || !isXmlChar(c))
            return PrintedText::NotXmlText;
        at += length;
    }
    return carriageReturn ? PrintedText::XmlTextWithCarriageReturn : PrintedText::XmlText;
}

bool isPrintedXmlText(std::string_view printed)
{
    return printedTextOf(printed) != PrintedText::NotXmlText;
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

std::string xmlTextFault(std::string_view text)
{
    const std::string fault = textFault(text);
    return fault.empty() ? fault : quotedText(text) + " " + fault;
}

std::string referenceFault(std::string_view undecoded)
{
    for (size_t at = undecoded.find('&'); at != std::string_view::npos; at = undecoded.find('&', at + 1)) {
        if (nulReferenceAt(undecoded, at))
            return "refers to U+0000, which XML does not allow";
        const std::string_view entity = entityNameAt(undecoded, at);
        if (!entity.empty() && std::find(std::begin(kPredefinedEntities), std::end(kPredefinedEntities), entity) ==
                                   std::end(kPredefinedEntities))
            return fmt::format("refers to the entity {}, which is none of XML's predefined lt, gt, amp, apos and quot",
                               quotedText(entity));
    }
    return {};
}

std::string refusedReference(std::string_view xml, pugi::xml_encoding encoding)
{
    // Every encoding pugixml reads spells "&" with this byte.
    if (xml.find('&') == std::string_view::npos)
        return {};
    pugi::xml_document undecoded;
    // What a failed parse kept was read all the same.
    undecoded.load_buffer(xml.data(), xml.size(), pugi::parse_default & ~pugi::parse_escapes, encoding);
    std::string fault;
    undecoded.find_node([&fault](const pugi::xml_node& node) {
        if (node.type() == pugi::node_pcdata)
            fault = referenceFault(node.value());
        for (pugi::xml_attribute attribute = node.first_attribute(); attribute && fault.empty();
             attribute = attribute.next_attribute())
            fault = referenceFault(attribute.value());
        return !fault.empty();
    });
    return fault;
}

std::string quotedReferenceFault(std::string_view undecoded)
{
    const std::string fault = referenceFault(undecoded);
    return fault.empty() ? fault : quotedText(undecoded) + " " + fault;
}

} // namespace xpugi
