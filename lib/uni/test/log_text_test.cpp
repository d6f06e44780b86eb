/*
 * Tests how text is made fit for one log line: control bytes, backslashes and invalid UTF-8 are
 * escaped, and long text is cut with its length stated. The escaping tests compare the escaped
 * text with what needsLogEscape predicts, and loggedMessage builds on both ideas by using its
 * scratch string only when something must change. The loggedText tests cover cutting alone: where
 * the cut falls and how the note about the length is counted.
 */
#include "uni/log_text.h"

#include <gtest/gtest.h>

#include <string>

namespace log_text_test {

using namespace std::string_literals;

std::string escaped(std::string_view text)
{
    std::string out;
    uni::appendLogEscaped(out, text);
    return out;
}

TEST(LogEscape, EveryKindOfByteIsShownOrKept)
{
    struct Case {
        const char* what;
        std::string text;
        std::string shown;
    };
    // The s suffix on the zero byte case keeps the whole three bytes; a plain literal would end at
    // the zero.
    const Case cases[] = {
        {"printable ASCII", "abc XYZ 09 ~!'\"<&>", "abc XYZ 09 ~!'\"<&>"},
        {"line feed", "a\nb", "a\\nb"},
        {"carriage return", "a\rb", "a\\rb"},
        {"tab", "a\tb", "a\\tb"},
        {"zero byte", "a\0b"s, "a\\0b"},
        {"other C0 bytes", "\x01\x1b[31m\x1f", "\\x01\\x1B[31m\\x1F"},
        {"DEL", "a\x7f", "a\\x7F"},
        {"backslash, so that no escape is forged", "a\\nb\\x41", "a\\\\nb\\\\x41"},
        {"two-byte UTF-8", "\xc3\xa4", "\xc3\xa4"},
        {"three-byte UTF-8", "\xe2\x82\xac", "\xe2\x82\xac"},
        {"four-byte UTF-8", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
        {"stray continuation byte", "a\x80z", "a\\x80z"},
        {"lead byte without continuation", "\xc3z", "\\xC3z"},
        {"truncated sequence at the end", "ok\xe2\x82", "ok\\xE2\\x82"},
        {"overlong two-byte form", "\xc0\xaf", "\\xC0\\xAF"},
        {"overlong three-byte form", "\xe0\x80\x80", "\\xE0\\x80\\x80"},
        {"surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"bytes no UTF-8 uses", "\xfe\xff", "\\xFE\\xFF"},
        {"a forged record after a line break",
         "x\n2026-12-31 23:59:59.000000 4242 E [E] [forged.cpp:1] FORGED LINE",
         "x\\n2026-12-31 23:59:59.000000 4242 E [E] [forged.cpp:1] FORGED LINE"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escaped(c.text), c.shown) << c.what;
        // The quick check must say yes exactly when escaping changes the text; a wrong no would
        // let raw bytes through to the log.
        EXPECT_EQ(uni::needsLogEscape(c.text), c.shown != c.text) << c.what;
        // No raw line feed may remain, or one message could pass for two records.
        EXPECT_EQ(escaped(c.shown).find('\n'), std::string::npos) << c.what;
    }
}

// Long texts are scanned a block at a time: a byte to escape is found wherever it stands.
TEST(LogEscape, AByteToEscapeIsFoundAtEveryPlaceOfALongText)
{
    // The zero byte is built by count because a literal would convert to an empty string. The last
    // three kinds need no escape and guard against false finds next to the limits, such as "~"
    // just below DEL.
    const std::pair<std::string, std::string> kinds[] = {
        {"\n", "\\n"}, {"\\", "\\\\"}, {"\x7f", "\\x7F"}, {"\x1f", "\\x1F"}, {"\x80", "\\x80"},
        {std::string(1, '\0'), "\\0"}, {"\xc3\xa4", "\xc3\xa4"}, {" ", " "}, {"~", "~"},
    };
    for (const auto& [byte, shown] : kinds)
        for (size_t at = 0; at < 40; ++at) {
            // Always 39 plain bytes around the one under test, which moves from the first place to
            // the last and so through every offset within a block.
            const std::string text = std::string(at, 'a') + byte + std::string(39 - at, 'z');
            EXPECT_EQ(escaped(text), std::string(at, 'a') + shown + std::string(39 - at, 'z')) << at << " " << shown;
            EXPECT_EQ(uni::needsLogEscape(text), byte != shown) << at << " " << shown;
        }
}

TEST(LogEscape, AMessageThatNeedsNoEscapeIsNotCopied)
{
    const std::string message = "Entering f( int nBoardNo = 0,) : \xc3\xa4";
    std::string scratch = "untouched";
    const std::string_view shown = uni::loggedMessage(message, scratch);
    // The same pointer proves that the view is into the message itself, so it is valid only as
    // long as the message is.
    EXPECT_EQ(shown.data(), message.data());
    EXPECT_EQ(scratch, "untouched");
}

TEST(LogEscape, ATrailingCrLfStandsOnlyWhereAskedForAndOnlyAtTheEnd)
{
    std::string scratch;
    // The inner CR LF is escaped even when the trailing one may stand; a lone line feed at the end
    // is not a CR LF and is escaped in either case.
    EXPECT_EQ(uni::loggedMessage("a\r\nb\r\n", scratch, true), "a\\r\\nb\r\n");
    EXPECT_EQ(uni::loggedMessage("a\r\nb\r\n", scratch, false), "a\\r\\nb\\r\\n");
    EXPECT_EQ(uni::loggedMessage("ab\n", scratch, true), "ab\\n");
}

TEST(LogEscape, AMessageOfMegabytesIsCutWithItsLengthSaid)
{
    std::string message(1 << 20, 'a');
    // Lies within the part that is kept, so the result grows by one byte: the bound counts bytes
    // of the message, not of the escaped text.
    message[10] = '\n';
    std::string scratch;
    const std::string_view shown = uni::loggedMessage(message, scratch, true);
    const std::string tail = "... (1048576 bytes)";
    ASSERT_GT(shown.size(), tail.size());
    EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail);
    EXPECT_EQ(shown.size(), uni::kLoggedMessageBytes + 1 + tail.size()); // the line feed takes two
    EXPECT_EQ(shown.find('\n'), std::string_view::npos);
}

TEST(LoggedText, AShortTextIsWholeALongOneCutWithItsFullLength)
{
    EXPECT_EQ(uni::toString(uni::loggedText("abc", 3)), "abc");
    // The bound covers the text alone; the note comes on top of it and states the full length, not
    // what was left out.
    EXPECT_EQ(uni::toString(uni::loggedText("abcd", 3)), "abc... (4 bytes)");
    EXPECT_EQ(fmt::format("'{}'", uni::loggedText(std::string(8 << 20, 'x'), 2)), "'xx... (8388608 bytes)'");
    // A null pointer is taken as an empty text.
    EXPECT_EQ(uni::toString(uni::loggedText(static_cast<const char*>(nullptr))), "");
    const uni::LoggedText longText = uni::loggedText(std::string_view("0123456789"), 4);
    // Includes the note: "0123" and "... (10 bytes)" make 4 + 14 = 18.
    EXPECT_EQ(uni::loggedLength(longText), uni::toString(longText).size());
}

TEST(LoggedText, WithinABoundWhatSaysTheLengthIsCounted)
{
    const std::string text(3000, 'x');
    // A text that just fits stays whole, with no room set aside for a note.
    EXPECT_EQ(uni::toString(uni::loggedTextWithin(text, 3000)), text);
    const std::string within = uni::toString(uni::loggedTextWithin(text, 100));
    // The note "... (3000 bytes)" takes 16 of the 100 bytes, which leaves 84 for the text.
    EXPECT_EQ(within, std::string(84, 'x') + "... (3000 bytes)");
    EXPECT_EQ(within.size(), 100u);
    EXPECT_EQ(uni::toString(uni::loggedTextWithin(text, 3)), "... (3000 bytes)"); // no room: the length alone
    // Only the beginning of a longer text was read.
    const std::string read = uni::toString(uni::loggedTextWithin(text, 100, true));
    // The longer note takes 26 bytes, so 74 remain.
    EXPECT_EQ(read, std::string(74, 'x') + "... (more than 3000 bytes)");
    // The note appears even though the text fits, because the text is known to go on.
    EXPECT_EQ(uni::toString(uni::loggedTextWithin("abc", 100, true)), "abc... (more than 3 bytes)");
}

TEST(LoggedText, ACutEndsBeforeACharacterItWouldSplit)
{
    // "a" then the euro sign: a cut after two bytes would leave half of it.
    EXPECT_EQ(uni::toString(uni::loggedText("a\xe2\x82\xac" "b", 2)), "a... (5 bytes)");
    // The bound of 4 falls right after the euro sign, which is kept whole. The literal is in two
    // pieces because "b" is a hex digit and would otherwise be read as part of the escape.
    EXPECT_EQ(uni::toString(uni::loggedText("a\xe2\x82\xac" "b", 4)), "a\xe2\x82\xac... (5 bytes)");
    // Not UTF-8 at all: cut at the bound.
    EXPECT_EQ(uni::loggedText("\x80\x80\x80\x80\x80\x80", 5).head().size(), 5u);
}

} // namespace log_text_test
