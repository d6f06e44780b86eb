// UTF-8 texts: strict decoding, encoding back, and the text utilities built on them.

#include "fuzz_target.h"

#include "uni/api_support/text_utils.h"
#include "uni/utf8.h"

#include <stdexcept>

QN_FUZZ_TARGET(utf8)
{
    const std::string text(fuzz::textOf(data, size));

    std::u32string decoded;
    std::size_t validPrefix = 0;
    const bool ok = uni::decodeUtf8(text, decoded, validPrefix);
    if (ok) {
        FUZZ_CHECK(uni::toUtf8(decoded) == text);
        FUZZ_CHECK(uni::nonUtf8Position(text) == std::string::npos);
    } else {
        FUZZ_CHECK(validPrefix < text.size());
        std::u32string prefix;
        std::size_t prefixValid = 0;
        FUZZ_CHECK(uni::decodeUtf8(std::string_view(text).substr(0, validPrefix), prefix, prefixValid));
        char32_t codePoint = 0;
        FUZZ_CHECK(uni::decodeUtf8Char(text, validPrefix, codePoint) == 0);
    }

    // Character by character the same answer as the whole.
    std::size_t at = 0;
    std::u32string stepped;
    while (at < text.size()) {
        char32_t codePoint = 0;
        const std::size_t length = uni::decodeUtf8Char(text, at, codePoint);
        if (length == 0)
            break;
        FUZZ_CHECK(length <= 4 && at + length <= text.size());
        stepped.push_back(codePoint);
        at += length;
    }
    FUZZ_CHECK(ok == (at == text.size()));
    if (ok)
        FUZZ_CHECK(stepped == decoded);

    // Any code points encode to text that decodes strictly, surrogates and the out-of-range
    // ones as U+FFFD.
    std::u32string points;
    for (std::size_t i = 0; i + 4 <= size; i += 4)
        points.push_back(static_cast<char32_t>(data[i] | data[i + 1] << 8 | data[i + 2] << 16 | uint32_t(data[i + 3]) << 24));
    std::u32string again;
    FUZZ_CHECK(uni::decodeUtf8(uni::toUtf8(points), again, validPrefix));
    FUZZ_CHECK(again.size() == points.size());

    std::string converted = text;
    FUZZ_CHECK(uni::ensureUtf8(converted) == (uni::nonUtf8Position(text) == std::string::npos));
    FUZZ_CHECK(uni::nonUtf8Position(converted) == std::string::npos);

    // The C-string counters see the text up to its first NUL.
    const std::string cText = text.c_str();
    try {
        const uint64_t length = uni::utf8Length(cText.c_str());
        FUZZ_CHECK(length <= cText.size());
        FUZZ_CHECK(uni::utf8Length(cText.c_str(), cText.size()) == length);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
