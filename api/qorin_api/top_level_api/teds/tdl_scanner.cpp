/*
 * Cuts a template description into tokens, one per call of next, whose texts are views into the
 * input. next chooses by the character at at_ and the one after it, and word, number and
 * restOfLine move at_ past longer tokens. Each call before the end consumes at least one
 * character, so a loop over next reaches kTokenEnd. A new input or a reset starts from position 0
 * and ends the views into a file held before.
 */
#include "qorin_api/top_level_api/teds/tdl_scanner.h"

#include "uni/safe_file_writer.h"

#include <algorithm>
#include <array>
#include <utility>

namespace teds::tdl {

namespace {

struct Keyword {
    std::string_view word;
    int kind;
};

// The order is free, because a word must match an entry over its whole length: ENDCASE does not
// match CASE. An added entry needs the count raised to compile.
constexpr std::array<Keyword, 37> kKeywords = {{
    {"TEMPLATE", kTokenTemplate},
    {"VALIDATION_KEYCODE", kTokenValidationKeycode},
    {"TDL_VERSION_NUMBER", kTokenTdlVersionNumber},
    {"UGID", kTokenUgid},
    {"SPACING", kTokenSpacing},
    {"ENDTEMPLATE", kTokenEndTemplate},
    {"SELECTCASE", kTokenSelectCase},
    {"ENDSELECT", kTokenEndSelect},
    {"CASE", kTokenCase},
    {"ENDCASE", kTokenEndCase},
    {"STRUCTARRAY", kTokenStructArray},
    {"ENDSTRUCTARRAY", kTokenEndStructArray},
    {"ID", kTokenId},
    {"CAL", kTokenCal},
    {"USR", kTokenUsr},
    {"ALIGN", kTokenAlign},
    {"UNINT", kTokenUnInt},
    {"CHR5", kTokenChr5},
    {"DATE", kTokenDate},
    {"ConRelRes", kTokenConRelRes},
    {"ConRes", kTokenConRes},
    {"STRING5", kTokenString5},
    {"STRING7", kTokenString7},
    {"STRING16", kTokenString16},
    {"ASCII", kTokenAscii},
    {"Single", kTokenSingle},
    {"Unicode", kTokenUnicode},
    {"Bit_Digit", kTokenBitDigit},
    {"BitBin", kTokenBitBin},
    {"DEFAULT", kTokenDefault},
    {"INITIALIZE", kTokenInitialize},
    {"READWRITE", kTokenReadWrite},
    {"CTRLFUNCTIONMASK", kTokenCtrlFunctionMask},
    {"FUNCTIONTYPE", kTokenFunctionType},
    {"FUNCTION", kTokenFunction},
    {"ENUMERATE", kTokenEnumerate},
    {"PHYSICAL_UNIT", kTokenPhysicalUnit},
}};

constexpr std::string_view kAbstract = "abstract";

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Comparing ranges keeps the result independent of the locale; the bytes of non-ASCII UTF-8
// characters are not letters.
bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isWordCharacter(char c)
{
    return isLetter(c) || isDigit(c) || c == '_';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return upper(x) == upper(y);
           });
}

bool isPunctuation(char c)
{
    return c == '[' || c == ']' || c == '=' || c == ',' || c == '(' || c == ')';
}

} // namespace

void TdlScanner::scanText(std::string_view text)
{
    // Frees a file held before, so text must not be a view into it, such as an earlier token's.
    reset();
    text_ = text;
}

std::error_code TdlScanner::setInputFile(const std::string& path)
{
    // Reading into a local string leaves the old input and position intact on failure.
    std::string content;
    if (const std::error_code error = uni::readFileSafely(path, kMaxTdlFileBytes, content))
        return error;
    reset();
    file_ = std::move(content);
    // The view is taken after the move, since a short string may keep its characters inside the
    // object and a view of content would then be wrong.
    text_ = file_;
    return {};
}

void TdlScanner::reset()
{
    // Swapping with an empty string gives the memory back, which clear() need not do.
    std::string().swap(file_);
    text_ = {};
    at_ = 0;
}

Token TdlScanner::next()
{
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t'))
        ++at_;
    // at_ stays at the end, so further calls return kTokenEnd again.
    if (at_ >= text_.size())
        return {kTokenEnd, {}};
    const char c = text_[at_];
    const char following = at_ + 1 < text_.size() ? text_[at_ + 1] : '\0';
    // CR LF yields two tokens, one for each character.
    if (c == '\n' || c == '\r') {
        ++at_;
        return {kTokenEndOfLine, {}};
    }
    if (isLetter(c))
        return word();
    if (c == '%' && isLetter(following)) {
        const std::size_t start = at_++;
        while (at_ < text_.size() && isWordCharacter(text_[at_]))
            ++at_;
        return {kTokenPropertyName, text_.substr(start, at_ - start)};
    }
    if (c == '/' && following == '/') {
        const std::size_t valueStart = at_ + 2;
        return restOfLine(kTokenComment, valueStart);
    }
    if (c == '"' || c == '\'') {
        // Stops at the matching quote or the line end, whichever comes first. Without a closing
        // quote only the opening one is consumed, as kTokenOther, and the text after it is scanned
        // as usual.
        const std::size_t close = text_.find_first_of(c == '"' ? "\"\r\n" : "'\r\n", at_ + 1);
        if (close != std::string_view::npos && text_[close] == c) {
            const std::size_t start = at_ + 1;
            at_ = close + 1;
            return {kTokenString, text_.substr(start, close - start)};
        }
    } else if (isPunctuation(c)) {
        ++at_;
        return {c, {}};
    } else if (isDigit(c) || c == '+' || c == '-' || c == '.') {
        return number();
    }
    ++at_;
    return {kTokenOther, {}};
}

Token TdlScanner::word()
{
    const std::size_t start = at_;
    while (at_ < text_.size() && isWordCharacter(text_[at_]))
        ++at_;
    const std::string_view found = text_.substr(start, at_ - start);
    // Any word that starts with "abstract" takes the rest of its line.
    if (found.size() >= kAbstract.size() && equalsNoCase(found.substr(0, kAbstract.size()), kAbstract))
        return restOfLine(kTokenAbstractLine, start);
    for (const Keyword& keyword : kKeywords) {
        if (equalsNoCase(found, keyword.word))
            return {keyword.kind, keyword.kind == kTokenTemplate ? found : std::string_view()};
    }
    return {kTokenIdentifier, found};
}

Token TdlScanner::restOfLine(int kind, std::size_t valueStart)
{
    // The line end is left for next to return as kTokenEndOfLine. Without one, npos is cut to the
    // input's size.
    const std::size_t end = std::min(text_.find_first_of("\r\n", at_), text_.size());
    at_ = end;
    return {kind, text_.substr(valueStart, end - valueStart)};
}

// Measures the candidates from one start and keeps the longest: "1.5e3" and "12." are floats,
// "0x1F" is hex, and "1e" is the integer 1 followed by the word e.
Token TdlScanner::number()
{
    const std::size_t start = at_;
    const auto digitsFrom = [this](std::size_t from) {
        std::size_t to = from;
        while (to < text_.size() && isDigit(text_[to]))
            ++to;
        return to;
    };
    // The end of an exponent at from, or from itself when there is none.
    const auto exponentFrom = [&](std::size_t from) {
        if (from >= text_.size() || (text_[from] != 'e' && text_[from] != 'E'))
            return from;
        std::size_t digits = from + 1;
        if (digits < text_.size() && (text_[digits] == '+' || text_[digits] == '-'))
            ++digits;
        const std::size_t end = digitsFrom(digits);
        return end > digits ? end : from;
    };
    const bool signedNumber = text_[start] == '+' || text_[start] == '-';
    const std::size_t digits = start + (signedNumber ? 1 : 0);
    const std::size_t integerEnd = digitsFrom(digits);

    int kind = kTokenOther;
    // The least result, one character as kTokenOther, covers a lone sign or point and keeps the
    // scan moving.
    std::size_t end = start + 1;
    if (integerEnd > digits) {
        kind = kTokenInteger;
        end = integerEnd;
        std::size_t floatEnd = integerEnd;
        if (integerEnd < text_.size() && text_[integerEnd] == '.')
            floatEnd = exponentFrom(digitsFrom(integerEnd + 1));
        else
            floatEnd = exponentFrom(integerEnd);
        const char prefix = start + 1 < text_.size() ? text_[start + 1] : '\0';
        // A prefix counts only without a sign: "-0x1F" gives the integer -0 and then the word x1F.
        if (!signedNumber && text_[start] == '0' && (prefix == 'x' || prefix == 'X' || prefix == 'b' || prefix == 'B')) {
            const bool hex = prefix == 'x' || prefix == 'X';
            std::size_t prefixedEnd = start + 2;
            while (prefixedEnd < text_.size() &&
                   (hex ? isHexDigit(text_[prefixedEnd]) : (text_[prefixedEnd] == '0' || text_[prefixedEnd] == '1')))
                ++prefixedEnd;
            // The prefix needs a digit after it, so "0x" gives the integer 0 and then the word x.
            if (prefixedEnd > start + 2 && prefixedEnd > end) {
                kind = hex ? kTokenHex : kTokenBinary;
                end = prefixedEnd;
            }
        }
        // Only a longer float wins, so "12", where both ends are equal, stays an integer.
        if (floatEnd > end) {
            kind = kTokenFloat;
            end = floatEnd;
        }
    } else if (!signedNumber && text_[start] == '.' && start + 1 < text_.size() && isDigit(text_[start + 1])) {
        // A number may start with its point, as in ".5", but "-.5" gives kTokenOther for the sign
        // first.
        kind = kTokenFloat;
        end = exponentFrom(digitsFrom(start + 1));
    }
    at_ = end;
    return {kind, kind == kTokenOther ? std::string_view() : text_.substr(start, end - start)};
}

} // namespace teds::tdl
