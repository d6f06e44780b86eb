#pragma once

// The tokens of a template description text. Keywords are matched without regard to letter
// case, and at each position the longest token wins; among tokens of one length, keywords
// come first, then the abstract line, TEMPLATE, property names, comments, identifiers, line
// ends, strings, punctuation, integers, hex and binary numbers, floats, and finally any other
// character. The kind numbers are those the parser expects.

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

namespace teds::tdl {

enum TokenKind : int {
    kTokenOther = -1, // a character that belongs to no token: the parser's end of input
    kTokenEnd = 0,
    kTokenFloat = 258,
    kTokenInteger = 259,
    kTokenString = 260, // value: the characters between the quotes
    kTokenHex = 261,
    kTokenBinary = 262,
    kTokenPropertyName = 263, // value with its "%"
    kTokenIdentifier = 264,
    kTokenTemplate = 265,
    kTokenComment = 266,      // value: what follows "//" on the line
    kTokenAbstractLine = 267, // value: the whole rest of the line, keyword included
    kTokenValidationKeycode = 268,
    kTokenTdlVersionNumber = 269,
    kTokenUgid = 270,
    kTokenSpacing = 271,
    kTokenEndTemplate = 272,
    kTokenSelectCase = 273,
    kTokenEndSelect = 274,
    kTokenCase = 275,
    kTokenEndCase = 276,
    kTokenStructArray = 277,
    kTokenEndStructArray = 278,
    kTokenId = 279,
    kTokenCal = 280,
    kTokenUsr = 281,
    kTokenAlign = 282,
    kTokenUnInt = 283,
    kTokenChr5 = 284,
    kTokenDate = 285,
    kTokenConRelRes = 286,
    kTokenConRes = 287,
    kTokenString5 = 288,
    kTokenString7 = 289,
    kTokenString16 = 290,
    kTokenAscii = 291,
    kTokenSingle = 292,
    kTokenUnicode = 293,
    kTokenBitDigit = 294,
    kTokenBitBin = 295,
    kTokenEndOfLine = 296, // one CR or one LF
    kTokenDefault = 297,
    kTokenInitialize = 298,
    kTokenReadWrite = 299,
    kTokenCtrlFunctionMask = 300,
    kTokenFunctionType = 301,
    kTokenFunction = 302,
    kTokenEnumerate = 303,
    kTokenPhysicalUnit = 304,
    // Punctuation tokens are their character: '[', ']', '=', ',', '(', ')'.
};

// A file is read whole. The bound only refuses what is plainly no template: the largest one the
// listing ships has about 5 KB, and a user's own may well be larger.
constexpr std::size_t kMaxTdlFileBytes = std::size_t {1} << 20;

struct Token {
    int kind = kTokenEnd;
    // The value of the kinds that carry one, a view into the input; empty otherwise. It stays
    // valid until the scanner is given other input or reset.
    std::string_view text;
};

// Splits one input: a text held by the caller, or a file the scanner holds. The state belongs
// to the object, so inputs may be scanned side by side.
class TdlScanner {
public:
    // No input: the first token ends it.
    TdlScanner() = default;
    explicit TdlScanner(std::string_view text) : text_(text) {}
    // A copy would go on viewing this object's file.
    TdlScanner(const TdlScanner&) = delete;
    TdlScanner& operator=(const TdlScanner&) = delete;

    // The next tokens come from the text, which the caller keeps while they are taken.
    void scanText(std::string_view text);
    // The next tokens come from the file, read whole. A file that cannot be read, or one past
    // kMaxTdlFileBytes (EFBIG), is refused with the reason and the input stays as it was.
    std::error_code setInputFile(const std::string& path);
    Token next();
    // Releases the input: the scanner is as new.
    void reset();

private:
    Token word();
    Token number();
    Token restOfLine(int kind, std::size_t valueStart);

    std::string file_;
    std::string_view text_;
    std::size_t at_ = 0;
};

} // namespace teds::tdl
