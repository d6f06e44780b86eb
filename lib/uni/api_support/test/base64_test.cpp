/*
 * Checks uni::base64Encode and uni::base64Decode with the RFC 4648 vectors, with round trips, and
 * with texts that the decoder rejects or reads despite odd padding. The last test compares the
 * monotonic clock with a direct reading of the same system clock.
 */
#include "uni/api_support/base64.h"
#include "uni/api_support/monotonic_clock.h"

#include <boost/archive/iterators/dataflow_exception.hpp>

#include <gtest/gtest.h>

#include <algorithm>

namespace base64_test {

std::vector<uint8_t> bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

TEST(Base64, Rfc4648Vectors)
{
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},         {"f", "Zg=="},        {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(uni::base64Encode(bytes(plain)), encoded) << plain;
        EXPECT_EQ(uni::base64Decode(encoded), bytes(plain)) << encoded;
        // Padding is optional when decoding: "Zg==" becomes "Zg", whose 12 bits still hold the one
        // byte of "f".
        std::string unpadded = encoded;
        std::erase(unpadded, '=');
        EXPECT_EQ(uni::base64Decode(unpadded), bytes(plain)) << unpadded;
    }
}

TEST(Base64, EveryByteValueRoundTrips)
{
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[static_cast<size_t>(i)] = static_cast<uint8_t>(255 - i);
    // The lengths run 0, 37, 74 and on to 222. As 37 leaves 1 when divided by 3, they cycle
    // through the endings with no, two and one padding character.
    for (size_t length = 0; length <= all.size(); length += 37) {
        const std::vector<uint8_t> part(all.begin(), all.begin() + static_cast<long>(length));
        const std::string text = uni::base64Encode(part);
        EXPECT_EQ(text.size() % 4, 0u);
        EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        EXPECT_EQ(uni::base64Decode(text), part) << length;
    }
    // The bits group as 111110, 111111 and 1111 filled up with 00, that is 62, 63 and 60, which
    // covers both non-alphanumeric digits.
    EXPECT_EQ(uni::base64Encode({0xFB, 0xFF}), "+/8=");
}

TEST(Base64, RejectedTexts)
{
    // The fifth character of "Zm9vY" carries only 6 bits, too few for a byte.
    for (const std::string text : {"Zm9vY", "Zm9v Yg==", "Zm9v\nYg==", "Zm9v\r\n", "Zm-v", "Zm9\x80", "="}) {
        try {
            uni::base64Decode(text);
            ADD_FAILURE() << "accepted \"" << text << "\"";
        } catch (const boost::archive::iterators::dataflow_exception& error) {
            EXPECT_STREQ(error.what(), "attempt to decode a value not in base64 char set");
        }
    }
}

// In "Zm=v" the digits 25, 38, 0 and 47 make the bytes 0x66, 0x60 and 0x2F; the one "=" drops the
// last.
TEST(Base64, EveryPaddingCharacterDropsOneByte)
{
    // "=" stands for zero bits wherever it is and shortens the result from the end
    EXPECT_EQ(uni::base64Decode("Zm=v"), (std::vector<uint8_t>{'f', '`'}));
    EXPECT_EQ(uni::base64Decode("=="), std::vector<uint8_t>{});
    // Four characters make three bytes, fewer than the four to drop, and the result is just empty.
    EXPECT_EQ(uni::base64Decode("===="), std::vector<uint8_t>{});
}

TEST(MonotonicClock, NeverDecreasesAndCountsMicroseconds)
{
    EXPECT_EQ(uni::ticksPerSecond(), 1'000'000u);
    uint64_t previous = uni::monotonicMicroseconds();
    for (int i = 0; i < 1000; ++i) {
        const uint64_t now = uni::monotonicMicroseconds();
        // Equal readings are fine, since two calls can fall within the same microsecond.
        EXPECT_GE(now, previous);
        previous = now;
    }
    timespec reference {};
    ::clock_gettime(CLOCK_MONOTONIC, &reference);
    const uint64_t referenceUs = static_cast<uint64_t>(reference.tv_sec) * 1'000'000 + static_cast<uint64_t>(reference.tv_nsec) / 1000;
    const uint64_t reading = uni::monotonicMicroseconds();
    // One microsecond of slack covers rounding in the clock's double arithmetic. The same + 1
    // below keeps the unsigned difference from ending up huge when the reading is one short.
    EXPECT_GE(reading + 1, referenceUs);
    EXPECT_LT(reading - referenceUs + 1, 1'000'000u);
}

} // namespace base64_test
