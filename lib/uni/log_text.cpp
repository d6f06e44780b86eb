#include "uni/log_text.h"

#include "uni/utf8.h"

#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace uni {
namespace {

bool isPlainByte(unsigned char byte)
{
    return byte >= 0x20 && byte < 0x7F && byte != '\\';
}

// The length of the well-formed UTF-8 character at `at`, 0 when there is none.
size_t characterAt(std::string_view text, size_t at)
{
    char32_t codePoint = 0;
    return decodeUtf8Char(text, at, codePoint);
}

#if defined(__SSE2__)
// Whether each of sixteen bytes is printable ASCII other than a backslash: most messages are
// scanned so, a block at a time.
constexpr size_t kBlockBytes = 16;

bool isPlainBlock(const char* block)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    // Compared as signed bytes, every byte from 0x80 on is below the blank too.
    const __m128i control = _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20));
    const __m128i del = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7F));
    const __m128i backslash = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'));
    return _mm_movemask_epi8(_mm_or_si128(control, _mm_or_si128(del, backslash))) == 0;
}
#else
constexpr size_t kBlockBytes = 1;

bool isPlainBlock(const char* block)
{
    return isPlainByte(static_cast<unsigned char>(*block));
}
#endif

// Where the run of bytes from `at` that needs no escape ends: at the first byte to escape, or at
// the text's end.
size_t plainRunEnd(std::string_view text, size_t at)
{
    while (at < text.size()) {
        if (text.size() - at >= kBlockBytes && isPlainBlock(text.data() + at)) {
            at += kBlockBytes;
            continue;
        }
        const auto byte = static_cast<unsigned char>(text[at]);
        if (isPlainByte(byte)) {
            ++at;
            continue;
        }
        if (byte < 0x80)
            return at;
        const size_t length = characterAt(text, at);
        if (length == 0)
            return at;
        at += length;
    }
    return at;
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

void appendEscapedByte(std::string& out, unsigned char byte)
{
    switch (byte) {
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\0': out += "\\0"; return;
    case '\\': out += "\\\\"; return;
    default: break;
    }
    const char escape[] = {'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0x0F]};
    out.append(escape, sizeof escape);
}

void appendLengthSaid(std::string& out, size_t length, bool beginning = false)
{
    if (beginning)
        fmt::format_to(std::back_inserter(out), "... (more than {} bytes)", length);
    else
        fmt::format_to(std::back_inserter(out), "... ({} bytes)", length);
}

} // namespace

bool needsLogEscape(std::string_view text)
{
    return plainRunEnd(text, 0) != text.size();
}

void appendLogEscaped(std::string& out, std::string_view text)
{
    for (size_t at = 0; at < text.size();) {
        const size_t end = plainRunEnd(text, at);
        out.append(text.data() + at, end - at);
        if (end == text.size())
            return;
        appendEscapedByte(out, static_cast<unsigned char>(text[end]));
        at = end + 1;
    }
}

std::string_view loggedMessage(std::string_view message, std::string& scratch, bool keepTrailingCrLf)
{
    const bool tooLong = message.size() > kLoggedMessageBytes;
    if (!tooLong && !needsLogEscape(message))
        return message;
    std::string_view body = message;
    const bool lineEnd = keepTrailingCrLf && !tooLong && body.size() >= 2 && body.substr(body.size() - 2) == "\r\n";
    if (lineEnd)
        body.remove_suffix(2);
    scratch.clear();
    if (tooLong) {
        const LoggedText shown{message, kLoggedMessageBytes};
        appendLogEscaped(scratch, shown.head());
        appendLengthSaid(scratch, message.size());
    } else {
        appendLogEscaped(scratch, body);
    }
    if (lineEnd)
        scratch += "\r\n";
    return scratch;
}

std::string_view LoggedText::head() const
{
    if (text.size() <= shown)
        return text;
    // Back to the start of a character, which a lead byte or an ASCII byte begins.
    size_t end = shown;
    for (size_t back = 0; back < 3 && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++back)
        --end;
    if ((static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        end = shown; // no character boundary near: not UTF-8, cut where the bound is
    return text.substr(0, end);
}

LoggedText loggedText(const char* text, size_t shown)
{
    return {text != nullptr ? std::string_view(text) : std::string_view(), shown};
}

LoggedText loggedTextWithin(std::string_view text, size_t bytes, bool beginning)
{
    if (!beginning && text.size() <= bytes)
        return {text, bytes};
    const size_t said = loggedLength(LoggedText{text, 0, beginning});
    return {text, bytes > said ? bytes - said : 0, beginning};
}

void appendLoggedText(std::string& out, const LoggedText& text)
{
    out += text.head();
    if (text.cut())
        appendLengthSaid(out, text.text.size(), text.beginning);
}

std::string toString(const LoggedText& text)
{
    std::string out;
    appendLoggedText(out, text);
    return out;
}

size_t loggedLength(const LoggedText& text)
{
    if (!text.cut())
        return text.text.size();
    std::string said;
    appendLengthSaid(said, text.text.size(), text.beginning);
    return text.head().size() + said.size();
}

} // namespace uni
